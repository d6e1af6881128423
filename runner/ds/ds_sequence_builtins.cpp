/*
 * Script handlers for queues, stacks and priority queues, three families built to one pattern. A
 * handler resolves argument 0 to its container and calls one method on it; if there is no such
 * container, nothing happens and result stays as it was. Creating, destroying and writing are the
 * same for all three and go through the shared templates. Reads that remove an element let the
 * container fill result itself, while reads that only look copy out what the container points to.
 */
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_sequences.h"
#include "runner/script/value/ref_string.h"

using ds_args::Container;
using ds_args::CopyOut;

namespace ds_sequence_builtins {

// The table and the type code have to belong together, here and in the two lookups below. Argument
// 0 is the usual handle; the copy handlers ask for argument 1 too.
CDS_Queue* Queue(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsQueues, REFTYPE_DS_QUEUE, index);
}
CDS_Stack* Stack(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsStacks, REFTYPE_DS_STACK, index);
}
CDS_Priority* Priority(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsPriorities, REFTYPE_DS_PRIORITY, index);
}

// Alloc picks the position, the new container fills it, and the handle is made from the same
// position and code. A code that doesn't fit the table would give the script a handle its own
// lookups can't match.
template <typename T>
void Create(RValue& result, DsTable<T>& table, uint32_t code) {
    const int32_t index = table.Alloc();
    table.slots[index] = new T();
    ds_args::Handle(result, code, index);
}

template <typename T>
void Destroy(const ArgView& a, DsTable<T>& table, uint32_t code) {
    int32_t index = -1;
    if (T* c = Container(a, 0, table, code, &index)) {
        // The position is given up before the container is deleted, so the table has let go of it
        // by the time its destructor runs. The pointer was fetched earlier and is still good for
        // the delete.
        table.Free(index);
        delete c;
    }
}

// Takes the null itself, so the handlers can pass a lookup straight in. T's WriteToString has to
// return a new[] buffer, since it is freed here with delete[].
template <typename T>
void Write(RValue& result, T* c) {
    if (!c) return;
    char* text = c->WriteToString();
    RValue_SetString(&result, text);
    delete[] text;
}

}  // namespace ds_sequence_builtins

using namespace ds_sequence_builtins;

BUILTIN(F_DsQueueCreate) { Create(result, g_DsQueues, REFTYPE_DS_QUEUE); }
BUILTIN(F_DsQueueDestroy) { Destroy(ArgView(argc, args), g_DsQueues, REFTYPE_DS_QUEUE); }
BUILTIN(F_DsQueueClear) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) q->Clear();
}
BUILTIN(F_DsQueueCopy) {
    ArgView a(argc, args);
    CDS_Queue* dest = Queue(a, 0);
    CDS_Queue* src = Queue(a, 1);
    // Assign runs only when both queues were found, so a bad source doesn't empty the destination.
    if (dest && src) dest->Assign(src);
}
BUILTIN(F_DsQueueSize) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) result.SetReal(q->Size());
}
BUILTIN(F_DsQueueEmpty) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) result.SetReal(q->Empty() ? 1 : 0);
}
BUILTIN(F_DsQueueEnqueue) {
    ArgView a(argc, args);
    // Starts at 1 because argument 0 is the queue. A call with the queue and 1, 2, 3 adds them in
    // that order; one with the queue alone adds nothing.
    if (CDS_Queue* q = Queue(a))
        for (int32_t i = 1; i < argc; ++i) q->Enqueue(a[i]);
}
BUILTIN(F_DsQueueDequeue) {
    ArgView a(argc, args);
    // Dequeue gets result itself, so what an empty queue gives is settled there.
    if (CDS_Queue* q = Queue(a)) q->Dequeue(&result);
}
BUILTIN(F_DsQueueHead) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) CopyOut(result, q->Head());
}
BUILTIN(F_DsQueueTail) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) CopyOut(result, q->Tail());
}
BUILTIN(F_DsQueueWrite) { Write(result, Queue(ArgView(argc, args))); }
BUILTIN(F_DsQueueRead) {
    ArgView a(argc, args);
    if (CDS_Queue* q = Queue(a)) {
        const char* text = a.String(1);
        // The count is tested first, so argument 2 is read only when it was passed. The flag is
        // true for a number above zero: 1 sets it, while 0, -1 or no argument leaves it false.
        q->ReadFromString(text, argc > 2 && a.Int32(2) > 0);
    }
}

