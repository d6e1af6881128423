// The dialog forms drawn on the displayless OpenGL device: the asynchronous input and login forms
// typed into and answered through their requests, Escape cancelling, the modal form running its
// own frames until Enter or a quit, the path form; the asynchronous message and question, the modal
// question and the error form answered by their buttons (clicked where they are drawn), their keys
// and a quit; and the pictures of the input form, of a long message wrapped within a narrow window
// and of an error too tall for it (golden images); the letters of every language of the game's
// text sheets drawn from the forms' font, a Russian message's among them (golden image), and a font
// file that is missing or no font leaving the built-in letters.
#include "runner/overlay/dialog_forms.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/input/input_state.h"
#include "runner/instance/frame_passes.h"
#include "runner/overlay/imgui/imgui_backends.h"
#include "runner/net/async_requests.h"
#include "runner/script/error/console.h"
#include "runner/script/value/ref_string.h"
#include "runner/window/dialogs.h"
#include "tests/support/ds_map_text.h"
#include "tests/support/gl_golden.h"

namespace dialog_forms_test {
namespace {

constexpr int32_t kEnter = 0x0D, kEscape = 0x1B, kTab = 0x09;

std::vector<std::vector<std::string>> g_answers;  // result or username, password, status
std::string g_console;
std::function<void(int)> g_turn;  // what the player does at each turn of a modal form
int g_turns = 0;
bool g_quit = false;

class FormsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        AsyncRequests_Reset();
        InputQuery_Reset();
        DialogForm_Reset();
        savedProvider_ = g_DialogProvider;
        g_DialogProvider = DialogProvider{};
        g_DialogProvider.showAsync = DialogForm_ShowAsync;
        savedServices_ = g_DialogFormServices;
        g_DialogFormServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 480; };
        g_DialogFormServices.pump = [] { g_turn(g_turns++); };
        g_DialogFormServices.quitting = [] { return g_quit; };
        g_DialogFormServices.wait = nullptr;
        g_answers.clear();
        g_console.clear();
        g_turns = 0;
        g_quit = false;
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t) {
            const int32_t m = g_DsAsyncEventMap;
            const std::string first = DsMapText(m, "result") != "<none>" ? DsMapText(m, "result") : DsMapText(m, "username");
            g_answers.push_back({first, DsMapText(m, "password"), DsMapText(m, "status")});
        };
        Console_SetLogHook([](const char* text) { g_console += text; });
        ClearKeys();
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        ClearKeys();
        DialogForm_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        AsyncRequests_Reset();
        InputQuery_Reset();
        g_DialogProvider = savedProvider_;
        g_DialogFormServices = savedServices_;
        Ds_DestroyAll();
    }
    static void ClearKeys() {
        for (uint8_t& k : g_IOState.keyDown) k = 0;
    }
    // Types a text as the window hands characters on.
    static void Type(const std::string& text) {
        for (unsigned char c : text) DialogForm_AddCharacter(c);
    }
    DialogProvider savedProvider_;
    DialogFormServices savedServices_;
};

class DialogForms : public test_support::GLGolden<480, FormsWorld> {
protected:
    // One game frame with the asynchronous form drawn; `key` held during it. The form takes the
    // frame's input as the host has it do after the input update: the game sees nothing of it.
    void Frame(int32_t key = 0) {
        ClearKeys();
        if (key) g_IOState.keyDown[key] = 1;
        DialogForm_TakeInput();
        if (key && DialogForm_AsyncRequest() >= 0) {
            EXPECT_FALSE(IO_KeyDown(key)) << "the game saw the form's key";
        }
        Draw_Clear(0x203040);
        DialogForm_DrawAsync();
        ClearKeys();
    }
    // A frame with the key held, then one with it let go.
    void Press(int32_t key) {
        Frame(key);
        Frame();
    }
};

