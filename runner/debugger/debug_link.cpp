/*
 * Serves a debugger connected over a local socket: it answers its packets with the game's state,
 * holds and steps the game, and keeps its breakpoints. Debug_Start opens the server and writes the
 * login key; after that Debug_Process, the hold loop or the dialog thread polls the server, which
 * hands packets to ProcessDebugPacket and gets reply bytes back. Stops come from two sides, the
 * code-entry watch and the interpreter's hooks, and both end in Hold, which keeps polling until a
 * packet resumes or steps. All of them share the one LinkState, and Debug_Stop puts it and the
 * installed hooks back.
 */
#include "runner/debugger/debug_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "runner/datafile/data_file_header.h"
#include "runner/datafile/debug_info.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/debugger/debug_bytecode.h"
#include "runner/debugger/debug_packet.h"
#include "runner/debugger/debug_records.h"
#include "runner/debugger/debug_server.h"
#include "runner/ds/ds_core.h"
#include "runner/file/file_areas.h"
#include "runner/file/platform_paths.h"
#include "runner/graphics/device.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/pixel_access.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/view_table.h"
#include "runner/input/input_state.h"
#include "runner/instance/bbox.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/platform/thread.h"
#include "runner/platform/timing.h"
#include "runner/profiler/profiler.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/code/code.h"
#include "runner/script/code/script.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

// Hooks filled in by the rest of the program. Every use below tests the member first, so one left
// empty is skipped or replaced by a zero value.
DebugLinkServices g_DebugLinkServices;

