#include "runner/ds/ds_sequences.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/script/value/gc.h"

namespace ds_sequences {

// Grows (or makes) storage of at least n slots; the new slots read as the number 0.
// std::bad_alloc leaves the storage as it was.
RValue* GrowSlots(RValue* slots, int32_t oldCount, int32_t newCount) {
    auto* grown = static_cast<RValue*>(std::realloc(slots, sizeof(RValue) * size_t(newCount > 0 ? newCount : 1)));
    if (!grown) throw std::bad_alloc();
    if (newCount > oldCount)
        std::memset(static_cast<void*>(grown + oldCount), 0, sizeof(RValue) * size_t(newCount - oldCount));
    return grown;
}

void ReleaseAll(RValue* slots, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Ds_Release(&slots[i]);
}

void Zero(RValue* slot) { std::memset(static_cast<void*>(slot), 0, sizeof(RValue)); }

}  // namespace ds_sequences

using namespace ds_sequences;

// --- queue ---

CDS_Queue::~CDS_Queue() {
    Clear();
    std::free(elements);
}

void CDS_Queue::Reserve(int32_t slots) {
    if (slots > storage) {
        elements = GrowSlots(elements, storage, slots);
        storage = slots;
    } else {
        // Storage kept by a clear is reused; the slots past the recorded capacity read as 0.
        for (int32_t i = capacity; i < slots; ++i) {
            elements[i].Free();
            Zero(&elements[i]);
        }
    }
    capacity = slots;
}

void CDS_Queue::Enqueue(const RValue& value) {
    if (tail >= capacity) Reserve(tail + 16);
    Ds_Store(&elements[tail], value, proxy, DS_PROXY_QUEUE, this, true);
    ++tail;
}

bool CDS_Queue::Dequeue(RValue* out) {
    if (head == tail) return false;
    out->Free();
    *out = elements[head];
    out->kind &= ~DS_MARKS;
    Zero(&elements[head]);
    ++head;
    if (head > 16 && head > tail / 2) {
        const int32_t live = tail - head;
        std::memmove(static_cast<void*>(elements), elements + head, sizeof(RValue) * size_t(live));
        for (int32_t i = live; i < tail; ++i) Zero(&elements[i]);
        tail = live;
        head = 0;
    }
    return true;
}

void CDS_Queue::Clear() {
    for (int32_t i = 0; i < capacity; ++i) Ds_Release(&elements[i]);
    tail = head = 0;
    capacity = 0;
    Ds_DetachProxy(proxy);
}

void CDS_Queue::Assign(const CDS_Queue* source) {
    if (source == this || !source) return;
    ReleaseAll(elements, storage);
    elements = GrowSlots(elements, 0, source->capacity);
    std::memset(static_cast<void*>(elements), 0, sizeof(RValue) * size_t(source->capacity));
    storage = capacity = source->capacity;
    tail = source->tail;
    head = source->head;
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_QUEUE, this);
    for (int32_t i = 0; i < capacity; ++i) Ds_Store(&elements[i], source->elements[i], proxy, DS_PROXY_QUEUE, this, false);
}

void CDS_Queue::MarkValues(DS_GCProxy* p) const {
    for (int32_t i = head; i < tail; ++i) RValue_GCMark(elements[i], p);
}

// --- stack ---

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue& value) {
    if (size >= capacity) {
        elements = GrowSlots(elements, capacity, size + 16);
        capacity = size + 16;
    }
    Ds_Store(&elements[size], value, proxy, DS_PROXY_STACK, this, true);
    ++size;
}

bool CDS_Stack::Pop(RValue* out) {
    if (size == 0) return false;
    --size;
    out->Free();
    *out = elements[size];
    out->kind &= ~DS_MARKS;
    Zero(&elements[size]);
    return true;
}

void CDS_Stack::Clear() {
    ReleaseAll(elements, size);
    std::free(elements);
    elements = nullptr;
    size = capacity = 0;
    Ds_DetachProxy(proxy);
}

void CDS_Stack::Assign(const CDS_Stack* source) {
    if (source == this || !source) return;
    ReleaseAll(elements, capacity);
    elements = GrowSlots(elements, 0, source->capacity);
    std::memset(static_cast<void*>(elements), 0, sizeof(RValue) * size_t(source->capacity));
    capacity = source->capacity;
    size = source->size;
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_STACK, this);
    for (int32_t i = 0; i < capacity; ++i) Ds_Store(&elements[i], source->elements[i], proxy, DS_PROXY_STACK, this, false);
}

void CDS_Stack::MarkValues(DS_GCProxy* p) const {
    for (int32_t i = 0; i < size; ++i) RValue_GCMark(elements[i], p);
}

