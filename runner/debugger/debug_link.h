// The remote debugger link: a debugger on this machine connects to the running game, pauses,
// resumes and steps it, sets breakpoints on code entries, and reads its code, objects,
// instances, structs, arrays and statistics, with the profiler's report. It is off unless the
// host starts it ("-debuggerport"); it then listens on the loopback address only. Every packet is
// read through a checking reader: an address, offset, index or count that does not name
// something that exists is answered with an error reply and changes nothing. Packets are
// handled on the main thread, in the frame's debugger step or while a breakpoint holds the game.
//
// Compiled code has no instructions to patch: a breakpoint's address names a code entry (the
// address the game-data reply gives for it), and the game stops as that entry starts. Stepping
// stops at the next entry to start (into), the next at the same depth or outside (over), or the
// next outside the current one (out). In bytecode a breakpoint names an instruction (debug_bytecode.h)
// and steps go by source line in the interpreter's debug loop, which also services the link
// during a long run; watches and conditions are bytecode, run on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCode;
class QZObjectBase;

// The rooms' and timelines' code for the game-data reply (rooms and timelines sit above the link).
struct DebugGameCode {
    struct Placed {
        CCode* code;
        int32_t id;
        int32_t ordinal;  // among every placed instance of the game, rooms in order: its name's entry
    };
    struct Room {
        std::string name;
        CCode* creationCode = nullptr;
        std::vector<Placed> instances;  // the placed instances that have creation code
    };
    struct Moment {
        int32_t time;
        CCode* code;  // null for a moment whose action is a script or none
    };
    struct Timeline {
        std::string name;
        std::vector<Moment> moments;
    };
    std::vector<Room> rooms;
    std::vector<Timeline> timelines;
};

// What the link needs of the host.
struct DebugLinkServices {
    void (*pumpMessages)() = nullptr;   // the window's messages, while a breakpoint holds the game
    bool (*quitting)() = nullptr;       // the application is closing
    float (*fpsReal)() = nullptr;       // the measured frame rate
    void (*setPacing)(bool on) = nullptr;  // frame pacing, which statistics requests may turn off
    void (*print)(const char* text) = nullptr;  // the debug console
    void (*gameCode)(DebugGameCode* out) = nullptr;  // null: no rooms or timelines are offered
};
extern DebugLinkServices g_DebugLinkServices;

// Starts listening on 127.0.0.1:port (0: any free port) with a login key made now and written,
// readable by this user only, to "debugger-<port>.key" in the runtime folder
// (PlatformPaths_RuntimeDirectory); a debugger must send it to log in. False, said on the
// console, when the port cannot be had or the key cannot be written.
bool Debug_Start(uint16_t port);
uint16_t Debug_Port();
// The key file while the link listens (empty otherwise); it goes when the link stops.
const std::string& Debug_KeyPath();
// The bytes the server's buffers hold (its queues' blocks): after a flood, no more than a session
// needs.
size_t Debug_HeldBytes();
// Announces the game to a debugger that is not connected yet: every half second the link sends
// the datagram "ZVX:Ping" to this port of a loopback address ("127.0.0.1", "localhost"), until a
// debugger logs in. False, said on the console, for any other address or when no datagram
// socket can be had.
bool Debug_SetPingTarget(const char* address, uint16_t port);
// Stops the pinging and closes its socket.
void DebuggerDestroyIPSocket();
// Closes the server and forgets every breakpoint.
void Debug_Stop();
bool Debug_IsRunning();

// The per-frame work: handles the pending packets within the frame's share of time
// (g_EvaluationLimits.frameMicroseconds; the others wait for the next frame).
void Debug_Process();
bool Debug_IsConnected();
bool Debug_IsPaused();
void Debug_SetPaused(bool paused);
// Waits, handling packets, until the debugger resumes or steps the game: 1 for a step, 0 when
// resumed or quitting.
int32_t Debug_WaitWhilePaused();

// Holds the game start until a debugger has logged in and sent its breakpoints (an empty list
// will do); the game is then held. False when the application quits first or nothing listens.
bool Debug_WaitForDebugger();
// A connected debugger takes an error's text (its next game state reports it) and the game is
// held until the debugger resumes it. False when no debugger is connected.
bool Debug_ShowError(const char* text);

// Around a modal dialog that blocks the main thread: the "Debugger Thread" polls the link every
// 16 ms until it is stopped (nested dialogs share one thread). Watches asked meanwhile answer
// "Unable to evaluate": script code runs on the main thread only.
void Debug_StartThread();
void Debug_StopThread();
// A modal dialog's scope: a connected debugger is told ("Show modal dialog") and the link is
// served by the thread while the dialog is open.
class DebugModalDialog {
public:
    DebugModalDialog();
    ~DebugModalDialog();
    DebugModalDialog(const DebugModalDialog&) = delete;
    DebugModalDialog& operator=(const DebugModalDialog&) = delete;
};

// Queues a message for the debugger's next statistics (types: 1 modal dialog, 2 room switch, ...).
void Debug_AddMessage(uint16_t type, const char* text);
// Console output kept for the debugger.
// Safe to call from any thread (the console's log hook runs on the thread that writes a line).
void Debug_CaptureConsoleOutput(const char* text);
// A copy of the console output kept for the debugger and not yet sent (tests).
std::string Debug_CapturedConsoleText();

// One request packet (header included) and its reply; empty when the command has none.
std::vector<uint8_t> ProcessDebugPacket(const uint8_t* bytes, size_t size);
// The error reply: header (marker, length, command 0), the request's command and the reason.
std::vector<uint8_t> Debug_ErrorReply(uint32_t command, const char* why);

// Breakpoints on code entries (also used by the tests).
int32_t Debug_BreakpointCount();
// The instance the last press of the first mouse button picked while the game was held (-1: none).
int32_t Debug_PickedInstance();
// A restart puts suspended breakpoints back in force.
void Debug_ReapplyBreakpoints();
