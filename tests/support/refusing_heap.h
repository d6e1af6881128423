// A system heap for the memory manager (MemoryManager::SetSystemHeap) that refuses the requests a
// test chooses, while it is in place: memory then runs out at one chosen request, the same every
// run, where an address-space limit leaves it to whatever asks first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runner/script/memory/memory.h"

namespace test_support {

class RefusingHeap {
public:
    // The bytes the system is asked for a manager's heap block of `bytes` (its guarded header).
    static constexpr size_t BlockRequest(size_t bytes) { return bytes + 32; }

    // refuse(bytes): whether the system request of that many bytes is refused (on any thread).
    explicit RefusingHeap(bool (*refuse)(size_t bytes)) {
        refuse_.store(refuse);
        refused_.store(0);
        previous_ = MemoryManager::SetSystemHeap(&kHeap);
    }
    ~RefusingHeap() {
        MemoryManager::SetSystemHeap(previous_);
        refuse_.store(nullptr);
    }
    RefusingHeap(const RefusingHeap&) = delete;
    RefusingHeap& operator=(const RefusingHeap&) = delete;

    // The requests refused so far.
    static int64_t Refused() { return refused_.load(); }

private:
    static bool Refuses(size_t bytes) {
        bool (*refuse)(size_t) = refuse_.load();
        if (!refuse || !refuse(bytes)) return false;
        refused_.fetch_add(1);
        return true;
    }
    static void* Malloc(size_t bytes) { return Refuses(bytes) ? nullptr : std::malloc(bytes); }
    static void* Calloc(size_t count, size_t bytes) {
        return Refuses(count * bytes) ? nullptr : std::calloc(count, bytes);
    }
    static void* Realloc(void* block, size_t bytes) { return Refuses(bytes) ? nullptr : std::realloc(block, bytes); }

    static constexpr SystemHeap kHeap{&Malloc, &Calloc, &Realloc};
    static inline std::atomic<bool (*)(size_t)> refuse_{nullptr};
    static inline std::atomic<int64_t> refused_{0};
    const SystemHeap* previous_ = nullptr;
};

}  // namespace test_support
