#include "runner/platform/thread.h"
#include "runner/platform/std_thread.h"

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

thread_local bool t_isMainThread = false;

// Each thread gets its own stack for signal handlers, so that a crash handler installed on an
// alternate stack can report a stack overflow on this thread too.
class AlternateSignalStack {
public:
    AlternateSignalStack() {
        stack_t stack{};
        stack.ss_sp = memory_.get();
        stack.ss_size = kSize;
        installed_ = memory_ && sigaltstack(&stack, nullptr) == 0;
    }
    ~AlternateSignalStack() {
        if (!installed_) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    static constexpr size_t kSize = 64 * 1024;
    std::unique_ptr<char[]> memory_{new (std::nothrow) char[kSize]};
    bool installed_ = false;
};

// The name of the first thread that ran out of memory (empty while none has).
char g_outOfMemoryName[sizeof(Thread::name)];
std::atomic<bool> g_outOfMemory{false};

// A new thread's life: set up (its signal stack, its name), said to its maker by `begun`, then
// `run`. A std::bad_alloc escaping the thread would end the process in std::terminate: the thread
// ends here, and the main thread ends the game for want of memory at its next look.
template <class Begun, class Run>
void RunThread(const char* name, Begun begun, Run run) {
    t_isMainThread = false;
    AlternateSignalStack signalStack;
    if (name[0]) pthread_setname_np(pthread_self(), name);
    begun();
    try {
        run();
    } catch (const std::bad_alloc&) {
        bool first = false;
        static std::atomic_flag taken = ATOMIC_FLAG_INIT;
        if (!taken.test_and_set()) {
            const size_t length = strnlen(name, sizeof g_outOfMemoryName - 1);
            std::memcpy(g_outOfMemoryName, name, length);
            g_outOfMemoryName[length] = '\0';
            first = true;
        }
        if (first) g_outOfMemory.store(true, std::memory_order_release);
    }
}

void* Thread_StartRoutine(void* arg) {
    Thread* thread = static_cast<Thread*>(arg);
    int result = -1;
    RunThread(
        thread->name,
        [thread] {
            thread->begun.store(true);
            thread->begun.notify_one();
        },
        [thread, &result] { result = thread->routine(thread); });
    thread->running.store(false);
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

}  // namespace

void std_thread_detail::Run(const char* name, std::promise<void>* begun, void (*run)(void*), void* body) {
    RunThread(name, [begun] { begun->set_value(); }, [run, body] { run(body); });
}

QuitSignalsBlocked::QuitSignalsBlocked() {
    sigset_t quit;
    sigemptyset(&quit);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&quit, signal);
    pthread_sigmask(SIG_BLOCK, &quit, &before_);
}

QuitSignalsBlocked::~QuitSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

bool Thread_Start(Thread* thread, ThreadRoutine routine, void* data, const char* name, int /*priority*/) {
    thread->userData = data;
    thread->routine = routine;
    thread->lastError = 0;
    // The system keeps 15 bytes of a name.
    std::strncpy(thread->name, name ? name : "", sizeof thread->name - 1);
    thread->name[sizeof thread->name - 1] = '\0';
    thread->running.store(true);
    thread->begun.store(false);
    int error = 0;
    {
        const QuitSignalsBlocked quit;  // the new thread's mask is this one's
        error = pthread_create(&thread->handle, nullptr, Thread_StartRoutine, thread);
    }
    if (error != 0) {
        thread->lastError = error;
        thread->running.store(false);
        return false;
    }
    thread->started = true;
    while (!thread->begun.load()) thread->begun.wait(false);
    return true;
}

void Thread_Wait(Thread* thread) {
    if (!thread->started) return;
    pthread_join(thread->handle, nullptr);
    thread->started = false;
}

int Thread_StartRefused() {
    pthread_t probe;
    const int error = pthread_create(&probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    if (error == 0) pthread_join(probe, nullptr);
    return error;
}

const char* Thread_RanOutOfMemory() { return g_outOfMemory.load(std::memory_order_acquire) ? g_outOfMemoryName : nullptr; }

void Thread_MarkMainThread() { t_isMainThread = true; }

bool Thread_IsMainThread() { return t_isMainThread; }
