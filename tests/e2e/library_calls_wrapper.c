/* Preloaded beside library_calls.c, as a developer's tracing or sandboxing wrapper would be: its
   popen and system count each call that reaches them and forward it to the next definition
   (the C library's). LibraryCallsWrapper_Counts says the counts. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

static atomic_int g_popens, g_systems;

FILE* popen(const char* command, const char* mode) {
    static FILE* (*next)(const char*, const char*);
    if (!next) next = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "popen");
    ++g_popens;
    return next(command, mode);
}

int system(const char* command) {
    static int (*next)(const char*);
    if (!next) next = (int (*)(const char*))dlsym(RTLD_NEXT, "system");
    ++g_systems;
    return next(command);
}

const char* LibraryCallsWrapper_Counts(void) {
    static char said[64];
    snprintf(said, sizeof said, "popen %d calls, system %d", (int)g_popens, (int)g_systems);
    return said;
}