namespace debug_link_cpp {

// Once this many breakpoints are listed, a request to set another is passed over without an error
// reply.
constexpr int32_t kBreakpointSlots = 256;
// Messages kept between two statistics replies; later ones are dropped until a reply empties the
// list.
constexpr size_t kMessageLimit = 4096;
// In bytes. A text that would go past the limit is dropped whole, not cut: with 32000 bytes held,
// 800 more are refused, while 700 still fit.
constexpr size_t kConsoleLimit = 32766;
// Frame rates kept between two statistics replies; frames after the 128th add nothing until the
// list is emptied.
constexpr size_t kFrameSamples = 128;
// The command word of an error reply. The command that failed follows it as the first word of the
// body.
constexpr uint32_t kCommandError = 0;

// The link's own record of a breakpoint. One in bytecode also has a trap set through
// DebugBytecode_SetBreakpoint, so the record and the trap must be added and removed together.
struct Breakpoint {
    // The address as the debugger names it: the CCode itself for compiled code, an instruction for
    // bytecode.
    uint64_t address = 0;
    // A compiled expression already checked by ReadExpression; empty means the breakpoint holds
    // each time.
    std::vector<uint8_t> condition;
    bool bytecode = false;  // an instruction of bytecode, else a compiled code entry
};

// A code entry running while the debugger watches: the current one is the last.
struct Context {
    // The three pointers are borrowed from the running entry and are meaningful only between its
    // EntryStarts and EntryEnds.
    CCode* entry;
    QZObjectBase* self;
    QZObjectBase* other;
};

// The whole state of the link. The main thread works on it, or the debugger thread while the main
// one waits on a dialog; the console text alone is written from other threads too, and has its own
// lock.
struct LinkState {
    DebugServer server;
    std::string keyPath;  // the file the login key was written to, while the server listens
    bool connected = false;
    // What the hold loop waits on: Hold and the pause command set it, Resume clears it.
    bool paused = false;
    // Acted on by Debug_Process only after the debugger has disconnected.
    bool quitRequested = false;
    // Covers breakpoints on compiled entries; those in bytecode are suspended through
    // DebugBytecode_Suspend. The two are switched together.
    bool breakpointsSuspended = false;
    // Set once a breakpoint list has been accepted, even an empty one, because
    // Debug_WaitForDebugger waits for it.
    bool breakpointsReceived = false;
    bool waitForDebugger = false;
    std::string lastError;  // the text of the last error the debugger took, until reported
    // True while a packet is being answered. Game code run by the packet then neither holds nor
    // polls, either of which would enter the server again from inside its own callback.
    bool handlingPacket = false;
    // A step (g_VMStep: its mode, and where it began in bytecode) and the depth of code entries
    // it began at.
    size_t stepDepth = 0;
    // Held in bytecode: the run held, and whether the step began there.
    VMExec* heldExec = nullptr;
    bool stepFromBytecode = false;
    int64_t lastService = 0;  // µs (Timing_Time) of the last service of the link
    // The ping target: a datagram socket (-1 none) aimed at it, and the last ping's time.
    std::string pingAddress;
    // In host byte order, for the log; pingTo carries the same port in network order.
    uint16_t pingPort = 0;
    bool pinging = false;
    int pingSocket = -1;
    sockaddr_in pingTo{};
    int64_t lastPing = 0;
    // The id of the instance picked last, or -1 when the last press hit nothing.
    int32_t pickedId = -1;
    bool pickButtonDown = false;  // the first mouse button as the last pick saw it
    // Filled when Version2 is true; otherwise fpsTotal and fpsCount gather an average instead.
    std::vector<float> fpsSamples;
    double fpsTotal = 0;
    int32_t fpsCount = 0;
    std::vector<std::pair<uint16_t, std::string>> messages;
    bool messagesOverflowed = false;
    // Touched only under ConsoleLock.
    std::string console;
    std::vector<Breakpoint> breakpoints;
    // Used as a stack. Its size is the call depth that steps are measured by.
    std::vector<Context> contexts;
    // Connections dropped since the link began listening or a debugger last logged in.
    uint64_t dropped = 0;
    // The link is being served by the debugger thread (the main thread waits on a dialog).
    std::atomic<bool> onThread{false};
};

// The "Debugger Thread": its record and its terminate flag, read under "TermMutex".
struct DebuggerThread {
    Thread thread;
    Mutex termMutex{"TermMutex"};
    bool terminate = false;
    int32_t users = 0;  // dialogs open (main thread only)
};

// Allocated at first use and never freed, so it remains valid through static destruction at exit.
DebuggerThread& Worker() {
    static auto* worker = new DebuggerThread();
    return *worker;
}

// Also never freed. Console capture can come here from any thread; the language runs the
// initialiser of a function's static once even when two threads arrive together.
LinkState& Link() {
    static auto* state = new LinkState();
    return *state;
}

// Text beyond 1023 characters is cut. Without a print hook nothing is formatted.
void Print(const char* format, ...) {
    if (!g_DebugLinkServices.print) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_DebugLinkServices.print(text);
}

// Chooses between the two packet layouts: with a major version of 2 or more, breakpoints carry
// conditions and statistics carry frame samples and messages; with 1 they do not.
bool Version2() { return DataFile_Header().majorVersion > 1; }

// Widened so that an address takes eight bytes in a packet whatever the size of a pointer.
uint64_t AddressOf(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// The code entry a breakpoint address names: the address the game-data reply gave for it.
CCode* CodeAt(uint64_t address) {
    if (address == 0) return nullptr;
    // The number from the packet is only compared with the addresses of listed entries and never
    // followed, so an arbitrary value just finds nothing.
    for (CCode* entry = Code_ListHead(); entry; entry = entry->next)
        if (AddressOf(entry) == address) return entry;
    return nullptr;
}

// The address the game data gives for an entry, which a breakpoint names: its bytecode's first
// instruction when it runs bytecode, else the entry itself.
uint64_t EntryAddress(const CCode* code) {
    // Zero stands for no code; CodeAt refuses it in turn.
    if (!code) return 0;
    // An entry with an empty buffer has no instruction to trap, so it falls through to its own
    // address. CodeAt finds addresses of that second form, DebugBytecode_Find those of the first.
    if (!code->compiled && code->codeBuffer && code->codeBuffer->code && code->codeBuffer->size > 0)
        return AddressOf(code->codeBuffer->code);
    return AddressOf(code);
}

bool HasBreakpoint(uint64_t address) {
    for (const Breakpoint& b : Link().breakpoints)
        if (b.address == address) return true;
    return false;
}

// Both halves go, the records here and the traps in bytecode. The suspension is lifted as well, or
// the breakpoints of the next debugger would start out ignored.
void ResetBreakpoints() {
    Link().breakpoints.clear();
    Link().breakpointsSuspended = false;
    DebugBytecode_ClearAll();
    DebugBytecode_Suspend(false);
}

// A breakpoint's condition: the game holds unless it evaluates to a number of 0.5 or less.
bool ConditionHolds(const std::vector<uint8_t>& condition, const VMExec* ctx, QZObjectBase* self,
                    QZObjectBase* other) {
    // No condition, or a format that cannot carry one, holds unconditionally.
    if (condition.empty() || !Version2()) return true;
    RValue value;
    const bool evaluated = DebugBytecode_Evaluate(condition.data(), condition.size(), true, ctx, self, other, &value);
    // Holding is the default: a condition that fails to evaluate, or gives a string or another
    // kind that is not a number, stops the game instead of being silently passed.
    bool hold = true;
    if (evaluated) {
        // Reals are compared with 0.5, so 0.5 runs on and 0.6 holds; integers hold from 1 upwards.
        const int32_t kind = value.Kind();
        if (kind == VALUE_REAL || kind == VALUE_BOOL) hold = value.real > 0.5;
        else if (kind == VALUE_INT32) hold = value.i32 > 0;
        else if (kind == VALUE_INT64) hold = value.i64 > 0;
    }
    // Freed in both outcomes, as a failed evaluation also leaves a value, the text "Unable to
    // evaluate".
    value.Free();
    return hold;
}

// --- the code-entry watch ---

void Hold();

// Called by the code-entry watch when an entry starts. It decides, from the step in progress and
// then from the breakpoints, whether the game holds in that entry.
void EntryStarts(CCode* entry, QZObjectBase* self, QZObjectBase* other) {
    LinkState& l = Link();
    // Pushed before any early return so that each start has its matching pop in EntryEnds, and so
    // that a hold below reports this entry as the current one.
    l.contexts.push_back({entry, self, other});
    // Code a packet runs (an accessor read) never stops: the packet is still being answered.
    if (l.handlingPacket || !l.connected) return;
    bool stop = false;
    const size_t depth = l.contexts.size();
    // The depth counts this entry. Stepping from compiled code at depth 2, mode 1 stops in an
    // entry at depth 3 or less, that is a direct call but nothing deeper; mode 2 stops at 2 or
    // less, once the held entry has ended. Mode 0 stops at whatever entry starts next, and -1
    // means no step.
    switch (g_VMStep.mode) {
        case 0: stop = true; break;
        // Over a line of bytecode, the line's own calls run through: the next line is trapped.
        case 1: stop = depth <= l.stepDepth + (l.stepFromBytecode ? 0 : 1); break;
        case 2: stop = depth <= l.stepDepth; break;
        default: break;
    }
    // Suspension silences breakpoints only; a step has already been decided above and still stops.
    if (!stop && !l.breakpointsSuspended) {
        const uint64_t address = AddressOf(entry);
        for (const Breakpoint& b : l.breakpoints) {
            // Bytecode breakpoints are left to BytecodeBreakpoint, which their trap calls. An
            // address is listed once, so the first match settles the matter.
            if (b.bytecode || b.address != address) continue;
            stop = ConditionHolds(b.condition, nullptr, self, other);
            break;
        }
    }
    // Does not return until the debugger resumes, steps or goes away.
    if (stop) Hold();
}

void EntryEnds(CCode*) {
    LinkState& l = Link();
    // An end without a recorded start is let through: the watch can be installed while an entry is
    // already running, and Debug_Stop empties the stack.
    if (!l.contexts.empty()) l.contexts.pop_back();
}

// Installed by Connected and taken off by Disconnected, so entries are followed only while a
// debugger is there.
constexpr CodeEntryWatch kWatch = {EntryStarts, EntryEnds};

// Stops the game where it is called and services the link until it is let go.
void Hold() {
    LinkState& l = Link();
    // Must come before the wait: Debug_WaitWhilePaused returns as soon as the mode is 0 or more,
    // so the mode of the step that led here would end the hold at once.
    g_VMStep.mode = -1;
    g_Profiler.SetDebugFlag(true);
    l.paused = true;
    Debug_WaitWhilePaused();
}

// Holds the game at an instruction of bytecode: the game state then describes that run.
void HoldInBytecode(VMExec* ctx) {
    LinkState& l = Link();
    // The earlier run is put back afterwards, not cleared, so that a hold nested in another leaves
    // the outer one describing its own run.
    VMExec* saved = l.heldExec;
    l.heldExec = ctx;
    Hold();
    l.heldExec = saved;
}

// Called when a trapped instruction is reached; true means that the game was held there.
bool BytecodeBreakpoint(VMExec* ctx, const std::vector<uint8_t>& condition) {
    LinkState& l = Link();
    // A watch or accessor run for a packet can cross a breakpoint; it runs through, since holding
    // would leave that packet unanswered.
    if (!l.connected || l.handlingPacket) return false;
    // Self and other are passed as null because the evaluation takes them, with the locals, from
    // ctx.
    if (!ConditionHolds(condition, ctx, nullptr, nullptr)) return false;
    HoldInBytecode(ctx);
    return true;
}

const DebugServer::Callbacks& ServerCallbacks();

// Handles what the debugger sent within a fresh budget of this many microseconds: the packets
// beyond it wait for the next poll.
void PollServer(int64_t microseconds) {
    // Before the poll, because the server asks through its callbacks whether time is left before
    // going on. With the previous service's spent budget, packets would be put off.
    DebugBytecode_NewService(microseconds);
    Link().server.Poll(ServerCallbacks());
}

// The debug loop's service: the link is polled when more than half a second has passed since its
// last service (a long run of bytecode), never from inside a packet or an expression's evaluation.
void ServiceFromBytecode() {
    LinkState& l = Link();
    // In microseconds: after a service at 1000000, a call at 1400000 does nothing and one at
    // 1500001 polls. Debug_Process records the new time itself.
    if (l.handlingPacket || DebugBytecode_Evaluating() || Timing_Time() - l.lastService <= 500000) return;
    Debug_Process();
}

// Installed from Debug_Start on, not from the login on, so a debugger can also connect during a
// long run of bytecode.
constexpr VMDebugLink kDebugLoop = {ServiceFromBytecode, HoldInBytecode};

// The captured console text is appended to from any thread the console is written on; the
// replies read it on the main thread. Never destroyed: late lines may still come.
std::mutex& ConsoleLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// --- replies ---

void Header(PacketWriter& w, uint32_t command) {
    // A reply has its magic at byte 0, its length at 4, its command at 8 and its body from 12.
    w.U32(kDebugMagic);
    w.U32(0);  // the length, patched at the end
    w.U32(command);
}

// Fills in the length, which counts the header too: a reply without a body says 12. The bytes are
// moved out, so the writer is finished with afterwards.
std::vector<uint8_t> Finish(PacketWriter& w) {
    w.Patch(4, uint32_t(w.Size()));
    return std::move(w.bytes);
}

void ConsoleText(PacketWriter& w) {
    LinkState& l = Link();
    // Copying and clearing happen under one lock, so a line written meanwhile on another thread
    // lands in this reply or in the next, but is not lost between them.
    std::lock_guard lock(ConsoleLock());
    w.String(l.console);
    l.console.clear();
}

// The order is part of the format: lists, stacks, maps, queues, priorities, grids. It is not the
// order of the kind numbers in DataStructureWindow, where 1 is a map and 2 a stack.
void DsCounts(PacketWriter& w) {
    w.U32(uint32_t(g_DsLists.CountLive(nullptr, nullptr)));
    w.U32(uint32_t(g_DsStacks.CountLive(nullptr, nullptr)));
    w.U32(uint32_t(g_DsMaps.CountLive(nullptr, nullptr)));
    w.U32(uint32_t(g_DsQueues.CountLive(nullptr, nullptr)));
    w.U32(uint32_t(g_DsPriorities.CountLive(nullptr, nullptr)));
    w.U32(uint32_t(g_DsGrids.CountLive(nullptr, nullptr)));
}

// When entries is false, or no room runs, the count is still written, as zero, so what follows
// keeps its place in the reply.
void RoomInstances(PacketWriter& w, bool entries) {
    const size_t count = w.Placeholder();
    uint32_t n = 0;
    if (entries) {
        if (const RoomState* room = RunningRoom()) {
            for (const CInstance* instance : room->active) {
                w.U32(uint32_t(instance->id));
                w.U32(uint32_t(instance->objectIndex));
                ++n;
            }
        }
    }
    w.Patch(count, n);
}

void MemoryFigures(PacketWriter& w) {
    int64_t total = 0, free = 0, peak = 0;
    MemoryManager::GetStats(&total, &free, &peak);
    // Memory in use is the total less the free part: 100 and 30 give 70. Negative figures become
    // 0, as they would turn into huge numbers once unsigned.
    w.U32(uint32_t(std::max<int64_t>(0, total - free)));
    w.U64(uint64_t(std::max<int64_t>(0, free)));
}

// Reads a compiled expression, checking every offset it patches against its own code, and
// answers whether it is well formed.
bool ReadExpression(PacketReader& r) {
    // Reads the name, the code, then the variable, function, string and push tables. On success
    // the reader stands just past the expression, from which command 10 learns its size.
    r.String();
    const uint32_t length = r.U32();
    // Checked before the skip, and also what makes length usable as the bound of every offset
    // below.
    if (r.Failed() || length > r.Left()) return false;
    r.Skip(length);
    const uint32_t variables = r.Count(8);
    for (uint32_t i = 0; i < variables && !r.Failed(); ++i) {
        r.String();
        const uint32_t refs = r.Count(8);
        for (uint32_t k = 0; k < refs && !r.Failed(); ++k) {
            r.U32();
            const uint32_t offset = r.U32();
            // A patch covers eight bytes: in code of 16 bytes the last offset allowed is 8. The
            // sum is made in 64 bits because 0xFFFFFFFC plus 8 would wrap to 4 in 32 and pass.
            if (uint64_t(offset) + 8 > length) return false;
        }
    }
    const uint32_t functions = r.Count(8);
    for (uint32_t i = 0; i < functions && !r.Failed(); ++i) {
        r.String();
        const uint32_t refs = r.Count(4);
        for (uint32_t k = 0; k < refs && !r.Failed(); ++k)
            if (uint64_t(r.U32()) + 8 > length) return false;
    }
    const uint32_t strings = r.Count(4);
    for (uint32_t i = 0; i < strings && !r.Failed(); ++i) r.String();
    const uint32_t pushes = r.Count(4);
    for (uint32_t i = 0; i < pushes && !r.Failed(); ++i) {
        const uint32_t offset = r.U32();
        // The four bytes just before the offset have to lie in the code: with 16 bytes, 4 to 16
        // are accepted.
        if (offset < 4 || offset > length) return false;
    }
    // Catches a table cut short, since the loops simply end when the reader fails.
    return !r.Failed();
}

// A window of at most 50 items of a data structure; an index or start that names nothing
// writes the absence mark or no items.
void DataStructureWindow(PacketWriter& w, uint32_t kind, int32_t index, int32_t start) {
    constexpr int32_t kWindow = 50;
    // Gives the number of items to send and also corrects start, so it has to run before start is
    // used as a position. With 120 items, start 40 gives 50, 100 gives 20 and 200 gives none. A
    // negative start asks for everything: 50 items are sent whole, 51 send none.
    auto count = [&](int32_t size) {
        if (start < 0) {
            start = 0;
            return size <= kWindow ? size : 0;
        }
        return start < size ? std::min(size - start, kWindow) : 0;
    };
    switch (kind) {
        case 0:
            if (const CDS_List* list = g_DsLists.Get(index)) {
                const int32_t n = count(list->size);
                w.U32(uint32_t(list->size)), w.U32(uint32_t(n));
                for (int32_t i = 0; i < n; ++i) DebugRecord_Value(w, list->elements[start + i]);
                return;
            }
            break;
        case 1:
            if (const CDS_Map* map = g_DsMaps.Get(index)) {
                // Held over both the count and the walk, so that no other holder of the lock
                // changes the map in between.
                DsMutexGuard guard;
                const int32_t n = count(map->GetCount());
                w.U32(uint32_t(map->GetCount())), w.U32(uint32_t(n));
                const DsMapNode* node = map->FindFirst();
                // Nodes have no positions of their own: the start is reached by walking from the
                // first node, in the same order that SetDataStructureCell uses.
                for (int32_t i = 0; i < start && node; ++i) node = map->Next(node);
                for (int32_t i = 0; i < n; ++i) {
                    // The number of pairs has been written already, so if the nodes run out early,
                    // undefined pairs fill the rest and the reader stays in step.
                    RValue none;
                    none.InitUndefined();
                    if (!node) Print("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", map->GetCount(), start, n);
                    DebugRecord_Value(w, node ? node->key : none);
                    DebugRecord_Value(w, node ? node->value : none);
                    if (node) node = map->Next(node);
                }
                return;
            }
            break;
        case 2:
            if (const CDS_Stack* stack = g_DsStacks.Get(index)) {
                const int32_t n = count(stack->size);
                w.U32(uint32_t(stack->size)), w.U32(uint32_t(n));
                // Position 0 is the top of the stack: with 5 items the window begins at element 4
                // and goes down.
                for (int32_t i = 0; i < n; ++i) DebugRecord_Value(w, stack->elements[stack->size - 1 - start - i]);
                return;
            }
            break;
        case 3:
            if (const CDS_Queue* queue = g_DsQueues.Get(index)) {
                const int32_t n = count(queue->Size());
                w.U32(uint32_t(queue->Size())), w.U32(uint32_t(n));
                // Positions count from the head, as the live items do not have to begin at element
                // 0.
                for (int32_t i = 0; i < n; ++i) DebugRecord_Value(w, queue->elements[queue->head + start + i]);
                return;
            }
            break;
        case 4:
            if (const CDS_Priority* priority = g_DsPriorities.Get(index)) {
                const int32_t n = count(priority->size);
                w.U32(uint32_t(priority->size)), w.U32(uint32_t(n));
                // Each item is two things in a row, the value's record and its priority as a
                // double.
                for (int32_t i = 0; i < n; ++i) {
                    DebugRecord_Value(w, priority->values[start + i]);
                    const RValue& p = priority->priorities[start + i];
                    w.F64(p.Kind() == VALUE_REAL || p.Kind() == VALUE_BOOL ? p.real : 0.0);
                }
                return;
            }
            break;
        case 5:
            if (CDS_Grid* grid = g_DsGrids.Get(index)) {
                const int64_t cells = grid->CellCount();
                int32_t first = 0, columns = 0;
                // Grids are cut by column, not by item. A negative start sends the whole grid up
                // to 400 cells, so 20 by 20 is sent and 21 by 20 is not; a start inside the width
                // sends that one column, of any height.
                if (start < 0) columns = cells <= 400 ? grid->width : 0;
                else if (start < grid->width) first = start, columns = 1;
                w.U32(uint32_t(grid->width)), w.U32(uint32_t(grid->height)), w.U32(uint32_t(columns));
                for (int32_t x = first; x < first + columns; ++x)
                    for (int32_t y = 0; y < grid->height; ++y) DebugRecord_Value(w, *grid->Cell(x, y));
                return;
            }
            break;
        default: break;
    }
    // Reached only when the structure does not exist or the kind is unknown, because each case
    // that wrote something has returned.
    w.U32(0xFFFFFFFFu);
}

// The cell command 13 would show at (position, row) of a structure, written with a copy of value
// (the structure's proxy keeps what needs it). False when the structure or the cell is not there:
// every position is checked against the structure's size.
bool SetDataStructureCell(uint32_t kind, int32_t index, int32_t position, int32_t row, const RValue& value) {
    switch (kind) {
        case 0:
            if (CDS_List* list = g_DsLists.Get(index); list && position >= 0 && position < list->size) {
                Ds_Store(&list->elements[position], value, list->proxy, DS_PROXY_LIST, list, true);
                return true;
            }
            return false;
        case 1:
            // The position has no upper test here; the walk below running out of nodes takes its
            // place.
            if (CDS_Map* map = g_DsMaps.Get(index); map && position >= 0) {
                DsMutexGuard guard;
                DsMapNode* node = map->FindFirst();
                for (int32_t i = 0; i < position && node; ++i) node = map->Next(node);
                if (!node) return false;
                Ds_Store(&node->value, value, map->proxy, DS_PROXY_MAP, map, true);
                return true;
            }
            return false;
        case 2:
            if (CDS_Stack* stack = g_DsStacks.Get(index); stack && position >= 0 && position < stack->size) {
                // Counted from the top, matching the window the debugger was shown.
                Ds_Store(&stack->elements[stack->size - 1 - position], value, stack->proxy, DS_PROXY_STACK, stack, true);
                return true;
            }
            return false;
        case 3:
            if (CDS_Queue* queue = g_DsQueues.Get(index); queue && position >= 0 && position < queue->Size()) {
                Ds_Store(&queue->elements[queue->head + position], value, queue->proxy, DS_PROXY_QUEUE, queue, true);
                return true;
            }
            return false;
        case 4:
            if (CDS_Priority* priority = g_DsPriorities.Get(index); priority && position >= 0 && position < priority->size) {
                Ds_Store(&priority->values[position], value, priority->proxy, DS_PROXY_PRIORITY, priority, true);
                return true;
            }
            return false;
        case 5:
            // For a grid, position is the column and row the row within it; the other kinds ignore
            // row.
            if (CDS_Grid* grid = g_DsGrids.Get(index);
                grid && position >= 0 && position < grid->width && row >= 0 && row < grid->height) {
                grid->StoreCell(grid->Cell(position, row), value);
                return true;
            }
            return false;
        default: return false;
    }
}

// One image of command 18: a texture page, or a surface through its texture, read back whole.
// Only RGBA8 textures are sent; anything that is not there or cannot be read answers -1.
void WriteImage(PacketWriter& w, int32_t id, bool page) {
    DeviceTexture* texture = nullptr;
    int32_t textureId = -1, surfaceId = -1;
    // Without a graphics device nothing is looked up and the answer is -1.
    if (Graphics_Device()) {
        if (page) {
            if (Texture_Find(id)) texture = Texture_GetDeviceTexture(id), textureId = id;
        } else if (Surface_Exists(id)) {
            surfaceId = id;
            // A surface is read through the texture that backs it, and both ids are reported; for
            // a page the surface id remains -1.
            textureId = Surface_GetTexture(id);
            texture = Texture_GetDeviceTexture(textureId);
        }
    }
    uint8_t* pixels = nullptr;
    if (texture && texture->format == kTexFormatRGBA8 && texture->width > 0 && texture->height > 0)
        pixels = GR_Texture_ReadPixels(texture, 0, 0, texture->width, texture->height);
    // Covers every way of having no image: unknown id, other format, empty size or a failed read.
    // The single -1 is then the entire answer.
    if (!pixels) {
        w.S32(-1);
        return;
    }
    // Four bytes a pixel: 64 by 32 makes 8192.
    const uint32_t bytes = uint32_t(texture->width) * uint32_t(texture->height) * 4u;
    w.S32(textureId), w.S32(surfaceId);
    w.U32(uint32_t(texture->width)), w.U32(uint32_t(texture->height)), w.U32(bytes);
    w.Bytes(pixels, bytes);
    // The pixels read back belong to the caller.
    MemoryManager::Free(pixels);
}

// While the game is held: a press of the first mouse button picks the first active instance of
// the room whose mask holds the point under the mouse (command 15 answers it).
void PickInstance() {
    LinkState& l = Link();
    const bool down = IO_ButtonDown(1, 0);
    // Only the change from up to down counts, so a button kept down over many polls picks once.
    const bool pressed = down && !l.pickButtonDown;
    // Updated before the return below, otherwise a release would go unseen and the next press
    // would not count.
    l.pickButtonDown = down;
    if (!pressed) return;
    int32_t x = 0, y = 0;
    Graphics_WindowToRoom(g_IOState.mouseX, g_IOState.mouseY, &x, &y);
    // Forgotten first, so that a press on empty space reports -1 and not the earlier pick.
    l.pickedId = -1;
    InstanceIterator it;
    it.Init(-3, nullptr, nullptr, false);
    for (QZObjectBase* o = it.Current(); o; it.Next(), o = it.Current()) {
        if (!o->IsInstance()) continue;
        auto* instance = static_cast<CInstance*>(o);
        if (instance->IsGone() || !Collision_InstancePoint(instance, float(x), float(y), true)) continue;
        l.pickedId = instance->id;
        return;
    }
}

// The arguments and locals of a bytecode run.
void Arguments(PacketWriter& w, const RValue* args, int32_t count) {
    // A null pointer or a negative count is written as no arguments. SavedFrames relies on this
    // when the saved position lies outside the stack.
    const int32_t n = args ? std::max(count, 0) : 0;
    w.U32(uint32_t(n));
    for (int32_t i = 0; i < n; ++i) DebugRecord_Value(w, args[i]);
}

// The callers inside one run, innermost first: each call frame keeps its caller's code, pc, self,
// other, arguments and locals. The run's own first frame (no saved buffer) ends the walk; at most
// 100 are listed. Every frame position is checked against the run's stack before it is read.
uint32_t SavedFrames(PacketWriter& w, const VMExec* ctx) {
    constexpr int32_t kMostFrames = 100;
    // The limit also ends the walk should the saved positions ever form a loop.
    const int32_t limit = std::min(ctx->depth, kMostFrames);
    const uint8_t* low = ctx->stack;
    const uint8_t* high = ctx->stack + ctx->stackSize;
    auto inside = [&](const void* p, size_t bytes) {
        const auto* b = static_cast<const uint8_t*>(p);
        return b >= low && b + bytes <= high;
    };
    uint32_t n = 0;
    for (const VMCallFrame* f = ctx->frame; f && int32_t(n) < limit; ++n) {
        // The order matters: the frame's fields may be read only once its whole extent is known to
        // lie in the stack. A break skips the loop's increment, so the frame that ends the walk is
        // not counted.
        if (!inside(f, sizeof *f) || f->marker != kFrameMarker || !f->savedBuffer) break;
        // The same record as for an outer run in HeldBytecodeState: code, pc, self, other,
        // arguments, locals. The two are mixed in one list, so they have to stay alike.
        w.U64(AddressOf(f->savedBuffer->code));
        w.U32(uint32_t(f->savedPc));
        DebugRecord_SelfOrOther(w, f->savedSelf);
        DebugRecord_SelfOrOther(w, f->savedOther);
        // Only computed here; the memory is read after the test two lines on.
        const RValue* args = reinterpret_cast<const RValue*>(VM_AtPos(ctx, f->savedArgsPos));
        const int32_t count = std::max(f->savedArgCount, 0);
        Arguments(w, inside(args, size_t(count) * sizeof(RValue)) ? args : nullptr, count);
        DebugRecord_Locals(w, f->savedLocals, true);
        // A negative position marks the outermost frame.
        f = f->savedFramePos < 0 ? nullptr : reinterpret_cast<const VMCallFrame*>(VM_AtPos(ctx, f->savedFramePos));
    }
    return n;
}

// The paused state's first part when the game is held in bytecode: the run's code, pc, self,
// other and locals, self's record, then its arguments and the call stack: the calls inside each
// run (its saved frames) and the runs it was called from.
void HeldBytecodeState(PacketWriter& w, const VMExec* ctx, int32_t flags) {
    w.U64(AddressOf(ctx->bytes));
    w.U32(uint32_t(ctx->instrStart));
    DebugRecord_SelfOrOther(w, ctx->self);
    DebugRecord_SelfOrOther(w, ctx->other);
    DebugRecord_Locals(w, ctx->locals, flags & 0x10);
    // Bit 0x20 asks for self's full record, which exists only for an instance; a struct or a null
    // self answers 0.
    if ((flags & 0x20) && ctx->self && ctx->self->IsInstance()) {
        w.U32(1);
        DebugRecord_Instance(w, static_cast<CInstance*>(ctx->self));
    } else {
        w.U32(0);
    }
    // Without bit 0x40 this mark stands in place of both the arguments and the call stack.
    if (!(flags & 0x40)) {
        w.U32(0xFFFFFFFFu);
        return;
    }
    Arguments(w, ctx->args, ctx->argCount);
    const size_t frames = w.Placeholder();
    uint32_t n = SavedFrames(w, ctx);
    for (const VMExec* outer = ctx->outer; outer; outer = outer->outer) {
        w.U64(AddressOf(outer->bytes));
        w.U32(uint32_t(outer->instrStart));
        DebugRecord_SelfOrOther(w, outer->self);
        DebugRecord_SelfOrOther(w, outer->other);
        Arguments(w, outer->args, outer->argCount);
        DebugRecord_Locals(w, outer->locals, true);
        // The outer run itself counts as one call besides its saved frames: a held run with 2
        // frames, called from a run with 1, gives 2 + (1 + 1) = 4.
        n += 1 + SavedFrames(w, outer);
    }
    w.Patch(frames, n);
}

// The drawing state: the word count (38), the 35 render states, the draw colour (0xBBGGRR) and
// its alpha (0 to 255), and a zero word; a zero count when not asked.
void GraphicsState(PacketWriter& w, bool asked) {
    if (!asked) {
        w.U32(0);
        return;
    }
    w.U32(38);
    uint8_t block[35 * 4] = {};
    Graphics_WriteStateBlock(block);
    w.Bytes(block, sizeof block);
    // Alpha sits in the top byte: 0x80FF0000 is sent as colour 0xFF0000 and alpha 128.
    const uint32_t colour = Draw_GetColour();
    w.U32(colour & 0xFFFFFFu);
    w.U32(colour >> 24);
    w.U32(0);
}

// The texture pages in use (those with a device texture) and every surface with its texture
// page; two zero counts when not asked.
void TexturesAndSurfaces(PacketWriter& w, bool asked) {
    const size_t pages = w.Placeholder();
    uint32_t n = 0;
    if (asked) {
        for (int32_t page = 0; page < TexturePage_Count(); ++page) {
            const TexturePage* p = Texture_Find(page);
            if (!p || !p->texture) continue;
            w.S32(page);
            ++n;
        }
    }
    w.Patch(pages, n);
    // The list is taken once, so the count written matches the ids that follow.
    const std::vector<int32_t> surfaces = asked ? Surface_Ids() : std::vector<int32_t>{};
    w.U32(uint32_t(surfaces.size()));
    for (int32_t id : surfaces) {
        w.S32(id);
        w.S32(Surface_GetTexture(id));
    }
}

// Answers command 11. The flags choose what is filled in: 0x1 instances, 0x2 drawing state, 0x4
// textures and surfaces, 0x8 globals, 0x10 locals, 0x20 self, 0x40 arguments and call stack. A
// part not asked for still leaves its zero or its mark. While the game runs, only globals, counts
// and instances are sent.
void GameState(PacketWriter& w, int32_t flags) {
    LinkState& l = Link();
    w.U32(l.paused ? 1u : 0u);
    if (l.paused) {
        MemoryFigures(w);
        // Tested first, because a bytecode run usually has a code entry in contexts as well, and
        // the run knows the exact pc and the locals.
        if (l.heldExec) {
            HeldBytecodeState(w, l.heldExec, flags);
        } else if (!l.contexts.empty()) {
            const Context& c = l.contexts.back();
            w.U64(AddressOf(c.entry));
            w.U32(0);  // compiled code has no pc
            DebugRecord_SelfOrOther(w, c.self);
            DebugRecord_SelfOrOther(w, c.other);
            w.U32(0);  // locals: compiled code keeps them to itself
            if ((flags & 0x20) && c.self && c.self->IsInstance()) {
                w.U32(1);
                DebugRecord_Instance(w, static_cast<CInstance*>(c.self));
            } else {
                w.U32(0);
            }
            if (flags & 0x40) {
                // The code entries the current one was called from, innermost first.
                w.U32(0);  // current arguments
                w.U32(uint32_t(l.contexts.size() - 1));
                // The decrement is part of the test, so with 3 contexts the body sees 1 and then
                // 0: the callers without the current entry, and no unsigned wrap at zero.
                for (size_t i = l.contexts.size() - 1; i-- > 0;) {
                    const Context& outer = l.contexts[i];
                    w.U64(AddressOf(outer.entry));
                    w.U32(0);
                    DebugRecord_SelfOrOther(w, outer.self);
                    DebugRecord_SelfOrOther(w, outer.other);
                    w.U32(0);  // arguments
                    w.U32(0);  // locals
                }
            } else {
                w.U32(0xFFFFFFFFu);
            }
        } else {
            // Held with no code running: the address of all ones is the only thing written, and
            // the globals follow directly.
            w.U64(~uint64_t(0));
        }
        DebugRecord_Globals(w, flags & 0x8);
        ConsoleText(w);
        DsCounts(w);
        RoomInstances(w, flags & 0x1);
        GraphicsState(w, flags & 0x2);
        TexturesAndSurfaces(w, flags & 0x4);
        w.String(l.lastError);
        // An error is reported in one state reply only.
        l.lastError.clear();
    } else {
        DebugRecord_Globals(w, flags & 0x8);
        DsCounts(w);
        RoomInstances(w, flags & 0x1);
    }
}

void Statistics(PacketReader& r, PacketWriter& w) {
    LinkState& l = Link();
    const uint32_t tag = r.U32();
    const int32_t flags = r.S32();
    // Nothing is written; ReadCommand sees the failed reader and turns the request into an error.
    if (r.Failed()) return;
    w.U32(l.paused ? 1u : 0u);
    w.U32(tag);
    const bool v2 = Version2();
    if (v2) {
        w.U32(uint32_t(l.fpsSamples.size()));
        for (float f : l.fpsSamples) w.F32(f);
        l.fpsSamples.clear();
        const float fps = g_DebugLinkServices.fpsReal ? g_DebugLinkServices.fpsReal() : 0.0f;
        w.S32(int32_t(fps));
    } else {
        // The average since the last request, cut to a whole number: 179.7 over 3 frames gives 59.
        // With no frame counted the answer is 0, which also avoids the division.
        w.S32(l.fpsCount > 0 ? int32_t(l.fpsTotal / l.fpsCount) : 0);
        l.fpsTotal = 0;
        l.fpsCount = 0;
    }
    MemoryFigures(w);
    if (v2) {
        w.U16(uint16_t(l.messages.size()));
        for (const auto& [type, text] : l.messages) {
            w.U16(type);
            // The length includes the closing zero: "abc" is sent as 4 bytes.
            w.U32(uint32_t(text.size() + 1));
            w.Bytes(text.c_str(), text.size() + 1);
        }
        l.messages.clear();
        l.messagesOverflowed = false;
    }
    ConsoleText(w);
    std::vector<uint8_t> report;
    g_Profiler.WriteReport(&report);
    w.Bytes(report.data(), report.size());
    // Applied after the report was written, so a request takes the profiler's results first and
    // then sets how it goes on. Bit 0 turns the profiler on, bit 1 turns frame pacing off.
    g_Profiler.SetEnabled(flags & 1);
    if (g_DebugLinkServices.setPacing) g_DebugLinkServices.setPacing(!(flags & 2));
}

// The generic commands; false when the request is malformed.
bool ReadCommand(uint32_t command, PacketReader& r, PacketWriter& w) {
    // Writes only the body of the answer, without a header, so that a batch can put several behind
    // one another in a single reply.
    switch (command) {
        case 1: Statistics(r, w); break;
        case 7: {
            const uint32_t n = r.Count(4);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const uint32_t id = r.U32();
                // The id is echoed before the answer, found or not, so the debugger can pair the
                // two. Commands 8 and 12 do the same with their addresses.
                w.U32(id);
                CInstance* instance = int32_t(id) < 0 ? nullptr : CInstance::FindById(int32_t(id));
                if (instance) {
                    w.U32(1);
                    DebugRecord_Instance(w, instance);
                } else {
                    w.U32(0);
                }
            }
            break;
        }
        case 8: {
            const uint32_t n = r.Count(8);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const uint64_t address = r.U64();
                w.U64(address);
                // Only a live object is read; any other address is answered as absent.
                QZObjectBase* object = Debug_FindObject(address);
                if (object) {
                    w.U32(1);
                    DebugRecord_Struct(w, object);
                } else {
                    w.U32(0);
                }
            }
            break;
        }
        case 10: {
            const uint32_t n = r.Count(8);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                w.U32(r.U32());
                // Remembered because the evaluation needs the expression's raw bytes:
                // ReadExpression checks them and moves the reader to their end.
                const size_t start = r.Position();
                if (!ReadExpression(r)) return false;
                // On the debugger thread the main thread stands inside a dialog and no script may
                // be run beside it. The expression has been read all the same, so the next watch
                // is found.
                if (Link().onThread) {
                    RValue unable;
                    RValue_InitString(&unable, "Unable to evaluate");
                    DebugRecord_Value(w, unable);
                    unable.Free();
                    continue;
                }
                // Evaluated where the game is held: the bytecode run, else the code entry's self
                // and other.
                const LinkState& l = Link();
                // With no entry running both are null, and the evaluation supplies a scratch
                // struct.
                QZObjectBase* self = l.contexts.empty() ? nullptr : l.contexts.back().self;
                QZObjectBase* other = l.contexts.empty() ? nullptr : l.contexts.back().other;
                RValue value;
                DebugBytecode_EvaluateWatch(r.Data() + start, r.Position() - start, l.heldExec, self, other, &value);
                DebugRecord_Value(w, value);
                value.Free();
            }
            break;
        }
        case 11: {
            const int32_t flags = r.S32();
            if (r.Failed()) return false;
            GameState(w, flags);
            break;
        }
        case 12: {
            const uint32_t n = r.Count(12);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const uint64_t address = r.U64();
                r.S32();
                w.U64(address);
                RefArray* array = Debug_FindArray(address);
                // An address of no live array, or an array without elements, is answered as length
                // 0.
                const uint32_t length = array && array->elements ? uint32_t(array->length) : 0u;
                w.U32(length);
                w.U32(0);
                w.U32(length);
                for (uint32_t k = 0; k < length; ++k) DebugRecord_Value(w, array->elements[k]);
            }
            break;
        }
        case 13: {
            const uint32_t n = r.Count(12);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const uint32_t kind = r.U32();
                const int32_t index = r.S32();
                const int32_t start = r.S32();
                // The start is echoed as it will be used, a negative one as 0.
                w.U32(kind), w.U32(uint32_t(index)), w.U32(uint32_t(std::max(start, 0)));
                DataStructureWindow(w, kind, index, start);
            }
            break;
        }
        case 16: {
            const uint32_t n = r.Count(8);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const int32_t index = r.S32();
                const uint32_t block = r.U32();
                w.U32(uint32_t(index));
                const ByteBuffer* buffer = Buffer_Get(index);
                // A missing buffer, or one whose size and data do not agree, gets the absence mark
                // and the loop goes on to the next request.
                if (!buffer || buffer->size < 0 || (buffer->size > 0 && !buffer->data)) {
                    w.U32(0xFFFFFFFFu);
                    continue;
                }
                // A block beyond the end reads the last block.
                const uint64_t size = uint64_t(buffer->size);
                // In 64 bits, so a large block number cannot wrap back into the buffer. With 2500
                // bytes, block 5 lies past the end and becomes offset 2048 with 452 bytes. With
                // exactly 2048 bytes the last block is 1024, not an empty one at 2048; that is why
                // 1 is taken off the size.
                uint64_t offset = uint64_t(block) * 1024;
                if (offset >= size) offset = size > 0 ? (size - 1) / 1024 * 1024 : 0;
                const uint64_t count = std::min<uint64_t>(1024, size - offset);
                w.U32(uint32_t(size));
                w.U32(uint32_t(buffer->kind));
                w.U32(uint32_t(buffer->alignment));
                w.U32(uint32_t(buffer->position));
                w.U32(uint32_t(offset));
                w.U32(uint32_t(count));
                if (count > 0) w.Bytes(buffer->data + offset, size_t(count));
            }
            break;
        }
        case 17: {
            const uint32_t kind = r.U32();
            // Declarators are evaluated from left to right, so the three words are read in the
            // order of the packet.
            const int32_t index = r.S32(), position = r.S32(), row = r.S32();
            const uint32_t form = r.U32();
            RValue value;
            // Form 1 is a text; any other form is read as a double.
            if (form == 1) {
                const std::string text = r.String();
                RValue_InitString(&value, text.c_str());
            } else {
                value.InitReal(r.F64());
            }
            // The reader is tested first, so a request cut short changes nothing in the game.
            const bool written = !r.Failed() && SetDataStructureCell(kind, index, position, row, value);
            value.Free();
            if (r.Failed()) return false;
            w.U32(written ? 1u : 0u);
            break;
        }
        case 18: {
            const uint32_t n = r.Count(8);
            w.U32(n);
            for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
                const int32_t id = r.S32();
                const bool page = r.U32() != 0;
                // Stops before an image is read back for a request that was not fully there.
                if (r.Failed()) break;
                WriteImage(w, id, page);
            }
            break;
        }
        // Only a batch can get here, since ProcessDebugPacket passes on just the commands handled
        // above. It also means that a batch inside a batch is not followed.
        default: Print("Debug_ReadCommand: unknown command %d\n", int32_t(command)); break;
    }
    return !r.Failed();
}

