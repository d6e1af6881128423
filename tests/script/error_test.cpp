// The error path: report texts from the error context, the exception struct and its stack trace,
// suppression, errors raised off the main thread, thrown values and their lifetime, showing an
// error, the dialog text and the end of the game through an uncaught exception.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/code/internal_builtins.h"

namespace {

// The exit hook of the tests: leaves Exception_Unhandled by unwinding instead of ending the process.
struct ProcessExit {
    // The value the exit hook was given; EndWith hands it back as the outcome of a test.
    int32_t code;
};

// A trace frame for a scope, as a compiled function's prologue and epilogue keep it.
struct Frame {
    // Push and Pop must pair up in nesting order, which scopes guarantee: the destructor also runs
    // when an error unwinds through the frame, so no name is left behind for the next test's
    // trace.
    ScriptTraceFrame frame;
    Frame(const char* name, int32_t line) {
        frame.Push(name);
        frame.line = line;
    }
    ~Frame() { frame.Pop(); }
};

// Both directions of talk with the hooks: tests set the fields that steer an answer (dialogChoice,
// debuggerConnected, handlerResult, gameEnd, bytecode) and read back what the hooks recorded. The
// order of events matters, since tests compare the whole list.
struct Log {
    std::vector<std::string> events;
    std::vector<std::string> dialogs;
    std::vector<bool> dialogAllowedIgnore;
    bool dialogChoice = false;  // true: Abort
    bool debuggerConnected = false;
    // Holds its own reference to what the handler was passed, so TearDown has to free it.
    RValue handlerSaw{};
    double handlerResult = 0;
    // Extra work inside the game end, run after "game end" is recorded; when empty the hook only
    // records.
    std::function<void()> gameEnd;
    ErrorBytecodePosition bytecode;
    bool bytecodeRunning = false;
};
// The hook lambdas capture nothing and reach the running test through this pointer. It is set in
// SetUp and null again after TearDown, so the hooks may only run in between.
Log* g_log = nullptr;

// Each of these lookups knows a single name and answers null for the rest; a report prints such a
// null event or object name as "<undefined>".
const char* RoomName(int32_t room) { return room == 3 ? "room_fight" : nullptr; }
const char* EventName(int32_t type, int32_t subtype) {
    return type == 3 && subtype == 0 ? "Step Event0" : nullptr;
}
const char* ObjectName(int32_t object) { return object == 7 ? "obj_fight" : nullptr; }
const char* TimelineName(int32_t timeline) { return timeline == 2 ? "tl_intro" : nullptr; }

class ErrorPath : public GCFixture {
protected:
    // The globals are saved before the first of them is overwritten, and each test then starts
    // from default settings, an empty context and a cleared error state. A test therefore sets
    // only the switches it is about.
    void SetUp() override {
        GCFixture::SetUp();
        savedHooks_ = g_ErrorHooks;
        savedSettings_ = g_ErrorSettings;
        savedContext_ = g_ErrorContext;
        Error_ResetState();
        g_log = &log;
        // Gives the slot a definite kind, because the handler hook assigns over it and TearDown
        // frees it even when no handler ran.
        log.handlerSaw.InitUndefined();
        g_ErrorHooks = ErrorHooks{};
        g_ErrorHooks.roomName = RoomName;
        g_ErrorHooks.eventName = EventName;
        g_ErrorHooks.objectName = ObjectName;
        g_ErrorHooks.timelineName = TimelineName;
        // The result says whether bytecode is running at all; the position is filled in either way
        // and counts only when the answer is true.
        g_ErrorHooks.bytecodePosition = [](ErrorBytecodePosition* position) {
            *position = g_log->bytecode;
            return g_log->bytecodeRunning;
        };
        // True means the debugger took the error, in which case no dialog follows.
        g_ErrorHooks.debuggerShowError = [](const char* text) {
            if (g_log->debuggerConnected) g_log->events.push_back(std::string("debugger:") + text);
            return g_log->debuggerConnected;
        };
        g_ErrorHooks.showDialog = [](const char* text, bool allowIgnore) {
            g_log->dialogs.push_back(text);
            g_log->dialogAllowedIgnore.push_back(allowIgnore);
            return g_log->dialogChoice;
        };
        g_ErrorHooks.clearInput = [] { g_log->events.push_back("clear input"); };
        g_ErrorHooks.requestGameEnd = [] { g_log->events.push_back("request game end"); };
        g_ErrorHooks.gameEnd = [] {
            g_log->events.push_back("game end");
            if (g_log->gameEnd) g_log->gameEnd();
        };
        g_ErrorHooks.callHandler = [](const RValue&, const RValue& exception, RValue* result) {
            g_log->events.push_back("handler");
            g_log->handlerSaw.Assign(exception);
            result->SetReal(g_log->handlerResult);
            return true;
        };
        // Records the code before throwing, so a second attempt to exit would show up as another
        // event. The throw stands for never returning: nothing after the exit call runs.
        g_ErrorHooks.exitProcess = [](int32_t code) {
            g_log->events.push_back("exit " + std::to_string(code));
            throw ProcessExit{code};
        };
        g_ErrorSettings = ErrorSettings{};
        g_ErrorContext = ErrorContext{};
    }

