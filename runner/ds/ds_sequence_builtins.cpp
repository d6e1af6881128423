#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_sequences.h"
#include "runner/script/value/ref_string.h"

using ds_args::Container;
using ds_args::CopyOut;

namespace ds_sequence_builtins {

CDS_Queue* Queue(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsQueues, REFTYPE_DS_QUEUE, index);
}
CDS_Stack* Stack(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsStacks, REFTYPE_DS_STACK, index);
}
CDS_Priority* Priority(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsPriorities, REFTYPE_DS_PRIORITY, index);
}

template <typename T>
void Create(RValue& result, DsTable<T>& table, uint32_t code) {
    const int32_t index = table.Alloc();
    table.slots[index] = new T();
    ds_args::Handle(result, code, index);
}

template <typename T>
void Destroy(RValue* args, DsTable<T>& table, uint32_t code) {
    int32_t index = -1;
    if (T* c = Container(args, 0, table, code, &index)) {
        table.slots[index] = nullptr;
        delete c;
    }
}

template <typename T>
void Write(RValue& result, T* c) {
    if (!c) return;
    char* text = c->WriteToString();
    RValue_SetString(&result, text);
    delete[] text;
}

}  // namespace ds_sequence_builtins

using namespace ds_sequence_builtins;

#define UNUSED_ARGS (void)self, (void)other, (void)argc

DS_BUILTIN(F_DsQueueCreate) { UNUSED_ARGS, (void)args; Create(result, g_DsQueues, REFTYPE_DS_QUEUE); }
DS_BUILTIN(F_DsQueueDestroy) { UNUSED_ARGS, (void)result; Destroy(args, g_DsQueues, REFTYPE_DS_QUEUE); }
DS_BUILTIN(F_DsQueueClear) {
    UNUSED_ARGS, (void)result;
    if (CDS_Queue* q = Queue(args)) q->Clear();
}
DS_BUILTIN(F_DsQueueCopy) {
    UNUSED_ARGS, (void)result;
    CDS_Queue* dest = Queue(args, 0);
    CDS_Queue* src = Queue(args, 1);
    if (dest && src) dest->Assign(src);
}
DS_BUILTIN(F_DsQueueSize) {
    UNUSED_ARGS;
    if (CDS_Queue* q = Queue(args)) result.SetReal(q->Size());
}
DS_BUILTIN(F_DsQueueEmpty) {
    UNUSED_ARGS;
    if (CDS_Queue* q = Queue(args)) result.SetReal(q->Empty() ? 1 : 0);
}
DS_BUILTIN(F_DsQueueEnqueue) {
    (void)self, (void)other, (void)result;
    if (CDS_Queue* q = Queue(args))
        for (int32_t i = 1; i < argc; ++i) q->Enqueue(args[i]);
}
DS_BUILTIN(F_DsQueueDequeue) {
    UNUSED_ARGS;
    if (CDS_Queue* q = Queue(args)) q->Dequeue(&result);
}
DS_BUILTIN(F_DsQueueHead) {
    UNUSED_ARGS;
    if (CDS_Queue* q = Queue(args)) CopyOut(result, q->Head());
}
DS_BUILTIN(F_DsQueueTail) {
    UNUSED_ARGS;
    if (CDS_Queue* q = Queue(args)) CopyOut(result, q->Tail());
}
DS_BUILTIN(F_DsQueueWrite) { UNUSED_ARGS; Write(result, Queue(args)); }
DS_BUILTIN(F_DsQueueRead) {
    (void)self, (void)other, (void)result;
    if (CDS_Queue* q = Queue(args)) {
        const char* text = Arg_GetString(args, 1);
        q->ReadFromString(text, argc > 2 && Arg_GetInt32(args, 2) > 0);
    }
}