// The name of a placed instance (sent as "<null>" when it has none).
const char* InstanceName(int32_t ordinal) { return DebugInfo_InstanceName(ordinal); }

// Answers command 2 with the game's code in sections, each led by its tag word. The addresses
// given here are the ones that command 9 later takes back as breakpoints.
void GameData(PacketWriter& w) {
    w.U32(0x5645525Fu);
    w.U32(17);
    w.U32(0);
    // CODE
    w.U32(0x434F4445u);
    const size_t codeCount = w.Placeholder();
    uint32_t codes = 0;
    for (CCode* entry = Code_ListHead(); entry; entry = entry->next, ++codes) {
        w.U32(uint32_t(entry->index));
        w.String(entry->name);
    }
    w.Patch(codeCount, codes);
    Print("%d code buffers added (%d)\n", int32_t(codes), Code_ListCount());
    // OBJ_: every object with its own events; an event's address is its code entry's, the
    // address a breakpoint names.
    w.U32(0x4F424A5Fu);
    const size_t objectCount = w.Placeholder();
    uint32_t objects = 0;
    for (int32_t index = 0; index < Object_Count(); ++index) {
        const CObjectType* type = Object_Find(index);
        // Indices may have gaps; the count is patched in afterwards for that reason.
        if (!type) continue;
        ++objects;
        w.U32(uint32_t(index));
        uint32_t flags = 0;
        // The engine's own flag bits are translated, so their values can change without touching
        // the packet format.
        if (type->flags & OBJECT_SOLID) flags |= 1;
        if (type->flags & OBJECT_VISIBLE) flags |= 2;
        if (type->flags & OBJECT_PERSISTENT) flags |= 4;
        w.U32(flags);
        w.U32(uint32_t(type->spriteIndex));
        w.U32(uint32_t(type->maskIndex));
        w.U32(uint32_t(type->depth));
        w.U32(uint32_t(type->parentIndex));
        w.String(type->name.c_str());
        // The event map is hashed and not sorted, so it is scanned once for each event type to
        // group the events.
        for (int32_t eventType = 0; eventType < 15; ++eventType) {
            const size_t eventCount = w.Placeholder();
            uint32_t events = 0;
            if (const EventMap* map = type->events) {
                const EventMap::Slot* slots = map->Slots();
                for (int32_t s = 0; s < map->Capacity(); ++s) {
                    const EventMap::Slot& slot = slots[s];
                    // A key has the event type in its upper 32 bits and the event's number in the
                    // lower: 0x0000000300000002 is number 2 of type 3. A zero hash marks an empty
                    // slot.
                    if (slot.hash == 0 || !slot.event || int32_t(slot.key >> 32) != eventType) continue;
                    if (slot.event->ownerIndex != index) continue;  // inherited
                    CCode* code = slot.event->code;
                    w.U32(uint32_t(slot.key & 0xFFFFFFFFu));
                    // An event without code still appears, with index -1, address 0 and no name.
                    w.U32(code ? uint32_t(code->index) : 0xFFFFFFFFu);
                    w.U64(EntryAddress(code));
                    w.String(code ? code->name : nullptr);
                    ++events;
                }
            }
            w.Patch(eventCount, events);
        }
    }
    w.Patch(objectCount, objects);
    // SCRT
    w.U32(0x53435254u);
    w.U32(uint32_t(Script_GetCount()));
    for (int32_t i = 0; i < Script_GetCount(); ++i) {
        const CScript* script = Script_Get(i);
        CCode* code = script ? script->GetCode() : nullptr;
        if (!code) {
            w.U32(0xFFFFFFFFu);
        } else {
            // The top bit is cleared so that an index can never look like the 0xFFFFFFFF that
            // means no code. In that other case the addresses are left out and only the name
            // follows.
            w.U32(uint32_t(code->index) & 0x7FFFFFFFu);
            w.U64(EntryAddress(code));
            w.U64(EntryAddress(code));
        }
        w.String(script ? script->name : nullptr);
    }
    // FUNC: the built-ins; no script-variable names are sent, so variables go by name.
    w.U32(0x46554E43u);
    w.U32(uint32_t(Function_Count()));
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        w.String(entry ? entry->name : nullptr);
    }
    w.S32(0);
    // CCOD and TMLN: the rooms' creation code (room and placed instances, named by the debug
    // information's instance-name table) and the timelines' moments.
    DebugGameCode game;
    // Without the hook the structure stays empty, and both sections below are sent with a count of
    // zero.
    if (g_DebugLinkServices.gameCode) g_DebugLinkServices.gameCode(&game);
    w.U32(0x43434F44u);
    w.U32(uint32_t(game.rooms.size()));
    for (const DebugGameCode::Room& room : game.rooms) {
        w.String(room.name);
        if (room.creationCode) {
            w.U32(uint32_t(room.creationCode->index));
            w.U64(EntryAddress(room.creationCode));
        } else {
            // A room without creation code has no address after the mark, unlike a timeline's
            // moment, which is sent with address 0.
            w.U32(0xFFFFFFFFu);
        }
        w.U32(uint32_t(room.instances.size()));
        for (const DebugGameCode::Placed& p : room.instances) {
            // A placed instance is expected to be listed only when it has code: the pointer is
            // used here without a test.
            w.U32(uint32_t(p.code->index));
            w.U64(EntryAddress(p.code));
            w.String(InstanceName(p.ordinal));
            w.U32(uint32_t(p.id));
        }
    }
    w.U32(0x544D4C4Eu);
    w.U32(uint32_t(game.timelines.size()));
    for (const DebugGameCode::Timeline& t : game.timelines) {
        w.String(t.name);
        w.U32(uint32_t(t.moments.size()));
        for (const DebugGameCode::Moment& m : t.moments) {
            w.U32(uint32_t(m.time));
            w.U32(m.code ? uint32_t(m.code->index) : 0xFFFFFFFFu);
            w.U64(EntryAddress(m.code));
        }
    }
}

