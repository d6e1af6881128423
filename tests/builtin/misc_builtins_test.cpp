// The misc family: its registered order under each game header, the routines handed in by
// higher layers, debug output, the overlay and debug_event switches, the collector, the game
// speed and the calling instance's alarms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/builtin/misc_registration.h"
#include "runner/datafile/data_file_header.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/variable_registry.h"
#include "tests/builtin/general_fixture.h"

namespace misc_builtins_test {

RValue Real(double d) {
    RValue v;
    v.InitReal(d);
    return v;
}

RValue Undefined() {
    RValue v;
    v.InitUndefined();
    return v;
}

// A header chunk of version 11 with the given major version, debugger byte and option flags.
void LoadHeader(int32_t majorVersion, bool quiet, uint64_t optionFlags) {
    std::vector<uint8_t> body(116, 0);
    body[0] = quiet ? 1 : 0;
    body[1] = 11;
    std::memcpy(&body[44], &majorVersion, 4);
    std::memcpy(&body[104], &optionFlags, 8);
    const int32_t window[2] = {640, 480};  // a header of version 8 or later gives the window's size
    std::memcpy(&body[60], window, sizeof window);
    ASSERT_TRUE(Header_PrePass(0x384E4547u, body.data(), uint32_t(body.size())));
}

std::string g_log;
std::vector<std::string> g_debugger;
int32_t g_alarms[12];
double g_fixedRate = 0.0;

class MiscBuiltins : public GeneralBuiltinsTest {
protected:
    void SetUp() override {
        GeneralBuiltinsTest::SetUp();
        Misc_RegisterFunctions();
        savedServices_ = g_MiscServices;
        savedOverlay_ = g_DebugOverlay;
        savedSwitches_ = g_DebugSwitches;
        g_log.clear();
        g_debugger.clear();
        g_fixedRate = 0.0;
        for (int32_t& a : g_alarms) a = -1;
        g_MiscServices.setGameSpeed = [](double fps) { g_fixedRate = fps; };
        g_MiscServices.fixedGameSpeed = [] { return g_fixedRate; };
        g_MiscServices.gameSpeed = [] { return g_fixedRate; };
        g_MiscServices.alarms = [](QZObjectBase* self) { return self ? g_alarms : nullptr; };
        g_MiscServices.debuggerMessage = [](int32_t type, const char* text) {
            g_debugger.push_back(std::to_string(type) + ":" + text);
        };
        Console_SetLogHook([](const char* text) { g_log += text; });
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        g_MiscServices = savedServices_;
        g_DebugOverlay = savedOverlay_;
        g_DebugSwitches = savedSwitches_;
        Misc_ClearProvidedRoutines();
        Header_Forget();
        GeneralBuiltinsTest::TearDown();
    }

    // A fresh table with the misc family first, registered under the header given, and the
    // general family after it.
    void RegisterUnder(int32_t majorVersion, bool quiet = false, uint64_t optionFlags = 0) {
        LoadHeader(majorVersion, quiet, optionFlags);
        Function_Clear();
        Misc_RegisterFunctions();
        General_RegisterFunctions();
    }

    int32_t IndexOf(const char* name) {
        int32_t index = -1;
        Function_Find(name, &index);
        return index;
    }

    int32_t MemberCount(const RValue& structValue) {
        RValue count = Call("struct_names_count", {structValue});
        return int32_t(count.real);
    }

    RValue Member(const RValue& structValue, const char* name) { return Call("struct_get", {structValue, Str(name)}); }

