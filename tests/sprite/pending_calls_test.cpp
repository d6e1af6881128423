// Calls queued for the async pass: run once each, in order, with their parsed argument and the
// global struct as self; one that raises is dropped, not run again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sprite/pending_calls.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace pending_calls_test {

struct Seen {
    QZObjectBase* self;
    double argument;
};
std::vector<Seen>& Calls() {
    static std::vector<Seen> calls;
    return calls;
}
void F_PendingProbe(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    // Recorded before the raise below, so a call that fails still counts as run. -1 stands for an
    // argument that is missing or not a real number.
    Calls().push_back({self, argc > 0 && args[0].Kind() == VALUE_REAL ? args[0].real : -1});
    if (argc > 0 && args[0].Kind() == VALUE_REAL && args[0].real == 13) Script_RuntimeError("unlucky");
}

class PendingCallsTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        PendingCall_Clear();
        Calls().clear();
        Function_Add("test_pending_probe", F_PendingProbe, -1, false);
        int32_t index = -1;
        ASSERT_TRUE(Function_Find("test_pending_probe", &index));
        callable_.InitUndefined();
        ASSERT_TRUE(Method_NewFromIndex(&callable_, index));
        // The fake parser reads a decimal number.
        g_PendingCallParseJson = [](RValue* result, const char* text) {
            result->SetReal(std::atof(text));
            return true;
        };
    }
    void TearDown() override {
        PendingCall_Clear();
        g_PendingCallParseJson = nullptr;
        callable_.Free();
        FrameWorld::TearDown();
    }
    RValue callable_;
};

TEST_F(PendingCallsTest, QueuedCallsRunOnceInOrderWithTheirArgument) {
    PendingCall_Queue(callable_, "4");
    PendingCall_Queue(callable_, nullptr);
    PendingCall_Queue(callable_, "2.5");
    callable_.Free();  // the queue keeps its own copies alive
    callable_.InitUndefined();
    GC_CollectFull();
    EXPECT_EQ(PendingCall_Count(), 3);
    PendingCall_Drain();
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].argument, 4);
    EXPECT_EQ(Calls()[1].argument, -1) << "no text: undefined";
    EXPECT_EQ(Calls()[2].argument, 2.5);
    EXPECT_EQ(Calls()[0].self, GlobalStruct_Get());
    EXPECT_EQ(PendingCall_Count(), 0);
    // A second drain finds the queue empty, so the record stays at three calls.
    PendingCall_Drain();
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(PendingCallsTest, ACallThatRaisesIsNotRunAgain) {
    PendingCall_Queue(callable_, "13");
    PendingCall_Queue(callable_, "1");
    EXPECT_THROW(PendingCall_Drain(), QZZVSException);
    // The call with 13 has left the queue although it raised, and the one behind it is still
    // waiting. The next drain runs only that one, giving two records in all: 13, then 1.
    EXPECT_EQ(PendingCall_Count(), 1);
    PendingCall_Drain();
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].argument, 1);
}

}  // namespace pending_calls_test
}  // namespace frame_test
