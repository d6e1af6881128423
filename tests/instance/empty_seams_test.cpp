// Instance code with nothing installed above it: no room module and no host answer through their
// seams, and instance code takes the neutral answers as if there were no rooms, no layers and a
// host that has not run a frame.
#include <gtest/gtest.h>

#include "runner/datafile/data_file.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace {

// A running room that is only the instance layer's record (index 0), with both seams emptied;
// the frame world puts them back.
class EmptySeamsTest : public FrameWorld {
protected:
    struct BareRoom : RoomState {};

    void SetUp() override {
        FrameWorld::SetUp();
        g_HostServices = HostServices{};
        g_RoomServices = RoomServices{};
        Object(0, "oThing", {{EVENT_CREATE, 0}});
        LinkObjects();
        g_RunningRoom = &bare;
        g_RunningRoomIndex = 0;
    }
    void TearDown() override {
        for (CInstance* instance : bare.active) Instance_Free(instance);
        bare.active.clear();
        g_RunningRoom = nullptr;
        g_RunningRoomIndex = -1;
        FrameWorld::TearDown();
    }

    BareRoom bare;
};

TEST_F(EmptySeamsTest, TheHostAnswersAsOneThatHasNotRunAFrame) {
    host::SetExitCode(3);
    host::SetClockFPS(90);
    host::SetSchedulerResolution(5);
    host::Sleep(1000000);  // nothing sleeps
    RValue directory;
    directory.InitReal(1);
    EXPECT_TRUE(host::Directory(HostDirectory::Temp, &directory));

    EXPECT_EQ(host::Version2(), DataFile_Header().version2);
    EXPECT_EQ(host::RollbackFrame(), 0);
    EXPECT_FALSE(host::RollbackStarted());
    EXPECT_EQ(host::ClockFPS(), 30.0);
    EXPECT_EQ(host::FrameDelta(), 0);
    EXPECT_EQ(host::FramesPerSecond(), 0);
    EXPECT_EQ(host::ExitCode(), 0);
    EXPECT_EQ(host::SchedulerResolution(), -1);
    EXPECT_EQ(directory.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(CInstance::GetDepth(nullptr), 0.0f);  // the drawing depth
}

TEST_F(EmptySeamsTest, WithoutTheRoomModuleThereAreNoOtherRoomsAndNoLayers) {
    // Instances are made in the running room, on no layer.
    CInstance* made = Command_InstanceCreateDepth(0, 1, 2, 7, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(bare.active, std::vector<CInstance*>{made});
    EXPECT_FALSE(made->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(Command_InstanceCreateLayer(0, 0, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_NE(ConsoleText().find("Specified layer does not exist"), std::string::npos);
    EXPECT_EQ(ErrorOf([] { Command_InstanceCreateLayerNamed(0, 0, 0, "Walls", nullptr, nullptr); }),
              "instance_create_layer :: specified layer \"Walls\" does not exist");

    // Leaving a layer still clears the instance's own flag.
    made->instanceFlags |= INSTANCE_ON_LAYER;
    bare.TakeOffLayer(made);
    EXPECT_FALSE(made->instanceFlags & INSTANCE_ON_LAYER);

    // No room exists to go to: the game ends after the error.
    EXPECT_EQ(rooms::Count(), 0);
    EXPECT_EQ(rooms::FirstInOrder(), -1);
    EXPECT_EQ(rooms::LastInOrder(), -1);
    EXPECT_EQ(rooms::NextInOrder(0), -1);
    EXPECT_EQ(rooms::PreviousInOrder(0), -1);
    EXPECT_EQ(ErrorOf([] { Command_RoomGoto(0); }), "Unexisting room number: 0");
    EXPECT_EQ(PendingRoom, kPendingFailureEnd);

    // The audit sees the running room alone.
    EXPECT_EQ(rooms::LiveCount(), 0);
    ExpectAudit();
}

}  // namespace
}  // namespace frame_test