    // The handler is uninstalled and the recorded value freed while the collector is still up; the
    // fixture's own TearDown comes last because both touch script objects.
    void TearDown() override {
        InstallHandler(Undefined());
        log.handlerSaw.Free();
        g_ErrorHooks = savedHooks_;
        g_ErrorSettings = savedSettings_;
        g_ErrorContext = savedContext_;
        Error_ResetState();
        g_log = nullptr;
        GCFixture::TearDown();
    }

    static RValue Undefined() {
        RValue v;
        v.InitUndefined();
        return v;
    }

    // The previous handler, released.
    static void InstallHandler(RValue handler) {
        // The builtin writes the old handler here as its result, so the slot must be initialised
        // before the call and released after it.
        RValue previous;
        previous.InitUndefined();
        F_ExceptionUnhandledHandler(previous, nullptr, nullptr, 1, &handler);
        previous.Free();
    }

    // Returns a copy of the exception, which keeps the thrown value alive after the catch block
    // has ended. An empty result means the call returned normally; exceptions of other types pass
    // through and fail the test.
    template <class F>
    static std::optional<QZZVSException> Catch(F raise) {
        try {
            raise();
        } catch (const QZZVSException& e) {
            return e;
        }
        return std::nullopt;
    }

    // Runs Exception_Unhandled on the value; the exit code it ended with.
    static int32_t EndWith(const RValue& exception) {
        try {
            Exception_Unhandled(exception);
        } catch (const ProcessExit& exit) {
            return exit.code;
        }
    }

    // Null when the value is not an object, when the name has no variable id, or when the struct
    // lacks the member. The pointer is borrowed from the struct, so use it only while the
    // exception is held.
    static const RValue* MemberOf(const QZZVSException& e, const char* name) {
        QZObjectBase* object = e.Value().AsObject();
        int32_t id = Variable_FindId(name);
        return object && id >= 0 ? object->FindVariable(id) : nullptr;
    }
    // The placeholder makes a missing or non-text member fail a comparison with a readable message
    // rather than a null dereference.
    static std::string StringMember(const QZZVSException& e, const char* name) {
        const RValue* member = MemberOf(e, name);
        const char* text = member ? RValue_StringText(*member) : nullptr;
        return text ? text : "<missing>";
    }
    // An empty trace yields an empty vector, while a missing or wrongly typed member yields "<no
    // array>", so the two can't be confused.
    static std::vector<std::string> Trace(const QZZVSException& e) {
        std::vector<std::string> lines;
        const RValue* trace = MemberOf(e, "stacktrace");
        if (!trace || trace->Kind() != VALUE_ARRAY) return {"<no array>"};
        for (int32_t i = 0; i < trace->arr->length; ++i) {
            const char* text = RValue_StringText(trace->arr->elements[i]);
            lines.push_back(text ? text : "<not a string>");
        }
        return lines;
    }

