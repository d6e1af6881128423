// A rollback game in the runner's own frame loop: the built-ins create it, the frame callback
// runs it, the listener saves and loads its states. The sync test over 1,000 frames of a small
// deterministic game finds nothing; a value taken from outside the game is found.
#include <gtest/gtest.h>

#include "runner/ds/ds_list.h"
#include "runner/platform/random.h"
#include "runner/rollback/lib/sync_test_backend.h"
#include "tests/rollback/rollback_world.h"

namespace rollback_test {
namespace {

class RollbackGameTest : public RollbackWorld {
protected:
    void SetUp() override {
        RollbackWorld::SetUp();
        // Each oThing walks by a random step of the simulation's generator and counts its steps
        // in an array it grows now and then. Its variables exist before the game starts: the
        // reader keeps a variable a saved frame lacks, so one first set later would outlive a
        // rollback (which the sync test reports).
        frame_test::EventActions()[{kThing, EVENT_STEP, STEP_NORMAL}] = [](CInstance* self) {
            self->SetPosition(self->x + float(Random_Int(3)), self->y);
            RValue* steps = self->GetOrCreateNamedVariable("steps");
            const double n = steps->Kind() == VALUE_REAL ? steps->real + 1 : 1;
            steps->SetReal(n);
            // The last eight step numbers, in a list the instance holds by handle.
            if (const RValue* held = self->FindVariable(Variable_FindId("trail")); held && held->Kind() == VALUE_REF) {
                CDS_List* trail = DsList_Get(int32_t(uint32_t(held->bits)));
                RValue step;
                step.InitReal(n);
                trail->Add(step);
                if (trail->GetCount() > 8) trail->Delete(0);
            }
            if (int64_t(n) % 50 == 0) {
                RValue* log = self->GetOrCreateNamedVariable("log");
                RefArray_Resize(log->arr, log->arr->length + 1);
                log->arr->elements[log->arr->length - 1].real = self->x;
            }
        };
    }
    void TearDown() override {
        Ds_DestroyAll();
        RollbackWorld::TearDown();
    }
    void StartGame(std::vector<RValue> args) {
        for (int32_t id : {100001, 100002}) {
            Set(Live(id), "steps", Num(0));
            Set(Live(id), "log", NewArray({}));
            RValue trail;
            trail.InitRef(REFTYPE_DS_LIST, uint32_t(DsList_Create()));
            Set(Live(id), "trail", trail);
        }
        caller.Call("rollback_create_game", std::move(args));
    }
    SyncTestBackend* Backend() {
        RollbackState& s = Rollback_State();
        return s.session ? static_cast<SyncTestBackend*>(s.session->GetBackend()) : nullptr;
    }
};

// The check distance: how many frames each frame rolls back before it runs forward again.
class RollbackGameDistanceTest : public RollbackGameTest, public testing::WithParamInterface<int32_t> {};

TEST_P(RollbackGameDistanceTest, TheSyncTestRunsAThousandFramesWithoutAMismatch) {
    caller.Call("rollback_define_player", {Num(kPlayer)});
    StartGame({Num(2)});
    if (GetParam() > 1) {
        RollbackState& s = Rollback_State();
        s.session->StartSyncTest(Rollback_GetSessionListener(), 2, Rollback_GetInputSize(), false, false, GetParam());
        for (int32_t number : {1, 2}) {
            int32_t handle = 0;
            s.session->AddPlayer({number == 1 ? 0 : 1, number}, &handle);
        }
    }
    testing::internal::CaptureStdout();
    for (int32_t f = 0; f < 1000; ++f) Frame();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(Backend(), nullptr);
    EXPECT_EQ(Backend()->Mismatches(), 0);
    EXPECT_EQ(out.find("Checksum for frame"), std::string::npos) << out.substr(0, 500);
    EXPECT_EQ(Rollback_State().currentFrame, 1000);
    RValue running;
    running.InitUndefined();
    Rollback_ReadVariable(4, &running);
    EXPECT_EQ(running.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_TRUE(running.AsBool());
    // Two player objects, made once, told of the start once.
    EXPECT_EQ(Rollback_State().playerObjects.size(), 2u);
    CInstance* second = Live(Rollback_State().playerObjects[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(Get(second, "player_name")->str->text, "player 1");
    EXPECT_STREQ(Get(second, "player_type")->str->text, "Guest");
    EXPECT_EQ(Lines("create oPlayer").size(), 2u);
    EXPECT_EQ(Get(Live(100001), "log")->arr->length, 20);
    // The simulation counted every frame once, though each ran twice; its list of the last eight
    // step numbers came back with every rollback.
    EXPECT_DOUBLE_EQ(Get(Live(100001), "steps")->real, 1000);
    CDS_List* trail = DsList_Get(int32_t(uint32_t(Get(Live(100001), "trail")->bits)));
    ASSERT_EQ(trail->GetCount(), 8);
    for (int32_t i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(trail->GetItem(i)->real, 993 + i);
}

INSTANTIATE_TEST_SUITE_P(CheckDistance, RollbackGameDistanceTest, testing::Values(1, 6));

TEST_F(RollbackGameTest, TheSyncTestFindsAValueFromOutsideTheGame) {
    static int32_t outside = 0;
    outside = 0;
    frame_test::EventActions()[{kThing, EVENT_STEP, STEP_END}] = [](CInstance* self) {
        if (self->id == 100002) self->AddNamedReal("noise", ++outside, 0);
    };
    Object_AddEvent(Object_Find(kThing), EVENT_STEP, STEP_END, eventCode);
    Object_BuildEventLists();
    StartGame({Num(1)});
    testing::internal::CaptureStdout();
    for (int32_t f = 0; f < 5; ++f) Frame();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(Backend(), nullptr);
    EXPECT_GE(Backend()->Mismatches(), 1);
    EXPECT_NE(out.find("Checksum for frame 2 does not match saved"), std::string::npos) << out;
    const std::string& console = frame_test::ConsoleText();
    EXPECT_NE(console.find("Instance 1 (oThing) diff in varMap.noise:"), std::string::npos) << console;
    EXPECT_NE(console.find("** state summary **"), std::string::npos);
    EXPECT_NE(console.find("- oThing, x: "), std::string::npos);
}

TEST_F(RollbackGameTest, LeavingResetsOnTheNextFrameAndTheNormalFrameReturns) {
    caller.Call("rollback_create_game", {Num(1), [] {
                                             RValue v;
                                             v.InitBool(false);
                                             return v;
                                         }()});
    Frame();
    EXPECT_TRUE(Rollback_State().gameRunning);
    caller.Call("rollback_leave_game", {});
    EXPECT_FALSE(Rollback_State().gameRunning);
    frame_test::Log().clear();
    Frame();
    EXPECT_TRUE(Lines("step").empty());  // the reset frame runs nothing else
    EXPECT_EQ(Rollback_State().session, nullptr);
    EXPECT_EQ(Rollback_State().sessionType, kSessionNone);
    Frame();
    EXPECT_FALSE(Lines("step oThing").empty());
}

TEST_F(RollbackGameTest, ARelaunchLeavesNothingOfTheGameBehind) {
    // The host's own hook, watched.
    static void (*installed)(void*) = nullptr;
    static void (*hostSet)(void (*)(void*)) = nullptr;
    installed = nullptr;
    hostSet = g_RollbackHostServices.setFrameCallback;
    ASSERT_NE(hostSet, nullptr);
    g_RollbackHostServices.setFrameCallback = [](void (*callback)(void*)) {
        installed = callback;
        hostSet(callback);
    };
    StartGame({Num(2)});
    Frame();
    ASSERT_TRUE(Rollback_State().gameRunning);
    ASSERT_NE(installed, nullptr);
    Rollback_ReleaseForRelaunch();
    EXPECT_EQ(installed, nullptr);
    EXPECT_EQ(Rollback_State().session, nullptr);
    EXPECT_EQ(Rollback_State().eventParam, nullptr);
    EXPECT_FALSE(Rollback_State().gameCreated);
    EXPECT_TRUE(Rollback_GetInputDefinitions().empty());
    EXPECT_FALSE(g_ManagedObjectLock.managedObjectsExist);
    EXPECT_FALSE(g_Rollback_SeedReadOnly);
    g_RollbackHostServices.setFrameCallback = hostSet;
}

TEST_F(RollbackGameTest, ManagedObjectsAreLockedUntilTheGameStarts) {
    static std::vector<std::string> reasons;
    reasons.clear();
    frame_test::EventActions()[{kPlain, EVENT_STEP, STEP_NORMAL}] = [](CInstance*) {
        reasons.push_back(g_ManagedObjectLock.writeLockCount > 0 ? g_ManagedObjectLock.reason : "unlocked");
    };
    caller.Call("rollback_use_manual_start", {});
    caller.Call("rollback_create_game", {Num(1)});
    Frame();
    EXPECT_EQ(caller.Error("rollback_use_manual_start", {}),
              "rollback_use_manual_start must be called before rollback_create_game and rollback_join_game.");
    caller.Call("rollback_start_game", {});
    Frame();
    Frame();
    EXPECT_TRUE(Rollback_State().gameRunning);
    // Before the start, and in the first two runs of the running game's frames.
    ASSERT_GE(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], "Managed object can't be changed before the game has started");
    EXPECT_EQ(reasons.back(), "unlocked");
    EXPECT_EQ(g_ManagedObjectLock.writeLockCount, 0);
}

}  // namespace
}  // namespace rollback_test
