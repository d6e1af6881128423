// The sequential containers: a queue over one array with a moving head, a stack, and a
// priority queue kept as an unordered pair of arrays searched for the smallest or largest
// priority. All three belong to the main thread.
#pragma once

#include <cstdint>

#include "runner/ds/ds_core.h"

class CDS_Queue {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const RValue& value);
    // Moves the head value into out (left alone when empty); false when empty.
    bool Dequeue(RValue* out);
    RValue* Head() const { return head < tail ? &elements[head] : nullptr; }
    RValue* Tail() const { return head < tail ? &elements[tail - 1] : nullptr; }
    int32_t Size() const { return tail - head; }
    bool Empty() const { return head == tail; }
    void Clear();
    void Assign(const CDS_Queue* source);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    // The read itself, which an allocation failure ends with std::bad_alloc (ReadFromString
    // empties the container then).
    bool Read(const char* text, bool legacy);
    void MarkValues(DS_GCProxy* proxy) const;

    int32_t tail = 0;
    int32_t head = 0;
    int32_t capacity = 0;
    RValue* elements = nullptr;
    int32_t storage = 0;  // slots allocated (a clear records capacity 0 but keeps them)
    DS_GCProxy* proxy = nullptr;

    void Reserve(int32_t slots);
};

class CDS_Stack {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue& value);
    bool Pop(RValue* out);
    RValue* Top() const { return size > 0 ? &elements[size - 1] : nullptr; }
    void Clear();
    void Assign(const CDS_Stack* source);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    void MarkValues(DS_GCProxy* proxy) const;

    int32_t size = 0;
    int32_t capacity = 0;
    RValue* elements = nullptr;
    DS_GCProxy* proxy = nullptr;
};

class CDS_Priority {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue& value, const RValue& priority);
    void ChangePriority(const RValue& value, const RValue& priority);
    RValue* FindMax() const;
    RValue* FindMin() const;
    void DeleteMax(RValue* result);
    void DeleteMin(RValue* result);
    void DeleteValue(const RValue& value);
    RValue* FindPriority(const RValue& value) const;
    void Clear();
    void Assign(const CDS_Priority* source);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    // The read itself, which an allocation failure ends with std::bad_alloc (ReadFromString
    // empties the container then).
    bool Read(const char* text, bool legacy);
    void MarkValues(DS_GCProxy* proxy) const;

    int32_t size = 0;
    int32_t valueCapacity = 0;
    RValue* values = nullptr;
    int32_t priorityCapacity = 0;
    RValue* priorities = nullptr;
    DS_GCProxy* proxy = nullptr;

    int32_t Best(int32_t sign) const;  // position of the largest (1) or smallest (-1) priority
    int32_t FindValue(const RValue& value) const;
    void RemoveAt(int32_t position);
};
