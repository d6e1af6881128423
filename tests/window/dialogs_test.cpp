// Dialogs with a scripted provider: asynchronous requests answered one window at a time through
// the async event's map, logins with and without a name, modal dialogs beside an open
// asynchronous one, answers with nobody to ask, file filters and the error dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/window/dialogs.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/error/console.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/user_locale.h"

namespace dialogs_test {

// A request is opened through an InputQuery call, its window is answered by InputQuery_Complete or
// InputQuery_CompleteLogin, and AsyncRequests_Deliver then raises the event whose map the
// fixture's hook copies into one of these records. Modal dialogs skip that path: the lambdas set
// in g_DialogProvider answer them within the call. Those lambdas capture nothing, so what they see
// goes into globals or function statics, which have to be emptied before each use. The tests then
// compare the records, the ids of the windows shown and the console text.
struct Delivered {
    int32_t subtype;
    std::string id, result, value, status, username, password;
};
std::vector<Delivered> g_delivered;
std::vector<int32_t> g_shown;
std::string g_consoleText;

// Reads one entry of a ds map as text, so that strings and numbers compare alike. A missing map
// and a missing key give two different markers, which keeps them apart from an entry that is there
// but empty.
std::string Entry(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return "<no map>";
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m->Find(k);
    k.Free();
    if (!n) return "<none>";
    if (n->value.Kind() == VALUE_STRING) return n->value.str && n->value.str->text ? n->value.str->text : "";
    char text[32];
    // With %g a whole number prints without decimals, so 12 gives "12" and -2.5 gives "-2.5". It
    // keeps six significant digits, so an id matches std::to_string only below 1000000, and its
    // decimal point follows the process locale.
    std::snprintf(text, sizeof text, "%g", n->value.real);
    return text;
}

class Dialogs : public ::testing::Test {
protected:
    // Requests, provider and hooks are process-wide, so each test starts by resetting them. The
    // provider is kept in saved_ and then emptied: a test has nobody to answer its dialogs until
    // it sets a function itself.
    void SetUp() override {
        AsyncRequests_Reset();
        InputQuery_Reset();
        saved_ = g_DialogProvider;
        g_DialogProvider = DialogProvider{};
        g_delivered.clear();
        g_shown.clear();
        g_consoleText.clear();
        // The entries are copied to strings while the event runs, through the map that
        // g_DsAsyncEventMap names at that moment. The tests can look at them afterwards without
        // needing the map.
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            const int32_t m = g_DsAsyncEventMap;
            g_delivered.push_back({subtype, Entry(m, "id"), Entry(m, "result"), Entry(m, "value"), Entry(m, "status"),
                                   Entry(m, "username"), Entry(m, "password")});
        };
        Console_SetLogHook([](const char* text) { g_consoleText += text; });
    }
    // The console hook goes first, so nothing logged by the resets below reaches g_consoleText.
    // The hooks and the provider are put back for whichever test runs next.
    void TearDown() override {
        Console_SetLogHook(nullptr);
        AsyncRequests_Reset();
        InputQuery_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        g_DialogProvider = saved_;
        Ds_DestroyAll();
    }
    // Showing a window only notes its id. The window then counts as open until the test itself
    // completes that id, which lets a test look at the state between the question and the answer.
    static void UseScriptedWindows() {
        g_DialogProvider.showAsync = [](int32_t id, int32_t, const char*, const char*, const char*) { g_shown.push_back(id); };
    }
    DialogProvider saved_;
};

