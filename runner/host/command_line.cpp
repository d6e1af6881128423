/*
 * Cuts a line into tokens and turns the ones that name an option into settings. ReadToken does the
 * cutting, NextToken publishes its result in g_Token and g_Parameters, and Runner_ParseCommandLine
 * looks the token up in kOptions, gathers its values, has ValuesGiven check them and lets Act
 * store them. The same table feeds the help text. The token buffer is shared and overwritten by
 * the next token, so a value has to be copied out before reading goes on.
 */
#include "runner/host/command_line.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/code.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace {

// "-audiodebug" adds the audio window to the debug overlay windows.
constexpr uint32_t kAudioOverlayMask = 0x40000010;

// The extra byte is for the terminator: ReadToken stops storing at kCommandLineMaxTokenBytes, so a
// full token still fits.
char g_Token[kCommandLineMaxTokenBytes + 1];
// Option names, their values and unknown tokens all land here, in the order of the line.
std::vector<std::string> g_Parameters;

// Zero is left out so that skipping separators stops at the line's end. The byte is unsigned, so
// the bytes of UTF-8 characters above 127 count as text.
bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

// Several names may share a value: the switches without effect all use kNoEffect, and the three
// spellings of help use kHelp.
enum class Option {
    kDebug, kTrace, kVmTrace, kExt, kNoErrors, kOldExec, kNoAudio, kInAWindow, kMinidump, kFullMinidump,
    kOutputDebugString, kMinidumpDir, kGame, kExit, kDir, kQzDebugPath, kRecord, kSteam, kNoEffect,
    kAudioDebug, kNetworkDebug, kNetworkIdle, kPlayback, kOutput, kDebugOutput, kHeadless, kFrameHashes, kProfileDump, kDebuggerPort, kDebuggerWait, kDebuggerPing,
    kSleepMargin, kMultiVb, kNoVb, kManualVsync, kNoDirectInput, kWallpaper, kMonitor, kSeamReport, kPadPlayback,
    kSteppedClock, kDrawFrames, kGcSteps, kDebugOverlay, kDialogAnswers, kWindowPlayback, kHelp,
};

// One row of the option table. The name is compared whole and with its case. A new option needs a
// row here and a case in Act, and Act may read no more values than `arguments` says.
struct OptionName {
    const char* name;
    Option option;
    int32_t arguments;
    // What "-help" says of it: its arguments and what it does; none for an option that is only
    // accepted.
    const char* argumentNames = nullptr;
    // A row with help must have argumentNames as well, if only "", because CommandLine_PrintHelp
    // reads it without a test.
    const char* help = nullptr;
};