    MiscServices savedServices_;
    DebugOverlayState savedOverlay_;
    DebugSwitches savedSwitches_;
    // Any non-null object serves as the calling instance: the alarm service decides.
    QZObjectBase* const instance_ = reinterpret_cast<QZObjectBase*>(&g_alarms);
};

TEST_F(MiscBuiltins, RegisteredOrderDependsOnTheHeader) {
    struct Case {
        int32_t majorVersion;
        uint64_t optionFlags;
        bool storeOption;
        int32_t entries;
        int32_t externalDefine;  // -1: absent
        int32_t gifOpen;
        int32_t alarmSet;
        int32_t gcCollect;
        int32_t clipboardHasText;
    };
    const Case cases[] = {
        {2, 0, false, 112, 5, 20, 21, 52, 58},
        {1, 0, false, 102, 5, -1, 17, -1, 48},
        {2, 0x1000, false, 109, -1, 17, 18, 49, 55},
        {2, 0, true, 109, -1, 17, 18, 49, 55},
    };
    for (const Case& c : cases) {
        g_MiscServices.storePlatform = c.storeOption;
        RegisterUnder(c.majorVersion, false, c.optionFlags);
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(IndexOf("is_bool"), c.entries);
        EXPECT_EQ(IndexOf("event_inherited"), 0);
        EXPECT_EQ(IndexOf("external_define"), c.externalDefine);
        EXPECT_EQ(IndexOf("gif_open"), c.gifOpen);
        EXPECT_EQ(IndexOf("alarm_set"), c.alarmSet);
        EXPECT_EQ(IndexOf("variable_global_exists"), c.alarmSet + 2);
        EXPECT_EQ(IndexOf("static_set"), c.alarmSet + 30);
        EXPECT_EQ(IndexOf("gc_collect"), c.gcCollect);
        EXPECT_EQ(IndexOf("clipboard_has_text"), c.clipboardHasText);
        EXPECT_EQ(IndexOf("date_current_datetime"), c.clipboardHasText + 3);
        EXPECT_EQ(IndexOf("date_get_timezone"), c.clipboardHasText + 45);
        EXPECT_EQ(IndexOf("game_get_speed"), c.clipboardHasText + 47);
        EXPECT_EQ(IndexOf("extension_get_option_value"), c.entries - 1);
    }
    const struct {
        const char* name;
        int32_t count;
    } counts[] = {{"show_debug_message", -1}, {"debug_event", -1}, {"variable_clone", -1},
                  {"gc_get_target_frame_time", 1}, {"date_create_datetime", 6}, {"event_perform_object", 3},
                  {"struct_set_from_hash", 3}, {"extension_get_option_value", 2}};
    for (const auto& c : counts) EXPECT_EQ(Function_Entry(IndexOf(c.name))->argumentCount, c.count) << c.name;
}

TEST_F(MiscBuiltins, RoutinesOfHigherLayersAreHandedInByName) {
    Misc_ProvideRoutine("clipboard_get_text", [](RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        result.SetReal(42);
    });
    RegisterUnder(2);
    EXPECT_EQ(Number("clipboard_get_text", {}), 42);
    // Not handed in: still in its place, answering undefined.
    EXPECT_EQ(Call("clipboard_has_text", {}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("event_perform", {Real(1), Real(2)}).Kind(), uint32_t(VALUE_UNDEFINED));
}

TEST_F(MiscBuiltins, VariableBuiltinsAreCallableByName) {
    RValue s;
    s.InitUndefined();
    Struct_New(&s);
    Keep(s);
    Call("variable_struct_set", {s, Str("hp"), Real(7)});
    EXPECT_EQ(Number("struct_get", {s, Str("hp")}), 7);
    EXPECT_EQ(Number("variable_struct_names_count", {s}), 1);
}

TEST_F(MiscBuiltins, ShowDebugMessageFormatsAndSplitsLongTexts) {
    Call("show_debug_message", {Str("a {0} b {1}"), Real(1), Str("x")});
    EXPECT_EQ(g_log, "a 1 b x\n");
    g_log.clear();
    Call("show_debug_message", {Real(5), Real(6)});
    EXPECT_EQ(g_log, "5\n");
    g_log.clear();
    Call("show_debug_message_ext", {Str("{1}-{0}"), Call("array_create", {Real(2), Real(3)})});
    EXPECT_EQ(g_log, "3-3\n");

    Console_SetLogHook([](const char* text) { g_debugger.push_back(text); });
    g_debugger.clear();
    Call("show_debug_message", {Str(std::string(2500, 'z').c_str())});
    ASSERT_EQ(g_debugger.size(), 3u);
    EXPECT_EQ(g_debugger[0], std::string(1023, 'z'));
    EXPECT_EQ(g_debugger[1], std::string(1023, 'z'));
    EXPECT_EQ(g_debugger[2], std::string(454, 'z') + "\n");
}

TEST_F(MiscBuiltins, ShowDebugMessageExtChecksItsArguments) {
    EXPECT_EQ(Error("show_debug_message_ext", {Real(1), Call("array_create", {Real(1)})}),
              "string_build_ext :: argument 0 is not a string");
    EXPECT_EQ(Error("show_debug_message_ext", {Str("{0}"), Real(1)}), "string_build_ext :: argument 1 is not an array");
}

TEST_F(MiscBuiltins, DebuggerGetsLinesOnlyWhenTheHeaderAllowsIt) {
    struct Case {
        int32_t majorVersion;
        bool quiet;
        size_t lines;
    };
    for (const Case& c : {Case{2, false, 1}, Case{2, true, 0}, Case{1, false, 0}}) {
        RegisterUnder(c.majorVersion, c.quiet);
        g_debugger.clear();
        Call("show_debug_message", {Str(std::string(600, 'q').c_str())});
        ASSERT_EQ(g_debugger.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(g_debugger[0], "1:" + std::string(511, 'q'));
        }
    }
}

TEST_F(MiscBuiltins, OverlaySwitches) {
    g_DebugOverlay = DebugOverlayState{};
    Call("show_debug_overlay", {Real(1), Real(0), Real(10), Real(-1)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0x40000002u);
    EXPECT_EQ(g_DebugOverlay.minimisedMask, 0x40000000u);
    EXPECT_EQ(g_DebugOverlay.scale, 4.0f);
    EXPECT_EQ(g_DebugOverlay.alpha, 0.0f);
    EXPECT_EQ(Call("is_debug_overlay_open", {}).real, 1.0);

    Call("show_debug_overlay", {Real(0), Undefined(), Real(0.1)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0x2u);
    EXPECT_EQ(g_DebugOverlay.scale, 0.5f);
    EXPECT_EQ(Call("is_debug_overlay_open", {}).real, 0.0);

    Call("show_debug_log", {Real(1)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0x40000006u);
    Call("show_debug_log", {Real(0)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0x2u);
}

TEST_F(MiscBuiltins, DebugEventCommandWords) {
    struct Case {
        const char* text;
        bool DebugSwitches::*flag;
        bool expected;
    };
    const Case cases[] = {
        {"VMTraceOn", &DebugSwitches::vmTrace, true},
        {"VMTraceOff", &DebugSwitches::vmTrace, false},
        {"VMBadRefsIgnore", &DebugSwitches::badRefsIgnored, true},
        {"VMBadRefsCrash", &DebugSwitches::badRefsIgnored, false},
        {"OutputDebugOn!", &DebugSwitches::outputToSystemDebugger, true},
        {"OutputDebugOff", &DebugSwitches::outputToSystemDebugger, false},
        {"BreakOnError", &DebugSwitches::breakOnError, true},
    };
    for (const Case& c : cases) {
        const RValue r = Call("debug_event", {Str(c.text)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_OBJECT)) << c.text;
        EXPECT_EQ(g_DebugSwitches.*c.flag, c.expected) << c.text;
    }
    // The interpreter reads the bad-references switch as its own flag.
    Call("debug_event", {Str("VMBadRefsIgnore")});
    EXPECT_TRUE(g_VMBadRefsIgnore);
    Call("debug_event", {Str("VMBadRefsCrash")});
    EXPECT_FALSE(g_VMBadRefsIgnore);

    const bool threaded = GC_ThreadedSweep();
    Call("debug_event", {Str("MultithreadGCOff")});
    EXPECT_FALSE(GC_ThreadedSweep());
    Call("debug_event", {Str("MultithreadGCOn")});
    EXPECT_TRUE(GC_ThreadedSweep());
    GC_SetThreadedSweep(threaded);

    EXPECT_EQ(MemberCount(Call("debug_event", {Str("no such word")})), 0);
    const RValue used = Member(Call("debug_event", {Str("GetUsedMem")}), "usedMem");
    EXPECT_EQ(used.Kind(), uint32_t(VALUE_INT64));
    EXPECT_GT(used.i64, 0);

    // Six characters already name the memory dump; silent keeps the console quiet.
    g_log.clear();
    const RValue dump = Call("debug_event", {Str("DumpMe"), Real(1)});
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(Member(dump, "totalUsed").Kind(), uint32_t(VALUE_INT64));
}

TEST_F(MiscBuiltins, ResourceCountsAndInstanceDump) {
    tagIConsole* savedVerbose = VerboseLog;
    VerboseLog = &DebugConsole;  // the log console speaks, so its lines can be read
    g_MiscServices.resourceCounts = [](ResourceCounts* c) {
        c->lists = {3, 7, 16};
        c->buffers = {1, 0, 10};
        c->surfaces = 2;
        c->timelines = 4;
        c->instances = 5;
    };
    g_log.clear();
    const RValue counts = Call("debug_event", {Str("ResourceCounts")});
    struct Case {
        const char* member;
        double value;
    };
    const Case cases[] = {{"listCount", 3},       {"listMaxIndex", 7},  {"listArrayAllocatedSize", 16},
                          {"mapCount", 0},        {"mapMaxIndex", -1},  {"bufferArrayAllocatedSize", 10},
                          {"surfaceCount", 2},    {"timelineCount", 4}, {"partEmitterCount", 0},
                          {"instanceCount", 5}};
    for (const Case& c : cases) EXPECT_EQ(Member(counts, c.member).real, c.value) << c.member;
    EXPECT_NE(g_log.find("Resource Counts\nDS Lists: 3\nDS Maps: 0\n"), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("Timelines: 4\nInstances: 5\n"), std::string::npos) << g_log;

    // Silent fills the struct and prints nothing; without a running room there is no instance count.
    g_MiscServices.resourceCounts = [](ResourceCounts* c) { c->maps = {2, 1, 8}; };
    g_log.clear();
    const RValue quiet = Call("debug_event", {Str("ResourceCounts"), Real(1)});
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(Member(quiet, "mapCount").real, 2);
    EXPECT_EQ(Member(quiet, "instanceCount").Kind(), uint32_t(VALUE_UNDEFINED));

    g_MiscServices.forEachInstance = [](void (*visit)(void*, const char*), void* user) {
        visit(user, "oPlayer");
        visit(user, nullptr);
        visit(user, "oWall");
    };
    g_log.clear();
    Call("debug_event", {Str("DumpInstances and more")});
    EXPECT_EQ(g_log, "Instance 0 of type oPlayer\nInstance 1 of unknown type \nInstance 2 of type oWall\n");
    VerboseLog = savedVerbose;
}

TEST_F(MiscBuiltins, CollectorSwitches) {
    RegisterUnder(2);
    const int64_t savedTarget = GC_GetTargetFrameTime();
    const bool savedEnabled = GC_IsEnabled();
    Call("gc_target_frame_time", {Real(-5)});
    const RValue target = Call("gc_get_target_frame_time", {});
    EXPECT_EQ(target.Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(target.i64, 0);
    Call("gc_target_frame_time", {Real(250)});
    EXPECT_EQ(Call("gc_get_target_frame_time", {}).i64, 250);
    Call("gc_enable", {Real(0)});
    EXPECT_EQ(Number("gc_is_enabled", {}), 0);
    Call("gc_enable", {Real(1)});
    EXPECT_EQ(Number("gc_is_enabled", {}), 1);
    const RValue stats = Call("gc_get_stats", {});
    EXPECT_EQ(Member(stats, "num_generations").real, 5);
    EXPECT_EQ(Number("array_length", {Member(stats, "num_objects_in_generation")}), 5);
    GC_SetTargetFrameTime(savedTarget);
    GC_Enable(savedEnabled);
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds) {
    EXPECT_EQ(Number("game_get_speed", {Real(0)}), 0);  // a measured clock
    Call("game_set_speed", {Real(60), Real(0)});
    EXPECT_EQ(Number("game_get_speed", {Real(0)}), 60);
    EXPECT_NEAR(Number("game_get_speed", {Real(1)}), 16666.67, 0.01);
    EXPECT_EQ(Error("game_set_speed", {Real(-1), Real(0)}), "game_set_speed() - game time can't run backwards");
    EXPECT_EQ(g_fixedRate, 60);
    Call("game_set_speed", {Real(20000), Real(1)});
    EXPECT_EQ(g_fixedRate, 50);
    Call("game_set_speed", {Real(30), Real(7)});  // an unknown type changes nothing
    EXPECT_EQ(g_fixedRate, 50);
    Call("game_set_speed", {Real(0), Real(1)});
    EXPECT_EQ(Number("game_get_speed", {Real(1)}), 0);
}

TEST_F(MiscBuiltins, AlarmsOfTheCallingInstance) {
    auto call = [&](const char* name, std::vector<RValue> args) { return Call(name, std::move(args), instance_).real; };
    call("alarm_set", {Real(3), Real(10)});
    call("alarm_set", {Real(12), Real(99)});
    call("alarm_set", {Real(-1), Real(99)});
    EXPECT_EQ(call("alarm_get", {Real(3)}), 10);
    EXPECT_EQ(call("alarm_get", {Real(0)}), -1);
    EXPECT_EQ(call("alarm_get", {Real(12)}), -1);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(g_alarms[i], i == 3 ? 10 : -1);
    EXPECT_EQ(Number("alarm_get", {Real(3)}), -1);  // no calling instance
}

}  // namespace misc_builtins_test