// Command 9: the whole list is read and checked before any breakpoint changes.
bool Breakpoints(PacketReader& r, const char** why) {
    LinkState& l = Link();
    const bool v2 = Version2();
    // The least an item takes: address 8, switch 4 and, in the newer format, the condition's size
    // 4.
    const uint32_t n = r.Count(v2 ? 16 : 12);
    struct Change {
        uint64_t address;
        bool set;
        std::vector<uint8_t> condition;
        bool bytecode = false;
    };
    std::vector<Change> changes;
    for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
        Change c;
        c.address = r.U64();
        c.set = r.U32() != 0;
        if (v2) {
            const uint32_t size = r.U32();
            const uint8_t* condition = r.Take(size);
            if (r.Failed()) {
                *why = "condition size beyond the packet";
                return false;
            }
            if (size > 0) {
                // A reader of its own over just the condition, so a malformed one cannot run on
                // into the next breakpoint.
                PacketReader check(condition, size);
                if (!ReadExpression(check)) {
                    *why = "malformed breakpoint condition";
                    return false;
                }
                // Copied, because a breakpoint is kept long after the packet is gone.
                c.condition.assign(condition, condition + size);
            }
        }
        if (r.Failed()) break;
        int32_t offset = 0;
        // Code entries are tried first; only an address that is none of them is looked up as an
        // instruction.
        c.bytecode = !CodeAt(c.address) && DebugBytecode_Find(c.address, &offset);
        // Only setting needs a valid address. Clearing one that no longer names any code is let
        // through and does nothing if it was not listed.
        if (c.set && !CodeAt(c.address) && !c.bytecode) {
            *why = "no code entry or instruction at breakpoint address";
            return false;
        }
        changes.push_back(std::move(c));
    }
    if (r.Failed()) {
        *why = "short breakpoint list";
        return false;
    }
    // Nothing from here on can be refused, so an error reply means that no breakpoint was changed.
    for (Change& c : changes) {
        auto it = std::find_if(l.breakpoints.begin(), l.breakpoints.end(),
                               [&](const Breakpoint& b) { return b.address == c.address; });
        if (!c.set) {
            if (it == l.breakpoints.end()) continue;
            // The trap is taken off before the record goes, as the record is what tells that there
            // is one.
            if (it->bytecode) DebugBytecode_ClearBreakpoint(c.address);
            l.breakpoints.erase(it);
        } else if (it == l.breakpoints.end() && l.breakpoints.size() < size_t(kBreakpointSlots)) {
            // The condition is copied into the trap first and moved into the record after; the
            // other way round the trap would get an empty condition and always hold.
            if (c.bytecode) DebugBytecode_SetBreakpoint(c.address, c.condition);
            l.breakpoints.push_back({c.address, std::move(c.condition), c.bytecode});
        }
    }
    l.breakpointsReceived = true;
    return true;
}

