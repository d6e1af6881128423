/* Loaded into the runner (LD_PRELOAD) by file_uses_start.py: one line for each present of the
 * window (SDL_GL_SwapWindow) to $PRESENT_LOG:
 *   <present> <milliseconds since the program started> <resident kB> <peak resident kB>
 * Build: cc -shared -fPIC -O2 -o present_log.so bench/present_log.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double start;
static FILE* logFile;
static long presents;

static double Milliseconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

__attribute__((constructor)) static void Open(void) {
    start = Milliseconds();
    const char* path = getenv("PRESENT_LOG");
    logFile = path ? fopen(path, "w") : NULL;
}

static void Memory(long* resident, long* peak) {
    char line[256];
    FILE* status = fopen("/proc/self/status", "r");
    *resident = *peak = 0;
    if (!status) return;
    while (fgets(line, sizeof line, status)) {
        if (!strncmp(line, "VmRSS:", 6)) *resident = atol(line + 6);
        if (!strncmp(line, "VmHWM:", 6)) *peak = atol(line + 6);
    }
    fclose(status);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (logFile) {
        long resident, peak;
        Memory(&resident, &peak);
        fprintf(logFile, "%ld %.2f %ld %ld\n", presents, Milliseconds() - start, resident, peak);
        fflush(logFile);
    }
    ++presents;
}
