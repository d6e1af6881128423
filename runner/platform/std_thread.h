// A std::thread made as Thread_Start makes the runner's threads (runner/platform/thread.h): the
// quit signals blocked, named, set up before the call returns, and a std::bad_alloc inside it
// ending that thread alone, named to the main thread (Thread_RanOutOfMemory), which then ends the
// game for want of memory, where it went on to std::terminate. For the owners that keep a
// std::thread (joinable, moved into a slot).
#pragma once

#include <cstring>
#include <future>
#include <thread>
#include <utility>

#include "runner/platform/thread.h"

namespace std_thread_detail {

struct Name {
    char text[16] = {};
};

// The new thread's side: its set-up, `begun` kept, then run(body).
void Run(const char* name, std::promise<void>* begun, void (*run)(void*), void* body);

}  // namespace std_thread_detail

// Throws as std::thread does: std::system_error when the system refuses a thread, std::bad_alloc
// when memory refuses its making (the game's end for want of memory takes it).
template <class Body>
std::thread Thread_StartStd(const char* name, Body body) {
    std_thread_detail::Name kept;
    std::strncpy(kept.text, name ? name : "", sizeof kept.text - 1);
    std::promise<void> begun;
    std::future<void> up = begun.get_future();
    std::thread made;
    {
        const QuitSignalsBlocked quit;  // the new thread's mask is this one's
        made = std::thread([kept, begun = std::move(begun), body = std::move(body)]() mutable {
            std_thread_detail::Run(kept.text, &begun, [](void* b) { (*static_cast<Body*>(b))(); }, &body);
        });
    }
    up.wait();
    return made;
}