DS_BUILTIN(F_DsStackCreate) { UNUSED_ARGS, (void)args; Create(result, g_DsStacks, REFTYPE_DS_STACK); }
DS_BUILTIN(F_DsStackDestroy) { UNUSED_ARGS, (void)result; Destroy(args, g_DsStacks, REFTYPE_DS_STACK); }
DS_BUILTIN(F_DsStackClear) {
    UNUSED_ARGS, (void)result;
    if (CDS_Stack* s = Stack(args)) s->Clear();
}
DS_BUILTIN(F_DsStackCopy) {
    UNUSED_ARGS, (void)result;
    CDS_Stack* dest = Stack(args, 0);
    CDS_Stack* src = Stack(args, 1);
    if (dest && src) dest->Assign(src);
}
DS_BUILTIN(F_DsStackSize) {
    UNUSED_ARGS;
    if (CDS_Stack* s = Stack(args)) result.SetReal(s->size);
}
DS_BUILTIN(F_DsStackEmpty) {
    UNUSED_ARGS;
    if (CDS_Stack* s = Stack(args)) result.SetReal(s->size == 0 ? 1 : 0);
}
DS_BUILTIN(F_DsStackPush) {
    (void)self, (void)other, (void)result;
    if (CDS_Stack* s = Stack(args))
        for (int32_t i = 1; i < argc; ++i) s->Push(args[i]);
}
DS_BUILTIN(F_DsStackPop) {
    UNUSED_ARGS;
    if (CDS_Stack* s = Stack(args)) s->Pop(&result);
}
DS_BUILTIN(F_DsStackTop) {
    UNUSED_ARGS;
    if (CDS_Stack* s = Stack(args)) CopyOut(result, s->Top());
}
DS_BUILTIN(F_DsStackWrite) { UNUSED_ARGS; Write(result, Stack(args)); }
DS_BUILTIN(F_DsStackRead) {
    (void)self, (void)other, (void)result;
    if (CDS_Stack* s = Stack(args)) {
        const char* text = Arg_GetString(args, 1);
        s->ReadFromString(text, argc > 2 && Arg_GetInt32(args, 2) > 0);
    }
}

DS_BUILTIN(F_DsPriorityCreate) { UNUSED_ARGS, (void)args; Create(result, g_DsPriorities, REFTYPE_DS_PRIORITY); }
DS_BUILTIN(F_DsPriorityDestroy) { UNUSED_ARGS, (void)result; Destroy(args, g_DsPriorities, REFTYPE_DS_PRIORITY); }
DS_BUILTIN(F_DsPriorityClear) {
    UNUSED_ARGS, (void)result;
    if (CDS_Priority* p = Priority(args)) p->Clear();
}
DS_BUILTIN(F_DsPriorityCopy) {
    UNUSED_ARGS, (void)result;
    CDS_Priority* dest = Priority(args, 0);
    CDS_Priority* src = Priority(args, 1);
    if (dest && src) dest->Assign(src);
}
DS_BUILTIN(F_DsPrioritySize) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) result.SetReal(p->size);
}
DS_BUILTIN(F_DsPriorityEmpty) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) result.SetReal(p->size == 0 ? 1 : 0);
}
DS_BUILTIN(F_DsPriorityAdd) {
    UNUSED_ARGS, (void)result;
    if (CDS_Priority* p = Priority(args)) p->Add(args[1], args[2]);
}
DS_BUILTIN(F_DsPriorityChangePriority) {
    UNUSED_ARGS, (void)result;
    if (CDS_Priority* p = Priority(args)) p->ChangePriority(args[1], args[2]);
}
DS_BUILTIN(F_DsPriorityFindPriority) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) CopyOut(result, p->FindPriority(args[1]));
}
DS_BUILTIN(F_DsPriorityDeleteValue) {
    UNUSED_ARGS, (void)result;
    if (CDS_Priority* p = Priority(args)) p->DeleteValue(args[1]);
}
DS_BUILTIN(F_DsPriorityDeleteMin) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) p->DeleteMin(&result);
}
DS_BUILTIN(F_DsPriorityFindMin) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) CopyOut(result, p->FindMin());
}
DS_BUILTIN(F_DsPriorityDeleteMax) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) p->DeleteMax(&result);
}
DS_BUILTIN(F_DsPriorityFindMax) {
    UNUSED_ARGS;
    if (CDS_Priority* p = Priority(args)) CopyOut(result, p->FindMax());
}
DS_BUILTIN(F_DsPriorityWrite) { UNUSED_ARGS; Write(result, Priority(args)); }
DS_BUILTIN(F_DsPriorityRead) {
    (void)self, (void)other, (void)result;
    if (CDS_Priority* p = Priority(args)) {
        const char* text = Arg_GetString(args, 1);
        p->ReadFromString(text, argc > 2 && Arg_GetBool(args, 2));
    }
}