constexpr OptionName kOptions[] = {
    {"-debug", Option::kDebug, 0, "", "debug mode, with the debug overlay's windows open (before -game only)"},
    {"-trace", Option::kTrace, 0, "", "trace the interpreter's instructions"},
    {"-vmtrace", Option::kVmTrace, 0, "", "list each bytecode entry on the debug console as it runs"},
    {"-ext", Option::kExt, 0, "", "calls into extensions' native libraries return at once"},
    {"-noerrors", Option::kNoErrors, 0, "", "script errors are not shown in a dialog"},
    {"-oldexec", Option::kOldExec, 0, "", "run no game code at all"},
    {"-noaudio", Option::kNoAudio, 0, "", "the audio system stays off"},
    {"-inawindow", Option::kInAWindow, 0, "", "start in a window, never full screen"},
    {"-minidump", Option::kMinidump, 0, "", "write a small crash dump with the script stack on a crash"},
    {"-fullminidump", Option::kFullMinidump, 0, "", "the same with the whole memory"},
    {"-outputdebugstring", Option::kOutputDebugString, 0, "", "console output also goes to an attached debugger"},
    {"-minidumpdir", Option::kMinidumpDir, 1, "<folder>", "where crash dumps go (default: the save area)"},
    {"-game", Option::kGame, 1, "<file>", "the data file to run (default: \"data.win\" beside the runner)"},
    {"-exit", Option::kExit, 1, "<file>", "the data file to run when this game ends"},
    {"-dir", Option::kDir, 1},
    {"-qzdebugpath", Option::kQzDebugPath, 1},
    {"-record", Option::kRecord, 1, "<file>", "record the session's input"},
    {"-steam", Option::kSteam, 0, "", "no external_define, external_call or external_free"},
    {"-software", Option::kNoEffect, 0},
    {"-intel", Option::kNoEffect, 0},
    {"-audiodebug", Option::kAudioDebug, 0, "", "open the debug overlay's audio window"},
    {"-networkdebug", Option::kNetworkDebug, 0, "", "socket diagnostics on the debug console"},
    {"-networkidle", Option::kNetworkIdle, 1, "<seconds>", "a raw network server drops a client silent that long (120 by default, 0: never)"},
    {"-vanillaGFX", Option::kNoEffect, 0},
    {"-playback", Option::kPlayback, 1, "<file>", "play a recorded input back"},
    {"-padplayback", Option::kPadPlayback, 1, "<file>", "play a pad script on pads without devices (tests)"},
    {"-windowplayback", Option::kWindowPlayback, 1, "<file>", "play a window script on the window without a display (tests)"},
    {"-dialoganswers", Option::kDialogAnswers, 1, "<file>", "answer every dialog from the file, a line a dialog (tests)"},
    {"-output", Option::kOutput, 1, "<file>", "console output also goes to the file"},
    {"-debugoutput", Option::kDebugOutput, 1, "<file>", "the verbose log, also into the file"},
    {"-headless", Option::kHeadless, 0, "", "start the game and its first room, then end: no frame runs"},
    {"-framehashes", Option::kFrameHashes, 0, "", "frames go to the recording device; a line \"frame <n> hash <h>\" each (with -drawframes, each frame it names)"},
    {"-steppedclock", Option::kSteppedClock, 0, "", "the clock moves one frame's time a frame and nothing waits"},
    {"-drawframes", Option::kDrawFrames, 1, "<frames>", "rasterise only these frames (such as 190-191,553 or 1500-); the others draw nothing"},
    {"-debugoverlay", Option::kDebugOverlay, 0, "", "F12 shows and hides the debug overlay"},
    {"-seamreport", Option::kSeamReport, 0, "", "list the seams still empty after start-up"},
    {"-profiledump", Option::kProfileDump, 2, "<file> <seconds>", "write the frames' call tree to the file every N seconds and at exit"},
    {"-gcsteps", Option::kGcSteps, 1, "<file>", "write the time of each collector step, and a summary at exit"},
    {"-debuggerport", Option::kDebuggerPort, 1, "<port>", "listen for a debugger on 127.0.0.1 at the port"},
    {"-debuggerwait", Option::kDebuggerWait, 0, "", "with -debuggerport: hold the game until a debugger has sent its breakpoints"},
    {"-debuggerping", Option::kDebuggerPing, 1, "<address>:<port>", "with -debuggerport: ping that port until a debugger logs in"},
    {"-sleepmargin", Option::kSleepMargin, 1, "<ms>", "the frame's sleep margin in milliseconds"},
    {"-multivb", Option::kMultiVb, 0, "", "vertex-buffer method 1"},
    {"-novb", Option::kNoVb, 0, "", "vertex-buffer method 2"},
    {"-compresstextures", Option::kNoEffect, 0},
    {"-manualvsync", Option::kManualVsync, 0, "", "the alternate synchronisation method"},
    {"-nodirectinput", Option::kNoDirectInput, 0, "", "no DirectInput gamepads"},
    {"-runTest", Option::kNoEffect, 0},
    {"-nosteamrestart", Option::kNoEffect, 0},
    {"-wallpaper", Option::kWallpaper, 0, "", "run as a live wallpaper under the desktop's icons"},
    {"-monitor", Option::kMonitor, 1, "<n>|main|span", "the live wallpaper's monitor: an index, the main one, or all of them"},
    {"-help", Option::kHelp, 0, "", "print these options and end (also --help, -h)"},
    {"--help", Option::kHelp, 0},
    {"-h", Option::kHelp, 0},
};