TEST_F(Dialogs, RequestsOpenOneAfterAnotherEachAfterThePreviousAnswerIsDelivered) {
    UseScriptedWindows();
    const int32_t a = InputQuery_GetStringAsync("Game", "Name?", "Bob");
    const int32_t b = InputQuery_ShowQuestionAsync("Game", "Sure?");
    const int32_t c = InputQuery_ShowMessageAsync("Game", "Hello");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    // Three requests are waiting, but only the first has a window.
    EXPECT_EQ(g_shown, std::vector<int32_t>{a});
    InputQuery_Complete(a, 1, "12abc");
    EXPECT_EQ(g_shown, std::vector<int32_t>{a});  // the next waits for the delivery
    AsyncRequests_Deliver();
    EXPECT_EQ(g_shown, (std::vector<int32_t>{a, b}));
    InputQuery_Complete(b, 0, "");
    AsyncRequests_Deliver();
    InputQuery_Complete(c, 1, "");
    AsyncRequests_Deliver();
    ASSERT_EQ(g_delivered.size(), 3u);
    for (const Delivered& d : g_delivered) EXPECT_EQ(d.subtype, kDialogAsyncSubtype);
    EXPECT_EQ(g_delivered[0].result, "12abc");
    // The value is the number the text starts with, so "12abc" gives 12. A text that starts with
    // no number gives 0, as the cancelled question below does with its empty text.
    EXPECT_EQ(g_delivered[0].value, "12");
    EXPECT_EQ(g_delivered[0].status, "1");
    EXPECT_EQ(g_delivered[1].result, "");
    EXPECT_EQ(g_delivered[1].value, "0");
    EXPECT_EQ(g_delivered[1].status, "0");
    EXPECT_EQ(g_delivered[2].status, "1");
    EXPECT_EQ(g_delivered[2].id, std::to_string(c));
    // With every answer delivered no window is left, which reads as -1.
    EXPECT_EQ(InputQuery_OnScreen(), -1);
}

TEST_F(Dialogs, InputAnswersAndCancels) {
    UseScriptedWindows();
    struct Case {
        int32_t status;
        const char* text;
        const char* result;
        const char* value;
    };
    const Case cases[] = {{1, "abc", "abc", "0"}, {0, "", "", "0"}, {1, "-2.5x", "-2.5x", "-2.5"}};
    for (const Case& c : cases) {
        // Emptied in every round, so that the size check below counts the events of this case
        // alone.
        g_delivered.clear();
        const int32_t id = InputQuery_GetStringAsync("G", "P", "");
        InputQuery_Complete(id, c.status, c.text);
        AsyncRequests_Deliver();
        ASSERT_EQ(g_delivered.size(), 1u);
        EXPECT_EQ(g_delivered[0].result, c.result);
        EXPECT_EQ(g_delivered[0].value, c.value);
        EXPECT_EQ(g_delivered[0].status, std::to_string(c.status));
    }
}

// An answer's number is read with its decimal point though a library set the user's locale for
// the whole process (the desktop's file chooser does).
TEST_F(Dialogs, AnAnswersNumberKeepsItsDecimalPointInTheUsersLocale) {
    UseScriptedWindows();
    // Static because the hook captures nothing, and set to 0 apart from its declaration so that a
    // repeated run does not start with the last run's number.
    static double value;
    value = 0;
    // Takes the number itself from the map instead of going through Entry, whose %g would print a
    // decimal comma in such a locale and blur what is tested. Parsing by the locale would stop at
    // the point and give -2 in place of -2.5.
    g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t) {
        RValue key;
        RValue_InitString(&key, "value");
        if (DsMapNode* n = DsMap_Get(g_DsAsyncEventMap)->Find(key)) value = n->value.real;
        key.Free();
    };
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    InputQuery_Complete(InputQuery_GetStringAsync("G", "P", ""), 1, "-2.5x");
    AsyncRequests_Deliver();
    EXPECT_EQ(value, -2.5);
}

// The answer is one text, name then '#' then password, and the length tells where the name ends: 2
// with "jo#s3cret" gives "jo" and "s3cret". The two-letter name gives status 3, while an empty
// name gives 0 even when a password was typed.
TEST_F(Dialogs, LoginDeliversNameAndPasswordAndStatusFromTheNameLength) {
    UseScriptedWindows();
    struct Case {
        int32_t length;
        const char* text;
        const char* user;
        const char* password;
        const char* status;
    };
    const Case cases[] = {
        {2, "jo#s3cret", "jo", "s3cret", "3"},
        {0, "#s3cret", "", "s3cret", "0"},
        {0, "#", "", "", "0"},
    };
    for (const Case& c : cases) {
        g_delivered.clear();
        const int32_t id = InputQuery_GetLoginAsync("", "");
        InputQuery_CompleteLogin(id, c.length, c.text);
        AsyncRequests_Deliver();
        ASSERT_EQ(g_delivered.size(), 1u);
        EXPECT_EQ(g_delivered[0].username, c.user);
        EXPECT_EQ(g_delivered[0].password, c.password);
        EXPECT_EQ(g_delivered[0].status, c.status);
    }
    // The text is not cleared between cases, so this covers all of them: the password must not
    // show up in the log.
    EXPECT_EQ(g_consoleText.find("s3cret"), std::string::npos);
}

