/* The frame counter the frame-rate comparison loads into both programs (LD_PRELOAD): it counts
 * the window's presents (SDL_GL_SwapWindow, which ours and LÖVE both call) and the process's CPU
 * time, and writes one line a second to $FRAME_COUNTER_LOG (stderr without it):
 *   <wall-clock seconds> <presents a second> <CPU milliseconds a second>
 * With $FRAME_CAPTURE it also writes what the frame after each SIGUSR1 drew (or the frame
 * $FRAME_CAPTURE_AT seconds after the first present), to $FRAME_CAPTURE1, $FRAME_CAPTURE2 ...: the
 * targets, each draw's covered pixels (an occlusion query), its blend, its vertices and its
 * shader's first comment line; the LÖVE scene (bench/love/frame_scene) replays such a file.
 *   draw <target> <width> <height> <blend> <mode> <vertices> <pixels> <shader>
 *   clear <target> <width> <height>
 * Build: cc -shared -fPIC -O2 -o frame_counter.so bench/frame_counter.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef unsigned int GLenum_;
typedef unsigned int GLuint_;
typedef int GLint_;
typedef int GLsizei_;
typedef unsigned int GLbitfield_;

/* The next definition of a function (the library's), looked up once. */
#define REAL(name, ret, args)               \
    typedef ret(*name##_fn) args;           \
    static name##_fn real_##name;           \
    if (!real_##name) real_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

static double start, lastSecond;
static long frames;
static double cpuAtSecond;
static FILE* logFile;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double CpuMilliseconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

/* --- the capture --- */
enum { kNames = 4096 };
static char shaderName[kNames][64], programName[kNames][64];
static GLuint_ program, framebuffer;
static int viewportWidth, viewportHeight, blending;
static int capturing, captures, timedCaptureDone;
static volatile sig_atomic_t captureAsked;

static void AskCapture(int signal) {
    (void)signal;
    captureAsked = 1;
}
static FILE* captureFile;
static GLuint_ query;

static int CaptureDue(void) {
    if (!getenv("FRAME_CAPTURE")) return 0;
    if (captureAsked) {
        captureAsked = 0;
        return 1;
    }
    const char* at = getenv("FRAME_CAPTURE_AT");
    if (timedCaptureDone || !at || Now() - start < atof(at)) return 0;
    timedCaptureDone = 1;
    return 1;
}

static double WallSeconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void glShaderSource(GLuint_ shader, GLsizei_ count, const char* const* text, const GLint_* length) {
    REAL(glShaderSource, void, (GLuint_, GLsizei_, const char* const*, const GLint_*));
    if (shader < kNames && count > 0 && text[0]) {
        const char* comment = strstr(text[0], "// ");
        if (comment) {
            size_t n = strcspn(comment + 3, "\n");
            if (n > 63) n = 63;
            memcpy(shaderName[shader], comment + 3, n);
            shaderName[shader][n] = 0;
        } else {
            strcpy(shaderName[shader], "builtin");
        }
    }
    real_glShaderSource(shader, count, text, length);
}

void glAttachShader(GLuint_ prog, GLuint_ shader) {
    REAL(glAttachShader, void, (GLuint_, GLuint_));
    /* A program is named after its stage with a comment (the pixel stage of the game's shaders). */
    if (prog < kNames && shader < kNames && shaderName[shader][0] && strcmp(shaderName[shader], "builtin") != 0)
        strcpy(programName[prog], shaderName[shader]);
    real_glAttachShader(prog, shader);
}

void glUseProgram(GLuint_ prog) {
    REAL(glUseProgram, void, (GLuint_));
    program = prog;
    real_glUseProgram(prog);
}

void glBindFramebuffer(GLenum_ target, GLuint_ fb) {
    REAL(glBindFramebuffer, void, (GLenum_, GLuint_));
    framebuffer = fb;
    real_glBindFramebuffer(target, fb);
}

void glViewport(GLint_ x, GLint_ y, GLsizei_ w, GLsizei_ h) {
    REAL(glViewport, void, (GLint_, GLint_, GLsizei_, GLsizei_));
    viewportWidth = w;
    viewportHeight = h;
    real_glViewport(x, y, w, h);
}

void glEnable(GLenum_ cap) {
    REAL(glEnable, void, (GLenum_));
    if (cap == 0x0BE2) blending = 1; /* GL_BLEND */
    real_glEnable(cap);
}

void glDisable(GLenum_ cap) {
    REAL(glDisable, void, (GLenum_));
    if (cap == 0x0BE2) blending = 0;
    real_glDisable(cap);
}

void glClear(GLbitfield_ mask) {
    REAL(glClear, void, (GLbitfield_));
    if (capturing && (mask & 0x4000)) fprintf(captureFile, "clear %u %d %d\n", framebuffer, viewportWidth, viewportHeight);
    real_glClear(mask);
}

void glDrawArrays(GLenum_ mode, GLint_ first, GLsizei_ count) {
    REAL(glDrawArrays, void, (GLenum_, GLint_, GLsizei_));
    if (!capturing) {
        real_glDrawArrays(mode, first, count);
        return;
    }
    REAL(glGenQueries, void, (GLsizei_, GLuint_*));
    REAL(glBeginQuery, void, (GLenum_, GLuint_));
    REAL(glEndQuery, void, (GLenum_));
    REAL(glGetQueryObjectuiv, void, (GLuint_, GLenum_, GLuint_*));
    if (!query) real_glGenQueries(1, &query);
    GLuint_ pixels = 0;
    real_glBeginQuery(0x8914, query); /* GL_SAMPLES_PASSED */
    real_glDrawArrays(mode, first, count);
    real_glEndQuery(0x8914);
    real_glGetQueryObjectuiv(query, 0x8866, &pixels); /* GL_QUERY_RESULT */
    const char* name = program < kNames && programName[program][0] ? programName[program] : "builtin";
    fprintf(captureFile, "draw %u %d %d %d %u %d %u %s\n", framebuffer, viewportWidth, viewportHeight, blending, mode, count,
            pixels, name);
}

void SDL_GL_SwapWindow(void* window) {
    REAL(SDL_GL_SwapWindow, void, (void*));
    real_SDL_GL_SwapWindow(window);
    const double now = Now();
    if (start == 0) {
        start = lastSecond = now;
        cpuAtSecond = CpuMilliseconds();
        const char* path = getenv("FRAME_COUNTER_LOG");
        logFile = path ? fopen(path, "w") : stderr;
        if (getenv("FRAME_CAPTURE")) signal(SIGUSR1, AskCapture);
    }
    if (capturing) {
        capturing = 0;
        fclose(captureFile);
    }
    if (CaptureDue()) {
        char path[4096];
        snprintf(path, sizeof path, "%s%d", getenv("FRAME_CAPTURE"), ++captures);
        captureFile = fopen(path, "w");
        capturing = captureFile != NULL;
    }
    ++frames;
    if (now - lastSecond >= 1.0) {
        const double cpu = CpuMilliseconds();
        if (logFile) {
            fprintf(logFile, "%.2f %.1f %.0f\n", WallSeconds(), frames / (now - lastSecond), (cpu - cpuAtSecond) / (now - lastSecond));
            fflush(logFile);
        }
        frames = 0;
        lastSecond = now;
        cpuAtSecond = cpu;
    }
}