TEST_F(DialogForms, TheAsynchronousInputFormAnswersWhatWasTypedAndEscapeCancels) {
    const int32_t typed = InputQuery_GetStringAsync("Game", "Your colour?", "red");
    EXPECT_EQ(DialogForm_AsyncRequest(), typed);
    Frame();  // the field takes the keyboard with its text selected
    Type("blue");
    Frame();
    Press(kEnter);
    EXPECT_EQ(DialogForm_AsyncRequest(), -1);
    AsyncRequests_Deliver();

    const int32_t cancelled = InputQuery_GetStringAsync("Game", "Your colour?", "red");
    EXPECT_EQ(DialogForm_AsyncRequest(), cancelled);
    Frame();
    Type("green");
    Press(kEscape);
    AsyncRequests_Deliver();

    ASSERT_EQ(g_answers.size(), 2u);
    EXPECT_EQ(g_answers[0][0], "blue");
    EXPECT_EQ(g_answers[0][2], "1");
    EXPECT_EQ(g_answers[1][0], "");
    EXPECT_EQ(g_answers[1][2], "0");
}

TEST_F(DialogForms, TheLoginFormDeliversNameAndPasswordAndLogsNeither) {
    InputQuery_GetLoginAsync("", "");
    Frame();
    Type("jo");
    Frame();
    Frame();
    Press(kTab);
    Type("s3cret pass");
    Frame();
    Press(kEnter);
    AsyncRequests_Deliver();
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0], (std::vector<std::string>{"jo", "s3cret pass", "3"}));
    EXPECT_EQ(g_console.find("s3cret"), std::string::npos);
    EXPECT_EQ(g_console.find("jo"), std::string::npos);
}

TEST_F(DialogForms, AModalFormRunsItsOwnFramesUntilEnterOrAQuit) {
    struct Case {
        const char* name;
        std::function<void(int)> turn;
        bool ok;
        const char* answer;
    };
    const Case cases[] = {
        {"typed and entered",
         [](int turn) {
             ClearKeys();
             if (turn == 1) Type("Ann");
             if (turn == 3) g_IOState.keyDown[kEnter] = 1;
         },
         true, "Ann"},
        {"the default kept", [](int turn) { g_IOState.keyDown[kEnter] = turn == 2; }, true, "nobody"},
        {"closed", [](int turn) { g_quit = turn == 2; }, false, "unchanged"},
        {"cancelled", [](int turn) { g_IOState.keyDown[kEscape] = turn == 2; }, false, "unchanged"},
    };
    for (const Case& c : cases) {
        g_turn = c.turn;
        g_turns = 0;
        g_quit = false;
        std::string answer = "unchanged";
        EXPECT_EQ(DialogForm_Input("Game", "Your name?", "nobody", &answer), c.ok) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_GT(g_turns, 2) << c.name;
        ClearKeys();
    }
}

TEST_F(DialogForms, ThePathFormStartsInTheFolderWithTheDefaultName) {
    g_turn = [](int turn) { g_IOState.keyDown[kEnter] = turn == 2; };
    std::string path;
    EXPECT_TRUE(DialogForm_Path("Open", "/home/ann/saves", "slot1.dat", &path));
    EXPECT_EQ(path, "/home/ann/saves/slot1.dat");
    g_turns = 0;
    EXPECT_TRUE(DialogForm_Path("Open", "/home/ann/saves", "/tmp/other.dat", &path));
    EXPECT_EQ(path, "/tmp/other.dat");
}

// The buttons of the form in a frame, left to right: the runs of the button colour along the lowest
// row that has any (the buttons' bottom edge, under their labels).
std::vector<std::pair<int, int>> Buttons(const std::vector<uint8_t>& pixels, int size, int* row) {
    auto button = [&](int x, int y) {
        const uint8_t* p = &pixels[size_t(y * size + x) * 4];
        return p[2] > p[0] + 40 && p[2] > 60;  // ImGui's blue over the form's dark ground
    };
    std::vector<std::pair<int, int>> runs;
    for (int y = size - 1; y >= 0 && runs.empty(); --y) {
        for (int x = 0; x < size; ++x) {
            if (!button(x, y)) continue;
            const int start = x;
            while (x < size && button(x, y)) ++x;
            if (x - start >= 60 && x - start <= 100) runs.emplace_back(start, x);
        }
        *row = y;
    }
    return runs;
}

