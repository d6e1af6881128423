/* Preloaded into a runner by a test (LD_PRELOAD): a page of no access is mapped MAP_ABOVE_BREAK
   bytes above the program break as the runner starts (0 when unset: the page right above it), as
   a library or the system may place one. The heap then grows by the break until it meets the
   page, and from there by mappings of its own: each such block is had, and leaves errno ENOMEM
   from the break that could not move. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

__attribute__((constructor)) static void MapAboveBreak(void) {
    const char* above = getenv("MAP_ABOVE_BREAK");
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t at = ((uintptr_t)sbrk(0) + page - 1) / page * page + (above ? strtoull(above, NULL, 10) : 0);
    if (mmap((void*)at, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) == MAP_FAILED) _exit(97);
}