// The modal calls return their answers at once while the asynchronous request stays open.
// Completing it afterwards must deliver its own text, "async", and not the "modal" given in
// between.
TEST_F(Dialogs, ModalDialogLeavesTheAsynchronousOneOnScreenUntouched) {
    UseScriptedWindows();
    g_DialogProvider.inputQuery = [](const char*, const char*, const char*, std::string* answer) {
        *answer = "modal";
        return true;
    };
    g_DialogProvider.question = [](const char*, const char*) { return true; };
    const int32_t id = InputQuery_GetStringAsync("G", "P", "");
    std::string answer = "old";
    EXPECT_TRUE(InputQuery_GetString("G", "P", "d", answer));
    EXPECT_EQ(answer, "modal");
    EXPECT_EQ(Dialog_ShowQuestion("G", "Q"), 1);
    EXPECT_EQ(InputQuery_OnScreen(), id);
    InputQuery_Complete(id, 1, "async");
    AsyncRequests_Deliver();
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].result, "async");
}

TEST_F(Dialogs, WithNobodyToAskEveryDialogCancels) {
    std::string answer = "kept";
    EXPECT_FALSE(InputQuery_GetString("G", "P", "d", answer));
    // A cancelled modal query leaves the caller's string as it was, so the default "d" is not
    // written to it either.
    EXPECT_EQ(answer, "kept");
    EXPECT_EQ(Dialog_ShowQuestion("G", "Q"), 0);
    InputQuery_GetStringAsync("G", "P", "");
    InputQuery_GetLoginAsync("u", "p");
    InputQuery_ShowMessageAsync("G", "M");
    // No window function is set, so the three requests are answered without any
    // InputQuery_Complete, and a single delivery brings all three events.
    AsyncRequests_Deliver();
    ASSERT_EQ(g_delivered.size(), 3u);
    EXPECT_EQ(g_delivered[0].status, "0");
    EXPECT_EQ(g_delivered[1].status, "0");
    // A message has nothing to cancel: it reports 1 where the text and login requests report 0.
    EXPECT_EQ(g_delivered[2].status, "1");
    EXPECT_EQ(Dialog_GetOpenFileName("A|*.a", "", nullptr, nullptr), "");
    EXPECT_EQ(ErrorDialog_Show("boom", true), 1);
}

TEST_F(Dialogs, CompletingAnUnknownRequestChangesNothing) {
    UseScriptedWindows();
    const int32_t id = InputQuery_GetStringAsync("G", "P", "");
    // No request has this id. The answer is dropped, and the real request keeps its window and can
    // still be answered.
    InputQuery_Complete(id + 5, 1, "x");
    AsyncRequests_Deliver();
    EXPECT_TRUE(g_delivered.empty());
    EXPECT_EQ(InputQuery_OnScreen(), id);
}

TEST_F(Dialogs, LongAnswersAreCutAtACharacterBoundary) {
    UseScriptedWindows();
    // The first two-byte character starts at the last byte below the limit. If the limit were 10,
    // nine letters would be followed by C3 A9, and a cut at ten bytes would leave C3 alone, so the
    // whole character is dropped and nine letters remain.
    std::string text(kDialogTextMax - 1, 'a');
    text += "\xC3\xA9\xC3\xA9";  // a two-byte character across the limit
    const int32_t id = InputQuery_GetStringAsync("G", "P", "");
    InputQuery_Complete(id, 1, text.c_str());
    AsyncRequests_Deliver();
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].result, std::string(kDialogTextMax - 1, 'a'));
}

