#include "runner/host/startup_services.h"

StartupServices g_StartupServices;

void Startup_Step(const char* name) {
    if (g_StartupServices.trace) g_StartupServices.trace(name);
}

void Startup_Run(const char* name, void (*hook)()) {
    Startup_Step(name);
    if (hook) hook();
}
