/*
 * Exposes the lists to scripts: each built-in wraps its arguments in an ArgView, resolves the list
 * from the first one and passes the work to CDS_List. When List gives null the built-in does
 * nothing more, so a result it has not set stays as the caller prepared it. Position checks are
 * mostly left to the list's own methods, which differ in how they treat a bad position.
 */
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_list.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/ref_string.h"

using ds_args::Container;
using ds_args::CopyOut;

namespace ds_list_builtins {
// n is the argument that names the list; index, when given, receives its slot number for callers
// that need more than the pointer.
CDS_List* List(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsLists, REFTYPE_DS_LIST, index);
}
}  // namespace ds_list_builtins

using ds_list_builtins::List;

BUILTIN(F_DsListCreate) { ds_args::Handle(result, REFTYPE_DS_LIST, DsList_Create()); }

// The game's own: the list's contents then live through the value it returns (a struct keeps it
// beside the index and destroys the list when it is disposed), not as a root of their own.
BUILTIN(F_DsListHold) {
    ArgView a(argc, args);
    // Set first, so that both an unresolved list and a null proxy return undefined.
    result.SetUndefined();
    int32_t index = -1;
    if (!List(a, 0, &index)) return;
    if (DS_GCProxy* proxy = DsList_Hold(index)) result.InitObject(proxy);
}

BUILTIN(F_DsListDestroy) {
    ArgView a(argc, args);
    const int32_t index = a.Ref(0, REFTYPE_DS_LIST, false);
    // Only the range is checked: an index below used whose slot is already empty still reaches
    // DsList_DestroyIndex.
    if (index < 0 || index >= g_DsLists.used) {
        a.RefBounded(0, REFTYPE_DS_LIST, g_DsLists.used, nullptr, false);
        return;
    }
    DsList_DestroyIndex(index);
}

BUILTIN(F_DsListClear) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) l->Clear();
}

BUILTIN(F_DsListCopy) {
    ArgView a(argc, args);
    CDS_List* dest = List(a, 0);
    CDS_List* src = List(a, 1);
    // Both must resolve: a null source passed to Assign would clear the destination instead of
    // leaving it alone.
    if (dest && src) dest->Assign(src);
}

BUILTIN(F_DsListSize) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) result.SetReal(l->size);
}

BUILTIN(F_DsListEmpty) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) result.SetReal(l->size == 0 ? 1 : 0);
}

// Appends every argument after the list in order, so three values added to a list of 2 give size
// 5.
BUILTIN(F_DsListAdd) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a))
        for (int32_t i = 1; i < argc; ++i) l->Add(a[i]);
}

BUILTIN(F_DsListInsert) {
    ArgView a(argc, args);
    // A position equal to the size appends; one outside 0 to size is ignored without an error.
    if (CDS_List* l = List(a)) l->Insert(a.Int32(1), a[2]);
}

BUILTIN(F_DsListReplace) {
    ArgView a(argc, args);
    // Never extends the list: a position equal to the size is already a run-time error.
    if (CDS_List* l = List(a)) l->Replace(a.Int32(1), a[2]);
}

BUILTIN(F_DsListDelete) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) l->Delete(a.Int32(1));
}

BUILTIN(F_DsListFindIndex) {
    ArgView a(argc, args);
    // The lowest matching position, or -1 when nothing matches.
    if (CDS_List* l = List(a)) result.SetReal(l->FindIndex(a[1]));
}

BUILTIN(F_DsListFindValue) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) CopyOut(result, l->GetItem(a.Int32(1)));
}

namespace ds_list_builtins {
// With no item at the position the result is left unset, not made false.
void MarkQuery(RValue& result, const ArgView& a, uint32_t mark) {
    if (CDS_List* l = List(a)) {
        const RValue* item = l->GetItem(a.Int32(1));
        if (item) result.SetBool((item->kind & mark) != 0);
    }
}

void MarkAs(RValue& result, const ArgView& a, uint32_t mark) {
    if (CDS_List* l = List(a)) {
        RValue* item = l->GetItem(a.Int32(1));
        if (!item) {
            result.SetReal(-1);
            return;
        }
        // Added to the marks already there. From now on clearing the list also destroys the
        // structure the element names.
        item->kind |= mark;
        CopyOut(result, item);
    }
}
}  // namespace ds_list_builtins

BUILTIN(F_DsListIsMap) { ds_list_builtins::MarkQuery(result, ArgView(argc, args), DS_MARK_MAP); }

BUILTIN(F_DsListIsList) { ds_list_builtins::MarkQuery(result, ArgView(argc, args), DS_MARK_LIST); }

BUILTIN(F_DsListMarkAsList) { ds_list_builtins::MarkAs(result, ArgView(argc, args), DS_MARK_LIST); }

BUILTIN(F_DsListMarkAsMap) { ds_list_builtins::MarkAs(result, ArgView(argc, args), DS_MARK_MAP); }

BUILTIN(F_DsListSort) {
    ArgView a(argc, args);
    // True sorts ascending, false descending.
    if (CDS_List* l = List(a)) l->Sort(a.Bool(1));
}

BUILTIN(F_DsListShuffle) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) l->Shuffle();
}

BUILTIN(F_DsListWrite) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) {
        char* text = l->WriteToString();
        RValue_SetString(&result, text);
        // WriteToString allocates with new[], and the caller owns the buffer.
        delete[] text;
    }
}

BUILTIN(F_DsListRead) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) {
        const char* text = a.String(1);
        // argc is tested first, so a call with two arguments never reads a third.
        const bool legacy = argc > 2 && a.Real(2) > 0;
        l->ReadFromString(text, legacy);
    }
}

BUILTIN(F_DsListSet) {
    ArgView a(argc, args);
    int32_t index = -1;
    if (CDS_List* l = List(a, 0, &index)) {
        const int32_t position = a.Int32(1);
        // Caught before Set, which would raise a run-time error; here a negative position only
        // prints to the console, with the list's index.
        if (position < 0) {
            DebugConsole.Output("LIST %d index is negative (%d)\n", index, position);
            return;
        }
        l->Set(position, a[2], nullptr);
    }
}

BUILTIN(F_DsListSetPost) {
    ArgView a(argc, args);
    // Set fills result before it stores, so the script gets the previous value; for a position
    // past the end that is what the dead slot held, such as 0.
    if (CDS_List* l = List(a)) l->Set(a.Int32(1), a[2], &result);
}

BUILTIN(F_DsListSetPre) {
    ArgView a(argc, args);
    if (CDS_List* l = List(a)) {
        l->Set(a.Int32(1), a[2], nullptr);
        // Returns the new value, taken from the argument and not read back from the slot.
        CopyOut(result, &a[2]);
    }
}
