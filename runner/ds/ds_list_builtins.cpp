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
CDS_List* List(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsLists, REFTYPE_DS_LIST, index);
}
}  // namespace ds_list_builtins

using ds_list_builtins::List;

DS_BUILTIN(F_DsListCreate) {
    (void)self, (void)other, (void)argc, (void)args;
    ds_args::Handle(result, REFTYPE_DS_LIST, DsList_Create());
}

DS_BUILTIN(F_DsListDestroy) {
    (void)self, (void)other, (void)argc, (void)result;
    const int32_t index = Arg_GetRef(args, 0, REFTYPE_DS_LIST, false);
    if (index < 0 || index >= g_DsLists.used) {
        Arg_GetRefBounded(args, 0, REFTYPE_DS_LIST, g_DsLists.used, nullptr, false);
        return;
    }
    DsList_DestroyIndex(index);
}

DS_BUILTIN(F_DsListClear) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Clear();
}

DS_BUILTIN(F_DsListCopy) {
    (void)self, (void)other, (void)argc, (void)result;
    CDS_List* dest = List(args, 0);
    CDS_List* src = List(args, 1);
    if (dest && src) dest->Assign(src);
}

DS_BUILTIN(F_DsListSize) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) result.SetReal(l->size);
}

DS_BUILTIN(F_DsListEmpty) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) result.SetReal(l->size == 0 ? 1 : 0);
}

DS_BUILTIN(F_DsListAdd) {
    (void)self, (void)other, (void)result;
    if (CDS_List* l = List(args))
        for (int32_t i = 1; i < argc; ++i) l->Add(args[i]);
}

DS_BUILTIN(F_DsListInsert) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Insert(Arg_GetInt32(args, 1), args[2]);
}

DS_BUILTIN(F_DsListReplace) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Replace(Arg_GetInt32(args, 1), args[2]);
}

DS_BUILTIN(F_DsListDelete) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Delete(Arg_GetInt32(args, 1));
}

DS_BUILTIN(F_DsListFindIndex) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) result.SetReal(l->FindIndex(args[1]));
}

DS_BUILTIN(F_DsListFindValue) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) CopyOut(result, l->GetItem(Arg_GetInt32(args, 1)));
}

namespace ds_list_builtins {
void MarkQuery(RValue& result, RValue* args, uint32_t mark) {
    if (CDS_List* l = List(args)) {
        const RValue* item = l->GetItem(Arg_GetInt32(args, 1));
        if (item) result.SetBool((item->kind & mark) != 0);
    }
}

void MarkAs(RValue& result, RValue* args, uint32_t mark) {
    if (CDS_List* l = List(args)) {
        RValue* item = l->GetItem(Arg_GetInt32(args, 1));
        if (!item) {
            result.SetReal(-1);
            return;
        }
        item->kind |= mark;
        CopyOut(result, item);
    }
}
}  // namespace ds_list_builtins

DS_BUILTIN(F_DsListIsMap) {
    (void)self, (void)other, (void)argc;
    ds_list_builtins::MarkQuery(result, args, DS_MARK_MAP);
}

DS_BUILTIN(F_DsListIsList) {
    (void)self, (void)other, (void)argc;
    ds_list_builtins::MarkQuery(result, args, DS_MARK_LIST);
}

DS_BUILTIN(F_DsListMarkAsList) {
    (void)self, (void)other, (void)argc;
    ds_list_builtins::MarkAs(result, args, DS_MARK_LIST);
}

DS_BUILTIN(F_DsListMarkAsMap) {
    (void)self, (void)other, (void)argc;
    ds_list_builtins::MarkAs(result, args, DS_MARK_MAP);
}

DS_BUILTIN(F_DsListSort) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Sort(Arg_GetBool(args, 1));
}

DS_BUILTIN(F_DsListShuffle) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_List* l = List(args)) l->Shuffle();
}

DS_BUILTIN(F_DsListWrite) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) {
        char* text = l->WriteToString();
        RValue_SetString(&result, text);
        delete[] text;
    }
}

DS_BUILTIN(F_DsListRead) {
    (void)self, (void)other, (void)result;
    if (CDS_List* l = List(args)) {
        const char* text = Arg_GetString(args, 1);
        const bool legacy = argc > 2 && Arg_GetReal(args, 2) > 0;
        l->ReadFromString(text, legacy);
    }
}

DS_BUILTIN(F_DsListSet) {
    (void)self, (void)other, (void)argc, (void)result;
    int32_t index = -1;
    if (CDS_List* l = List(args, 0, &index)) {
        const int32_t position = Arg_GetInt32(args, 1);
        if (position < 0) {
            DebugConsole.Output("LIST %d index is negative (%d)\n", index, position);
            return;
        }
        l->Set(position, args[2], nullptr);
    }
}

DS_BUILTIN(F_DsListSetPost) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) l->Set(Arg_GetInt32(args, 1), args[2], &result);
}

DS_BUILTIN(F_DsListSetPre) {
    (void)self, (void)other, (void)argc;
    if (CDS_List* l = List(args)) {
        l->Set(Arg_GetInt32(args, 1), args[2], nullptr);
        CopyOut(result, &args[2]);
    }
}
