/*
 * Checks how an event's type and subtype become readable text, how error reports reach that text
 * through g_ErrorHooks, and how CEvent::Execute treats g_ArgumentRelative around the code it runs.
 * The naming tests need object types only where a name includes one; the running tests register or
 * reuse compiled functions and compare the flag before, during and after the call.
 */
#include "runner/instance/event_names.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/instance/event_dispatch.h"
#include "runner/script/error/error.h"
#include "tests/instance/object_fixture.h"

namespace object_test {
namespace {

class EventNameTest : public ObjectFixture {};

TEST_F(EventNameTest, NamesEveryEventKind) {
    Type(3, "Wall");
    Type(4, nullptr);
    struct Case {
        int32_t type, subtype;
        const char* name;
    };
    // For type 4 the subtype is the index of the other object, so 3 gives "Wall", while the
    // missing 99 and the nameless 4 both give "<undefined>". For type 3 the number is appended as
    // it is. In type 7 the prefix is chosen apart from the name: 64 has no name but still reads
    // "Async Event", whereas 59 reads "Other Event". Numbered names count from the start of their
    // range, so 47 is view 7 and 50 starts again at view 0.
    const Case cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {4, 3, " Step EventWall"},
        {4, 99, " Step Event<undefined>"},
        {4, 4, " Step Event<undefined>"},  // a record without a name
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 200, "Keyboard Event for <unknown> Key"},
        {5, 0, "Keyboard Event for <no key> Key"},
        {9, 112, "Key Press Event for F1 Key"},
        {10, 123, "Key Release Event for F12 Key"},
        {10, 48, "Key Release Event for 0-key Key"},
        {9, 96, "Key Press Event for Keypad-0 Key"},
        {9, 105, "Key Press Event for Keypad-9 Key"},
        {9, 108, "Key Press Event for <unknown> Key"},
        {9, 111, "Key Press Event for Keypad / Key"},
        {5, 34, "Keyboard Event for <Page Down> Key"},
        {6, 0, "Mouse Event for Left Button"},
        {6, 11, "Mouse Event for Mouse Leave"},
        {6, 12, "Mouse Event for <unknown>"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 31, "Mouse Event for Joystick 2 Left"},
        {6, 36, "Mouse Event for Joystick 2 Button 1"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 62, "Async Event: HTTP"},
        {7, 59, "Other Event: <unknown>"},
        {7, 64, "Async Event: <unknown>"},
        {7, 80, "Async Event: Audio Playback Ended"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 30, "Other Event: Close Button"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 58, "Other Event: Animation Update"},
        {8, 0, "Draw Event"},
        {11, 0, "<Unknown Event>"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
        {14, 0, "PreCreate Event"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.subtype), c.name) << c.type << "/" << c.subtype;
}

TEST_F(EventNameTest, LongNamesAreCutToTheBuffer) {
    const std::string longName(700, 'w');
    Type(0, longName.c_str());
    const std::string name = Event_GetName(4, 0);
    // The full text would be 11 + 700 = 711 characters. The cut keeps 511, the prefix and 500
    // letters of the name, which with the terminator makes 512 bytes.
    EXPECT_EQ(name.size(), 511u);
    EXPECT_EQ(name.substr(0, 11), " Step Event");
}

TEST_F(EventNameTest, ErrorReportsNameTheEventAndObject) {
    // The hooks are global, so a copy is kept to put back at the end of the test.
    const ErrorHooks saved = g_ErrorHooks;
    Type(2, "oPlayer");
    Object_InstallHooks();
    ASSERT_NE(g_ErrorHooks.eventName, nullptr);
    EXPECT_STREQ(g_ErrorHooks.eventName(9, 112), "Key Press Event for F1 Key");
    EXPECT_STREQ(g_ErrorHooks.objectName(2), "oPlayer");
    g_ErrorHooks = saved;
}

// --- running an event ---

TEST_F(EventNameTest, AnEventRunsWithArgumentRelativeClearedAndRestored) {
    CObjectType* type = Type(0, "oRunner");
    CEvent* withCode = Event(type, EVENT_STEP, 0);
    CEvent* withoutCode = Event(type, EVENT_STEP, 1, false);
    // Both starting values are tried, because code that always left the flag at one fixed value
    // would pass with the other missing.
    for (bool outer : {true, false}) {
        RelativeSeen().clear();
        g_ArgumentRelative = outer;
        withCode->Execute(global, global);
        withoutCode->Execute(global, global);
        // One entry for two Execute calls: the event with code saw the flag cleared, and the one
        // without code ran nothing that could record it.
        EXPECT_EQ(RelativeSeen(), std::vector<bool>{false});
        EXPECT_EQ(g_ArgumentRelative, outer);
    }
}

TEST_F(EventNameTest, AnEventLeftByAnExceptionStillRestoresTheFlag) {
    // The unary plus turns the captureless lambda into a plain function pointer, which the cast to
    // CompiledFunction needs.
    static constexpr auto kThrowing = [](QZObjectBase*, QZObjectBase*) { throw QZZVSException(std::string("boom")); };
    CompiledCode_AddFunction("zvs_Object_Throw_Event_0", reinterpret_cast<CompiledFunction>(+kThrowing), nullptr);
    Code_FillLinkRecord(&record);
    // The lookup works by name, so the function has to be registered first; the index found ties
    // the event to the throwing code.
    const int32_t code = CompiledCode_FindFunction("zvs_Object_Throw_Event_0");
    CEvent* event = Object_AddEvent(Type(0, "oThrower"), EVENT_STEP, 0, code);
    // Starting from true matters: a flag left cleared by the exception would then read false at
    // the end.
    g_ArgumentRelative = true;
    EXPECT_THROW(event->Execute(global, global), QZZVSException);
    EXPECT_TRUE(g_ArgumentRelative);
}

}  // namespace
}  // namespace object_test