// The most a count of seconds or milliseconds may be: the options keep them in 32 bits.
constexpr int64_t kMostNumber = INT32_MAX;

// The refusal of an option's value, said once: the pass ends before the game starts.
void Refuse(const OptionName& entry, const std::string& why) {
    // This only prints; the caller has to return false itself to stop the pass.
    DebugConsole.Output("%s: %s; the game does not start\n", entry.name, why.c_str());
}

// A number option's value: decimal digits alone, in [least, most]. False after its refusal.
bool ReadNumber(const OptionName& entry, const std::string& text, int64_t least, int64_t most, const char* what,
                int32_t* out) {
    // Before each step the value is at most `most`, which fits 32 bits, so ten times it plus a
    // digit cannot overflow 64 bits.
    int64_t value = 0;
    bool digits = !text.empty();
    for (const char c : text) {
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        value = value * 10 + (c - '0');
        if (value > most) break;  // out of range already: no need to read on
    }
    // For a port, "70000" fails on the range, "+80" on the sign and "" on having no digits. The
    // output is left untouched on a refusal.
    if (!digits || value < least || value > most) {
        Refuse(entry, "\"" + text + "\" is not " + what + " (a whole number from " + std::to_string(least) + " to " +
                          std::to_string(most) + ")");
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

bool IsOptionName(const std::string& token) {
    for (const OptionName& entry : kOptions)
        if (token == entry.name) return true;
    return false;
}

// Whether an option's values can be taken at all: each given, none empty, none one of the
// options (an option after one that wants a value is a value forgotten, not a file of that name).
bool ValuesGiven(const OptionName& entry, const std::string* args, int32_t given) {
    // An option only accepted has no argument names of its own.
    const std::string usage = std::string(entry.name) + " " + (entry.argumentNames ? entry.argumentNames : "<value>");
    // The parser stops gathering at the line's end, so `given` can be smaller than the number
    // wanted; entries from `given` on hold no value.
    for (int32_t i = 0; i < entry.arguments; ++i) {
        if (i >= given) {
            Refuse(entry, "no value given (" + usage + ")");
            return false;
        }
        // A pair of quotes with nothing between them counts as a given token, so it gets past the
        // test above and is caught here.
        if (args[i].empty()) {
            Refuse(entry, "an empty value (" + usage + ")");
            return false;
        }
        // The quotes are gone by now, so quoting an option's name does not make it a value; a path
        // such as "./-h" does pass. An unknown token with a dash is taken as a value.
        if (IsOptionName(args[i])) {
            Refuse(entry, "\"" + args[i] + "\" is one of the runner's options, not a value for it (" + usage + ")");
            return false;
        }
    }
    return true;
}

// Acts on an option with its values; false after a value is refused.
bool Act(const OptionName& entry, const std::string* args) {
    // Expects ValuesGiven to have passed, since values are indexed without a test. Settings stored
    // before a number is refused are not rolled back.
    RunnerOptions& o = g_RunnerOptions;
    switch (entry.option) {
    // The order on the line matters: "-debug -game a.win" turns debug mode on, while "-game a.win
    // -debug" leaves it off. The path is not reset between passes, so one from an earlier pass
    // counts too.
    case Option::kDebug:
        // Only while no game file is known yet.
        if (g_GameFilePath.empty()) {
            o.debugMode = true;
            o.overlayOpenMask = kDebugOverlayMask;
            o.overlayCollapsedMask = kDebugOverlayMask;
            o.physicsAssertHandler = true;
        }
        break;
    case Option::kTrace: o.trace = true; break;
    case Option::kVmTrace: o.vmTrace = true; break;
    case Option::kExt: o.extensionsOff = true; break;
    case Option::kNoErrors: g_ErrorSettings.noErrorDialogs = true; break;
    case Option::kOldExec:
        g_OldExec = true;
        o.codeRunning = false;
        break;
    case Option::kNoAudio: o.noAudio = true; break;
    case Option::kInAWindow: o.inAWindow = true; break;
    case Option::kMinidump: o.crashHandling = true; break;
    // Turns on crash handling itself, so it works without "-minidump".
    case Option::kFullMinidump:
        o.crashHandling = true;
        o.fullMinidump = true;
        break;
    case Option::kOutputDebugString: o.outputDebugString = true; break;
    case Option::kMinidumpDir: o.minidumpDir = args[0]; break;
    case Option::kGame: g_GameFilePath = args[0]; break;
    case Option::kExit: o.exitGame = args[0]; break;
    case Option::kDir: o.dir = args[0]; break;
    case Option::kQzDebugPath: o.qzdebugPath = args[0]; break;
    case Option::kRecord:
        o.recording = true;
        o.recordFile = args[0];
        break;
    case Option::kSteam: o.steam = true; break;
    case Option::kNoEffect: break;
    // Added to the mask rather than assigned, so after "-debug" the result is 0x40000002 |
    // 0x40000010 = 0x40000012.
    case Option::kAudioDebug: o.overlayOpenMask |= kAudioOverlayMask; break;
    case Option::kDebugOverlay: o.overlayKey = true; break;
    case Option::kNetworkDebug: o.networkDebug = true; break;
    case Option::kNetworkIdle: return ReadNumber(entry, args[0], 0, kMostNumber, "a count of seconds", &o.networkIdleSeconds);
    case Option::kPlayback:
        o.playback = true;
        o.playbackFile = args[0];
        break;
    case Option::kPadPlayback: o.padPlaybackFile = args[0]; break;
    case Option::kWindowPlayback: o.windowPlaybackFile = args[0]; break;
    case Option::kDialogAnswers: o.dialogAnswersFile = args[0]; break;
    // The console is switched at once, while the rest of the line is still unread. It is handed
    // the option's own string, which outlives the local values of the parser.
    case Option::kOutput:
        o.outputFile = args[0];
        Console_SetOutputFile(o.outputFile.c_str());
        break;
    case Option::kDebugOutput:
        o.debugOutputFile = args[0];
        Console_SetDebugOutputFile(o.debugOutputFile.c_str());
        break;
    case Option::kFrameHashes: o.frameHashes = true; break;
    case Option::kSteppedClock: o.steppedClock = true; break;
    // Unlike a bad number, a bad list does not stop the start: it is reported, drawSomeFrames
    // stays false and reading goes on.
    case Option::kDrawFrames:
        o.drawSomeFrames = FrameRanges_Parse(args[0], &o.drawFrames);
        if (!o.drawSomeFrames)
            DebugConsole.Output("-drawframes: \"%s\" is not a list of frames (such as 200-260,900,1500-): every frame is drawn\n",
                                args[0].c_str());
        break;
    case Option::kSeamReport: o.seamReport = true; break;
    // Crash handling comes along because Crash_Install does nothing without it; the error settings
    // keep a headless flag of their own.
    case Option::kHeadless:
        o.headless = true;
        o.crashHandling = true;
        g_ErrorSettings.headless = true;
        break;
    case Option::kDebuggerPort: return ReadNumber(entry, args[0], 1, 65535, "a port", &o.debuggerPort);
    case Option::kDebuggerWait: o.debuggerWait = true; break;
    case Option::kDebuggerPing: {
        // "<address>:<port>", the port read whole as every number option is.
        const size_t colon = args[0].rfind(':');
        // The last colon is the one that splits, so an address may contain colons: "::1:6502"
        // gives "::1" and 6502. A colon at the start means there is no address.
        if (colon == std::string::npos || colon == 0) {
            Refuse(entry, "\"" + args[0] + "\" is not an address and a port (<address>:<port>)");
            return false;
        }
        // The number is read just to check it; the option keeps the whole text, address and port
        // together.
        int32_t port = 0;
        if (!ReadNumber(entry, args[0].substr(colon + 1), 1, 65535, "a port", &port)) return false;
        o.debuggerPing = args[0];
        break;
    }
    case Option::kGcSteps: o.gcStepsFile = args[0]; break;
    // The one option here with two values: the file is stored first, then the interval is read,
    // where 0 is accepted.
    case Option::kProfileDump:
        o.profileDumpFile = args[0];
        return ReadNumber(entry, args[1], 0, kMostNumber, "a count of seconds", &o.profileDumpInterval);
    case Option::kSleepMargin:
        o.sleepMarginFromCommandLine = true;
        return ReadNumber(entry, args[0], 0, kMostNumber, "a count of milliseconds", &o.sleepMargin);
    // This and "-novb" write the same field, so the later one on the line wins.
    case Option::kMultiVb:
        o.vertexBufferMethod = 1;
        o.vertexBufferMethodFromCommandLine = true;
        break;
    case Option::kNoVb:
        o.vertexBufferMethod = 2;
        o.vertexBufferMethodFromCommandLine = true;
        break;
    case Option::kManualVsync:
        o.alternateSyncMethod = true;
        o.alternateSyncFromCommandLine = true;
        break;
    case Option::kNoDirectInput: o.directInputOff = true; break;
    case Option::kHelp: o.help = true; break;
    case Option::kWallpaper: o.wallpaper = true; break;
    case Option::kMonitor:
        // The two words are tested before the number, with their case: "Main" goes on to
        // ReadNumber and is refused. The index is written only in mode 1.
        if (args[0] == "span") {
            o.monitorMode = 2;
        } else if (args[0] == "main") {
            o.monitorMode = 0;
        } else {
            o.monitorMode = 1;
            return ReadNumber(entry, args[0], 0, kMostNumber, "main, span or a monitor's index", &o.monitorIndex);
        }
        break;
    }
    return true;
}

}  // namespace

// Lenient where ReadNumber is strict: "12abc" gives 12, and null or "--5" gives 0, as just one
// sign is taken.
int32_t Text_ReadDecimal(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap is one above INT32_MAX so that a negative number can reach INT32_MIN.
        // "4294967296" is held at 2147483648, which becomes 2147483647 below, or -2147483648 with
        // a minus sign.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;  // saturate, keep reading
    }
    if (negative) value = -value;
    // Just the positive side needs this: the lowest value after negation is already INT32_MIN.
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

namespace {

// One token from position (the rules of CommandLine_NextToken) into out, cut to the buffer's
// size; the position of the byte that ended it.
int32_t ReadToken(int32_t position, const char* line, std::string* out, bool* found) {
    // Cleared before the early returns, so a caller reusing its string never sees the previous
    // token. The position is not checked against the line's length; it must lie within the line or
    // on its terminator.
    out->clear();
    *found = false;
    if (!line || position < 0) return position;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    int32_t p = position;
    while (IsSeparator(bytes[p])) ++p;
    // Only blanks were left: the result is the terminator's index, which ends a caller's loop.
    if (bytes[p] == 0) return p;
    *found = true;
    bool quoted = false;
    // A quote may open in mid-token: a"b c"d gives ab cd. An unclosed quote takes everything up to
    // the line's end, blanks included.
    for (; bytes[p] != 0; ++p) {
        unsigned char c = bytes[p];
        if (c == '"') {
            // Inside quotes a doubled quote is one quote byte: the way the runner writes an
            // argument that holds one (this platform's arguments may, unlike its file names).
            if (quoted && bytes[p + 1] == '"') {
                // Steps over the first quote of the pair; `c` still holds a quote, which is stored
                // below. So "a ""b""" is read as a "b".
                ++p;
            } else {
                quoted = !quoted;
                continue;
            }
        }
        if (c <= 32 && !quoted) break;
        // Bytes beyond the buffer are skipped; the token still ends where the line says.
        if (out->size() < size_t(kCommandLineMaxTokenBytes)) out->push_back(static_cast<char>(c));
    }
    // The separator that ended the token is not consumed; the next call skips it.
    return p;
}

// CommandLine_NextToken, telling whether a token was there (an empty one, "", is one).
int32_t NextToken(int32_t position, const char* line, bool* found) {
    // The token is built in a local string, and the shared buffer is written only once it is
    // complete.
    std::string token;
    const int32_t end = ReadToken(position, line, &token, found);
    std::memcpy(g_Token, token.data(), token.size());
    g_Token[token.size()] = '\0';
    // A token past the limit is missing from the list but still stands in g_Token, so the parser
    // acts on it all the same.
    if (*found && static_cast<int32_t>(g_Parameters.size()) < kCommandLineMaxParameters) g_Parameters.push_back(token);
    return end;
}

}  // namespace

int32_t CommandLine_NextToken(int32_t position, const char* line) {
    bool found = false;
    return NextToken(position, line, &found);
}

// Goes through ReadToken directly, which leaves g_Token as well as the parameter list alone.
std::vector<std::string> CommandLine_Split(const char* line) {
    std::vector<std::string> tokens;
    std::string token;
    bool found = false;
    for (int32_t position = 0; line && line[position] != '\0';) {
        position = ReadToken(position, line, &token, &found);
        // Blanks at the end of the line give a last round with no token, which must not become an
        // empty entry; a quoted empty token is kept.
        if (found) tokens.push_back(token);
    }
    return tokens;
}

// Points at the shared buffer: the text changes with the next token and is empty once
// Runner_ParseCommandLine has read a line.
const char* CommandLine_Token() { return g_Token; }

// Only the settings assigned below are reset. The others, such as the game's path, the file names
// and the numbers, keep what an earlier pass gave them unless this line names them again.
bool Runner_ParseCommandLine(const char* line) {
    RunnerOptions& o = g_RunnerOptions;
    g_OldExec = false;
    o.codeRunning = true;
    o.overlayOpenMask = 0;
    o.overlayCollapsedMask = 0;
    o.debugMode = false;
    o.overlayKey = false;
    o.extensionsOff = false;
    o.recording = false;
    o.playback = false;
    o.noAudio = false;
    o.inAWindow = false;
    o.help = false;
    // Without a line the switches are still reset, but the parameter list of the last pass stays.
    if (!line) return true;
    g_Parameters.clear();

    int32_t position = 0;
    bool taken = true;
    while (taken && line[position] != '\0') {
        position = CommandLine_NextToken(position, line);
        std::string token = g_Token;
        // An empty token at the line's end means nothing is left to match. An empty quoted one in
        // mid-line goes on, matches no name and is ignored.
        if (token.empty() && line[position] == '\0') break;
        for (const OptionName& entry : kOptions) {
            if (token != entry.name) continue;
            // Room for two values, the largest count in kOptions; a row that wants more needs a
            // larger array here.
            std::string args[2];
            int32_t given = 0;
            // Values are taken whatever they look like and join the parameter list too. For
            // "-profiledump p.txt 5" the list gets three entries, and the search for options
            // resumes after the 5.
            for (int32_t i = 0; i < entry.arguments; ++i) {
                bool found = false;
                position = NextToken(position, line, &found);
                if (!found) break;
                args[i] = g_Token;
                ++given;
            }
            // The check comes first because Act relies on every value being there. A false result
            // ends the outer loop, so the options after it are not acted on.
            taken = ValuesGiven(entry, args, given) && Act(entry, args);
            break;
        }
    }
    // Keeps CommandLine_Token from returning this pass's last token; the parameter list is left
    // filled for its readers.
    g_Token[0] = '\0';
    return taken;
}

int32_t CommandLine_ParameterCount() { return static_cast<int32_t>(g_Parameters.size()); }

const char* CommandLine_Parameter(int32_t index) {
    if (index < 0 || index >= CommandLine_ParameterCount()) return nullptr;
    // The pointer belongs to the list's string: copy the text if it is needed after another token
    // is read or another line parsed.
    return g_Parameters[index].c_str();
}

void CommandLine_PrintHelp(std::FILE* out) {
    std::fprintf(out, "usage: runner [options]\n\nRuns a game's data file in a window, or with no display in memory.\n\noptions:\n");
    for (const OptionName& entry : kOptions) {
        // Leaves out the options that are only accepted, and the two other spellings of "-help".
        // The rest come in table order.
        if (!entry.help) continue;
        const std::string option = std::string(entry.name) + (*entry.argumentNames ? " " : "") + entry.argumentNames;
        // The column is padded to 32 characters, not cut: a longer option pushes its description
        // to the right.
        std::fprintf(out, "  %-32s %s\n", option.c_str(), entry.help);
    }
}
