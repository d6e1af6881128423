// A call into json-c with the nth block it asks from here refused, as when memory has run out
// (JsonCHeap_FailAfter, on this thread), for as long as the scope lasts; whether it refused one
// is Refused() once the call is made. Under the address checker, what is allocated meanwhile is
// left out of its leak check: json-c 0.16 leaks the value of a member or an element it was refused
// the room to add (its tokener goes on without it), and the key's copy of a member whose table
// could not grow. The checker still sees every other fault of the call.
#pragma once

#include <cstdint>

#include "runner/platform/json_c_heap.h"
#include "runner/platform/sanitizers.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

class JsonCRefusal {
public:
    explicit JsonCRefusal(int64_t n) : refused_(JsonCHeap_Refused()) {
#if RUNNER_ADDRESS_SANITIZER()
        __lsan_disable();
#endif
        JsonCHeap_FailAfter(n);
    }
    ~JsonCRefusal() {
        JsonCHeap_FailAfter(-1);
#if RUNNER_ADDRESS_SANITIZER()
        __lsan_enable();
#endif
    }
    JsonCRefusal(const JsonCRefusal&) = delete;
    JsonCRefusal& operator=(const JsonCRefusal&) = delete;

    // Whether a block was refused since the scope began (none: the call asked fewer than n + 1).
    bool Refused() const { return JsonCHeap_Refused() != refused_; }

private:
    uint64_t refused_;
};

}  // namespace test_support