    Log log;

private:
    ErrorHooks savedHooks_;
    ErrorSettings savedSettings_;
    ErrorContext savedContext_;
};

// ---------------------------------------------------------------------------------------------
// Reports and the exception struct

TEST_F(ErrorPath, TheLongMessageHeaderFollowsTheEventContext) {
    // The context values read in the order event type, subtype, object, action, room, shader name
    // and fragment flag. Actions count from zero but print from one: action 2 in "unknown names"
    // gives "action number 3". In the timeline case the object slot holds the timeline, so 2
    // becomes tl_intro and subtype 30 the time step.
    struct Case {
        const char* what;
        ErrorContext context;
        const char* longMessage;
    } cases[] = {
        {"object event", {3, 0, 7, 0, -1, nullptr, false},
         "ERROR in\naction number 1\nof Step Event0\nfor object obj_fight:\n\n\nboom\n"},
        {"unknown names", {9, 1, 99, 2, -1, nullptr, false},
         "ERROR in\naction number 3\nof <undefined>\nfor object <undefined>:\n\n\nboom\n"},
        {"room creation code", {-2, 0, -1, 0, 3, nullptr, false},
         "FATAL ERROR in Room Creation Code for room room_fight\n\n\nboom\n\n"},
        {"vertex shader", {-1, 0, -1, 0, -1, "sh_glow", false},
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n\n"},
        {"fragment shader", {-1, 0, -1, 0, -1, "sh_glow", true},
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n\n"},
        {"timeline moment", {100000, 30, 2, 4, -1, nullptr, false},
         "ERROR in\naction number 5\nat time step30\nof time line tl_intro:\n\n\nboom\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ErrorContext = c.context;
        // The message goes in as an argument, so the header comes from the context alone; message
        // and what() stay the bare text in every case.
        auto e = Catch([] { Script_RuntimeError("%s", "boom"); });
        ASSERT_TRUE(e);
        EXPECT_STREQ(e->Message(), "boom");
        EXPECT_STREQ(e->what(), "boom");
        EXPECT_EQ(StringMember(*e, "longMessage"), c.longMessage);
    }
}

TEST_F(ErrorPath, RunningBytecodeAddsItsPositionAndNamesTheAction) {
    // The context's action is 0 throughout, yet the first two reports say "action number 2": that
    // number is taken from the end of the code name, "_Step_2". "zvs_Debug_Watch" has no such
    // ending, so the report falls back to the context and prints 1.
    struct Case {
        const char* what;
        ErrorBytecodePosition position;
        bool inScript;
        const char* longMessage;
        double line;
        const char* script;
    } cases[] = {
        {"event code with lines", {"zvs_Object_obj_fight_Step_2", true, 12, "x = y;"}, false,
         "ERROR in\naction number 2\nof Step Event0\nfor object obj_fight:\n\n\nboom\n"
         " at zvs_Object_obj_fight_Step_2 (line 12) - x = y;\n",
         12, "zvs_Object_obj_fight_Step_2"},
        {"inside a script", {"zvs_Object_obj_fight_Step_2", true, 12, "x = y;"}, true,
         "ERROR in\naction number 2\nof Step Event0\nfor object obj_fight:\n\n\nboom\n"
         " at zvs_Script_Helper (line 12) - x = y;\n",
         12, "zvs_Script_Helper"},
        {"no line information", {"zvs_Debug_Watch", false, 0, nullptr}, false,
         "ERROR in\naction number 1\nof Step Event0\nfor object obj_fight:\n\n\nboom\nat zvs_Debug_Watch\n", 0,
         "zvs_Debug_Watch"},
    };
    g_ErrorContext = {3, 0, 7, 0, -1, nullptr, false};
    log.bytecodeRunning = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.bytecode = c.position;
        // Built in place only for the script case and popped at the end of each round, so a frame
        // never leaks into the next case. The frame supplies the script name, but the line stays
        // 12 from the bytecode position, not the frame's 5.
        std::optional<Frame> frame;
        if (c.inScript) frame.emplace("zvs_Script_Helper", 5);
        auto e = Catch([] { Script_RuntimeError("boom"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(StringMember(*e, "longMessage"), c.longMessage);
        EXPECT_EQ(StringMember(*e, "script"), c.script);
        // Stops the test before the next line would dereference a missing member.
        ASSERT_NE(MemberOf(*e, "line"), nullptr);
        EXPECT_EQ(MemberOf(*e, "line")->real, c.line);
    }
}

TEST_F(ErrorPath, TheStackTraceListsTheFramesInnermostFirst) {
    // Declared outside the block so the checks run after all three frames are popped: the trace
    // has to be captured when the error is raised, not when it is read.
    std::optional<QZZVSException> e;
    {
        Frame outer("zvs_Script_Outer", 4);
        Frame builtin("array_get", -1);  // built-ins carry no line
        Frame inner("zvs_Script_Inner", 17);
        // Raised under three frames, it must list Inner, array_get, Outer. The line of -1 leaves
        // "array_get" without a "(line ...)" part.
        e = Catch([] { Script_RuntimeError("Variable Index [%d] out of range [%d]", 3, 2); });
    }
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->Message(), "Variable Index [3] out of range [2]");
    EXPECT_EQ(Trace(*e), (std::vector<std::string>{"zvs_Script_Inner (line 17)", "array_get",
                                                   "zvs_Script_Outer (line 4)"}));
    EXPECT_EQ(StringMember(*e, "script"), "zvs_Script_Inner");
    ASSERT_NE(MemberOf(*e, "line"), nullptr);
    EXPECT_EQ(MemberOf(*e, "line")->Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(MemberOf(*e, "line")->real, 0.0);  // compiled code has no bytecode line

    QZObjectBase* object = e->Value().AsObject();
    ASSERT_NE(object, nullptr);
    // The error value is an ordinary struct whose class name also appears, in double brackets, on
    // a separate prototype object.
    EXPECT_STREQ(object->className, "QZZVSException");
    ASSERT_NE(object->prototype, nullptr);
    EXPECT_STREQ(object->prototype->className, "[[QZZVSException]]");
    EXPECT_EQ(object->prototype->objectKind, OBJECT_KIND_PROTOTYPE);
}

TEST_F(ErrorPath, WithNoFrameTheScriptIsUnknownAndTheTraceEmpty) {
    auto e = Catch([] { Script_RuntimeError("boom"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(StringMember(*e, "script"), "unknown");
    // The member is still an array here; otherwise Trace would have answered "<no array>".
    EXPECT_EQ(Trace(*e), std::vector<std::string>{});
}

TEST_F(ErrorPath, AFormattedMessageIsCutTo1023BytesAndAReadyTextIsNot) {
    const std::string longText(3000, 'x');
    // The format is only two characters, so the limit applies to the expanded text: 3000
    // characters in, the first 1023 out. The ready text next to it skips formatting and keeps all
    // 3000.
    auto formatted = Catch([&] { Script_RuntimeError("%s", longText.c_str()); });
    auto ready = Catch([&] { Script_RuntimeErrorText(longText.c_str()); });
    ASSERT_TRUE(formatted && ready);
    EXPECT_EQ(std::string(formatted->Message()), longText.substr(0, 1023));
    EXPECT_EQ(std::string(ready->Message()), longText);
    auto percent = Catch([] { Script_RuntimeErrorText("100%d done"); });  // show_error: not a format
    ASSERT_TRUE(percent);
    EXPECT_STREQ(percent->Message(), "100%d done");
}

TEST_F(ErrorPath, BeforeTheRuntimeIsUpOrWhenAskedNotToThrowTheReportIsShown) {
    // Keeps the dialog out of the way, so the printed line is all there is to compare.
    g_ErrorSettings.headless = true;
    struct Case {
        const char* what;
        std::function<void()> raise;
    } cases[] = {
        {"runtime not up", [] {
             // The flag is put back inside the lambda because this path returns normally; the next
             // case needs the runtime up to show that it is the argument which prevents the throw.
             g_ErrorSettings.runtimeUp = false;
             Script_RuntimeError("early %d", 1);
             g_ErrorSettings.runtimeUp = true;
         }},
        {"do not throw", [] { Error_Report("early 1", false, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(c.raise());
        // Both cases produce the same text. The default context gives action 1 and undefined
        // names, and of the two final line ends one belongs to the report and one to the printed
        // line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR!!! :: ERROR in\naction number 1\nof <undefined>\nfor object <undefined>:\n\n\nearly 1\n\n");
        // Clears what showing the first report left behind, since an aborting game would print
        // nothing for the second case.
        Error_ResetState();
    }
}

// ---------------------------------------------------------------------------------------------
// Suppression and threads

TEST_F(ErrorPath, SuppressedErrorsReturnAndRecordTheirText) {
    EXPECT_FALSE(Script_ErrorsSuppressed());
    {
        // While this object lives an error returns to its caller instead of throwing; the flag and
        // text it leaves are the only sign of it.
        ScriptErrorSuppressor quiet;
        EXPECT_TRUE(Script_ErrorsSuppressed());
        EXPECT_FALSE(Script_ErrorRaised());
        EXPECT_NO_THROW(Script_RuntimeError("bad index %d", 4));
        EXPECT_TRUE(Script_ErrorRaised());
        EXPECT_STREQ(Script_LastErrorText(), "bad index 4");
        {
            ScriptErrorSuppressor inner;  // starts clean, and leaves the outer scope suppressed
            EXPECT_FALSE(Script_ErrorRaised());
            EXPECT_NO_THROW(Script_RuntimeErrorText("inner"));
            EXPECT_STREQ(Script_LastErrorText(), "inner");
        }
        EXPECT_TRUE(Script_ErrorsSuppressed());
        // Proves that the end of the inner scope did not lift the outer one's suppression.
        EXPECT_NO_THROW(Script_RuntimeError("again"));
    }
    EXPECT_FALSE(Script_ErrorsSuppressed());
    // Throwing works again as soon as the last suppressor is gone. The two checks below show that
    // neither suppressed nor caught errors count as shown.
    EXPECT_TRUE(Catch([] { Script_RuntimeError("loud"); }));
    EXPECT_TRUE(log.dialogs.empty());
    EXPECT_FALSE(Error_Seen());
}

TEST_F(ErrorPath, OffTheMainThreadAnErrorIsLoggedAndNeverThrown) {
    // The log line ends in exactly one line end: the first format brings its own and gets no
    // second, the other has one added.
    const char* cases[][2] = {
        {"JobManager::AcquireTaskToken() - token %d doesn't exist\n", "JobManager::AcquireTaskToken() - token 7 doesn't exist\n"},
        {"no line end %d", "no line end 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        bool threw = false;
        // Capturing starts before the thread does and is read only after the join, so the whole
        // line is in and nothing is written concurrently.
        testing::internal::CaptureStderr();
        std::thread worker([&] {
            // An exception leaving a thread's function would call std::terminate, so it is caught
            // here and turned into an ordinary test failure.
            try {
                Script_RuntimeError(c[0], 7);
            } catch (...) {
                threw = true;
            }
        });
        worker.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c[1]);
        EXPECT_FALSE(threw);
    }
    EXPECT_FALSE(Error_Seen());
}

// ---------------------------------------------------------------------------------------------
// Thrown values

TEST_F(ErrorPath, ACatchReceivesTheVeryValueThrown) {
    QZObjectBase* thrownStruct = NewStruct();
    RValue number, text, object;
    number.InitReal(5);
    RValue_InitString(&text, "out of cards");
    object.InitObject(thrownStruct);
    struct Case {
        const RValue* value;
        const char* message;
    } cases[] = {{&number, "5"}, {&text, "out of cards"}, {&object, nullptr}};
    // The exception is destroyed at the end of each round, which the reference count check after
    // the loop relies on.
    for (const Case& c : cases) {
        auto e = Catch([&] { Script_Throw(*c.value); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Value().Kind(), c.value->Kind());
        // Equal bits mean the same pointer for the string and the object, so a throw shares the
        // value and doesn't duplicate it.
        EXPECT_EQ(e->Value().bits, c.value->bits);  // the same number, string record or object
        if (c.message) {
            EXPECT_STREQ(e->Message(), c.message);
        }
    }
    EXPECT_EQ(text.str->count.load(), 1);  // every copy the exceptions held is released
    text.Free();
}

TEST_F(ErrorPath, AThrownObjectOrArrayLivesUntilTheLastCopyOfTheExceptionIsGone) {
    QZObjectBase* thrownStruct = NewStruct();
    RValue array = NewArray(2);
    // The probes are weak, so they observe the objects without keeping them alive. An array is
    // watched through its holder, the object the collector tracks.
    CWeakRef* structProbe = Probe(thrownStruct);
    CWeakRef* arrayProbe = Probe(array.arr->holder);
    CWeakRef* errorProbe = nullptr;
    {
        RValue object;
        object.InitObject(thrownStruct);
        auto first = Catch([&] { Script_Throw(object); });
        auto second = Catch([&] { Script_Throw(array); });
        auto error = Catch([] { Script_RuntimeError("boom"); });
        // Gives up the test's own reference, leaving the array to the exception in second alone.
        array.Free();
        ASSERT_TRUE(first && second && error);
        errorProbe = Probe(error->Value().obj);
        // From here on the struct depends on the copy: destroying the first exception must not end
        // the protection that the copy still needs.
        std::optional<QZZVSException> copy(*first);
        first.reset();

        // Collects the youngest generation only. Objects that survive it move up, which is why the
        // final check needs a collection of generation 3.
        GC_Collect(0);  // nothing but the exceptions refers to them
        EXPECT_TRUE(Alive(structProbe));
        EXPECT_TRUE(Alive(arrayProbe));
        EXPECT_TRUE(Alive(errorProbe));
    }
    // All exceptions went out of scope with the block, so the three objects have no holder left
    // and must be collected.
    GC_Collect(3);  // the survivors were promoted
    EXPECT_FALSE(Alive(structProbe));
    EXPECT_FALSE(Alive(arrayProbe));
    EXPECT_FALSE(Alive(errorProbe));
}

TEST_F(ErrorPath, AnObjectTheContainerAlreadyHeldStaysThereAfterTheThrow) {
    QZObjectBase* kept = NewStruct();
    // Entered before the throw, so its membership is not the exception's to take away.
    ObjectContainer_Add(kept);
    RValue object;
    object.InitObject(kept);
    // The temporary exception is gone at the end of this statement. The check below therefore sees
    // the container after release, when an entry made only for the throw would have been removed.
    EXPECT_TRUE(Catch([&] { Script_Throw(object); }));
    EXPECT_TRUE(container->members.Contains(kept));
}

// ---------------------------------------------------------------------------------------------
// Showing an error

TEST_F(ErrorPath, ShowingAnErrorFollowsTheDialogSwitchesAndTheAbortFlag) {
    // A game aborts if the caller asks, if every error aborts, or if the user chooses so in a
    // dialog. The headless row has userAborts set but shows no dialog, so the choice is never
    // asked and the game goes on. Ignore is offered only when neither of the first two applies.
    struct Case {
        const char* what;
        bool headless, noErrors, abortOnAll, abort, userAborts;
        int dialogs;
        bool allowIgnore, aborting;
    } cases[] = {
        {"abort: no Ignore button", false, false, false, true, false, 1, false, true},
        {"user ignores", false, false, false, false, false, 1, true, false},
        {"user aborts", false, false, false, false, true, 1, true, true},
        {"headless", true, false, false, false, true, 0, false, false},
        {"-noerrors still ends the game", false, true, false, true, false, 0, false, true},
        {"every error aborts", false, false, true, false, false, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, because most rows leave the game aborting and an aborting game
        // shows nothing.
        Error_ResetState();
        log.events.clear();
        log.dialogs.clear();
        log.dialogAllowedIgnore.clear();
        g_ErrorSettings.headless = c.headless;
        g_ErrorSettings.noErrorDialogs = c.noErrors;
        g_ErrorSettings.abortOnAllErrors = c.abortOnAll;
        log.dialogChoice = c.userAborts;

        testing::internal::CaptureStdout();
        Error_Show("it broke", c.abort);
        // The line is printed in every row, even where dialogs are switched off.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: it broke\n");
        ASSERT_EQ(int(log.dialogs.size()), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(log.dialogAllowedIgnore[0], c.allowIgnore);
        }
        EXPECT_TRUE(Error_Seen());
        EXPECT_EQ(Error_Aborting(), c.aborting);
        // Input is cleared for each shown error, and the request to end the game follows only when
        // it aborts.
        std::vector<std::string> events{"clear input"};
        if (c.aborting) events.push_back("request game end");
        EXPECT_EQ(log.events, events);
        EXPECT_STREQ(Script_LastErrorText(), "it broke");
    }

    // Once the game is aborting nothing more is shown.
    log.dialogs.clear();
    // The last row has left the game aborting. With the switches back at their defaults, the
    // silence below can come only from that state.
    g_ErrorSettings = ErrorSettings{};
    testing::internal::CaptureStdout();
    Error_Show("later", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.dialogs.empty());
}

TEST_F(ErrorPath, AConnectedDebuggerTakesTheDialogAndSuppressionHidesTheLine) {
    log.debuggerConnected = true;
    // A dialog would answer Abort, so the game not aborting below also proves that the dialog was
    // never asked.
    log.dialogChoice = true;
    testing::internal::CaptureStdout();
    {
        ScriptErrorSuppressor quiet;
        Error_Show("watch failed", false);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.dialogs.empty());
    EXPECT_FALSE(Error_Aborting());  // the debugger answers "not abort"
    ASSERT_FALSE(log.events.empty());
    // The debugger gets the text in its dialog form, with the rule and converted line ends.
    EXPECT_EQ(log.events[0], "debugger:" + Error_DialogText("watch failed"));
}

TEST(ErrorDialogText, TabsBecomeSevenSpacesAndEmptyLinesBetweenLinesAreDropped) {
    // A line of 43 underscores precedes every text, even an empty one.
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
    // A lone \r, a lone \n, and the pairs \n\n and \n\r each become one \r\n, so "one\n\ntwo"
    // loses its empty line. Full \r\n pairs are kept one by one, so "one\r\n\r\ntwo" still has its
    // empty line, and a final line end stays.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\tb", "a       b"},
        {"one\r\ntwo", "one\r\ntwo"},
        {"one\n\ntwo", "one\r\ntwo"},
        {"one\n\rtwo", "one\r\ntwo"},
        {"one\rtwo\n", "one\r\ntwo\r\n"},
        {"one\r\n\r\ntwo", "one\r\n\r\ntwo"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Error_DialogText(c.text), rule + c.shown);
    }
}

// show_error hands script text to the error path unchanged; a text of tabs grows sevenfold in the
// dialog (run under AddressSanitizer).
TEST_F(ErrorPath, ALongTabFilledShowErrorTextReachesTheDialogWhole) {
    // 5000 tabs become 35000 spaces in the dialog text. The "end" after them shows that nothing
    // was cut off the tail.
    const std::string tabs(5000, '\t');
    auto e = Catch([&] { Script_RuntimeErrorText((tabs + "end").c_str()); });
    ASSERT_TRUE(e);
    testing::internal::CaptureStdout();
    EXPECT_EQ(EndWith(e->Value()), 1);
    // Called to end the capture; the printed text itself is not checked here.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(log.dialogs.size(), 1u);
    EXPECT_NE(log.dialogs[0].find(std::string(5000 * 7, ' ') + "end"), std::string::npos);
    // An uncaught error can't be ignored, so the dialog offers Abort only.
    EXPECT_FALSE(log.dialogAllowedIgnore[0]);
}

// ---------------------------------------------------------------------------------------------
// The end of the game through an uncaught exception

TEST_F(ErrorPath, AnUncaughtErrorIsShownRunsTheGameEndAndExitsWithCode1) {
    std::optional<QZZVSException> e;
    {
        Frame outer("zvs_Script_Outer", 4);
        Frame inner("zvs_Script_Inner", 9);
        e = Catch([] { Script_RuntimeError("boom"); });
    }
    ASSERT_TRUE(e);
    const std::string rule(92, '#');
    // The long message ends with its own line end, so the second rule follows it directly; the
    // frames come after, innermost first, one to a line.
    const std::string text = rule + "\n" + StringMember(*e, "longMessage") + rule +
                             "\nzvs_Script_Inner (line 9)\nzvs_Script_Outer (line 4)\n";

    testing::internal::CaptureStdout();
    EXPECT_EQ(EndWith(e->Value()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: " + text + "\n");
    ASSERT_EQ(log.dialogs.size(), 1u);
    EXPECT_EQ(log.dialogs[0], Error_DialogText(text.c_str()));
    // The error is shown completely, and the end requested, before the game end runs; the exit is
    // last.
    EXPECT_EQ(log.events, (std::vector<std::string>{"clear input", "request game end", "game end", "exit 1"}));
}

TEST_F(ErrorPath, AnUncaughtPlainValueIsShownAsItsText) {
    RValue five;
    five.InitReal(5);
    auto e = Catch([&] { Script_Throw(five); });
    ASSERT_TRUE(e);
    g_ErrorSettings.headless = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(EndWith(e->Value()), 1);
    // A plain value has no struct to take a long message or a trace from, so only its text
    // appears. One line end belongs to the text and the other to the printed line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: 5\n\n");
}

TEST_F(ErrorPath, AScriptHandlerReceivesTheStructAndItsResultIsTheExitCode) {
    // Not deleted here: the handler is a collected object, kept alive by being installed.
    auto* handler = new CScriptRef();
    RValue method;
    method.InitObject(handler);
    InstallHandler(method);
    // Zero differs from the 1 of an error without a handler, so the exit code shows where it came
    // from.
    log.handlerResult = 0;

    auto e = Catch([] { Script_RuntimeError("boom"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(EndWith(e->Value()), 0);
    EXPECT_TRUE(log.dialogs.empty());
    // With a handler installed the error is not shown, so there is no cleared input or requested
    // end, but the game end still runs before the exit.
    EXPECT_EQ(log.events, (std::vector<std::string>{"handler", "game end", "exit 0"}));
    // The handler sees the same struct as the thrown value, not a copy.
    EXPECT_EQ(log.handlerSaw.AsObject(), e->Value().AsObject());
    EXPECT_TRUE(Script_ErrorsSuppressed());  // for good, while the process ends
    EXPECT_NO_THROW(Script_RuntimeError("after the handler"));
}

// The game end's own guard hands an error of its own back here: the process still ends once, with
// the first error's code.
TEST_F(ErrorPath, AnErrorUncaughtInsideTheGameEndEndsTheProcessOnce) {
    // The last event is pushed only if the inner Exception_Unhandled returns. Its absence from the
    // expected list shows that the call doesn't, and the single "clear input" that the second
    // error is not shown.
    log.gameEnd = [] {
        try {
            Script_RuntimeError("save failed");
        } catch (const QZZVSException& e) {
            Exception_Unhandled(e.Value());  // as the game end's own guard does
        }
        g_log->events.push_back("rest of game end");
    };
    g_ErrorSettings.headless = true;
    auto e = Catch([] { Script_RuntimeError("boom"); });
    ASSERT_TRUE(e);
    testing::internal::CaptureStdout();
    EXPECT_EQ(EndWith(e->Value()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.events, (std::vector<std::string>{"clear input", "request game end", "game end", "exit 1"}));
}

// Memory that runs out on the way (in the script's handler, in the game end) is the end for want
// of memory, after the game end, and the process ends once: the game end's was let go (exit code
// 1, as an error of the game's), and the handler's left the unhandled path to std::terminate.
TEST_F(ErrorPath, MemoryThatRunsOutOnTheUnhandledPathIsTheEndForWantOfIt) {
    g_ErrorHooks.outOfMemory = [] { g_log->events.push_back("out of memory"); };
    const struct {
        const char* where;
        // Picks which of two places throws bad_alloc. The replacement handler records nothing, so
        // "handler" is missing from the first list and the code is 1; in the second the handler
        // has already returned 0, and that code survives the failure in the game end.
        bool inHandler;
        std::vector<std::string> events;
    } cases[] = {
        {"the script's handler", true, {"game end", "out of memory", "exit 1"}},
        {"the game end", false, {"handler", "game end", "out of memory", "exit 0"}},
    };
    // Keeps the recording hook so the second case gets it back after the first has replaced it.
    const auto calls = g_ErrorHooks.callHandler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        log.events.clear();
        // The unhandled path leaves errors suppressed for good. Without this reset the second
        // case's error would return instead of throwing, and there would be nothing to pass on.
        Error_ResetState();
        g_ErrorHooks.callHandler = calls;
        if (c.inHandler) g_ErrorHooks.callHandler = [](const RValue&, const RValue&, RValue*) -> bool { throw std::bad_alloc(); };
        log.gameEnd = [&c] {
            if (!c.inHandler) throw std::bad_alloc();
        };
        RValue handler;
        handler.InitObject(new CScriptRef());
        InstallHandler(handler);
        auto e = Catch([] { Script_RuntimeError("boom"); });
        ASSERT_TRUE(e);
        int32_t code = -1;
        // bad_alloc must be dealt with inside the unhandled path; only ProcessExit may come out,
        // and EndWith turns that into the code.
        EXPECT_NO_THROW(code = EndWith(e->Value()));
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(code, c.inHandler ? 1 : 0);
    }
}

TEST_F(ErrorPath, InstallingAHandlerReturnsThePreviousOneAndKeepsItsObjectAlive) {
    auto* first = new CScriptRef();
    auto* second = new CScriptRef();
    RValue a, b, result;
    a.InitObject(first);
    b.InitObject(second);
    result.InitUndefined();
    F_ExceptionUnhandledHandler(result, nullptr, nullptr, 1, &a);
    EXPECT_EQ(result.Kind(), uint32_t(VALUE_UNDEFINED));
    // An installed handler is held by the container, so a collection can't free it while nothing
    // else refers to it.
    EXPECT_TRUE(container->members.Contains(first));

    // Installing the second one hands back the first and drops its container entry, since the
    // container holds only the handler in use.
    F_ExceptionUnhandledHandler(result, nullptr, nullptr, 1, &b);
    EXPECT_EQ(result.AsObject(), first);
    EXPECT_FALSE(container->members.Contains(first));
    EXPECT_TRUE(container->members.Contains(second));
    EXPECT_EQ(Exception_UnhandledHandler().AsObject(), second);
}

TEST_F(ErrorPath, AHandlerThatIsNotCallableIsReported) {
    RValue text, badIndex;
    RValue_InitString(&text, "not a function");
    badIndex.InitReal(123456);
    // The two kinds of bad argument get different messages: text can't be called at all, while a
    // number is read as a script index and reported by its value.
    struct Case {
        RValue* argument;
        const char* message;
    } cases[] = {
        {&text, "argument needs to be callable"},
        {&badIndex, "attempting to call invalid function with script index 123456"},
    };
    for (const Case& c : cases) {
        // Initialised afresh for each case because the builtin takes it as its result slot, even
        // though the call ends in an error.
        RValue result;
        result.InitUndefined();
        auto e = Catch([&] { F_ExceptionUnhandledHandler(result, nullptr, nullptr, 1, c.argument); });
        ASSERT_TRUE(e);
        EXPECT_STREQ(e->Message(), c.message);
        result.Free();
    }
    // Freed only after the loop, as the cases point at this value rather than owning it.
    text.Free();
}

}  // namespace