TEST_F(DialogForms, AsynchronousMessagesAndQuestionsAreAnsweredByTheirKeys) {
    struct Case {
        bool question;
        int32_t key;
        const char* result;  // "<none>" for a message: it has only an id and a status
        const char* status;
    } cases[] = {
        {false, kEnter, "<none>", "1"},
        {false, kEscape, "<none>", "1"},
        {true, kEnter, "1", "1"},
        {true, kEscape, "", "0"},
    };
    for (const Case& c : cases) {
        g_answers.clear();
        const int32_t id = c.question ? InputQuery_ShowQuestionAsync("Game", "Go on?") : InputQuery_ShowMessageAsync("Game", "Saved.");
        EXPECT_EQ(DialogForm_AsyncRequest(), id);
        Frame();
        Press(c.key);
        EXPECT_EQ(DialogForm_AsyncRequest(), -1);
        AsyncRequests_Deliver();
        ASSERT_EQ(g_answers.size(), 1u);
        EXPECT_EQ(g_answers[0][0], c.result) << c.question << " " << c.key;
        EXPECT_EQ(g_answers[0][2], c.status) << c.question << " " << c.key;
    }
}

TEST_F(DialogForms, TheModalQuestionAndTheErrorFormAnswerTheirButtonsTheirKeysAndAQuit) {
    struct Case {
        const char* name;
        bool error, mayIgnore;
        size_t buttons;  // how many the form shows
        int click;       // the button clicked, -1 none
        int32_t key;     // or the key pressed
        bool quit;       // or the window closed
        int32_t answer;
    } cases[] = {
        {"Yes clicked", false, false, 2, 0, 0, false, 1},
        {"No clicked", false, false, 2, 1, 0, false, 0},
        {"Enter is Yes", false, false, 2, -1, kEnter, false, 1},
        {"Escape is No", false, false, 2, -1, kEscape, false, 0},
        {"a closed window is No", false, false, 2, -1, 0, true, 0},
        {"Copy", true, false, 3, 0, 0, false, ERROR_DIALOG_COPY},
        {"Clear", true, false, 3, 1, 0, false, ERROR_DIALOG_CLEAR},
        {"Abort", true, false, 3, 2, 0, false, ERROR_DIALOG_ABORT},
        {"Ignore where it is offered", true, true, 4, 3, 0, false, ERROR_DIALOG_IGNORE},
        {"Enter is Abort", true, true, 4, -1, kEnter, false, ERROR_DIALOG_ABORT},
        {"a closed window ends the game", true, true, 4, -1, 0, true, ERROR_DIALOG_ABORT},
    };
    for (const Case& c : cases) {
        static const Case* now;
        static std::vector<std::pair<int, int>> found;
        now = &c;
        found.clear();
        // Turn 3 finds the buttons in the frames drawn so far, 4 and 5 press and let go.
        g_turn = [](int turn) {
            ClearKeys();
            g_IOState.buttonDown[0][0] = 0;
            if (turn == 3) {
                int row = 0;
                found = Buttons(Read(), kSize, &row);
                if (now->click >= 0 && size_t(now->click) < found.size()) {
                    g_IOState.mouseX = (found[size_t(now->click)].first + found[size_t(now->click)].second) / 2;
                    g_IOState.mouseY = row - 4;
                }
            }
            if (turn == 4) {
                g_IOState.buttonDown[0][0] = now->click >= 0;
                if (now->key) g_IOState.keyDown[now->key] = 1;
                g_quit = now->quit;
            }
            if (turn > 40) g_quit = true;  // a form that never answers fails below, not by hanging
        };
        g_turns = 0;
        g_quit = false;
        const int32_t answer = c.error ? DialogForm_Error("Something went wrong.", c.mayIgnore)
                                       : DialogForm_Question("Game", "Start again?");
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(found.size(), c.buttons) << c.name;
        EXPECT_LT(g_turns, 40) << c.name;
    }
    g_IOState.buttonDown[0][0] = 0;
}

TEST_F(DialogForms, ALongMessageIsWrappedWithinANarrowWindow) {
    g_DialogFormServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 320; };
    InputQuery_ShowMessageAsync("Qazo",
                                "Your progress cannot be saved: writing into the folder /home/ann/.local/share/qazo failed "
                                "(Permission denied). Make room on its disk or let the folder be written to; the game "
                                "tries again at each save, and your last save stays as it was.");
    Frame();
    Frame();
    ExpectGolden("dialog_message_form", Read(), 2);
}

