// The dialogs of the runner as a program without a display: every one answered from the
// "-dialoganswers" script, the modal ones returning their answer to the script, the asynchronous
// ones through the dialog event; the game file chosen through the file chooser when none is named;
// a typed password never written out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/process_test.h"

namespace fs = std::filesystem;
using namespace script_game;

namespace {

class DialogsEndToEnd : public e2e::ProcessTest {};

// Asks each kind once as it is created; reports each asynchronous answer as it comes; ends after
// a few frames.
Game AskingGame() {
    Object o;
    o.name = "oAsk";
    o.events.push_back({0, 0,
                        Print(Add(Str("name "), Call("get_string", {Str("Your name?"), Str("nobody")}))) +
                            Print(Add(Str("age "), Text(Call("get_integer", {Str("Your age?"), Num(7)})))) +
                            Print(Add(Str("open "), Call("get_open_filename", {Str("Text files|*.txt"), Str("")}))) +
                            Print(Add(Str("save "), Call("get_save_filename", {Str("Text files|*.txt"), Str("out")}))) +
                            Print(Add(Str("nothing left "), Call("get_string", {Str("Again?"), Str("kept")}))) +
                            SetGlobal("login", Call("get_login_async", {Str("ann"), Str("")})) +
                            SetGlobal("colour", Call("get_string_async", {Str("Colour?"), Str("red")}))});
    o.events.push_back({7, 63,
                        IfEqual(AsyncValue("id"), Global("login"),
                                Print(Add(Add(Add(Str("login "), AsyncValue("username")), Str(" password length ")),
                                          Text(Call("string_length", {AsyncValue("password")})))),
                                "login") +
                            IfEqual(AsyncValue("id"), Global("colour"),
                                    Print(Add(Add(Str("colour "), AsyncValue("result")),
                                              Add(Str(" status "), Text(AsyncValue("status"))))),
                                    "colour")});
    o.events.push_back({3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(5), Do(Call("game_end")), "end")});
    Game g;
    g.objects.push_back(o);
    return g;
}

TEST_F(DialogsEndToEnd, EveryDialogTakesItsScriptedAnswerAndThePasswordIsNeverWrittenOut) {
    const std::string game = WriteGame("ask/data.win", AskingGame());
    const std::string picked = folder_ + "/notes.txt";
    const std::string saved = folder_ + "/out.txt";
    const std::string answers = Write("answers.txt", "# one line a dialog, in the order they open\n"
                                                     "input ok Ann Smith\n"
                                                     "input ok 42\n"
                                                     "open ok " + picked + "\n"
                                                     "save ok " + saved + "\n"
                                                     "login ok ann hunter two\n"
                                                     "input cancel\n");
    const std::string log = folder_ + "/debug.txt";
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-dialoganswers", answers, "-debugoutput", log}));
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    const std::string& out = runner.Output();
    const std::string lines[] = {
        "name Ann Smith\n", "age 42\n", "open " + picked + "\n", "save " + saved + "\n",
        // No answer left for it: cancelled, the script gets the empty text.
        "nothing left \n",
        // The login: its name and the password's length ("hunter two").
        "login ann password length 10\n",
        // The asynchronous input's answer is the cancel: an empty text and status 0.
        "colour  status 0\n"};
    for (const std::string& line : lines)
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The password reached the script and nothing else: not the output, not the debug log.
    std::ifstream in(log);
    const std::string debug((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(out.find("hunter"), std::string::npos) << out;
    EXPECT_EQ(debug.find("hunter"), std::string::npos);
}

TEST_F(DialogsEndToEnd, WithoutAGameFileTheChooserPicksOneAndACancelEndsWithOne) {
    // The runner alone in a folder without "data.win": the chooser's answer names the game.
    const std::string copy = folder_ + "/alone/runner";
    fs::create_directories(folder_ + "/alone");
    fs::copy_file(RUNNER_EXECUTABLE, copy);
    Game g;
    g.objects.push_back({"oHello", {{0, 0, Print(Str("hello from the chosen game")) + Do(Call("game_end"))}}});
    const std::string game = WriteGame("elsewhere/game.win", g);

    e2e::RunnerProcess chosen;
    ASSERT_TRUE(chosen.Start({"-dialoganswers", Write("pick.txt", "open ok " + game + "\n")}, copy));
    EXPECT_EQ(chosen.Wait(60), 0) << chosen.Output();
    EXPECT_NE(chosen.Output().find("hello from the chosen game"), std::string::npos) << chosen.Output();

    e2e::RunnerProcess cancelled;
    ASSERT_TRUE(cancelled.Start({"-dialoganswers", Write("cancel.txt", "open cancel\n")}, copy));
    EXPECT_EQ(cancelled.Wait(60), 1) << cancelled.Output();
    EXPECT_NE(cancelled.Output().find("No game file"), std::string::npos) << cancelled.Output();
    EXPECT_EQ(cancelled.Output().find("Entering main loop"), std::string::npos) << cancelled.Output();
}

// "-vmtrace": each bytecode entry is listed, instruction by instruction, as it runs.
class TraceEndToEnd : public DialogsEndToEnd {};

TEST_F(TraceEndToEnd, AVmTraceListsTheBytecodeAsItRuns) {
    Game g;
    g.objects.push_back({"oHello", {{0, 0, Print(Str("hello listed")) + Do(Call("game_end"))}}});
    const std::string game = WriteGame("trace/data.win", g);
    e2e::RunnerProcess traced, plain;
    ASSERT_TRUE(traced.Start({"-game", game, "-vmtrace"}));
    ASSERT_TRUE(plain.Start({"-game", game}));
    EXPECT_EQ(traced.Wait(60), 0) << traced.Output();
    EXPECT_EQ(plain.Wait(60), 0) << plain.Output();
    const size_t listing = traced.Output().find("zvs_Object_oHello_0_0\n");
    ASSERT_NE(listing, std::string::npos) << traced.Output();
    EXPECT_NE(traced.Output().find("call.i", listing), std::string::npos) << traced.Output();
    EXPECT_LT(listing, traced.Output().find("hello listed"));
    EXPECT_EQ(plain.Output().find("zvs_Object_oHello_0_0\n"), std::string::npos) << plain.Output();
}

}  // namespace
