/*
 * Implements the script functions for debug output, the debug overlay, debug_event commands,
 * garbage collector control, game speed and alarms. Much of the work is passed on through the
 * function pointers in g_MiscServices, and each one is tested before use, so an absent service
 * turns its feature off or gives a default answer. Debug text is built by ValueText and
 * Placeholders, printed by Debug_PrintText and then offered to the debugger. The overlay and
 * switch built-ins only change the global state defined here and draw nothing themselves.
 */
#include "runner/builtin/misc_builtins.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/builtin/string_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

// Written by F_ShowDebugOverlay and F_ShowDebugLog. The two share the kShown bit, so either can
// open or close the overlay.
DebugOverlayState g_DebugOverlay;
// Set one switch at a time by the On, Off and similar words of F_DebugEvent.
DebugSwitches g_DebugSwitches;
MiscServices g_MiscServices;

namespace misc_builtins {

constexpr int32_t kAlarmCount = 12;
constexpr int32_t kDebuggerMessageMax = 511;

// Tested anew for each message: a debugger hook must be set, the data file's major version must be
// 2 or more, and its header must not be marked quiet.
bool DebuggerForwarding() {
    const GameHeader& header = DataFile_Header();
    return g_MiscServices.debuggerMessage && header.majorVersion > 1 && !header.quiet;
}

void ForwardToDebugger(const char* text) { Debugger_QueueMessage(1, text); }

// A value's text: a string's own, anything else its text form.
std::string ValueText(const RValue& value) {
    // Takes the stored length instead of looking for a terminator. A string value without text
    // falls through to the general conversion.
    if (value.Kind() == VALUE_STRING && value.str && value.str->text)
        return std::string(value.str->text, size_t(value.str->Length()));
    // The conversion returns a buffer that belongs to the caller, so it is copied and then given
    // back with Mem_Free. Null becomes an empty string.
    char* text = RValue_ToNewString(value);
    std::string out = text ? text : "";
    Mem_Free(text);
    return out;
}

// The format with its "{n}" placeholders replaced by the texts of values.
std::string Placeholders(const char* format, const std::vector<std::string>& texts) {
    // These pointers lead into the strings of texts, which must therefore stay unchanged until the
    // formatting call returns.
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    return String_FormatPlaceholders(format, pointers.data(), int32_t(pointers.size()));
}

void SetMember(QZObjectBase* target, const char* name, const RValue& value) {
    // ARRAY_NO_INDEX addresses the variable itself rather than an element of an array in it.
    Object_SetVariable(target, Variable_GetIdForName(name), ARRAY_NO_INDEX, &value);
}

void SetRealMember(QZObjectBase* target, const char* name, double value) {
    RValue v;
    v.InitReal(value);
    SetMember(target, name, v);
}

// Keeps byte counts and the like as 64-bit integers; a real is exact only up to 2^53.
void SetInt64Member(QZObjectBase* target, const char* name, int64_t value) {
    RValue v;
    v.InitInt64(value);
    SetMember(target, name, v);
}

// The process's private (anonymous resident) bytes, or -1.
int64_t PrivateBytes() {
    // The process status is read as text from /proc. The "e" in the mode closes the file in any
    // program started by exec.
    std::FILE* f = std::fopen("/proc/self/status", "re");
    if (!f) return -1;
    char line[256];
    int64_t bytes = -1;
    while (std::fgets(line, sizeof line, f)) {
        long long kb = 0;
        // Lines with another label convert nothing and are passed over. "RssAnon: 2048 kB" gives
        // 2048 * 1024 = 2097152 bytes. If no line matches, bytes stays -1.
        if (std::sscanf(line, "RssAnon: %lld kB", &kb) == 1) {
            bytes = int64_t(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}

struct CommandWord {
    const char* word;
    size_t prefix;  // how many of its first characters a text must begin with
};

// The order must follow kCommands entry by entry, because MatchCommand casts a table position to
// this type. kNoCommand comes last, one past the table.
enum Command {
    kDumpMemory, kCrashNow, kGgCallback, kGlDebug, kVmTraceOn, kVmTraceOff, kBadRefsIgnore, kBadRefsCrash,
    kMultithreadGcOn, kMultithreadGcOff, kOutputDebugOn, kOutputDebugOff, kBreakOnError, kResourceCounts,
    kDumpInstances, kGetUsedMem, kNoCommand
};

// Matched in this order: the first whose prefix the text begins with wins.
const CommandWord kCommands[] = {
    {"DumpMemory", 6},       {"CrashNow", 8},         {"gg_callback", 11},     {"glDebug", 7},
    {"VMTraceOn", 9},        {"VMTraceOff", 10},      {"VMBadRefsIgnore", 15}, {"VMBadRefsCrash", 14},
    {"MultithreadGCOn", 15}, {"MultithreadGCOff", 15}, {"OutputDebugOn", 13},  {"OutputDebugOff", 14},
    {"BreakOnError", 12},    {"ResourceCounts", 14},  {"DumpInstances", 10},   {"GetUsedMem", 10},
};

// Compares only the stated prefix, with case, and ignores whatever follows: "DumpMe" is enough for
// DumpMemory, while "dumpmemory" matches nothing. A new word needs a prefix long enough to keep it
// apart from earlier entries.
Command MatchCommand(const char* text) {
    for (int32_t i = 0; i < int32_t(std::size(kCommands)); ++i)
        if (std::strncmp(text, kCommands[i].word, kCommands[i].prefix) == 0) return Command(i);
    return kNoCommand;
}

// debug_event("ResourceCounts"): the members in their order and, unless silent, the lines.
void ReportResources(QZObjectBase* made, bool silent) {
    ResourceCounts c;
    // Without the service, c keeps its initial values and the report is made from those.
    if (g_MiscServices.resourceCounts) g_MiscServices.resourceCounts(&c);
    // Writes three members per table: the prefix "list" gives listCount, listMaxIndex and
    // listArrayAllocatedSize.
    auto table = [&](const char* prefix, const ResourceTableCount& t) {
        const std::string p = prefix;
        SetRealMember(made, (p + "Count").c_str(), t.count);
        SetRealMember(made, (p + "MaxIndex").c_str(), t.maxIndex);
        SetRealMember(made, (p + "ArrayAllocatedSize").c_str(), t.allocated);
    };
    table("list", c.lists);
    table("map", c.maps);
    table("queue", c.queues);
    table("grid", c.grids);
    table("priority", c.priorities);
    table("stack", c.stacks);
    table("mpGrid", c.mpGrids);
    table("buffer", c.buffers);
    SetRealMember(made, "surfaceCount", c.surfaces);
    table("audioEmitter", c.audioEmitters);
    table("partSystem", c.particleSystems);
    SetRealMember(made, "partEmitterCount", c.particleEmitters);
    table("partType", c.particleTypes);
    SetRealMember(made, "timeSourceCount", c.timeSources);
    SetRealMember(made, "spriteCount", c.sprites);
    SetRealMember(made, "pathCount", c.paths);
    SetRealMember(made, "fontCount", c.fonts);
    SetRealMember(made, "roomCount", c.rooms);
    SetRealMember(made, "timelineCount", c.timelines);
    if (!silent) {
        VerboseLog->Output("Resource Counts\n");
        // Each text is used as a format with the one int beside it, so an entry must contain
        // exactly one %d.
        const std::pair<const char*, int32_t> lines[] = {
            {"DS Lists: %d\n", c.lists.count},
            {"DS Maps: %d\n", c.maps.count},
            {"DS Queues: %d\n", c.queues.count},
            {"DS Grids: %d\n", c.grids.count},
            {"DS Priority: %d\n", c.priorities.count},
            {"DS Stacks: %d\n", c.stacks.count},
            {"MP Grids: %d\n", c.mpGrids.count},
            {"Buffers: %d\n", c.buffers.count},
            {"Surfaces: %d\n", c.surfaces},
            {"Audio Emitters: %d\n", c.audioEmitters.count},
            {"Particle Systems: %d\n", c.particleSystems.count},
            {"Particle Emitters: %d\n", c.particleEmitters},
            {"Particle Types: %d\n", c.particleTypes.count},
            {"Time Sources: %d\n", c.timeSources},
            {"Sprites: %d\n", c.sprites},
            {"Paths: %d\n", c.paths},
            {"Fonts: %d\n", c.fonts},
            {"Rooms: %d\n", c.rooms},
            {"Timelines: %d\n", c.timelines},
        };
        for (const auto& [format, value] : lines) VerboseLog->Output(format, value);
    }
    // A negative instance count means there is none to report, and both the member and the line
    // are left out.
    if (c.instances >= 0) {
        SetRealMember(made, "instanceCount", c.instances);
        if (!silent) VerboseLog->Output("Instances: %d\n", c.instances);
    }
}

void DumpInstances() {
    if (!g_MiscServices.forEachInstance) return;
    int32_t i = 0;
    // The callback captures nothing, so it can be passed as a plain function pointer; the running
    // number reaches it through user. Instances without a name are counted too, which keeps the
    // numbers consecutive from 0.
    g_MiscServices.forEachInstance(
        [](void* user, const char* name) {
            int32_t& n = *static_cast<int32_t*>(user);
            if (name) VerboseLog->Output("Instance %d of type %s\n", n, name);
            else VerboseLog->Output("Instance %d of unknown type \n", n);
            ++n;
        },
        &i);
}

}  // namespace misc_builtins

void Debugger_QueueMessage(int32_t type, const char* text) {
    if (!misc_builtins::DebuggerForwarding() || !text) return;
    // Long text is cut, not split: of 600 characters the first 511 are sent. The copy supplies the
    // terminator that the cut text needs.
    std::string line(text, std::min(std::strlen(text), size_t(misc_builtins::kDebuggerMessageMax)));
    g_MiscServices.debuggerMessage(type, line.c_str());
}


// Prints a line to the console in pieces the output call can take. The text must end in a zero at
// length, because the last piece is printed up to its terminator.
void Debug_PrintText(const char* text, int32_t length) {
    constexpr int32_t kPiece = 1023;
    if (length <= 1024) {
        DebugConsole.Output("%s\n", text);
    } else {
        // Counts the full pieces before the last one. Length 2500 gives 2499 / 1023 = 2 pieces and
        // a tail of 454 characters. The -1 keeps the tail from being empty: 2046 gives one piece
        // and a tail of 1023.
        const int32_t pieces = (length - 1) / kPiece;
        for (int32_t i = 0; i < pieces; ++i) DebugConsole.Output("%.*s", kPiece, text + i * kPiece);
        DebugConsole.Output("%s\n", text + pieces * kPiece);
    }
    // The debugger gets the whole text in one message, so Debugger_QueueMessage's own limit
    // applies, not the pieces above.
    misc_builtins::ForwardToDebugger(text);
}

BUILTIN(F_ShowDebugMessage) {
    result.SetUndefined();
    if (argc < 1) return;
    std::string text;
    // Only a string followed by more arguments is treated as a format. A single string is printed
    // with its braces as they are, and after a first value of another kind the further arguments
    // are ignored.
    if (args[0].Kind() == VALUE_STRING && argc > 1) {
        std::vector<std::string> texts;
        for (int32_t i = 1; i < argc; ++i) texts.push_back(misc_builtins::ValueText(args[i]));
        text = misc_builtins::Placeholders(misc_builtins::ValueText(args[0]).c_str(), texts);
    } else {
        text = misc_builtins::ValueText(args[0]);
    }
    Debug_PrintText(text.c_str(), int32_t(text.size()));
}

// Like F_ShowDebugMessage, but the placeholder values come from an array, and the format is
// processed even when that array is empty.
BUILTIN(F_ShowDebugMessageExt) {
    result.SetUndefined();
    if (argc < 1 || args[0].Kind() != VALUE_STRING) {
        Script_RuntimeError("string_build_ext :: argument 0 is not a string");
        return;
    }
    if (argc < 2 || args[1].Kind() != VALUE_ARRAY) {
        Script_RuntimeError("string_build_ext :: argument 1 is not an array");
        return;
    }
    std::vector<std::string> texts;
    const RefArray* array = args[1].arr;
    for (int32_t i = 0; array && i < array->length; ++i) texts.push_back(misc_builtins::ValueText(array->elements[i]));
    const std::string text = misc_builtins::Placeholders(misc_builtins::ValueText(args[0]).c_str(), texts);
    Debug_PrintText(text.c_str(), int32_t(text.size()));
}

BUILTIN(F_ShowDebugOverlay) {
    ArgView a(argc, args);
    result.SetUndefined();
    constexpr uint32_t kOpen = DebugOverlayState::kShown | DebugOverlayState::kFpsWindow;
    // Opening also minimises both bits. Closing clears only kShown, so the other windows' bits are
    // still there when the overlay is shown again.
    if (a.Bool(0)) {
        g_DebugOverlay.openMask |= kOpen;
        g_DebugOverlay.minimisedMask |= kOpen;
    } else {
        g_DebugOverlay.openMask &= ~DebugOverlayState::kShown;
    }
    // Must follow the block above, which sets the minimised bit when opening:
    // show_debug_overlay(true, false) then ends with the fps window open at full size. Leaving the
    // argument out keeps what was set there.
    if (!a.IsUndefined(1)) {
        if (a.Bool(1)) g_DebugOverlay.minimisedMask |= DebugOverlayState::kFpsWindow;
        else g_DebugOverlay.minimisedMask &= ~DebugOverlayState::kFpsWindow;
    }
    // Scale and alpha change only when given, and are clamped: a scale of 10 becomes 4, an alpha
    // of -1 becomes 0.
    if (!a.IsUndefined(2)) g_DebugOverlay.scale = std::clamp(float(a.Real(2)), 0.5f, 4.0f);
    if (!a.IsUndefined(3)) g_DebugOverlay.alpha = std::clamp(float(a.Real(3)), 0.0f, 1.0f);
}

BUILTIN(F_IsDebugOverlayOpen) {
    result.SetBool((g_DebugOverlay.openMask & DebugOverlayState::kShown) != 0);
}

BUILTIN(F_ShowDebugLog) {
    ArgView a(argc, args);
    result.SetUndefined();
    constexpr uint32_t kBits = DebugOverlayState::kShown | DebugOverlayState::kLogWindow;
    // Closing the log clears kShown as well, so the overlay as a whole counts as closed
    // afterwards.
    if (a.Bool(0)) g_DebugOverlay.openMask |= kBits;
    else g_DebugOverlay.openMask &= ~kBits;
}

// Logs the text, runs the command it begins with, then forwards it to the debugger. The result is
// a new struct even for text that is no command; the reporting commands fill it with members.
BUILTIN(F_DebugEvent) {
    ArgView a(argc, args);
    // The second argument is looked at only when there are exactly two.
    const bool silent = argc == 2 && a.Bool(1);
    const std::string text = misc_builtins::ValueText(a[0]);
    if (g_MiscServices.eventLog) g_MiscServices.eventLog("EVNT", text.c_str());
    Struct_New(&result);
    QZObjectBase* made = result.obj;
    switch (misc_builtins::MatchCommand(text.c_str())) {
        case misc_builtins::kDumpMemory:
            // The callback receives the new struct as user and adds one member for each figure
            // reported.
            MemoryManager::ReportStats(
                [](void* user, const char* name, int64_t value) {
                    misc_builtins::SetInt64Member(static_cast<QZObjectBase*>(user), name, value);
                },
                made, silent);
            break;
        case misc_builtins::kCrashNow:
            if (g_MiscServices.crashNow) g_MiscServices.crashNow();
            // Ends the process if the service is absent or returns, so nothing after the switch
            // runs for this word.
            std::abort();
        case misc_builtins::kVmTraceOn: g_DebugSwitches.vmTrace = true; break;
        case misc_builtins::kVmTraceOff: g_DebugSwitches.vmTrace = false; break;
        // Two flags hold the same setting, the switch here and the interpreter's own; they are
        // changed together so that they agree.
        case misc_builtins::kBadRefsIgnore: g_DebugSwitches.badRefsIgnored = g_VMBadRefsIgnore = true; break;
        case misc_builtins::kBadRefsCrash: g_DebugSwitches.badRefsIgnored = g_VMBadRefsIgnore = false; break;
        case misc_builtins::kMultithreadGcOn: GC_SetThreadedSweep(true); break;
        case misc_builtins::kMultithreadGcOff: GC_SetThreadedSweep(false); break;
        case misc_builtins::kOutputDebugOn: g_DebugSwitches.outputToSystemDebugger = true; break;
        case misc_builtins::kOutputDebugOff: g_DebugSwitches.outputToSystemDebugger = false; break;
        case misc_builtins::kBreakOnError: g_DebugSwitches.breakOnError = true; break;
        case misc_builtins::kResourceCounts: misc_builtins::ReportResources(made, silent); break;
        case misc_builtins::kDumpInstances: misc_builtins::DumpInstances(); break;
        case misc_builtins::kGetUsedMem: misc_builtins::SetInt64Member(made, "usedMem", misc_builtins::PrivateBytes()); break;
        default: break;  // the other words ask nothing of this layer
    }
    misc_builtins::ForwardToDebugger(text.c_str());
}

BUILTIN(F_GcCollect) {
    result.SetUndefined();
    GC_RequestCollect();
}

BUILTIN(F_GcEnable) {
    result.SetUndefined();
    GC_Enable(ArgView(argc, args).Bool(0));
}

BUILTIN(F_GcIsEnabled) {
    result.SetReal(GC_IsEnabled() ? 1.0 : 0.0);
}

BUILTIN(F_GcGetStats) {
    // Copied before the result struct is made, so the objects allocated below cannot change the
    // figures.
    const GCStats stats = GC_GetStats();
    Struct_New(&result);
    QZObjectBase* made = result.obj;
    misc_builtins::SetRealMember(made, "objects_touched", stats.objectsTouched);
    misc_builtins::SetRealMember(made, "objects_collected", stats.objectsCollected);
    misc_builtins::SetRealMember(made, "traversal_time", double(stats.traversalTime));
    misc_builtins::SetRealMember(made, "collection_time", double(stats.collectionTime));
    misc_builtins::SetRealMember(made, "gc_frame", stats.gcFrame);
    misc_builtins::SetRealMember(made, "generation_collected", stats.generationCollected);
    misc_builtins::SetRealMember(made, "num_generations", stats.numGenerations);
    RValue counts;
    RValue_InitArray(&counts, RefArray_New());
    // The array has five entries whatever num_generations says, so scripts should read only as
    // many as that member gives.
    for (int32_t i = 0; i < 5; ++i) {
        RValue n;
        n.InitReal(stats.numObjectsInGeneration[i]);
        RefArray_SetElement(&counts, &n, nullptr, i);
    }
    misc_builtins::SetMember(made, "num_objects_in_generation", counts);
    // Gives up the local hold on the array once the struct's member has been set.
    counts.Free();
}

BUILTIN(F_GcTargetFrameTime) {
    result.SetUndefined();
    // Negative times are raised to 0 before they reach the collector.
    GC_SetTargetFrameTime(std::max<int64_t>(0, ArgView(argc, args).Int64(0)));
}

BUILTIN(F_GcGetTargetFrameTime) {
    result.SetInt64(GC_GetTargetFrameTime());
}

// The service takes frames per second. Type 0 passes the value as it is; type 1 reads it as
// microseconds per frame, so 20000 becomes 1000000 / 20000 = 50. Another type changes nothing,
// except that a speed of 0 is applied whatever the type.
BUILTIN(F_GameSetSpeed) {
    ArgView a(argc, args);
    result.SetUndefined();
    const double value = a.Real(0);
    const int32_t type = a.Int32(1);
    if (value < 0.0) {
        Script_RuntimeError("game_set_speed() - game time can't run backwards");
        return;
    }
    if (!g_MiscServices.setGameSpeed) return;
    // Zero is handled before the type is looked at, which keeps it out of the division for type 1.
    if (value == 0.0) g_MiscServices.setGameSpeed(0.0);
    else if (type == 0) g_MiscServices.setGameSpeed(value);
    else if (type == 1) g_MiscServices.setGameSpeed(1000000.0 / value);
}

BUILTIN(F_GameGetSpeed) {
    ArgView a(argc, args);
    const int32_t type = a.Int32(0);
    result.SetReal(0.0);
    // Without a positive fixed speed the answer stays 0, even if the gameSpeed service is there.
    if (!g_MiscServices.fixedGameSpeed || g_MiscServices.fixedGameSpeed() <= 0.0) return;
    const double fps = g_MiscServices.gameSpeed ? g_MiscServices.gameSpeed() : g_MiscServices.fixedGameSpeed();
    // Any type but 0 gives microseconds per frame: 50 frames per second are reported as 20000.
    result.SetReal(type == 0 ? fps : 1000000.0 / fps);
}

BUILTIN(F_AlarmGet) {
    ArgView a(argc, args);
    const int32_t index = a.Int32(0);
    int32_t* alarms = g_MiscServices.alarms ? g_MiscServices.alarms(self) : nullptr;
    // Valid alarms are 0 to 11. Another index, or a self without alarms, gives -1.
    result.SetReal(alarms && index >= 0 && index < misc_builtins::kAlarmCount ? alarms[index] : -1.0);
}

BUILTIN(F_AlarmSet) {
    ArgView a(argc, args);
    result.SetUndefined();
    const int32_t index = a.Int32(0);
    const int32_t value = a.Int32(1);
    int32_t* alarms = g_MiscServices.alarms ? g_MiscServices.alarms(self) : nullptr;
    // Writes straight into the alarm storage of self. An index outside 0 to 11 is ignored without
    // an error.
    if (alarms && index >= 0 && index < misc_builtins::kAlarmCount) alarms[index] = value;
}