// Lets the game go without touching the step mode: each caller sets that itself, to -1 to run on
// or to 0 and above to step.
void Resume() {
    LinkState& l = Link();
    g_Profiler.SetDebugFlag(false);
    l.paused = false;
}

void Connected() {
    LinkState& l = Link();
    // The announcement has done its work once a debugger is in.
    DebuggerDestroyIPSocket();
    l.connected = true;
    g_CodeEntryWatch = &kWatch;
    g_BytecodeTrapHooks.breakpointReached = BytecodeBreakpoint;
    l.dropped = 0;
    Print("Debugger connected\n");
}

// Takes away all that could stop the game with nobody there to resume it. A hold in progress ends
// too, because clearing paused is what its loop looks for. The bytecode hook stays set, but
// BytecodeBreakpoint answers false while not connected.
void Disconnected() {
    LinkState& l = Link();
    ResetBreakpoints();
    g_VMStep.mode = -1;
    Resume();
    l.connected = false;
    g_CodeEntryWatch = nullptr;
    g_Profiler.SetEnabled(false);
    Print("Debugger disconnected\n");
}

// A stream that cannot be read as packets has no command to name, so 0 is given.
std::vector<uint8_t> BadStream(const char* why) { return Debug_ErrorReply(0, why); }

// Anyone on the machine may open the port, as often as it likes: the first few connections
// dropped are said with their reason, the rest only counted, the count said as it doubles.
constexpr uint64_t kDropsSaidEach = 4;

