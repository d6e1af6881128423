/* Preloaded into a runner by a test (LD_PRELOAD): the heap blocks the process asks from the first
   line of its main on (not those of the static initializers before it) are counted, and the Nth of
   them refused, as the system refuses one when memory runs out: REFUSE_BLOCK_AT=<n> (1 the first;
   unset or 0: none refused), REFUSE_BLOCKS_COUNT=<file>: how many were asked, written there as the
   process exits. Neither is handed on to the programs the process starts. malloc, calloc, realloc and the aligned allocations are counted, on any thread. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static int g_counting = 0;
static unsigned long long g_at = 0;
static unsigned long long g_asked = 0;
static char g_countFile[4096];

/* Whether this request is the one refused (errno set as the system sets it). */
static int Refused(void) {
    if (!__atomic_load_n(&g_counting, __ATOMIC_ACQUIRE)) return 0;
    const unsigned long long asked = __atomic_add_fetch(&g_asked, 1, __ATOMIC_RELAXED);
    if (asked != g_at) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return Refused() ? NULL : __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return Refused() ? NULL : __libc_calloc(count, size); }
void* realloc(void* block, size_t size) { return Refused() ? NULL : __libc_realloc(block, size); }
void* aligned_alloc(size_t alignment, size_t size) { return Refused() ? NULL : __libc_memalign(alignment, size); }
void* memalign(size_t alignment, size_t size) { return Refused() ? NULL : __libc_memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (Refused()) return ENOMEM;
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

__attribute__((destructor)) static void WriteCount(void) {
    if (!g_countFile[0]) return;
    const int fd = open(g_countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char text[24];
    const int length = snprintf(text, sizeof text, "%llu\n", __atomic_load_n(&g_asked, __ATOMIC_RELAXED));
    if (write(fd, text, (size_t)length) < 0) _exit(95);
    close(fd);
}

/* The process's main, entered through here: the counting begins at its first line. */
typedef int (*MainFunction)(int, char**, char**);
static MainFunction g_main = NULL;

static int CountedMain(int argc, char** argv, char** envp) {
    const char* at = getenv("REFUSE_BLOCK_AT");
    g_at = at ? strtoull(at, NULL, 10) : 0;
    const char* count = getenv("REFUSE_BLOCKS_COUNT");
    if (count) snprintf(g_countFile, sizeof g_countFile, "%s", count);
    /* The process's own blocks alone: a program it starts (the console's relay) is not counted and
       refused nothing, nor writes the count. */
    unsetenv("REFUSE_BLOCK_AT");
    unsetenv("REFUSE_BLOCKS_COUNT");
    __atomic_store_n(&g_counting, 1, __ATOMIC_RELEASE);
    return g_main(argc, argv, envp);
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void* stackEnd) {
    typedef int (*Start)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);
    const Start start = (Start)dlsym(RTLD_NEXT, "__libc_start_main");
    if (!start) _exit(96);
    g_main = main;
    return start(CountedMain, argc, argv, init, fini, rtldFini, stackEnd);
}
