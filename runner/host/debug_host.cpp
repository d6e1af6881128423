#include "runner/host/debug_host.h"

#include "runner/builtin/misc_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/debugger/debug_link.h"
#include "runner/host/command_line.h"
#include "runner/host/host_state.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/sequence/timeline.h"
#include "runner/host/main_loop.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/window/window.h"

void DebugHost_Install() {
    DebugLinkServices& s = g_DebugLinkServices;
    s.pumpMessages = Window_ProcessMessages;
    s.quitting = [] { return g_QuitReceived != 0 || !g_Running; };
    s.fpsReal = [] {
        const int64_t micros = g_FrameTiming.deltaTime;
        return micros > 0 ? float(1000000.0 / double(micros)) : 0.0f;
    };
    s.setPacing = [](bool on) { g_FramePacing.pacingOn = on; };
    s.print = [](const char* text) { DebugConsole.Output("%s", text); };
    s.gameCode = [](DebugGameCode* out) {
        int32_t placed = 0;
        for (int32_t r = 0; r < Room_Count(); ++r) {
            const CRoom* room = Room_FromIndex(r);
            if (!room) continue;
            DebugGameCode::Room entry;
            entry.name = room->name;
            entry.creationCode = room->creationCode;
            for (const RoomInstanceRecord& record : room->records) {
                if (record.creationCode) entry.instances.push_back({record.creationCode, record.id, placed});
                ++placed;
            }
            out->rooms.push_back(std::move(entry));
        }
        for (int32_t t = 0; t < TimeLine_Count(); ++t) {
            const CTimeLine* timeline = TimeLine_FromIndex(t);
            if (!timeline) continue;
            DebugGameCode::Timeline entry;
            entry.name = TimeLine_GetName(t);
            for (int32_t m = 0; m < timeline->GetMomentCount(); ++m) {
                const uintptr_t action = timeline->MomentEntry(m);
                // A moment's action is an event (its code entry) or a tagged script index.
                CCode* code = action && !(action & 1) ? reinterpret_cast<const CEvent*>(action)->code : nullptr;
                entry.moments.push_back({timeline->GetMomentTime(m), code});
            }
            out->timelines.push_back(std::move(entry));
        }
    };
    // show_debug_message's lines go to a connected debugger.
    g_MiscServices.debuggerMessage = [](int32_t type, const char* text) { Debug_AddMessage(uint16_t(type), text); };
    // A connected debugger takes an error's dialog and holds the game on it.
    g_ErrorHooks.debuggerShowError = Debug_ShowError;
    // The event log (debug_event's texts, room switches): tagged lines of the verbose log, which
    // "-debugoutput" shows and writes to its file.
    g_MiscServices.eventLog = [](const char* tag, const char* text) { VerboseLog->Output("%s %s\n", tag, text); };
}

void DebugHost_Start() {
    if (g_RunnerOptions.debuggerPort <= 0 || DataFile_Header().quiet || Debug_IsRunning()) return;
    if (!Debug_Start(uint16_t(g_RunnerOptions.debuggerPort))) return;
    // "<address>:<port>": the game announces itself there until a debugger logs in (the command
    // line refused a target without a port, or with one out of range).
    const std::string& ping = g_RunnerOptions.debuggerPing;
    const size_t colon = ping.rfind(':');
    if (colon == std::string::npos) return;
    const int32_t port = Text_ReadDecimal(ping.c_str() + colon + 1);
    if (port > 0 && port < 65536) Debug_SetPingTarget(ping.substr(0, colon).c_str(), uint16_t(port));
}

void DebugHost_Stop() { Debug_Stop(); }

void DebugHost_WaitForDebugger() {
    static bool waited = false;
    if (waited || !g_RunnerOptions.debuggerWait) return;
    waited = true;
    DebugHost_Start();
    if (Debug_IsRunning()) Debug_WaitForDebugger();
}
