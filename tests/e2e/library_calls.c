/* Preloaded into a program by a test (LD_PRELOAD), as a library it loads: once the file
   LIBRARY_CALLS_GO exists, a thread of its own makes the C library's calls that start children
   (popen in every mode, pclose, fclose, system, posix_spawn and posix_spawnp, vfork) and writes
   what each answered into LIBRARY_CALLS_REPORT, a row a line ("<row>: <answer>"), then "done".
   Each child is LIBRARY_CALLS_LISTER (library_calls_plain), which writes what it holds into a
   file of LIBRARY_CALLS_FOLDER; a row says each of the child's descriptors by what it is to the
   caller (the caller's own 0, 1 or 2, the caller's end of the call's pipe, or what it links to),
   so that the rows of two programs compare whatever their numbers. The same rows from the runner
   and from a plain program must be the same. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static char report[4096], go[4096], folder[4096], lister[4096];

static void Append(const char* row, const char* answer) {
    const int fd = open(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[16384];
    const int n = snprintf(line, sizeof line, "%s: %s\n", row, answer);
    if (write(fd, line, (size_t)n) < 0) {
    }
    close(fd);
}

static const char* ErrnoName(int error) {
    const char* name = error ? strerrorname_np(error) : "0";
    return name ? name : "?";
}

/* A wait status, or a call's failure, in words. */
static void Status(char* out, size_t size, int status) {
    if (status == -1)
        snprintf(out, size, "-1 (%s)", ErrnoName(errno));
    else if (WIFEXITED(status))
        snprintf(out, size, "exited %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        snprintf(out, size, "ended by signal %d", WTERMSIG(status));
    else
        snprintf(out, size, "status %#x", status);
}

static void Link(int fd, char* out, size_t size) {
    char path[64];
    snprintf(path, sizeof path, "/proc/thread-self/fd/%d", fd);
    const ssize_t n = readlink(path, out, size - 1);
    out[n > 0 ? n : 0] = 0;
}

static void ListFile(const char* name, char* out, size_t size) {
    snprintf(out, size, "%s/%s.list", folder, name);
}

/* The command that runs the lister, listing into the file `name`. */
static void Command(char* out, size_t size, const char* name) {
    char list[4200];
    ListFile(name, list, sizeof list);
    snprintf(out, size, "'%s' list '%s'", lister, list);
}

/* What the lister wrote of its descriptors ("<fd> <link> <flags octal>" a line, then its group
   and mask), each said by what it is to the caller; `own` is the caller's end of the call's pipe
   (-1: none). */
static void Listing(const char* name, int own, char* out, size_t size) {
    char path[4200], mine[4][4096];
    ListFile(name, path, sizeof path);
    for (int fd = 0; fd < 3; ++fd) Link(fd, mine[fd], sizeof mine[fd]);
    mine[3][0] = 0;
    if (own >= 0) Link(own, mine[3], sizeof mine[3]);
    FILE* in = fopen(path, "re");
    out[0] = 0;
    if (!in) {
        snprintf(out, size, "no listing (%s)", ErrnoName(errno));
        return;
    }
    char line[8192];
    size_t used = 0;
    while (fgets(line, sizeof line, in)) {
        int fd = -1;
        char link[4096] = "";
        unsigned long flags = 0;
        char said[4200];
        if (sscanf(line, "%d %4095s %lo", &fd, link, &flags) == 3) {
            const char* what = link;
            if (own >= 0 && strcmp(link, mine[3]) == 0)
                what = "the caller's pipe";
            else if (strcmp(link, mine[1]) == 0)
                what = "the caller's 1";
            else if (strcmp(link, mine[2]) == 0)
                what = "the caller's 2";
            else if (strcmp(link, mine[0]) == 0)
                what = "the caller's 0";
            else if (strncmp(link, "pipe:", 5) == 0)
                what = "another pipe";
            const int mode = (int)(flags & O_ACCMODE);
            snprintf(said, sizeof said, "%s%d=%s(%s%s%s)", used ? " " : "", fd, what,
                     mode == O_RDONLY ? "r" : mode == O_WRONLY ? "w" : "rw", flags & O_NONBLOCK ? ",nonblock" : "",
                     flags & O_APPEND ? ",append" : "");
        } else {
            line[strcspn(line, "\n")] = 0;
            snprintf(said, sizeof said, "%s%s", used ? " " : "", line);
        }
        used += (size_t)snprintf(out + used, used < size ? size - used : 0, "%s", said);
        if (used >= size) break;
    }
    fclose(in);
}

/* What the pipe holds up to its end, at most `size` - 1 bytes. */
static void ReadAll(int fd, char* out, size_t size) {
    size_t used = 0;
    for (ssize_t n; used + 1 < size && (n = read(fd, out + used, size - 1 - used)) != 0;)
        if (n > 0) used += (size_t)n;
        else if (errno != EINTR) break;
    out[used] = 0;
}

/* Waits for the state `path` exists, at a short tick. */
static void WaitForFile(const char* path) {
    while (access(path, F_OK) != 0) {
        const struct timespec tick = {0, 5 * 1000 * 1000};
        nanosleep(&tick, NULL);
    }
}

static void Popens(void) {
    static const char* const modes[] = {"r", "re", "er", "w", "we", "rw", "r+"};
    for (size_t i = 0; i < sizeof modes / sizeof *modes; ++i) {
        char row[64], name[64], command[8192], answer[16384], listing[8192], status[64];
        snprintf(row, sizeof row, "popen \"%s\"", modes[i]);
        snprintf(name, sizeof name, "popen-%zu", i);
        Command(command, sizeof command, name);
        errno = 0;
        FILE* stream = popen(command, modes[i]);
        if (!stream) {
            snprintf(answer, sizeof answer, "refused (%s)", ErrnoName(errno));
            Append(row, answer);
            continue;
        }
        const int end = fileno(stream);
        const int closeOnExec = (fcntl(end, F_GETFD) & FD_CLOEXEC) != 0;
        char read[64] = "";
        if (strchr(modes[i], 'r') && !fgets(read, sizeof read, stream)) strcpy(read, "nothing");
        read[strcspn(read, "\n")] = 0;
        /* A copy of its end outlives pclose, so that the child's listing can name the pipe. */
        const int keep = fcntl(end, F_DUPFD_CLOEXEC, 3);
        const int closed = pclose(stream);
        Status(status, sizeof status, closed);
        Listing(name, keep, listing, sizeof listing);
        if (keep >= 0) close(keep);
        snprintf(answer, sizeof answer, "a stream, the caller's end %sclose-on-exec, read \"%s\", pclose %s; the child: %s",
                 closeOnExec ? "" : "not ", read, status, listing);
        Append(row, answer);
    }
}

static void PcloseStatuses(void) {
    static const struct {
        const char* row;
        const char* command;
    } cases[] = {{"pclose of \"exit 5\"", "exit 5"}, {"pclose of \"exit 0\"", "exit 0"}, {"pclose of a child ended by SIGTERM", "kill -TERM $$"}};
    for (size_t i = 0; i < sizeof cases / sizeof *cases; ++i) {
        char status[64];
        FILE* stream = popen(cases[i].command, "r");
        errno = 0;
        Status(status, sizeof status, stream ? pclose(stream) : -1);
        Append(cases[i].row, status);
    }
    /* A stream popen did not make. */
    FILE* file = fopen("/dev/null", "re");
    errno = 0;
    const int closed = pclose(file);
    char answer[128];
    snprintf(answer, sizeof answer, "%d (%s)", closed, ErrnoName(errno));
    Append("pclose of a stream popen did not make", answer);
    /* fclose of a popen stream, then the next popen's pclose. */
    FILE* first = popen("exit 3", "r");
    errno = 0;
    const int fclosed = first ? fclose(first) : -2;
    char status[64];
    FILE* next = popen("exit 5", "r");
    Status(status, sizeof status, next ? pclose(next) : -1);
    snprintf(answer, sizeof answer, "fclose %d, the next popen's pclose %s", fclosed, status);
    Append("fclose of a popen stream", answer);
}

static void Handler(int signal, char* out, size_t size) {
    struct sigaction now;
    sigaction(signal, NULL, &now);
    snprintf(out, size, "%p/%#x", (void*)now.sa_handler, (unsigned)now.sa_flags);
}

static char cancelledMarker[4200], cancelledStop[4200];

static void* CallSystem(void* command) {
    system((const char*)command);
    return NULL;
}

static void Systems(void) {
    char answer[16384], status[64], listing[8192], command[8192];
    snprintf(answer, sizeof answer, "%s", system(NULL) != 0 ? "a shell" : "no shell");
    Append("system(NULL)", answer);
    static const char* const commands[] = {"exit 0", "exit 1", "exit 127", "kill -TERM $$", "/nonexistent/program"};
    for (size_t i = 0; i < sizeof commands / sizeof *commands; ++i) {
        char row[128];
        snprintf(row, sizeof row, "system(\"%s\")", commands[i]);
        errno = 0;
        Status(status, sizeof status, system(commands[i]));
        Append(row, status);
    }
    Command(command, sizeof command, "system");
    Status(status, sizeof status, system(command));
    Listing("system", -1, listing, sizeof listing);
    snprintf(answer, sizeof answer, "%s; the child: %s", status, listing);
    Append("system of a child", answer);

    /* A thread cancelled while system waits for its child: what the process's quit signals are
       after it, against what they were before. */
    char before[2][64], after[2][64];
    Handler(SIGINT, before[0], sizeof before[0]);
    Handler(SIGQUIT, before[1], sizeof before[1]);
    snprintf(cancelledMarker, sizeof cancelledMarker, "%s/system.waits", folder);
    snprintf(cancelledStop, sizeof cancelledStop, "%s/system.stop", folder);
    snprintf(command, sizeof command, ": > '%s'; while [ ! -e '%s' ]; do sleep 0.01; done", cancelledMarker, cancelledStop);
    pthread_t thread;
    void* ended = NULL;
    if (pthread_create(&thread, NULL, CallSystem, command) == 0) {
        WaitForFile(cancelledMarker);
        pthread_cancel(thread);
        pthread_join(thread, &ended);
    }
    /* Its child ends either way: one the cancel left behind is let go. */
    close(open(cancelledStop, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    Handler(SIGINT, after[0], sizeof after[0]);
    Handler(SIGQUIT, after[1], sizeof after[1]);
    snprintf(answer, sizeof answer, "%s; SIGINT %s, SIGQUIT %s", ended == PTHREAD_CANCELED ? "cancelled" : "not cancelled",
             strcmp(before[0], after[0]) == 0 ? "as before" : "changed", strcmp(before[1], after[1]) == 0 ? "as before" : "changed");
    Append("system in a thread cancelled", answer);
}

static int Spawn(const char* name, int path, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes, int* status) {
    char list[4200], program[] = "library_calls_plain", list_word[] = "list";
    ListFile(name, list, sizeof list);
    char* argv[] = {program, list_word, list, NULL};
    pid_t pid = -1;
    /* posix_spawnp finds it by the PATH the test gave. */
    const int spawned = path ? posix_spawnp(&pid, program, actions, attributes, argv, environ)
                             : posix_spawn(&pid, lister, actions, attributes, argv, environ);
    *status = -1;
    if (spawned == 0) waitpid(pid, status, 0);
    return spawned;
}

static void Spawns(void) {
    char answer[16384], status[64], listing[8192];
    int waited = 0;
    /* No file actions and no attributes, by path and by the PATH. */
    for (int path = 0; path < 2; ++path) {
        const char* name = path ? "posix_spawnp" : "posix_spawn";
        const int spawned = Spawn(name, path, NULL, NULL, &waited);
        Status(status, sizeof status, waited);
        Listing(name, -1, listing, sizeof listing);
        snprintf(answer, sizeof answer, "%s, %s; the child: %s", ErrnoName(spawned), status, listing);
        Append(name, answer);
    }
    /* File actions: its input /dev/null, its 1 a pipe of the caller's, its 2 closed. */
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, 2);
        const int spawned = Spawn("posix_spawn-actions", 0, &actions, NULL, &waited);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        char read[64] = "";
        if (spawned == 0) ReadAll(ends[0], read, sizeof read);
        Status(status, sizeof status, waited);
        Listing("posix_spawn-actions", ends[0], listing, sizeof listing);
        close(ends[0]);
        read[strcspn(read, "\n")] = 0;
        snprintf(answer, sizeof answer, "%s, %s, read \"%s\"; the child: %s", ErrnoName(spawned), status, read, listing);
        Append("posix_spawn with file actions", answer);
    }
    /* Attributes: a process group of its own and SIGUSR1 blocked. */
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGUSR1);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    const int spawned = Spawn("posix_spawn-attributes", 0, NULL, &attributes, &waited);
    posix_spawnattr_destroy(&attributes);
    Status(status, sizeof status, waited);
    Listing("posix_spawn-attributes", -1, listing, sizeof listing);
    snprintf(answer, sizeof answer, "%s, %s; the child: %s", ErrnoName(spawned), status, listing);
    Append("posix_spawn with attributes", answer);
    /* A start that fails: its answer and errno after it. */
    for (int path = 0; path < 2; ++path) {
        char program[] = "/nonexistent/program", bare[] = "no-such-program-anywhere";
        char* argv[] = {path ? bare : program, NULL};
        pid_t pid = -1;
        errno = 0;
        const int failed = path ? posix_spawnp(&pid, bare, NULL, NULL, argv, environ) : posix_spawn(&pid, program, NULL, NULL, argv, environ);
        const int after = errno;
        snprintf(answer, sizeof answer, "%s, errno %s", ErrnoName(failed), ErrnoName(after));
        Append(path ? "a failed posix_spawnp" : "a failed posix_spawn", answer);
    }
}

