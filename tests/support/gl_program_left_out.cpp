// A program that loads the OpenGL driver (through libEGL) without the program's
// pthread_mutex_destroy: scripts/check_mutex_destroy must name it. Built, never run.
#include <EGL/egl.h>

int main() { return eglGetDisplay(EGL_DEFAULT_DISPLAY) == EGL_NO_DISPLAY ? 1 : 0; }
