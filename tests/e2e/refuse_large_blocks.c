/* Preloaded into a runner by a test (LD_PRELOAD): every heap block of REFUSE_BLOCKS_FROM bytes or
   more is refused, as the system refuses one when memory runs out, and every smaller one is had.
   A start of the game asks no block that large: a read that needs one meets its failure at that
   read, whatever the heap the start left free (which a limit on the data or the address space
   cannot see past). */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern char** environ;

/* Read from the environment at the first allocation (getenv allocates nothing, but the search is
   kept to the plain walk). Unset: nothing is refused. */
static size_t Bound(void) {
    static size_t bound = 0;
    if (bound == 0) {
        static const char kName[] = "REFUSE_BLOCKS_FROM=";
        size_t found = (size_t)-1;
        for (char** entry = environ; entry && *entry; ++entry)
            if (strncmp(*entry, kName, sizeof kName - 1) == 0) found = strtoull(*entry + sizeof kName - 1, NULL, 10);
        bound = found ? found : (size_t)-1;
    }
    return bound;
}

void* malloc(size_t size) {
    if (size >= Bound()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    if (size != 0 && count >= Bound() / size) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    if (size >= Bound()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_realloc(block, size);
}
