/* The plain program library_calls.c is preloaded into beside the runner: it does nothing of its
   own, and ends once the library's thread has made its calls (LibraryCalls_Wait). As "list <file>", the child those
   calls start: writes into <file> each descriptor it holds ("<fd> <link> <flags octal>"), whether
   it leads its process group and whether SIGUSR1 is blocked, then "listed" on its output. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int List(const char* into) {
    char text[16384];
    size_t used = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 1;
    for (struct dirent* entry; (entry = readdir(fds)) != NULL;) {
        const int fd = atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == dirfd(fds)) continue;
        char path[64], link[4096] = "", line[256];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(path, link, sizeof link - 1);
        link[n > 0 ? n : 0] = 0;
        unsigned long flags = 0;
        snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
        FILE* info = fopen(path, "re");
        while (info && fgets(line, sizeof line, info))
            if (sscanf(line, "flags: %lo", &flags) == 1) break;
        if (info) fclose(info);
        used += (size_t)snprintf(text + used, sizeof text - used, "%d %s %lo\n", fd, link, flags);
        if (used >= sizeof text) return 1;
    }
    closedir(fds);
    sigset_t mask;
    sigprocmask(SIG_BLOCK, NULL, &mask);
    snprintf(text + used, sizeof text - used, "group leader %s, SIGUSR1 %s\n", getpgrp() == getpid() ? "yes" : "no",
             sigismember(&mask, SIGUSR1) ? "blocked" : "not blocked");
    const int out = open(into, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || write(out, text, strlen(text)) < 0) return 1;
    close(out);
    /* Said where there is an output to say it on. */
    if (write(STDOUT_FILENO, "listed\n", 7) < 0) {
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "list") == 0) return List(argv[2]);
    void (*wait)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "LibraryCalls_Wait");
    if (!wait) return 1;
    wait();
    return 0;
}