BUILTIN(F_DsStackCreate) { Create(result, g_DsStacks, REFTYPE_DS_STACK); }
BUILTIN(F_DsStackDestroy) { Destroy(ArgView(argc, args), g_DsStacks, REFTYPE_DS_STACK); }
BUILTIN(F_DsStackClear) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) s->Clear();
}
BUILTIN(F_DsStackCopy) {
    ArgView a(argc, args);
    CDS_Stack* dest = Stack(a, 0);
    CDS_Stack* src = Stack(a, 1);
    if (dest && src) dest->Assign(src);
}
BUILTIN(F_DsStackSize) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) result.SetReal(s->size);
}
BUILTIN(F_DsStackEmpty) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) result.SetReal(s->size == 0 ? 1 : 0);
}
BUILTIN(F_DsStackPush) {
    ArgView a(argc, args);
    // Pushed from left to right, so the last argument ends up on top.
    if (CDS_Stack* s = Stack(a))
        for (int32_t i = 1; i < argc; ++i) s->Push(a[i]);
}
BUILTIN(F_DsStackPop) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) s->Pop(&result);
}
BUILTIN(F_DsStackTop) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) CopyOut(result, s->Top());
}
BUILTIN(F_DsStackWrite) { Write(result, Stack(ArgView(argc, args))); }
BUILTIN(F_DsStackRead) {
    ArgView a(argc, args);
    if (CDS_Stack* s = Stack(a)) {
        const char* text = a.String(1);
        s->ReadFromString(text, argc > 2 && a.Int32(2) > 0);
    }
}

BUILTIN(F_DsPriorityCreate) { Create(result, g_DsPriorities, REFTYPE_DS_PRIORITY); }
BUILTIN(F_DsPriorityDestroy) { Destroy(ArgView(argc, args), g_DsPriorities, REFTYPE_DS_PRIORITY); }
BUILTIN(F_DsPriorityClear) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) p->Clear();
}
BUILTIN(F_DsPriorityCopy) {
    ArgView a(argc, args);
    CDS_Priority* dest = Priority(a, 0);
    CDS_Priority* src = Priority(a, 1);
    if (dest && src) dest->Assign(src);
}
BUILTIN(F_DsPrioritySize) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) result.SetReal(p->size);
}
BUILTIN(F_DsPriorityEmpty) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) result.SetReal(p->size == 0 ? 1 : 0);
}
BUILTIN(F_DsPriorityAdd) {
    ArgView a(argc, args);
    // Passed in the script's order, the value and then its priority. The value is also what the
    // change, find and delete handlers look an entry up by.
    if (CDS_Priority* p = Priority(a)) p->Add(a[1], a[2]);
}
BUILTIN(F_DsPriorityChangePriority) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) p->ChangePriority(a[1], a[2]);
}
BUILTIN(F_DsPriorityFindPriority) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) CopyOut(result, p->FindPriority(a[1]));
}
BUILTIN(F_DsPriorityDeleteValue) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) p->DeleteValue(a[1]);
}
BUILTIN(F_DsPriorityDeleteMin) {
    ArgView a(argc, args);
    // Removes the entry and reports it through result, where F_DsPriorityFindMin leaves the queue
    // as it is. The max pair works the same way.
    if (CDS_Priority* p = Priority(a)) p->DeleteMin(&result);
}
BUILTIN(F_DsPriorityFindMin) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) CopyOut(result, p->FindMin());
}
BUILTIN(F_DsPriorityDeleteMax) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) p->DeleteMax(&result);
}
BUILTIN(F_DsPriorityFindMax) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) CopyOut(result, p->FindMax());
}
BUILTIN(F_DsPriorityWrite) { Write(result, Priority(ArgView(argc, args))); }
BUILTIN(F_DsPriorityRead) {
    ArgView a(argc, args);
    if (CDS_Priority* p = Priority(a)) {
        const char* text = a.String(1);
        // This flag is read with Bool, not with the above-zero test of the queue and stack reads,
        // so check which values count as true before merging the three.
        p->ReadFromString(text, argc > 2 && a.Bool(2));
    }
}
