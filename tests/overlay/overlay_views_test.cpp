// Debug views: references made by ref_create in each of their forms, read and written; the dbg_
// built-ins' placement, defaults and errors; a section's values copied and pasted as JSON; and a
// view drawn on the OpenGL device with its controls worked by the mouse of the input state.
#include "runner/overlay/debug_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/input/input_state.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/debug_ref.h"
#include "runner/overlay/debug_view_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/structs.h"
#include "runner/sprite/pending_calls.h"
#include "tests/support/builtin_call.h"
#include "tests/support/gl_golden.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/user_locale.h"

namespace debug_view_test {

// Drives the debug-view built-ins as a script would, calling them by name, and then checks the
// references, views and sections they leave behind. The usual path is a struct holding game
// values, ref_create naming one of its variables, a dbg_ call putting a control on that reference,
// and a read of the struct to see what a write did. A second fixture reuses the first on the
// OpenGL device, so clicks travel from the global input state through a drawn frame to the same
// game values. References, views, pending calls and the overlay's mask are process-wide, so they
// are cleared before and after each test.
struct Row {
    const char* name;
    BuiltinRoutine routine;
};
// Names the tests pass to call.Call and call.Error. SetUp registers those the function registry
// lacks, so a test that calls another built-in by name needs a row here unless it is registered
// elsewhere.
const Row kRows[] = {
    {"ref_create", F_RefCreate},       {"dbg_view", F_DbgView},           {"dbg_section", F_DbgSection},
    {"dbg_slider", F_DbgSlider},       {"dbg_drop_down", F_DbgDropDown},  {"dbg_watch", F_DbgWatch},
    {"dbg_same_line", F_DbgSameLine},  {"dbg_button", F_DbgButton},       {"dbg_text_input", F_DbgTextInput},
    {"dbg_checkbox", F_DbgCheckbox},   {"dbg_colour", F_DbgColour},       {"dbg_text", F_DbgText},
    {"dbg_sprite", F_DbgSprite},       {"dbg_view_delete", F_DbgViewDelete}, {"dbg_section_delete", F_DbgSectionDelete},
    {"dbg_slider_int", F_DbgSliderInt}, {"dbg_add_font_glyphs", F_DbgAddFontGlyphs},
};

// Counts runs of Go, which lets a test tell a button press that only queued its call from one that
// ran it. SetUp sets it back to zero.
int g_GoCalls = 0;
// The function behind the tests' buttons: it leaves the result as it was given, so the counter is
// its only effect.
RValue& Go(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    ++g_GoCalls;
    return result;
}

// Owns the runtime and the values a test keeps. The clock is declared before the runtime because
// the runtime is handed its address and must not outlive it.
class DebugViewWorld : public ::testing::Test {
protected:
    // The harness comes first, since the global object is taken from it.
    void SetUp() override {
        runtime = std::make_unique<test_support::RuntimeHarness>(&clock);
        g_GlobalObject = runtime->global;  // the buttons' hidden globals go here
        int32_t index;
        // The lookup guards against adding a name twice, as this runs before every test and the
        // registry may already hold the built-in.
        for (const Row& r : kRows)
            if (!Function_Find(r.name, &index)) Function_Add(r.name, r.routine, -1, true);
        DebugView_Reset();
        DebugRef_Reset();
        PendingCall_Clear();
        g_DebugOverlay.openMask = 0;
        // A fixed window size and frame step keep the overlay's layout and timing the same on any
        // machine; 480 is also the canvas size of the golden fixture below.
        g_OverlayServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 480; };
        g_OverlayServices.frameDeltaMicros = [] { return int64_t(16667); };
        g_GoCalls = 0;
    }
    // The order matters: views, references and queued calls go first, then the kept values are
    // released while the runtime still exists, then the runtime goes. The global pointer is
    // cleared last because it pointed into that runtime.
    void TearDown() override {
        DebugView_Reset();
        DebugRef_Reset();
        PendingCall_Clear();
        g_DebugOverlay.openMask = 0;
        call.Release();
        runtime.reset();
        g_GlobalObject = nullptr;
    }

