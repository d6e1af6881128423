/*
 * Forwards each request to a function pointer in g_HostServices, so instance code can call the
 * host without depending on it. The pointers are tested at every call. With an empty one, setters
 * and actions do nothing and getters return a fixed fallback, except the version test, which reads
 * the data file.
 */
#include "runner/instance/host_services.h"

#include "runner/datafile/data_file.h"
#include "runner/script/value/rvalue.h"

HostServices g_HostServices;

namespace host {

bool Version2() {
    // A filled hook overrides the data file's header.
    if (g_HostServices.version2) return g_HostServices.version2();
    return DataFile_Header().version2;
}

int64_t RollbackFrame() { return g_HostServices.rollbackFrame ? g_HostServices.rollbackFrame() : 0; }

bool RollbackStarted() { return g_HostServices.rollbackStarted && g_HostServices.rollbackStarted(); }

// Without hooks the rate stays 30: SetClockFPS(60) is dropped and this still returns 30.
double ClockFPS() { return g_HostServices.clockFPS ? g_HostServices.clockFPS() : 30.0; }

void SetClockFPS(double rate) {
    if (g_HostServices.setClockFPS) g_HostServices.setClockFPS(rate);
}

int64_t FrameDelta() { return g_HostServices.frameDelta ? g_HostServices.frameDelta() : 0; }

int32_t FramesPerSecond() { return g_HostServices.framesPerSecond ? g_HostServices.framesPerSecond() : 0; }

int32_t ExitCode() { return g_HostServices.exitCode ? g_HostServices.exitCode() : 0; }

void SetExitCode(int32_t code) {
    if (g_HostServices.setExitCode) g_HostServices.setExitCode(code);
}

void GameChange(const char* parameters, const char* workingDirectory) {
    if (g_HostServices.gameChange) g_HostServices.gameChange(parameters, workingDirectory);
}

void Sleep(int64_t microseconds) {
    if (g_HostServices.sleep) g_HostServices.sleep(microseconds);
}

void SetSchedulerResolution(int32_t milliseconds) {
    if (g_HostServices.setSchedulerResolution) g_HostServices.setSchedulerResolution(milliseconds);
}

int32_t SchedulerResolution() {
    return g_HostServices.schedulerResolution ? g_HostServices.schedulerResolution() : -1;
}

bool Directory(HostDirectory which, RValue* result) {
    if (g_HostServices.directory) return g_HostServices.directory(which, result);
    // With no hook the result is undefined yet the return is true, so true alone does not mean
    // that a directory was found.
    result->SetUndefined();
    return true;
}

}  // namespace host
