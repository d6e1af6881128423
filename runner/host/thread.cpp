/*
 * Runs a routine on a POSIX thread, with its state in a Thread owned by the caller. The new thread
 * reads and writes that object, so it must stay alive until Thread_Wait has joined.
 */
#include "runner/host/thread.h"

#include <cstdint>
#include <cstring>

namespace {

thread_local bool t_isMainThread = false;

void* Thread_StartRoutine(void* arg) {
    Thread* thread = static_cast<Thread*>(arg);
    t_isMainThread = false;
    if (thread->name[0]) pthread_setname_np(pthread_self(), thread->name);
    int result = thread->routine(thread);
    thread->running.store(false);
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

}  // namespace

bool Thread_Start(Thread* thread, ThreadRoutine routine, void* data, const char* name, int /*priority*/) {
    thread->userData = data;
    thread->routine = routine;
    thread->lastError = 0;
    // The system keeps 15 bytes of a name.
    std::strncpy(thread->name, name ? name : "", sizeof thread->name - 1);
    thread->name[sizeof thread->name - 1] = '\0';
    // Set before the thread exists: a short routine may finish at once, and a later store here
    // would overwrite its false.
    thread->running.store(true);
    int error = pthread_create(&thread->handle, nullptr, Thread_StartRoutine, thread);
    if (error != 0) {
        thread->lastError = error;
        thread->running.store(false);
        return false;
    }
    // Marks the handle as joinable; Thread_Wait clears it, so a second wait returns at once.
    thread->started = true;
    return true;
}

void Thread_Wait(Thread* thread) {
    if (!thread->started) return;
    pthread_join(thread->handle, nullptr);
    thread->started = false;
}

void Thread_MarkMainThread() { t_isMainThread = true; }

bool Thread_IsMainThread() { return t_isMainThread; }