void Dropped(const char* why) {
    // The first four are printed with their reason. Of the rest only powers of two are, as n & (n
    // - 1) is 0 for those alone: 8, 16, 32 and so on, which keeps the log short under thousands of
    // attempts.
    const uint64_t n = ++Link().dropped;
    if (n <= kDropsSaidEach) Print("Debugger: connection dropped (%s)\n", why);
    else if ((n & (n - 1)) == 0)
        Print("Debugger: %llu connections dropped since the last login or the start of listening (past the first %llu, "
              "counted only)\n",
              static_cast<unsigned long long>(n), static_cast<unsigned long long>(kDropsSaidEach));
}

const DebugServer::Callbacks& ServerCallbacks() {
    // The last callback tells the server whether the service has time for another packet; what
    // remains waits for the next poll.
    static const DebugServer::Callbacks callbacks{Connected, Disconnected, ProcessDebugPacket, BadStream, Dropped,
                                                  [] { return DebugBytecode_ServiceTimeLeft() > 0; }};
    return callbacks;
}

// A key made for this listening only: 32 bytes from the system's random source, as hex text.
// Empty when the source gives nothing (the link then does not start).
std::string NewLoginKey() {
    uint8_t raw[32];
    size_t got = 0;
    // The system may hand over fewer bytes than asked or be interrupted by a signal, so the
    // request is repeated until all 32 are there.
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += size_t(n);
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string key;
    // High half first: 0xA7 becomes "a7", and the whole key 64 characters.
    for (const uint8_t b : raw) key += kDigits[b >> 4], key += kDigits[b & 15];
    std::memset(raw, 0, sizeof raw);
    return key;
}

