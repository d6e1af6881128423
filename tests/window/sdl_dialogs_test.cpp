// The SDL dialogs under SDL's dummy video driver, with the message box replaced by one that
// presses scripted buttons: asynchronous questions and messages answered through their
// requests, input and logins answered as cancelled, and the error dialog's Copy reaching SDL's
// clipboard (Clear stops it) with Ignore offered only when allowed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/window/dialogs.h"
#include "tests/support/ds_map_text.h"
#include "runner/window/sdl/sdl_dialogs.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/value/ref_string.h"

namespace sdl_dialogs_test {

struct Box {
    std::string title, message;
    std::vector<int> buttons;
};
std::vector<Box> g_boxes;
std::vector<int> g_presses;
std::vector<std::string> g_answers;  // "id status result" of each delivered event

bool g_shownDuringAPass = false;

int Scripted(const SDL_MessageBoxData* box, int* pressed) {
    g_shownDuringAPass |= AsyncRequests_Delivering();
    Box seen{box->title, box->message, {}};
    for (int i = 0; i < box->numbuttons; ++i) seen.buttons.push_back(box->buttons[i].buttonid);
    g_boxes.push_back(seen);
    *pressed = g_presses.empty() ? -1 : g_presses.front();
    if (!g_presses.empty()) g_presses.erase(g_presses.begin());
    return 0;
}

class SdlDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        AsyncRequests_Reset();
        InputQuery_Reset();
        saved_ = g_DialogProvider;
        g_DialogProvider = DialogProvider{};
        SdlDialogs_Install(g_DialogProvider);
        SdlDialogs_SetMessageBoxRoutine(Scripted);
        g_boxes.clear();
        g_presses.clear();
        g_shownDuringAPass = false;
        g_answers.clear();
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t) {
            const int32_t m = g_DsAsyncEventMap;
            g_answers.push_back(DsMapText(m, "id", "-") + " " + DsMapText(m, "status", "-") + " " + DsMapText(m, "result", "-"));
        };
    }
    void TearDown() override {
        SdlDialogs_SetMessageBoxRoutine(nullptr);
        AsyncRequests_Reset();
        InputQuery_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        g_DialogProvider = saved_;
        Ds_DestroyAll();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DialogProvider saved_;
};

TEST_F(SdlDialogs, AsynchronousRequestsAreAnsweredOneBoxAtATime) {
    g_presses = {1, 0, 1};  // Yes, No, OK
    const int32_t yes = InputQuery_ShowQuestionAsync("Game", "Sure?");
    const int32_t no = InputQuery_ShowQuestionAsync("Game", "Really?");
    const int32_t input = InputQuery_GetStringAsync("Game", "Name?", "Bob");
    const int32_t message = InputQuery_ShowMessageAsync("Game", "Saved");
    const int32_t login = InputQuery_GetLoginAsync("me", "secret");
    // Only the first box has opened; each next one opens as the answer before it is delivered.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, "Game");
    EXPECT_EQ(g_boxes[0].message, "Sure?");
    for (int pass = 0; pass < 6; ++pass) AsyncRequests_Deliver();
    const std::vector<std::string> expected = {
        std::to_string(yes) + " 1 1", std::to_string(no) + " 0 ", std::to_string(input) + " 0 ",
        std::to_string(message) + " 1 -", std::to_string(login) + " 0 -"};
    EXPECT_EQ(g_answers, expected);
    ASSERT_EQ(g_boxes.size(), 3u);  // input and login have no box
    EXPECT_EQ(g_boxes[2].message, "Saved");
    EXPECT_EQ(InputQuery_OnScreen(), -1);
    // Each box after the first opened once the pass that delivered the answer before it had
    // let go of the request list.
    EXPECT_FALSE(g_shownDuringAPass);
}

TEST_F(SdlDialogs, ErrorDialogCopiesOntoTheClipboardUntilCleared) {
    SDL_SetClipboardText("before");
    g_presses = {ERROR_DIALOG_COPY, ERROR_DIALOG_ABORT};
    EXPECT_EQ(ErrorDialog_Show("line 1: bad", false), 1);
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "line 1: bad");
    SDL_free(text);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].title, "Code Error");
    EXPECT_EQ(g_boxes[0].buttons, (std::vector<int>{ERROR_DIALOG_ABORT, ERROR_DIALOG_COPY, ERROR_DIALOG_CLEAR}));

    SDL_SetClipboardText("before");
    g_boxes.clear();
    g_presses = {ERROR_DIALOG_CLEAR, ERROR_DIALOG_COPY, -1, ERROR_DIALOG_IGNORE};  // -1: closed, stays open
    EXPECT_EQ(ErrorDialog_Show("line 2: worse", true), 0);
    text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "before");
    SDL_free(text);
    ASSERT_EQ(g_boxes.size(), 4u);
    EXPECT_EQ(g_boxes[1].message, " ");
    EXPECT_EQ(g_boxes[0].buttons.back(), ERROR_DIALOG_IGNORE);
}

TEST_F(SdlDialogs, WithoutVideoNothingIsShownAndRequestsAnswerAsCancelled) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_presses = {1, 1, 1};
    EXPECT_EQ(Dialog_ShowQuestion("G", "Q"), 0);
    EXPECT_EQ(ErrorDialog_Show("boom", false), 0);
    const int32_t id = InputQuery_ShowQuestionAsync("G", "Q");
    AsyncRequests_Deliver();
    EXPECT_EQ(g_answers, std::vector<std::string>{std::to_string(id) + " 0 "});
    EXPECT_TRUE(g_boxes.empty());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

}  // namespace sdl_dialogs_test