TEST_F(Dialogs, FiltersAndDefaultExtensions) {
    // The default extension comes from the first pattern of the first pair, so "*.sav;*.bak" gives
    // "sav". A pattern without a dot, a label without a pattern and an empty filter all give an
    // empty extension.
    const std::pair<const char*, const char*> extensions[] = {
        {"Text files|*.txt|All files|*.*", "txt"}, {"Saves|*.sav;*.bak", "sav"}, {"No pattern", ""},
        {"Any|*", ""}, {"", ""},
    };
    for (const auto& [filter, extension] : extensions) EXPECT_EQ(Dialog_DefaultExtension(filter), extension) << filter;
    const auto pairs = Dialog_ParseFilter("Text files|*.txt|All files|*.*");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, "All files");
    EXPECT_EQ(pairs[1].second, "*.*");
    // A label with no '|' after it still makes a pair, with an empty pattern.
    const auto lone = Dialog_ParseFilter("Just text");
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].second, "");

    static std::string seenExtension;
    g_DialogProvider.saveFile = [](const char*, const char*, const char*, const char*, const char* ext, std::string* path) {
        seenExtension = ext;
        *path = "/home/p/caf\xC3\xA9.txt";
        return true;
    };
    EXPECT_EQ(Dialog_GetSaveFileName("Text files|*.txt", "a", nullptr, nullptr), "/home/p/caf\xC3\xA9.txt");
    EXPECT_EQ(seenExtension, "txt");
}

TEST_F(Dialogs, BreakOnErrorWithoutADebuggerDoesNotStop) {
    if (Debugger_IsAttached()) GTEST_SKIP() << "run under a debugger: the break would stop in it";
    // The fixture does not restore these switches, so the test does it at its end. The checks in
    // between are EXPECTs, which carry on after a failure and so always reach that line.
    const DebugSwitches saved = g_DebugSwitches;
    g_DebugSwitches.breakOnError = true;
    static bool ignoreOffered;
    g_DialogProvider.error = [](const char*, bool mayIgnore) {
        ignoreOffered = mayIgnore;
        return int32_t(ERROR_DIALOG_ABORT);
    };
    EXPECT_EQ(ErrorDialog_Show("oops", false), 1);
    EXPECT_FALSE(ignoreOffered);
    g_DebugSwitches = saved;
}

TEST_F(Dialogs, ErrorDialogCopiesAndClearsWhileStayingOpen) {
    // Each case presses its buttons in order; every press shows the dialog once.
    struct Case {
        const char* what;
        bool mayIgnore;
        // What the provider returns, one entry for each showing. The last entry has to close the
        // dialog, because a further showing would find the list empty.
        std::vector<int32_t> presses;
        // 1 for abort, 0 for going on.
        int32_t result;
        // The text at each showing. In the clear case it is "boom" before and after the copy, then
        // a single space once cleared; the second copy adds nothing to the copied list, and ignore
        // ends with 0.
        std::vector<std::string> shown;
        std::vector<std::string> copied;
    } cases[] = {
        {"abort", true, {ERROR_DIALOG_ABORT}, 1, {"boom"}, {}},
        {"ignore", true, {ERROR_DIALOG_IGNORE}, 0, {"boom"}, {}},
        {"copy then abort", false, {ERROR_DIALOG_COPY, ERROR_DIALOG_ABORT}, 1, {"boom", "boom"}, {"boom"}},
        {"clear: copy does nothing", true, {ERROR_DIALOG_COPY, ERROR_DIALOG_CLEAR, ERROR_DIALOG_COPY, ERROR_DIALOG_IGNORE},
         0, {"boom", "boom", " ", " "}, {"boom"}},
        {"ignore not offered", false, {ERROR_DIALOG_IGNORE, ERROR_DIALOG_ABORT}, 1, {"boom", "boom"}, {}},
        {"nothing shown", true, {-1}, 0, {"boom"}, {}},
    };
    static std::vector<int32_t> presses;
    static std::vector<std::string> shown, copied;
    g_DialogProvider.error = [](const char* text, bool) {
        shown.push_back(text);
        const int32_t press = presses.front();
        presses.erase(presses.begin());
        return press;
    };
    g_DialogProvider.copyText = [](const char* text) { copied.push_back(text); };
    for (const Case& c : cases) {
        presses = c.presses;
        shown.clear();
        copied.clear();
        EXPECT_EQ(ErrorDialog_Show("boom", c.mayIgnore), c.result) << c.what;
        // A press left over would mean that the dialog closed too early, for example at an ignore
        // that was not offered.
        EXPECT_TRUE(presses.empty()) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(copied, c.copied) << c.what;
    }
}

}  // namespace dialogs_test
