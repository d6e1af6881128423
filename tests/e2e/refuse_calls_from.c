/* Preloaded into a runner by a test (LD_PRELOAD): the heap blocks asked by the code of one of the
   runner's own functions are counted, and the Nth of them refused, as the system refuses one when
   memory runs out. The function is given by its place in the runner's file, as `nm -S` says it:
   REFUSE_CALLS_FROM=<start>:<size> (hexadecimal), REFUSE_CALL_AT=<n> (1 the first; unset or 0:
   none refused), REFUSE_CALLS_COUNT=<file>: how many were asked so far, written there at each
   (the runner may end without running this library's end). Only malloc is looked at: a function
   the test names calls it itself. */
#define _GNU_SOURCE
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);

static uintptr_t g_from = 0, g_to = 0; /* the function's code, where the runner is loaded */
static unsigned long long g_at = 0;
static unsigned long long g_asked = 0;
static int g_count = -1;

/* Where the runner's file is loaded: its program headers' place less their address in the file. */
static uintptr_t LoadBias(void) {
    const ElfW(Phdr)* headers = (const ElfW(Phdr)*)getauxval(AT_PHDR);
    const unsigned long count = getauxval(AT_PHNUM);
    for (unsigned long i = 0; headers && i < count; ++i)
        if (headers[i].p_type == PT_PHDR) return (uintptr_t)headers - headers[i].p_vaddr;
    return 0;
}

__attribute__((constructor)) static void ReadTheFunction(void) {
    const char* from = getenv("REFUSE_CALLS_FROM");
    const char* at = getenv("REFUSE_CALL_AT");
    const char* count = getenv("REFUSE_CALLS_COUNT");
    if (!from) return;
    char* size = NULL;
    const uintptr_t start = (uintptr_t)strtoull(from, &size, 16);
    if (!size || *size != ':') _exit(96);
    g_at = at ? strtoull(at, NULL, 10) : 0;
    if (count) g_count = open(count, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const uintptr_t bias = LoadBias();
    g_to = bias + start + (uintptr_t)strtoull(size + 1, NULL, 16);
    __atomic_store_n(&g_from, bias + start, __ATOMIC_RELEASE);
}

void* malloc(size_t size) {
    const uintptr_t from = __atomic_load_n(&g_from, __ATOMIC_ACQUIRE);
    const uintptr_t caller = (uintptr_t)__builtin_return_address(0);
    if (from != 0 && caller >= from && caller < g_to) {
        const unsigned long long asked = __atomic_add_fetch(&g_asked, 1, __ATOMIC_RELAXED);
        if (g_count >= 0) {
            char text[24];
            const int length = snprintf(text, sizeof text, "%-20llu\n", asked);
            if (pwrite(g_count, text, (size_t)length, 0) < 0) _exit(95);
        }
        if (asked == g_at) {
            errno = ENOMEM;
            return NULL;
        }
    }
    return __libc_malloc(size);
}
