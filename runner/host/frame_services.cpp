#include "runner/host/frame_services.h"

FrameServices g_FrameServices;

void Frame_Step(const char* name) {
    if (g_FrameServices.trace) g_FrameServices.trace(name);
}

void Frame_Run(const char* name, void (*hook)()) {
    Frame_Step(name);
    if (hook) hook();
}
