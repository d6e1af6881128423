#include "runner/host/host_probe.h"

HostProbe g_HostProbe;

void Startup_Step(const char* name) {
    if (g_HostProbe.startupStep) g_HostProbe.startupStep(name);
}

void Frame_Step(const char* name) {
    if (g_HostProbe.frameStep) g_HostProbe.frameStep(name);
}

bool Startup_ProbeFails(const char* name) { return g_HostProbe.failStep && g_HostProbe.failStep(name); }
