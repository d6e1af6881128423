/* Preloaded into a runner by a test (LD_PRELOAD), as a library the runner loads: once the file
   START_CHILDREN_GO exists (the test makes it when the game runs), a thread of its own starts a
   child in every way a library may (posix_spawn with no file actions and with some, posix_spawnp,
   system, popen to read and to write, fork and vfork), each a shell that appends to the file
   START_CHILDREN_REPORT what its 1 and 2 are: "<way> <fd> <link> flags: <octal>"; then what the
   callers of system, popen and pclose read of them, a line saying what failed. First of all
   (before the runner's main) the report gets "original <fd> <link>" of what the runner was started
   with; last, "done". */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static char report[4096];
static char go[4096];

static void Append(const char* line) {
    const int fd = open(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, line, strlen(line)) < 0) {
    }
    close(fd);
}

/* The shell each child runs, with the report and the way as $0 and $1. */
static const char kScript[] =
    "exec 3>>\"$0\"; for fd in 1 2; do echo \"$1 $fd $(readlink /proc/$$/fd/$fd) $(grep ^flags: /proc/$$/fdinfo/$fd)\" >&3; done";

static void Command(char* out, size_t size, const char* way) {
    snprintf(out, size, "sh -c '%s' '%s' %s", kScript, report, way);
}

static void Wait(pid_t pid) {
    if (pid > 0) waitpid(pid, NULL, 0);
}

static void* Start(void* unused) {
    (void)unused;
    for (;;) {
        if (access(go, F_OK) == 0) break;
        const struct timespec tick = {0, 10 * 1000 * 1000};
        nanosleep(&tick, NULL);
    }
    char sh[] = "/bin/sh", c[] = "-c", script[sizeof kScript], way[32];
    memcpy(script, kScript, sizeof kScript);
    char* argv[] = {sh, c, script, report, way, NULL};
    pid_t pid = -1;

    strcpy(way, "posix_spawn");
    if (posix_spawn(&pid, sh, NULL, NULL, argv, environ) == 0) Wait(pid);

    /* File actions of the caller's own: its input /dev/null. */
    strcpy(way, "posix_spawn-actions");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid, sh, &actions, NULL, argv, environ) == 0) Wait(pid);
    posix_spawn_file_actions_destroy(&actions);

    strcpy(way, "posix_spawnp");
    if (posix_spawnp(&pid, "sh", NULL, NULL, argv, environ) == 0) Wait(pid);

    char command[8192];
    Command(command, sizeof command, "system");
    if (system(command) != 0) Append("system failed\n");

    /* popen's pipe is the child's 1 (to read) or its 0 (to write). */
    Command(command, sizeof command, "popen-r");
    FILE* stream = popen(command, "r");
    if (stream) {
        char bytes[256];
        while (fread(bytes, 1, sizeof bytes, stream) > 0) {
        }
        if (pclose(stream) != 0) Append("popen-r failed\n");
    }
    Command(command, sizeof command, "popen-w");
    stream = popen(command, "w");
    if (stream && pclose(stream) != 0) Append("popen-w failed\n");

    strcpy(way, "fork");
    pid = fork();
    if (pid == 0) {
        execve(sh, argv, environ);
        _exit(127);
    }
    Wait(pid);

    strcpy(way, "vfork");
    pid = vfork();
    if (pid == 0) {
        execve(sh, argv, environ);
        _exit(127);
    }
    Wait(pid);

    /* What the callers read of them, as the C library gives it. */
    if (system("exit 3") != 3 << 8) Append("system's status failed\n");
    if (system(NULL) == 0) Append("system's shell failed\n");
    stream = popen("echo said", "r");
    char said[16] = "";
    if (!stream || !fgets(said, sizeof said, stream) || strcmp(said, "said\n") != 0) Append("popen's reading failed\n");
    if (stream && pclose(stream) != 0) Append("pclose failed\n");
    stream = popen("exit 5", "we");
    if (!stream || pclose(stream) != 5 << 8) Append("pclose's status failed\n");
    if (popen("true", "rw") != NULL || errno != EINVAL) Append("popen's mode failed\n");

    Append("done\n");
    return NULL;
}

__attribute__((constructor)) static void Begin(void) {
    const char* r = getenv("START_CHILDREN_REPORT");
    const char* g = getenv("START_CHILDREN_GO");
    if (!r || !g) return;
    snprintf(report, sizeof report, "%s", r);
    snprintf(go, sizeof go, "%s", g);
    /* The children are the runner's alone: none of them loads this again. */
    unsetenv("LD_PRELOAD");
    unsetenv("START_CHILDREN_REPORT");
    unsetenv("START_CHILDREN_GO");
    for (int fd = 1; fd <= 2; ++fd) {
        char path[64], link[4096] = "", line[4200];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(path, link, sizeof link - 1);
        link[n > 0 ? n : 0] = 0;
        snprintf(line, sizeof line, "original %d %s\n", fd, link);
        Append(line);
    }
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_create(&thread, &attributes, Start, NULL);
    pthread_attr_destroy(&attributes);
}