TEST_F(DialogForms, AnErrorTallerThanTheWindowScrollsAboveItsButtons) {
    std::string text = "ERROR in\naction number 1\nof Step Event0\nfor object oBroken:\n\n";
    for (int i = 0; i < 60; ++i) text += "zvs_Script_Deep (line " + std::to_string(i) + ")\n";
    static std::vector<uint8_t> seen;
    g_turn = [](int turn) {
        if (turn == 3) seen = Read();
        g_quit = turn == 3;
    };
    g_turns = 0;
    g_quit = false;
    EXPECT_EQ(DialogForm_Error(text.c_str(), true), ERROR_DIALOG_ABORT);
    int row = 0;
    EXPECT_EQ(Buttons(seen, kSize, &row).size(), 4u);
    EXPECT_LT(row, kSize - 4);
    ExpectGolden("dialog_error_form", seen, 2);
}

TEST_F(DialogForms, TheInputFormStandsInTheMiddleOfTheWindow) {
    InputQuery_GetStringAsync("A question", "What is the name of the hero of this run?", "Knight");
    Frame();
    Frame();
    ExpectGolden("dialog_input_form", Read(), 2);
}

// The characters of a UTF-8 text that the forms' font has no glyph of: ImGui draws its fallback,
// a "?", for each.
std::set<ImWchar> WithoutGlyph(const ImFont& font, const std::string& text) {
    std::set<ImWchar> missing;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, end);
        if (c >= 0x20 && !font.FindGlyphNoFallback(ImWchar(c))) missing.insert(ImWchar(c));
    }
    return missing;
}

// The forms' font as it draws: the atlas built.
const ImFont& FormsFont(ImFontAtlas* atlas = ImGuiRenderer_SharedFonts()) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    return *atlas->Fonts[0];
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(DialogForms, ARussianMessageDrawsItsLetters) {
    const std::string notice =
        "Ваш прогресс не сохраняется: сохранение в папке /home/аня/.local/share/qazo не удалось прочитать. "
        "До тех пор игра идёт без сохранения.";
    g_DialogFormServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 320; };
    InputQuery_ShowMessageAsync("Qazo", notice.c_str());
    Frame();
    Frame();
    EXPECT_EQ(WithoutGlyph(FormsFont(), notice), std::set<ImWchar>{});
    ExpectGolden("dialog_russian_form", Read(), 2);
}

TEST_F(DialogForms, EveryLetterOfTheGamesTextSheetsHasAGlyph) {
    size_t sheets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CONTENT_DIR "/Texts")) {
        ++sheets;
        EXPECT_EQ(WithoutGlyph(FormsFont(), ReadFile(entry.path())), std::set<ImWchar>{}) << entry.path();
    }
    EXPECT_GT(sheets, 0u);
}

// Without the font the forms keep ImGui's own letters, and the console says once why the others
// are missing.
TEST(FormsFontFile, AMissingFileOrOneThatIsNoFontLeavesTheBuiltInLetters) {
    const std::string notAFont = CONTENT_DIR "/Texts/game_text - SheetMaster.csv";
    const std::string missing = "/nonexistent/DejaVuSans.ttf";
    for (const std::string& path : {missing, notAFont}) {
        SCOPED_TRACE(path);
        static std::string said;
        said.clear();
        Console_SetLogHook([](const char* text) { said += text; });
        ImFontAtlas atlas;
        atlas.AddFontDefault();
        EXPECT_FALSE(ImGuiRenderer_AddLanguageGlyphs(&atlas, path.c_str()));
        Console_SetLogHook(nullptr);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        const ImFont& font = FormsFont(&atlas);
        EXPECT_EQ(WithoutGlyph(font, "Saved."), std::set<ImWchar>{});
        EXPECT_EQ(WithoutGlyph(font, "Ж"), std::set<ImWchar>{u'Ж'});
    }
}

}  // namespace
}  // namespace dialog_forms_test
