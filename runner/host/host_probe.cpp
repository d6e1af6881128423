#include "runner/host/host_probe.h"

#include <atomic>

HostProbe g_HostProbe;

namespace {
// Counted by the game's thread alone: a load and a store, no locked instruction.
std::atomic<uint32_t> g_steps{0};
void Count() { g_steps.store(g_steps.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
}  // namespace

void Startup_Step(const char* name) {
    Count();
    if (g_HostProbe.startupStep) g_HostProbe.startupStep(name);
}

void Frame_Step(const char* name) {
    Count();
    if (g_HostProbe.frameStep) g_HostProbe.frameStep(name);
}

uint32_t HostProbe_Steps() { return g_steps.load(std::memory_order_relaxed); }

bool Startup_ProbeFails(const char* name) { return g_HostProbe.failStep && g_HostProbe.failStep(name); }
