#include "runner/host/option_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/host/startup.h"
#include "runner/platform/file_open.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"

namespace option_files_cpp {

std::string g_padScript, g_windowScript, g_dialogAnswers;

void SayUnreadable(const char* option, const std::string& path, const std::string& why) {
    DebugConsole.Output("%s: %s %s; the game does not start\n", option, path.c_str(), why.c_str());
}

// A script or answer file, read whole; false after its line when it cannot be. One past its bound,
// or more than the memory can take, is left out with its line and the game goes on without it.
bool ReadWhole(const char* option, const std::string& path, std::string* text) {
    text->clear();
    if (path.empty()) return true;
    std::vector<uint8_t> bytes;
    std::string why;
    const SideFileRead read = Runner_ReadSideFile(path, kOptionScriptMaxBytes, &bytes, &why, &g_QuitReceived);
    if (read == SideFileRead::kTooLarge) {
        DebugConsole.Output("%s: %s %s; the game goes on without it\n", option, path.c_str(), why.c_str());
        return true;
    }
    if (read != SideFileRead::kRead) {
        // A quit request stopped the reading: the pass ends as a quit, not as a failure.
        if (!g_QuitReceived) SayUnreadable(option, path, why);
        return false;
    }
    try {
        text->assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        DebugConsole.Output("%s: %s is %zu bytes, more than the memory can take now; the game goes on without it\n", option,
                            path.c_str(), bytes.size());
    }
    return true;
}

// Whether the path is a regular file that opens to read (the reason in *why when not).
bool OpensToRead(const std::string& path, std::string* why) {
    struct stat info;
    const int fd = File_OpenRegularToRead(path, &info, why);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// The input played back is read a record a frame: a regular file, or a FIFO that a player writes
// as the game runs. The FIFO is not opened here: an open and a close would let its writer in and
// out again before the input opens it for good.
bool CanPlayBack(const std::string& path) {
    std::string why;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return true;
        why = std::string("cannot be opened: ") + std::strerror(errno);
    } else if (OpensToRead(path, &why)) {
        return true;
    }
    SayUnreadable("-playback", path, why);
    return false;
}

// The game run after this one ("-exit"): a regular file that opens and holds a game data file's
// container (not empty, within what a game file can hold, its header giving its own size), looked
// at now rather than once a whole game has been played. Its next pass reads it again.
bool CanRunNext(const std::string& path) {
    std::string why;
    struct stat info;
    const int fd = File_OpenRegularToRead(path, &info, &why);
    if (fd >= 0) {
        const uint64_t size = uint64_t(info.st_size);
        unsigned char header[8] = {};
        if (size == 0) {
            why = "is empty, not a game data file";
        } else if (size > UINT32_MAX) {
            why = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(UINT32_MAX) + " a game file can hold";
        } else if (size < 8 || pread(fd, header, 8, 0) != 8 ||
                   (uint64_t(header[4]) | uint64_t(header[5]) << 8 | uint64_t(header[6]) << 16 | uint64_t(header[7]) << 24) + 8 != size) {
            why = "is not a game data file (its size does not match the size its header gives)";
        } else {
            why.clear();
        }
        close(fd);
        if (why.empty()) return true;
    }
    SayUnreadable("-exit", path, why);
    return false;
}

// Whether crash dumps can go into `folder`: a folder the runner may write, or one not there yet
// in a folder it may write (the dump makes that one level, as it does for the save area).
bool CanTakeDumps(const std::string& folder, std::string* why) {
    struct stat info;
    std::string writable = folder;
    if (stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            *why = std::strerror(errno);
            return false;
        }
        std::string parent = folder;
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        const size_t slash = parent.find_last_of('/');
        writable = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
        if (stat(writable.c_str(), &info) != 0) {
            *why = std::strerror(errno);
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = std::strerror(ENOTDIR);
        return false;
    }
    if (faccessat(AT_FDCWD, writable.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace option_files_cpp

using namespace option_files_cpp;

bool OptionFiles_Writable(const char* option, const std::string& path, const char* without, bool heldOpen) {
    std::string why;
    if (File_CanWrite(path, &why, heldOpen)) return true;
    DebugConsole.Output("%s: %s cannot be written (%s); %s\n", option, path.c_str(), why.c_str(), without);
    return false;
}

bool OptionFiles_Check() {
    RunnerOptions& o = g_RunnerOptions;
    if (!o.outputFile.empty() && !OptionFiles_Writable("-output", o.outputFile, "the console is not copied into it")) {
        o.outputFile.clear();
        Console_SetOutputFile("");
    }
    if (!o.debugOutputFile.empty() && !OptionFiles_Writable("-debugoutput", o.debugOutputFile, "the verbose log stays off")) {
        o.debugOutputFile.clear();
        Console_SetDebugOutputFile("");
    }
    // Playback wins when both are given: the recording's file is then never opened.
    // The recording is opened once and held: a FIFO is the recorder's to open, and to refuse
    // when nobody reads it.
    // A recording is written as a file is, whole: where the path is the runner's own console (its
    // output or errors a pipe, a FIFO, a socket or a terminal: "/dev/stderr", the FIFO its output
    // goes to), the console's lines would cut into its records, and it stays off.
    if (o.playbackFile.empty() && !o.recordFile.empty() && Output_CarriesConsole(o.recordFile.c_str())) {
        DebugConsole.Output("-record: %s is the runner's own console; a recording cannot be written there whole, and the "
                            "input is not recorded\n",
                            o.recordFile.c_str());
        o.recordFile.clear();
        o.recording = false;
    }
    if (o.playbackFile.empty() && !o.recordFile.empty() &&
        !OptionFiles_Writable("-record", o.recordFile, "the input is not recorded", true)) {
        o.recordFile.clear();
        o.recording = false;
    }
    if (!o.gcStepsFile.empty() && !OptionFiles_Writable("-gcsteps", o.gcStepsFile, "the collector's steps are not logged"))
        o.gcStepsFile.clear();
    if (std::string why; !o.minidumpDir.empty() && !CanTakeDumps(o.minidumpDir, &why)) {
        DebugConsole.Output("-minidumpdir: %s cannot take crash dumps (%s); they go to the save area\n",
                            o.minidumpDir.c_str(), why.c_str());
        o.minidumpDir.clear();
    }

    const bool read = (o.exitGame.empty() || CanRunNext(o.exitGame)) &&
                      (o.playbackFile.empty() || CanPlayBack(o.playbackFile)) &&
                      ReadWhole("-padplayback", o.padPlaybackFile, &g_padScript) &&
                      ReadWhole("-windowplayback", o.windowPlaybackFile, &g_windowScript) &&
                      ReadWhole("-dialoganswers", o.dialogAnswersFile, &g_dialogAnswers);
    if (!read && !g_QuitReceived) g_ExitCode = 1;
    return read;
}

std::string OptionFiles_TakePadScript() { return std::exchange(g_padScript, std::string()); }
std::string OptionFiles_TakeWindowScript() { return std::exchange(g_windowScript, std::string()); }
std::string OptionFiles_TakeDialogAnswers() { return std::exchange(g_dialogAnswers, std::string()); }
