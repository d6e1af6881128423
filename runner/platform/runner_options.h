// The host's switches: what the command line and "options.ini" set, and what the rest of the
// runner reads. Plain globals of the main thread; the command-line parser resets them each pass
// of the restart loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Frames by number, counted from 0 as the frames run (one input record each under "-playback"):
// ranges of them, each from first to last (last -1: on to the end).
struct FrameRanges {
    struct Range {
        int64_t first = 0, last = -1;
    };
    std::vector<Range> ranges;
    bool Contains(int64_t frame) const;
};
// "200-260,900,1500-": ranges a comma apart, a frame alone or first-last, the last left out for no
// end; false (the ranges left empty) for any other text.
bool FrameRanges_Parse(const std::string& text, FrameRanges* out);

// How long a raw network server's client may stay silent unless "-networkidle" says otherwise.
constexpr int32_t kNetworkIdleDefaultSeconds = 120;

struct RunnerOptions {
    bool debugMode = false;        // "-debug" (only before a game file is known), "Debug" in options.ini
    bool physicsAssertHandler = false;  // installed with debug mode ("-debug", "Debug" in options.ini)
    bool trace = false;            // "-trace", "Trace" in options.ini: interpreter tracing
    bool vmTrace = false;          // "-vmtrace": the flag debug_event reports; bytecode listed as it runs
    bool extensionsOff = false;    // "-ext": native extension calls return at once
    bool noAudio = false;          // "-noaudio"
    bool inAWindow = false;        // "-inawindow": display flag bit 0 is cleared wherever read
    bool crashHandling = false;    // "-minidump", "-fullminidump", "-headless"
    bool fullMinidump = false;     // "-fullminidump"
    bool outputDebugString = false;
    bool steam = false;            // "-steam" or header display flag 0x1000
    bool networkDebug = false;     // "-networkdebug"
    // "-networkidle": a raw server drops a client silent this long (0: never). Without it, two
    // minutes: a raw protocol has no handshake to time, and silent clients would keep their slots
    // for ever.
    int32_t networkIdleSeconds = kNetworkIdleDefaultSeconds;
    bool headless = false;         // "-headless"
    bool frameHashes = false;      // "-framehashes": frames drawn on the recording device, a hash printed each
    bool steppedClock = false;     // "-steppedclock": time moves one frame a frame and nothing sleeps (tests)
    // "-drawframes": only the frames of drawFrames are rasterised; the others run their draw events
    // undrawn (for tests that look at a few frames).
    bool drawSomeFrames = false;
    FrameRanges drawFrames;
    bool seamReport = false;       // "-seamreport": the seams still empty after start-up are listed
    bool wallpaper = false;        // "-wallpaper"
    int32_t monitorMode = 0;       // "-monitor": 0 main, 1 an index, 2 span
    int32_t monitorIndex = 0;
    bool recording = false;        // "-record"
    bool playback = false;         // "-playback"
    std::string recordFile, playbackFile;
    std::string padPlaybackFile;   // "-padplayback": a pad script played on the null pads (tests)
    std::string windowPlaybackFile;  // "-windowplayback": a window script played on the null window (tests)
    std::string dialogAnswersFile; // "-dialoganswers": every dialog answered from this file (tests)
    std::string minidumpDir;       // "-minidumpdir"; empty: the save-area prefix
    std::string exitGame;          // "-exit": the game file to run after this one
    std::string dir, qzdebugPath;  // "-dir", "-qzdebugpath": kept, never read
    std::string outputFile;        // "-output"
    std::string debugOutputFile;   // "-debugoutput"
    std::string profileDumpFile;   // "-profiledump" name
    int32_t profileDumpInterval = 0;  // "-profiledump" seconds
    std::string gcStepsFile;       // "-gcsteps": the collector's step times
    int32_t debuggerPort = 0;      // "-debuggerport": the debugger link listens on 127.0.0.1 (0: off)
    bool debuggerWait = false;     // "-debuggerwait": the first room waits for a debugger's breakpoints
    std::string debuggerPing;      // "-debuggerping <address>:<port>": pinged until a debugger logs in
    int32_t sleepMargin = 10;      // milliseconds
    bool sleepMarginFromCommandLine = false;
    int32_t vertexBufferMethod = 0;
    bool vertexBufferMethodFromCommandLine = false;
    bool alternateSyncMethod = false;
    bool alternateSyncFromCommandLine = false;  // "-manualvsync": options.ini cannot switch it off
    bool directInputOff = false;   // "-nodirectinput"
    uint32_t overlayOpenMask = 0;  // debug overlay windows
    bool overlayKey = false;       // "-debugoverlay": F12 shows and hides the debug overlay
    uint32_t overlayCollapsedMask = 0;
    bool codeRunning = true;       // reset on by the parser ("-oldexec" turns code running off)
    bool help = false;             // "-help", "--help", "-h": the options are printed and the runner ends
};

extern RunnerOptions g_RunnerOptions;