// Removes the file once; the emptied path makes a second call do nothing.
void ForgetKeyFile() {
    LinkState& l = Link();
    if (!l.keyPath.empty()) ::unlink(l.keyPath.c_str());
    l.keyPath.clear();
}

}  // namespace debug_link_cpp

using namespace debug_link_cpp;

// The reply is command 0, then the command that failed, then the reason as text.
std::vector<uint8_t> Debug_ErrorReply(uint32_t command, const char* why) {
    PacketWriter w;
    Header(w, kCommandError);
    w.U32(command);
    w.String(why);
    return Finish(w);
}

// Answers one whole packet. An empty result means that nothing is sent back, as for pause, resume,
// step and breakpoints when they succeed.
std::vector<uint8_t> ProcessDebugPacket(const uint8_t* bytes, size_t size) {
    LinkState& l = Link();
    PacketReader r(bytes, size);
    const uint32_t magic = r.U32();
    const uint32_t word = r.U32();
    r.U32();
    const uint32_t command = r.U32();
    if (r.Failed() || magic != kDebugMagic || word != kDebugRequestWord)
        return Debug_ErrorReply(command, "not a debugger packet");
    // Clears the flag on every return below. Left set by one missed path, it would stop
    // breakpoints and polling from bytecode for good.
    struct Handling {
        bool& flag;
        explicit Handling(bool& f) : flag(f) { flag = true; }
        ~Handling() { flag = false; }
    } handling(l.handlingPacket);

    PacketWriter w;
    switch (command) {
        case 1: case 7: case 8: case 10: case 11: case 12: case 13: case 16: case 17: case 18: {
            Header(w, command);
            // What was written so far is thrown away with the writer, so a malformed request gets
            // an error and not half a reply.
            if (!ReadCommand(command, r, w)) return Debug_ErrorReply(command, "malformed request");
            return Finish(w);
        }
        case 19: {
            Header(w, command);
            const int32_t n = r.S32();
            // Each request in the batch needs at least its four-byte command, so a count of 3
            // needs 12 bytes left. This bounds the loop before it starts.
            if (r.Failed() || n < 0 || uint64_t(n) * 4 > r.Left()) return Debug_ErrorReply(command, "bad batch count");
            w.U32(uint32_t(n));
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t sub = r.U32();
                w.U32(sub);
                // One bad request replaces the whole reply by an error, but what the earlier ones
                // did, such as writing a cell, stays done.
                if (r.Failed() || !ReadCommand(sub, r, w)) return Debug_ErrorReply(command, "malformed batch");
            }
            return Finish(w);
        }
        case 2:
            Header(w, 2);
            GameData(w);
            return Finish(w);
        case 3:
            // Only marks the game as paused. The packet is still being handled here, so the
            // waiting itself is left to the caller of the service.
            g_Profiler.SetDebugFlag(true);
            l.paused = true;
            g_VMStep.mode = -1;
            return {};
        case 4:
            g_VMStep.mode = -1;
            Resume();
            return {};
        case 6: {
            // Modes 0, 1 and 2 are the ones EntryStarts tells apart.
            const uint32_t mode = r.U32();
            if (r.Failed() || mode > 2) return Debug_ErrorReply(command, "bad step mode");
            // From where the game is held in bytecode, else from the bytecode running now (a
            // long run serviced by its debug loop), if any.
            l.stepDepth = l.contexts.size();
            l.stepFromBytecode = l.heldExec != nullptr;
            g_VMStep = VM_StepPosition(l.heldExec ? l.heldExec : g_VMCurrent);
            Resume();
            // Set last, since assigning the step position replaced the whole structure, its mode
            // included. A mode of 0 or more is also what makes the hold loop return.
            g_VMStep.mode = int32_t(mode);
            return {};
        }
        case 9: {
            const char* why = "malformed request";
            if (!Breakpoints(r, &why)) return Debug_ErrorReply(command, why);
            return {};
        }
        case 14:
            // Breakpoints stay listed and are ignored until Debug_ReapplyBreakpoints; a held game
            // runs on at once.
            l.breakpointsSuspended = true;
            DebugBytecode_Suspend(true);
            if (l.paused) {
                g_VMStep.mode = -1;
                Resume();
            }
            return {};
        case 15:
            Header(w, 15);
            w.U32(uint32_t(l.pickedId));
            return Finish(w);
        case 20:
            Print("Got Debugger quit command\n");
            // The server is not closed from inside its own callback; Debug_Process does it after
            // the debugger has gone.
            l.quitRequested = true;
            return {};
        case 21: {
            // The debug-information file read at start-up, whole (a zero word when none was).
            const std::vector<uint8_t>& image = DebugInfo_Image();
            // Unlike other replies this has no command word: the image starts right after the
            // length, at byte 8.
            w.U32(kDebugMagic);
            w.U32(0);
            if (image.empty()) w.U32(0);
            else w.Bytes(image.data(), image.size());
            w.Patch(4, uint32_t(w.Size()));
            Print("Debug_SendQZDebug: packet size %d\n", int32_t(w.Size()));
            return std::move(w.bytes);
        }
        default:
            Print("ProcessDebugPacket called with unknown command %d\n", int32_t(command));
            return {};
    }
}

// Opens the link or leaves it off. The key is made first, the port opened next and the key file
// written last, because its name carries the port in use.
bool Debug_Start(uint16_t port) {
    LinkState& l = Link();
    std::string error;
    std::string key = NewLoginKey();
    if (key.empty()) {
        Print("Debugger: no random source for the login key (%s)\n", std::strerror(errno));
        return false;
    }
    l.dropped = 0;
    if (!l.server.Listen(port, key, &error)) {
        Print("Debugger: cannot listen on 127.0.0.1:%d (%s)\n", int32_t(port), error.c_str());
        return false;
    }
    // Anyone on the machine may connect to the port: the key, readable by this user alone, is
    // what lets the debugger in.
    const std::string folder = PlatformPaths_RuntimeDirectory();
    // The folder is expected to end in its separator, as none is added.
    const std::string path = folder.empty() ? std::string() : folder + "debugger-" + std::to_string(l.server.Port()) + ".key";
    const bool written = !path.empty() && File_WritePrivate(path, key.data(), key.size());
    key.assign(key.size(), '\0');
    // Without the file no debugger could learn the key, so the port is not left open.
    if (!written) {
        Print("Debugger: the login key cannot be written (%s); the debugger stays off\n",
              path.empty() ? "no runtime or save folder" : path.c_str());
        l.server.Close();
        return false;
    }
    l.keyPath = path;
    Print("Debugger listening on 127.0.0.1:%d (login key in %s)\n", int32_t(l.server.Port()), path.c_str());
    // While the link exists bytecode runs through the interpreter's debug loop.
    g_VMDebugLink = &kDebugLoop;
    return true;
}

uint16_t Debug_Port() { return Link().server.Port(); }

// Empty while no key file exists. The reference leads into the shared state and changes with it.
const std::string& Debug_KeyPath() { return Link().keyPath; }

size_t Debug_HeldBytes() { return Link().server.Held(); }

bool Debug_SetPingTarget(const char* address, uint16_t port) {
    LinkState& l = Link();
    // The old target ends even if the new one is then refused.
    DebuggerDestroyIPSocket();
    // Like the link itself, the announcement stays on this machine.
    const std::string name = address ? address : "";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    const bool loopback = name == "localhost" ? (to.sin_addr.s_addr = htonl(INADDR_LOOPBACK), true)
                                              : ::inet_pton(AF_INET, name.c_str(), &to.sin_addr) == 1 &&
                                                    (ntohl(to.sin_addr.s_addr) >> 24) == 127;
    if (!loopback || port == 0) {
        Print("Debugger: ping target %s:%d refused: only a port of a loopback address is pinged\n", name.c_str(),
              int32_t(port));
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Print("Debugger: no datagram socket for the ping (%s)\n", std::strerror(errno));
        return false;
    }
    l.pingSocket = fd;
    l.pingTo = to;
    l.pingAddress = name;
    l.pingPort = port;
    l.pinging = true;
    // Long enough ago that the next service pings without waiting for the interval.
    l.lastPing = 0;
    return true;
}