static volatile int g_shared;
static volatile int g_execError;

static long MinorFaults(void) {
    struct rusage used;
    getrusage(RUSAGE_SELF, &used);
    return used.ru_minflt;
}

static void Vforks(void) {
    char answer[512], status[64];
    /* The child's writes are the caller's: the "errno of a failed exec" idiom. */
    g_shared = 0;
    g_execError = 0;
    char program[] = "/nonexistent/program";
    char* argv[] = {program, NULL};
    pid_t pid = vfork();
    if (pid == 0) {
        g_shared = 1;
        execve(program, argv, environ);
        g_execError = errno;
        _exit(127);
    }
    int waited = -1;
    if (pid > 0) waitpid(pid, &waited, 0);
    Status(status, sizeof status, waited);
    snprintf(answer, sizeof answer, "the child's write %sseen, its exec's errno %s, %s", g_shared ? "" : "not ", ErrnoName(g_execError), status);
    Append("vfork's shared write", answer);

    /* Its cost to the caller: a vfork copies nothing, so the caller's next write over 64 MiB of
       its own takes no copy-on-write fault (a fork's child would leave one a page). Small pages,
       so that the count is a page's. */
    const size_t bytes = (size_t)64 << 20, pages = bytes / (size_t)sysconf(_SC_PAGESIZE);
    unsigned char* block = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        Append("vfork's cost", "no block");
        return;
    }
    madvise(block, bytes, MADV_NOHUGEPAGE);
    memset(block, 1, bytes);
    const long before = MinorFaults();
    pid = vfork();
    if (pid == 0) _exit(0);
    if (pid > 0) waitpid(pid, NULL, 0);
    memset(block, 2, bytes);
    const long faults = MinorFaults() - before;
    munmap(block, bytes);
    snprintf(answer, sizeof answer, "the caller's write over 64 MiB after it: %s", (size_t)faults < pages / 8 ? "no copy-on-write faults of note" : "a fault a page");
    Append("vfork's cost", answer);
}