    // A new struct, kept for the test.
    RValue Struct() {
        RValue s;
        s.InitUndefined();
        Struct_New(&s);
        return call.Keep(s);
    }
    // Builds a script array of exactly the given length, filling it in order, and hands it to the
    // caller object to be kept until TearDown.
    RValue Array(std::vector<RValue> items) {
        RValue a;
        RValue_InitArray(&a, RefArray_NewSized(int32_t(items.size())));
        for (size_t i = 0; i < items.size(); ++i) a.arr->elements[i].Assign(items[i]);
        return call.Keep(a);
    }
    // Writes the variable as a whole: ARRAY_NO_INDEX says that no element is meant, so an array
    // passed here becomes the variable's value.
    static void Set(const RValue& object, const char* name, const RValue& value) {
        Object_SetVariable(object.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &value);
    }
    // Reads straight from the struct, not through a reference, so it can confirm what a reference
    // wrote. The result belongs to the caller: numbers need nothing more, but an array must be
    // freed after use.
    static RValue Get(const RValue& object, const char* name) {
        RValue v;
        v.InitUnset();
        Object_GetVariableValue(object.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &v, false, false);
        return v;
    }
    // The text of what the reference resolves to, or "(none)".
    std::string ReadRef(const RValue& ref) {
        RValue v;
        // Starts as undefined so that the Free at the end is valid even when the reference does
        // not resolve and nothing was stored.
        v.InitUndefined();
        std::string text = "(none)";
        if (DebugRef_GetValue(int32_t(ref.bits & 0xffffffffu), &v)) {
            TextBuffer b;
            b.AppendValue(v);
            text = b.Text();
            b.Free();
        }
        v.Free();
        return text;
    }
    // A reference packs its type in the high 32 bits and its slot in the low 32, so bits of
    // 0x0000000500000003 would give slot 3.
    static int32_t Slot(const RValue& ref) { return int32_t(ref.bits & 0xffffffffu); }
    // Makes a handle of any type and index without creating what it names, which the error tests
    // use for wrong types and slots out of range.
    static RValue Handle(uint32_t type, uint32_t index) {
        RValue v;
        v.InitRef(type, index);
        return v;
    }
    // Needs at least one view with a section, so call it after adding a control. The checks are
    // EXPECT because ASSERT returns without a value and cannot be used in a function that returns
    // a reference.
    DBGSection& OnlySection() {
        const auto& views = DebugView_Views();
        EXPECT_EQ(views.size(), 1u);
        EXPECT_EQ(views.back()->sections.size(), 1u);
        return *views.back()->sections.back();
    }

    FakeClock clock{1000000};
    // Held by pointer so that SetUp can build it and TearDown can destroy it at a chosen point,
    // after the kept values are released.
    std::unique_ptr<test_support::RuntimeHarness> runtime;
    BuiltinCaller call;
};

