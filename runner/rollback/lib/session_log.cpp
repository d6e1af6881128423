/*
 * Writes the session library's log and reports its failed checks. Logging is set up lazily: the
 * first Session_Log call reads the environment flag, and the first line actually logged fixes the
 * time origin and chooses between a file and standard output. Failed checks and debug breaks go
 * through the same log and also to the debug console.
 */
#include "runner/rollback/lib/session_log.h"

#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/platform/ascii.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/timing.h"
#include "runner/script/error/error.h"

namespace session_log_cpp {

struct LogState {
    bool flagRead = false;
    bool on = false;
    bool fileFlagRead = false;
    bool toFile = false;
    int64_t origin = 0;
    FILE* file = nullptr;
};
LogState g_log;

}  // namespace session_log_cpp

using session_log_cpp::g_log;

// "1", "-3" and "TRUE" count as on; "0", "yes" and an empty or unset variable count as off.
bool Session_EnvFlag(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return false;
    // Only the first 1023 characters count, as a fixed buffer would read them.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", value);
    if (std::strtol(buffer, nullptr, 10) != 0) return true;
    return Ascii_EqualNoCase(buffer, "true");
}

void Session_Log(const char* format, ...) {
    // The flag is read once, so a later change to the environment has no effect until
    // Session_ResetLog.
    if (!g_log.flagRead) {
        g_log.flagRead = true;
        g_log.on = Session_EnvFlag("rollback_log");
    }
    if (!g_log.on) return;
    const int64_t now = Timing_Time() / 1000;
    if (!g_log.fileFlagRead) {
        g_log.fileFlagRead = true;
        g_log.toFile = Session_EnvFlag("rollback_log_file");
        g_log.origin = now;
    }
    if (g_log.toFile && !g_log.file) {
        char name[64];
        std::snprintf(name, sizeof name, "log-%d.log", int(getpid()));
        // If the file cannot be opened, the line goes to standard output and the next call tries
        // again.
        g_log.file = std::fopen(name, "we");
    }
    const int32_t elapsed = int32_t(now - g_log.origin);
    char text[2048];
    // An elapsed value of 12345 prints as 12.345.
    int length = std::snprintf(text, sizeof text, "%d.%03d : ", elapsed / 1000, elapsed % 1000);
    va_list args;
    va_start(args, format);
    // The prefix and message share the buffer; text beyond its 2047 characters is cut.
    std::vsnprintf(text + length, sizeof text - size_t(length), format, args);
    va_end(args);
    if (g_log.file) {
        std::fputs(text, g_log.file);
        // Flushed after every line, so the log is complete up to a crash.
        std::fflush(g_log.file);
    } else {
        // Written as the console writes: a reader that stopped reading never holds the session.
        Output_Write(STDOUT_FILENO, text, std::strlen(text));
    }
}

// The result is always false, so a check can hand it straight to its caller as the failure.
bool Session_AssertFailed(const char* condition, const char* source, int32_t line) {
    char message[1024];
    std::snprintf(message, 1023, "Assertion: %s @ %s:%d (pid:%d)", condition, source, int(line), int(getpid()));
    Session_Log("%s\n\n\n\n", message);
    DebugConsole_Output("Rollback session check failed: %s\n", message);
    Script_RuntimeError("Rollback session check failed: %s", message);
    return false;
}

namespace session_log_cpp {

// A tracer (debugger) is attached when /proc/self/status names one.
bool DebuggerAttached() {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return false;
    char line[256];
    // The kernel reports 0 when nothing is tracing the process.
    long tracer = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "TracerPid:", 10) == 0) tracer = std::strtol(line + 10, nullptr, 10);
    std::fclose(status);
    return tracer != 0;
}

}  // namespace session_log_cpp

void Session_DebugBreak(const char* reason) {
    const bool attached = session_log_cpp::DebuggerAttached();
    Session_Log("Break: %s%s\n", reason, attached ? "" : " (no debugger attached)");
    DebugConsole_Output("Rollback sync test: %s%s\n", reason, attached ? "; stopping in the debugger" : "");
    // Without a debugger, SIGTRAP would by default end the process, so it is raised only when one
    // is attached.
    if (attached) std::raise(SIGTRAP);
}

void Session_ResetLog() {
    if (g_log.file) std::fclose(g_log.file);
    // Forgetting the flags as well makes the next call read the environment again and restart the
    // clock.
    g_log = {};
}