/* A wrapper preloaded beside this (library_calls_wrapper.c) counts the calls that reach it. */
static void Wrapper(void) {
    const char* (*wrapped)(void) = (const char* (*)(void))dlsym(RTLD_DEFAULT, "LibraryCallsWrapper_Counts");
    Append("a preloaded wrapper of popen and system", wrapped ? wrapped() : "not loaded");
}

static pthread_mutex_t g_doneLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_doneSaid = PTHREAD_COND_INITIALIZER;
static int g_done;

static void* Calls(void* unused) {
    (void)unused;
    WaitForFile(go);
    Popens();
    PcloseStatuses();
    Systems();
    Spawns();
    Vforks();
    Wrapper();
    Append("done", "");
    pthread_mutex_lock(&g_doneLock);
    g_done = 1;
    pthread_cond_broadcast(&g_doneSaid);
    pthread_mutex_unlock(&g_doneLock);
    return NULL;
}

/* Returns once every call is made: the plain program's main waits here. */
void LibraryCalls_Wait(void) {
    pthread_mutex_lock(&g_doneLock);
    while (!g_done) pthread_cond_wait(&g_doneSaid, &g_doneLock);
    pthread_mutex_unlock(&g_doneLock);
}

__attribute__((constructor)) static void Begin(void) {
    const char* const names[] = {"LIBRARY_CALLS_REPORT", "LIBRARY_CALLS_GO", "LIBRARY_CALLS_FOLDER", "LIBRARY_CALLS_LISTER"};
    char* const into[] = {report, go, folder, lister};
    for (int i = 0; i < 4; ++i) {
        const char* value = getenv(names[i]);
        if (!value) {
            g_done = 1;
            return;
        }
        snprintf(into[i], sizeof report, "%s", value);
    }
    /* The children are the caller's alone: none of them loads this again. */
    unsetenv("LD_PRELOAD");
    for (int i = 0; i < 4; ++i) unsetenv(names[i]);
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_create(&thread, &attributes, Calls, NULL);
    pthread_attr_destroy(&attributes);
}