// --- priority queue ---

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue& value, const RValue& priority) {
    if (size >= valueCapacity) {
        values = GrowSlots(values, valueCapacity, size + 16);
        priorities = GrowSlots(priorities, priorityCapacity, size + 16);
        valueCapacity = priorityCapacity = size + 16;
    }
    if (Ds_IsGCKind(value) || Ds_IsGCKind(priority)) Ds_EnsureProxy(proxy, DS_PROXY_PRIORITY, this);
    Ds_Store(&values[size], value, proxy, DS_PROXY_PRIORITY, this, true);
    Ds_Store(&priorities[size], priority, proxy, DS_PROXY_PRIORITY, this, true);
    ++size;
}

int32_t CDS_Priority::Best(int32_t sign) const {
    if (size == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < size; ++i)
        if (Ds_Compare(priorities[i], priorities[best]) * sign > 0) best = i;
    return best;
}

int32_t CDS_Priority::FindValue(const RValue& value) const {
    for (int32_t i = 0; i < size; ++i)
        if (Ds_Compare(values[i], value) == 0) return i;
    return -1;
}

RValue* CDS_Priority::FindMax() const {
    const int32_t b = Best(1);
    return b >= 0 ? &values[b] : nullptr;
}

RValue* CDS_Priority::FindMin() const {
    const int32_t b = Best(-1);
    return b >= 0 ? &values[b] : nullptr;
}

void CDS_Priority::RemoveAt(int32_t position) {
    Ds_Release(&values[position]);
    Ds_Release(&priorities[position]);
    const int32_t last = size - 1;
    values[position] = values[last];
    priorities[position] = priorities[last];
    if (last != position) {
        Zero(&values[last]);
        Zero(&priorities[last]);
    } else {
        Zero(&values[position]);
        Zero(&priorities[position]);
    }
    --size;
}

void CDS_Priority::DeleteMax(RValue* result) {
    result->SetReal(0);
    const int32_t b = Best(1);
    if (b < 0) return;
    result->Free();
    result->CopyInto(values[b]);
    RemoveAt(b);
}

void CDS_Priority::DeleteMin(RValue* result) {
    result->SetReal(0);
    const int32_t b = Best(-1);
    if (b < 0) return;
    result->Free();
    result->CopyInto(values[b]);
    RemoveAt(b);
}

void CDS_Priority::DeleteValue(const RValue& value) {
    const int32_t i = FindValue(value);
    if (i >= 0) RemoveAt(i);
}

void CDS_Priority::ChangePriority(const RValue& value, const RValue& priority) {
    const int32_t i = FindValue(value);
    if (i < 0) return;
    if (Ds_IsGCKind(priority)) Ds_EnsureProxy(proxy, DS_PROXY_PRIORITY, this);
    Ds_Store(&priorities[i], priority, proxy, DS_PROXY_PRIORITY, this, true);
}

RValue* CDS_Priority::FindPriority(const RValue& value) const {
    const int32_t i = FindValue(value);
    return i >= 0 ? &priorities[i] : nullptr;
}

void CDS_Priority::Clear() {
    ReleaseAll(values, valueCapacity);
    ReleaseAll(priorities, priorityCapacity);
    std::free(values);
    std::free(priorities);
    values = priorities = nullptr;
    size = valueCapacity = priorityCapacity = 0;
    Ds_DetachProxy(proxy);
}

void CDS_Priority::Assign(const CDS_Priority* source) {
    if (source == this || !source) return;
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_PRIORITY, this);
    ReleaseAll(values, valueCapacity);
    ReleaseAll(priorities, priorityCapacity);
    size = source->size;
    values = GrowSlots(values, 0, source->valueCapacity);
    std::memset(static_cast<void*>(values), 0, sizeof(RValue) * size_t(source->valueCapacity));
    priorities = GrowSlots(priorities, 0, source->priorityCapacity);
    std::memset(static_cast<void*>(priorities), 0, sizeof(RValue) * size_t(source->priorityCapacity));
    valueCapacity = source->valueCapacity;
    priorityCapacity = source->priorityCapacity;
    for (int32_t i = 0; i < valueCapacity; ++i)
        Ds_Store(&values[i], source->values[i], proxy, DS_PROXY_PRIORITY, this, false);
    for (int32_t i = 0; i < priorityCapacity; ++i)
        Ds_Store(&priorities[i], source->priorities[i], proxy, DS_PROXY_PRIORITY, this, false);
}

void CDS_Priority::MarkValues(DS_GCProxy* p) const {
    for (int32_t i = 0; i < size; ++i) {
        RValue_GCMark(values[i], p);
        RValue_GCMark(priorities[i], p);
    }
}