// May be called at any time, also with no socket open; -1 keeps a descriptor from being closed
// twice.
void DebuggerDestroyIPSocket() {
    LinkState& l = Link();
    if (l.pingSocket >= 0) {
        Print("DebuggerDestroyIPSocket %d\n", l.pingSocket);
        ::close(l.pingSocket);
        l.pingSocket = -1;
    }
    l.pinging = false;
}

// Shuts the link down and clears what it gathered, so that a later Debug_Start begins afresh.
void Debug_Stop() {
    LinkState& l = Link();
    DebuggerDestroyIPSocket();
    // Done while the link still counts as connected, so the watch comes off and a held game is let
    // go. The resets below repeat part of it for a link no debugger ever used.
    if (l.connected) Disconnected();
    l.server.Close();
    ForgetKeyFile();
    ResetBreakpoints();
    l.paused = false;
    l.quitRequested = false;
    g_VMStep.mode = -1;
    g_VMDebugLink = nullptr;
    l.contexts.clear();
    {
        // Other threads may still be writing to the console.
        std::lock_guard lock(ConsoleLock());
        l.console.clear();
    }
    l.messages.clear();
    l.fpsSamples.clear();
    l.lastError.clear();
    l.waitForDebugger = false;
    DebugBytecode_Release();
    l.breakpointsReceived = false;
}

bool Debug_IsRunning() { return Link().server.Listening(); }

// The regular service, which returns without holding the game. It does nothing unless the server
// listens.
void Debug_Process() {
    LinkState& l = Link();
    if (!l.server.Listening()) return;
    // Noted before the poll, so that ServiceFromBytecode counts its half second from here.
    l.lastService = Timing_Time();
    PollServer(g_EvaluationLimits.frameMicroseconds);
    // The wait is over at the first service that leaves the game unpaused; Debug_WaitForDebugger
    // watches this flag.
    if (l.waitForDebugger && !l.paused) l.waitForDebugger = false;
    if (l.pinging && Timing_Time() - l.lastPing > 500000) {
        l.lastPing = Timing_Time();
        Print("PingIP %s Port:%d\n", l.pingAddress.c_str(), int32_t(l.pingPort));
        if (l.pingSocket >= 0) {
            static const char kPing[] = "ZVX:Ping";
            // The closing zero is left out: eight bytes are sent.
            const ssize_t sent = ::sendto(l.pingSocket, kPing, sizeof kPing - 1, MSG_NOSIGNAL,
                                          reinterpret_cast<const sockaddr*>(&l.pingTo), sizeof l.pingTo);
            Print("---sent= %d\n", int32_t(sent));
        }
    }
    if (l.paused) {
        // Picking belongs to the held game and frame rates to the running one, so a pause does not
        // distort the figures.
        PickInstance();
    } else {
        const float fps = g_DebugLinkServices.fpsReal ? g_DebugLinkServices.fpsReal() : 0.0f;
        if (Version2()) {
            if (l.fpsSamples.size() < kFrameSamples) l.fpsSamples.push_back(fps);
        } else {
            l.fpsTotal += fps;
            ++l.fpsCount;
        }
    }
    // Waits for the disconnect, after which the port, the key file and the interpreter's debug
    // loop all go.
    if (!l.connected && l.quitRequested) {
        Print("Killing debug server\n");
        l.quitRequested = false;
        l.server.Close();
        ForgetKeyFile();
        g_VMDebugLink = nullptr;
    }
}

bool Debug_IsConnected() { return Link().connected; }
bool Debug_IsPaused() { return Link().paused; }

// Only changes the state; it neither blocks nor services the link.
void Debug_SetPaused(bool paused) {
    if (paused) {
        g_Profiler.SetDebugFlag(true);
        Link().paused = true;
    } else {
        Resume();
    }
}

// Blocks until the game may go on: 1 when the debugger asked for a step, 0 when it resumed, the
// server closed or the game is quitting.
int32_t Debug_WaitWhilePaused() {
    LinkState& l = Link();
    l.paused = true;
    for (;;) {
        PickInstance();
        l.lastService = Timing_Time();
        if (g_DebugLinkServices.pumpMessages) g_DebugLinkServices.pumpMessages();
        // No frame runs while the game is held: the debugger may take longer.
        PollServer(g_EvaluationLimits.serviceMicroseconds);
        // Asked before paused, because a step command clears that as well and would otherwise be
        // reported as a plain resume.
        if (g_VMStep.mode >= 0) return 1;
        if (!l.paused || !l.server.Listening()) return 0;
        if (g_DebugLinkServices.quitting && g_DebugLinkServices.quitting()) return 0;
        // Keeps the wait from using a whole processor while the debugger still gets a quick
        // answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Blocks at start-up until a debugger is in and has sent its breakpoints, so that code run early
// can already be stopped. False when the link is not listening, closes meanwhile or the game
// quits.
bool Debug_WaitForDebugger() {
    LinkState& l = Link();
    if (!l.server.Listening()) return false;
    Print("Waiting for debugger to connect...\n");
    l.waitForDebugger = true;
    for (;;) {
        Debug_Process();
        if (!l.waitForDebugger && l.breakpointsReceived && l.connected) break;
        if (!l.server.Listening()) return false;
        if (g_DebugLinkServices.quitting && g_DebugLinkServices.quitting()) return false;
        if (g_DebugLinkServices.pumpMessages) g_DebugLinkServices.pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The game begins paused: the debugger decides when it runs.
    Debug_SetPaused(true);
    return true;
}

bool Debug_ShowError(const char* text) {
    LinkState& l = Link();
    if (!l.connected) return false;
    // Stored before the hold, as the state reply asked for during it is what carries the text to
    // the debugger.
    l.lastError = text ? text : "";
    Hold();
    return true;
}

namespace debug_link_cpp {

// Keeps the link answering while the main thread waits on a dialog, until StopThread asks for the
// end.
int DebuggerThreadMain(Thread*) {
    DebuggerThread& worker = Worker();
    LinkState& l = Link();
    for (;;) {
        {
            MutexLock guard(worker.termMutex);
            if (worker.terminate) break;
        }
        // Set only around the poll; command 10 looks at it and answers without running script.
        l.onThread = true;
        l.lastService = Timing_Time();
        PollServer(g_EvaluationLimits.frameMicroseconds);
        l.onThread = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}

}  // namespace debug_link_cpp

void Debug_StartThread() {
    DebuggerThread& worker = Worker();
    // Counted before anything else, even when no thread is started, so that each stop has its
    // start. Only the first open dialog starts the thread.
    if (worker.users++ > 0 || !Link().server.Listening()) return;
    {
        MutexLock guard(worker.termMutex);
        // Reset before the start, otherwise the flag left by the last stop would end the new
        // thread at once.
        worker.terminate = false;
    }
    if (!Thread_Start(&worker.thread, DebuggerThreadMain, nullptr, "Debugger Thread", kThreadPriorityNormal))
        Print("Debugger: the debugger thread could not start (%d)\n", worker.thread.lastError);
}

void Debug_StopThread() {
    DebuggerThread& worker = Worker();
    // Only the last dialog to close stops the thread; a stop without a start is ignored.
    if (worker.users == 0 || --worker.users > 0) return;
    {
        MutexLock guard(worker.termMutex);
        worker.terminate = true;
    }
    // Outside the lock, because the thread needs that lock to see the flag. After it, the main
    // thread has the link to itself again.
    Thread_Wait(&worker.thread);
}

// Services the link from the other thread for as long as the object lives, so it should enclose
// the blocking call. Dialogs may be nested.
DebugModalDialog::DebugModalDialog() {
    Debug_AddMessage(1, "Show modal dialog");
    Debug_StartThread();
}

DebugModalDialog::~DebugModalDialog() { Debug_StopThread(); }

void Debug_AddMessage(uint16_t type, const char* text) {
    LinkState& l = Link();
    // Nothing is gathered without a debugger to read it.
    if (!l.connected) return;
    if (l.messages.size() >= kMessageLimit) {
        l.messagesOverflowed = true;
        return;
    }
    std::string line(text ? text : "");
    // At most 511 characters, 512 with the closing zero that Statistics sends.
    if (line.size() > 511) line.resize(511);
    l.messages.emplace_back(type, std::move(line));
}

void Debug_CaptureConsoleOutput(const char* text) {
    LinkState& l = Link();
    if (!text) return;
    // Called from whatever thread prints, so the length test and the append must be one step.
    std::lock_guard lock(ConsoleLock());
    const size_t n = std::strlen(text);
    if (l.console.size() + n > kConsoleLimit) return;
    l.console.append(text, n);
}

std::string Debug_CapturedConsoleText() {
    std::lock_guard lock(ConsoleLock());
    // A copy made under the lock; unlike the replies it leaves the text in place.
    return Link().console;
}

int32_t Debug_BreakpointCount() { return int32_t(Link().breakpoints.size()); }

int32_t Debug_PickedInstance() { return Link().pickedId; }

// Undoes command 14 for both kinds of breakpoint. They were never removed, so nothing has to be
// set again.
void Debug_ReapplyBreakpoints() {
    Link().breakpointsSuspended = false;
    DebugBytecode_Suspend(false);
}
