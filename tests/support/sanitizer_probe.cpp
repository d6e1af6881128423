// A program with one fault of the kind its argument names, for the sanitizer builds' own test: a
// leak and a signed overflow (AddressSanitizer and UBSan), a data race (ThreadSanitizer). Its exit
// code is the checker's, which scripts/check_sanitized and scripts/check_tsan set apart from every
// code a test expects of a process.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

volatile int g_shared = 0;

// Allocates and forgets, out of line, so that no register or frame of main's still holds it.
[[gnu::noinline]] void Leak() {
    void* volatile block = std::malloc(64);
    (void)block;
}

void Race() {
    for (int i = 0; i < 1000; ++i) g_shared = g_shared + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "leak") == 0) {
        Leak();
    } else if (std::strcmp(fault, "overflow") == 0) {
        volatile int big = INT_MAX;
        std::printf("%d\n", big + argc);
    } else if (std::strcmp(fault, "race") == 0) {
        std::thread a(Race), b(Race);
        a.join();
        b.join();
    } else {
        std::fprintf(stderr, "usage: sanitizer_probe leak|overflow|race\n");
        return 2;
    }
    return 0;
}