TEST_F(DebugViewWorld, RefCreateFormsResolveToTheValuesTheyName) {
    const RValue hero = Struct();
    const RValue inner = Struct();
    Set(hero, "hp", BuiltinCaller::Num(10));
    Set(hero, "pick", BuiltinCaller::Num(1));
    // Each element is its index plus one, so the expected texts below show which index was used:
    // index 3 reads as 4, index 5 as 6.
    Set(hero, "list", Array({BuiltinCaller::Num(1), BuiltinCaller::Num(2), BuiltinCaller::Num(3), BuiltinCaller::Num(4),
                            BuiltinCaller::Num(5), BuiltinCaller::Num(6)}));
    Set(inner, "name", Array({call.Str("a"), call.Str("b"), call.Str("c")}));
    Set(hero, "inner", inner);

    const RValue list = call.Call("ref_create", {hero, call.Str("list")});
    const RValue pick = call.Call("ref_create", {hero, call.Str("pick")});
    const RValue innerRef = call.Call("ref_create", {hero, call.Str("inner")});
    ASSERT_EQ(list.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(uint32_t(list.bits >> 32), uint32_t(REFTYPE_DBGREF));

    struct Case {
        const char* what;
        std::vector<RValue> args;
        const char* value;
    };
    // Where a reference serves as an index, the value it resolves to is used: pick holds 1, so the
    // list's element 1, which is 2, is read. Bad indexes and members still yield a reference; it
    // is resolving it that fails, hence "(none)".
    const Case cases[] = {
        {"a struct's variable by name", {hero, call.Str("hp")}, "10"},
        {"an element", {list, BuiltinCaller::Num(3)}, "4"},
        {"the third argument's element instead", {list, BuiltinCaller::Num(3), BuiltinCaller::Num(5)}, "6"},
        {"a negative index: the whole value", {list, BuiltinCaller::Num(3), BuiltinCaller::Num(-1)}, "[ 1,2,3,4,5,6 ]"},
        {"the one-argument form: the whole value", {list}, "[ 1,2,3,4,5,6 ]"},
        {"an element of a member of the struct a reference holds", {innerRef, call.Str("name"), BuiltinCaller::Num(2)}, "c"},
        {"an element chosen by another reference", {list, pick}, "2"},
        {"a variable indexed by a reference", {hero, call.Str("list"), pick}, "2"},
        {"an element past the array's end", {list, BuiltinCaller::Num(99)}, "(none)"},
        {"a member of an array value", {list, call.Str("x")}, "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRef(call.Call("ref_create", c.args)), c.value) << c.what;

    // Names: a derived reference copies its parent's.
    EXPECT_EQ(DebugRef_Get(Slot(call.Call("ref_create", {list, BuiltinCaller::Num(2)})))->name, "list");

    // Writes land in the game's own values, arrays in place.
    const RValue hp = call.Call("ref_create", {hero, call.Str("hp")});
    EXPECT_TRUE(DebugRef_SetValue(Slot(hp), BuiltinCaller::Num(20)));
    EXPECT_EQ(Get(hero, "hp").AsReal(), 20);
    const RValue third = call.Call("ref_create", {list, BuiltinCaller::Num(2)});
    EXPECT_TRUE(DebugRef_SetValue(Slot(third), BuiltinCaller::Num(30)));
    // Fetched anew from the struct, so a write that had only changed a copy of the array would
    // show here as 3 instead of 30.
    RValue listValue = Get(hero, "list");
    EXPECT_EQ(listValue.arr->elements[2].AsReal(), 30);
    listValue.Free();
    // Writing past the end of the six elements is refused instead of growing the array.
    EXPECT_FALSE(DebugRef_SetValue(Slot(call.Call("ref_create", {list, BuiltinCaller::Num(99)})), BuiltinCaller::Num(1)));
    // The count used as a slot number names no reference, so the write must fail.
    EXPECT_FALSE(DebugRef_SetValue(DebugRef_Count(), BuiltinCaller::Num(1)));
}

TEST_F(DebugViewWorld, AReferenceToAFreedTargetStopsResolving) {
    RValue victim;
    victim.InitUndefined();
    Struct_New(&victim);  // not kept: freed below
    Set(victim, "hp", BuiltinCaller::Num(5));
    const RValue hp = call.Call("ref_create", {victim, call.Str("hp")});
    EXPECT_EQ(ReadRef(hp), "5");
    // Puts a control on the reference, so the target is freed while a view still uses it.
    call.Call("dbg_slider", {hp, BuiltinCaller::Num(0), BuiltinCaller::Num(10)});
    // Frees the struct at once, behind the reference's back. The reference keeps its slot but must
    // now refuse both reading and writing.
    QZObjectBase::FreeNow(victim.obj, false);
    EXPECT_EQ(ReadRef(hp), "(none)");
    EXPECT_FALSE(DebugRef_SetValue(Slot(hp), BuiltinCaller::Num(1)));
}

TEST_F(DebugViewWorld, BadArgumentsRaiseTheirMessagesAndAddNothing) {
    const RValue hero = Struct();
    // The struct has no hp variable at this point; making a reference to a name does not need the
    // variable to exist.
    const RValue ref = call.Call("ref_create", {hero, call.Str("hp")});
    const RValue buffer = Handle(REFTYPE_BUFFER, 0);
    EXPECT_EQ(call.Error("ref_create", {ref, buffer}), "argument 1 invalid handle, expecting dbgref got buffer");
    EXPECT_EQ(call.Error("ref_create", {buffer, call.Str("x")}), "argument 0 invalid handle, expecting dbgref got buffer");
    // noone selects nothing: with no index there is nothing to refer to.
    EXPECT_EQ(call.Error("ref_create", {BuiltinCaller::Num(-4), call.Str("x")}), "Unable to create a ref");
    // Right type, but a slot far beyond the few references this test makes.
    const RValue outside = Handle(REFTYPE_DBGREF, 1000);
    EXPECT_NE(call.Error("dbg_slider", {outside}).find("invalid reference to"), std::string::npos);
    // A struct is an object but not a function, so it raises an error, whereas the plain number in
    // the next call is ignored.
    EXPECT_EQ(call.Error("dbg_button", {call.Str("Go"), hero}), "argument 1 needs to be function");
    call.Call("dbg_button", {call.Str("Go"), BuiltinCaller::Num(42)});  // neither: silently nothing
    // A control added with no view present would have made a "Default" view and opened the window,
    // so an empty list and a zero mask show that each call stopped before that.
    EXPECT_TRUE(DebugView_Views().empty());
    EXPECT_EQ(g_DebugOverlay.openMask, 0u);
}

TEST_F(DebugViewWorld, ControlsGoToTheLastSectionOfTheLastView) {
    const RValue hero = Struct();
    Set(hero, "hp", BuiltinCaller::Num(7));
    const RValue hp = call.Call("ref_create", {hero, call.Str("hp")});

    // A control before any view makes the view and section "Default", and opens the window.
    call.Call("dbg_checkbox", {hp});
    ASSERT_EQ(DebugView_Views().size(), 1u);
    EXPECT_EQ(DebugView_Views()[0]->label, "Default");
    EXPECT_EQ(DebugView_Views()[0]->sections[0]->label, "Default");
    EXPECT_EQ(DebugView_Views()[0]->sections[0]->controls[0]->label, "hp");  // the reference's name
    EXPECT_EQ(g_DebugOverlay.openMask, kOverlayShown | kOverlayViews);

    const RValue view = call.Call("dbg_view", {call.Str("Tuning"), BuiltinCaller::Num(1)});
    ASSERT_EQ(view.Kind(), uint32_t(VALUE_PTR));
    // Bound to the view itself, not its place in the list, so it sees later sections being added.
    // It must not be used once the view is deleted below.
    const DBGView& tuning = *DebugView_Views()[1];
    // With only a label and visibility given, position and size take these defaults.
    EXPECT_EQ((std::vector<int32_t>{tuning.x, tuning.y, tuning.width, tuning.height}), (std::vector<int32_t>{-1, -1, 500, 400}));
    // The handle is kept so that this section can be deleted later, although "Second" is the one
    // that receives the controls.
    const RValue first = call.Call("dbg_section", {call.Str("First")});
    call.Call("dbg_section", {call.Str("Second")});
    call.Call("dbg_watch", {hp, call.Str("Health")});
    call.Call("dbg_watch", {hp, call.Str("Health")});  // one label twice: two controls
    call.Call("dbg_text", {call.Str("a plain line")});
    ASSERT_EQ(tuning.sections.size(), 2u);
    EXPECT_EQ(tuning.sections[1]->controls.size(), 3u);
    // Identity comes from the id, not the label, so two controls with the same text stay distinct.
    EXPECT_NE(tuning.sections[1]->controls[0]->id, tuning.sections[1]->controls[1]->id);
    EXPECT_EQ(tuning.sections[1]->controls[2]->label, "a plain line");

    // Deleting takes what it finds; a pointer that names nothing is left alone.
    call.Call("dbg_section_delete", {first});
    EXPECT_EQ(tuning.sections.size(), 1u);
    // The handle is now stale: deleting the same section again must change nothing. The next call
    // does the same with a plain number in place of a view pointer.
    call.Call("dbg_section_delete", {first});
    call.Call("dbg_view_delete", {BuiltinCaller::Num(3)});
    call.Call("dbg_view_delete", {view});
    // Only the "Default" view made by the first check box remains.
    EXPECT_EQ(DebugView_Views().size(), 1u);
}

TEST_F(DebugViewWorld, DropDownsTakeTheirItemsFromTextOrArrays) {
    struct Spec {
        const char* text;
        std::vector<std::pair<std::string, int64_t>> items;
    };
    // An item without a number takes the previous item's value plus one, and the first starts at
    // 0. In "Easy,Normal:5,Hard" that gives 0, 5 and 6; after -2 the next is -1.
    const Spec specs[] = {
        {"Easy,Normal:5,Hard", {{"Easy", 0}, {"Normal", 5}, {"Hard", 6}}},
        {"a,b:10,c", {{"a", 0}, {"b", 10}, {"c", 11}}},
        {"solo", {{"solo", 0}}},
        {"neg:-2,next", {{"neg", -2}, {"next", -1}}},
    };
    for (const Spec& s : specs) EXPECT_EQ(DebugView_ParseDropDownList(s.text), s.items) << s.text;

    const RValue hero = Struct();
    const RValue mode = call.Call("ref_create", {hero, call.Str("mode")});
    // One array supplies the names, and with no label given the control falls back to the
    // reference's name, "mode".
    call.Call("dbg_drop_down", {mode, Array({call.Str("a"), call.Str("b")})});
    // With two arrays the first holds the values and the second the names shown for them.
    call.Call("dbg_drop_down", {mode, Array({BuiltinCaller::Num(1), BuiltinCaller::Num(2)}), Array({call.Str("one"), call.Str("two")}),
                                call.Str("Pick")});
    call.Call("dbg_drop_down", {mode, call.Str("Easy,Hard"), call.Str("Level")});
    // Two values but one name: the value left without a name is shown as its own text, "2".
    call.Call("dbg_drop_down", {mode, Array({BuiltinCaller::Num(1), BuiltinCaller::Num(2)}), Array({call.Str("only")})});
    const auto& controls = OnlySection().controls;
    ASSERT_EQ(controls.size(), 4u);
    struct Shown {
        const char* label;
        std::vector<std::string> names;
    };
    // Listed in the order of the four calls above, since controls are matched by position.
    const Shown shown[] = {{"mode", {"a", "b"}}, {"Pick", {"one", "two"}}, {"Level", {"Easy", "Hard"}}, {"mode", {"only", "2"}}};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<std::string> names;
        ASSERT_TRUE(DebugView_DropDownNames(controls[i].get(), &names));
        EXPECT_EQ(controls[i]->label, shown[i].label);
        EXPECT_EQ(names, shown[i].names) << i;
    }
}

TEST_F(DebugViewWorld, ButtonsKeepTheirFunctionsInHiddenGlobals) {
    RValue method;
    method.InitUndefined();
    Method_Make(&method, Go, nullptr);
    call.Keep(method);
    call.Call("dbg_button", {call.Str("Go"), method});
    call.Call("dbg_button", {call.Str("Again"), method, BuiltinCaller::Num(80), BuiltinCaller::Num(30)});
    const auto& controls = OnlySection().controls;
    ASSERT_EQ(controls.size(), 2u);
    // A button has a reference like other controls, and that reference's name is the hidden global
    // holding its function.
    const std::string first = DebugRef_Get(controls[0]->ref)->name, second = DebugRef_Get(controls[1]->ref)->name;
    int a = -1, b = -1;
    ASSERT_EQ(std::sscanf(first.c_str(), "@@DbgRef%d@@", &a), 1) << first;
    ASSERT_EQ(std::sscanf(second.c_str(), "@@DbgRef%d@@", &b), 1) << second;
    // Both buttons share one method yet get separate globals with consecutive numbers: if the
    // first is 4, the second must be 5.
    EXPECT_EQ(b, a + 1);
    RValue held;
    held.InitUndefined();
    EXPECT_TRUE(DebugRef_GetValue(controls[0]->ref, &held));
    // Compares object pointers, so the global must hold the very method passed in, not a
    // lookalike.
    EXPECT_EQ(held.obj, method.obj);
    held.Free();
}

TEST_F(DebugViewWorld, ASectionCopiesAndPastesItsValuesAsJson) {
    const RValue game = Struct();
    Set(game, "debug", BuiltinCaller::Num(1));
    Set(game, "speed", BuiltinCaller::Num(2.5));
    const RValue debug = call.Call("ref_create", {game, call.Str("debug")});
    const RValue speed = call.Call("ref_create", {game, call.Str("speed")});
    call.Call("dbg_checkbox", {debug});
    call.Call("dbg_slider", {speed, BuiltinCaller::Num(0), BuiltinCaller::Num(10), call.Str("Speed")});
    call.Call("dbg_text", {call.Str("not saved")});
    DBGSection& section = OnlySection();
    // Keys are the references' names, not the labels, so the slider labelled "Speed" is saved as
    // "speed". Plain text has no reference and is left out, and whole numbers are written with a
    // decimal, as 1.0.
    EXPECT_EQ(section.CopyText(), "{\n  \"debug\":1.0,\n  \"speed\":2.5\n}");
    // The same bytes whatever locale a library set for the process.
    for (const char* name : test_support::UserLocale::kNames) {
        // Lives for one pass of the loop. Under a locale with a decimal comma, locale-aware
        // formatting would write 2,5 and break the JSON.
        const test_support::UserLocale locale(name);
        EXPECT_EQ(section.CopyText(), "{\n  \"debug\":1.0,\n  \"speed\":2.5\n}") << name;
    }

    // A key that matches no control, here "other", is passed over and does not make the paste
    // fail.
    EXPECT_TRUE(section.PasteText("{ \"debug\": 0, \"speed\": 7, \"other\": 3 }"));
    EXPECT_EQ(Get(game, "debug").AsReal(), 0);
    EXPECT_EQ(Get(game, "speed").AsReal(), 7);
    // Valid JSON is not enough: an array or a bare number is refused too, because only an object
    // can map names to values.
    for (const char* text : {"[1, 2]", "not json", "42"}) EXPECT_FALSE(section.PasteText(text)) << text;
    // Still the 7 from the good paste, so the refused texts wrote nothing.
    EXPECT_EQ(Get(game, "speed").AsReal(), 7);
}

// The views drawn by the overlay, their controls worked by the input state's mouse.
class DebugViewGolden : public test_support::GLGolden<480, DebugViewWorld> {
protected:
    // One full overlay frame on a cleared canvas. Input set before the call is what the controls
    // see during it.
    void Frame() {
        Draw_Clear(0x203040);
        DebugOverlay_NewFrame();
        DebugOverlay_EndFrame();
    }
    // Moves the mouse onto the widget's rectangle (at fraction fx of its width), presses and
    // releases it, a frame each.
    void Click(const DBGControl& control, float fx = 0.5f) {
        const float* r = control.widgetRect;
        g_IOState.mouseX = int32_t(r[0] + (r[2] - r[0]) * fx);
        g_IOState.mouseY = int32_t((r[1] + r[3]) / 2);
        Frame();
        g_IOState.buttonDown[0][0] = 1;
        Frame();
        g_IOState.buttonDown[0][0] = 0;
        Frame();
    }
    // The input state is global, so the button and pointer are put back before the base fixture
    // tears down; otherwise the next test would start with them set.
    void TearDown() override {
        g_IOState.buttonDown[0][0] = 0;
        g_IOState.mouseX = g_IOState.mouseY = 0;
        DebugViewWorld::TearDown();
    }
};

TEST_F(DebugViewGolden, ControlsFollowTheMouseAndWriteTheGame) {
    const RValue hero = Struct();
    Set(hero, "alive", BuiltinCaller::Num(0));
    Set(hero, "speed", BuiltinCaller::Num(2));
    Set(hero, "mode", BuiltinCaller::Num(5));
    Set(hero, "name", call.Str("Knight"));
    RValue method;
    method.InitUndefined();
    Method_Make(&method, Go, nullptr);
    call.Keep(method);
    const RValue alive = call.Call("ref_create", {hero, call.Str("alive")});
    const RValue speed = call.Call("ref_create", {hero, call.Str("speed")});
    const RValue mode = call.Call("ref_create", {hero, call.Str("mode")});
    const RValue name = call.Call("ref_create", {hero, call.Str("name")});
    // No variable of this name is ever set, so the watch made from it shows how an unresolved
    // reference is drawn.
    const RValue gone = call.Call("ref_create", {hero, call.Str("missing")});
    call.Call("dbg_view", {call.Str("Tuning"), BuiltinCaller::Num(1), BuiltinCaller::Num(10), BuiltinCaller::Num(40),
                           BuiltinCaller::Num(400), BuiltinCaller::Num(300)});
    call.Call("dbg_section", {call.Str("Hero")});
    call.Call("dbg_checkbox", {alive, call.Str("Alive")});
    call.Call("dbg_slider", {speed, BuiltinCaller::Num(0), BuiltinCaller::Num(10), call.Str("Speed")});
    call.Call("dbg_drop_down", {mode, call.Str("Easy,Normal:5,Hard"), call.Str("Mode")});
    call.Call("dbg_watch", {name, call.Str("Name")});
    call.Call("dbg_watch", {gone, call.Str("Missing")});
    call.Call("dbg_text", {call.Str("Tune the hero")});
    call.Call("dbg_button", {call.Str("Go"), method});
    g_DebugOverlay.openMask = kOverlayShown | kOverlayViews;
    // Frames are drawn before the first click because Click reads the widget rectangles, which
    // exist only once the controls have been laid out.
    Frame();
    Frame();
    // The view was made before any control, so no "Default" view comes first and index 0 is
    // "Tuning". Controls are indexed in call order: check box 0, slider 1, button 6.
    const auto& controls = DebugView_Views()[0]->sections[0]->controls;
    Click(*controls[0]);  // the check box
    EXPECT_EQ(Get(hero, "alive").AsReal(), 1);
    // On a range of 0 to 10, 95% of the width is about 9.5; the check asks only for more than 9,
    // leaving room for the grab's width and rounding.
    Click(*controls[1], 0.95f);  // near the slider's right end
    EXPECT_GT(Get(hero, "speed").AsReal(), 9.0);
    Click(*controls[6]);  // the button: its call waits for the async pass
    EXPECT_EQ(g_GoCalls, 0);
    // The press has queued exactly one call, still waiting after the three frames of the click;
    // draining the queue is what runs it.
    EXPECT_EQ(PendingCall_Count(), 1);
    PendingCall_Drain();
    EXPECT_EQ(g_GoCalls, 1);
    // Moves the pointer outside the view, which spans 10 to 410 across and 40 to 340 down, so no
    // hover highlight gets into the golden image.
    g_IOState.mouseX = g_IOState.mouseY = 470;
    Frame();
    Frame();
    ExpectGolden("debug_view", Read(), 0);
}

TEST_F(DebugViewGolden, FontGlyphsJoinTheOverlayFontAtItsNextFrame) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!file) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Emptied so that the message searched for at the end can only come from this test.
    DebugLog_Clear();
    DebugView_AddFontGlyphs({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, 13, 1);
    DebugView_AddFontGlyphs(font, 13, 6);  // Vietnamese: the overlay's font has Latin and Cyrillic letters of its own
    // Both are queued, even the bytes that are no font: the data is not judged until the overlay
    // takes it up at a frame.
    EXPECT_EQ(DebugView_PendingFontCount(), 2);
    call.Call("dbg_view", {call.Str("Glyphs"), BuiltinCaller::Num(1), BuiltinCaller::Num(10), BuiltinCaller::Num(40),
                           BuiltinCaller::Num(200), BuiltinCaller::Num(80)});
    // The three escaped bytes are the UTF-8 form of U+1EC7, a Vietnamese letter, so the text can
    // be drawn in full only with the added glyphs.
    call.Call("dbg_text", {call.Str("Vi\xe1\xbb\x87t ok")});
    g_DebugOverlay.openMask = kOverlayShown | kOverlayViews;
    Frame();
    Frame();
    // The queue is emptied whether or not an entry was usable, so a rejected font is not tried
    // again each frame.
    EXPECT_EQ(DebugView_PendingFontCount(), 0);
    // The bytes that are not a font are turned away; the font's glyphs draw the text.
    EXPECT_NE(DebugLog_Text().find("not a TrueType or OpenType font"), std::string::npos);
    ExpectGolden("debug_view_glyphs", Read(), 0);
}

}  // namespace debug_view_test
