// Gesture events reach the instances under the gesture through their boxes, and the global
// variant every instance of the objects that have it (the frame world fills the gestures'
// services with the gesture events as the host does).
#include <gtest/gtest.h>

#include "runner/input/gestures.h"
#include "runner/input/input_state.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "tests/instance/frame_fixture.h"

namespace gesture_events_test {
namespace {

using namespace frame_test;

int64_t g_now = 0;

class GestureEventsTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        room = new CRoom();
        room->width = 640;
        room->height = 480;
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
        savedMasks = g_CollisionMasks;
        // Sprite 0: a 20 x 20 box around the origin.
        g_CollisionMasks.spriteInfo = [](int32_t sprite, CollisionSpriteInfo* info) {
            if (sprite != 0) return false;
            *info = CollisionSpriteInfo{1, 0, 0, 19, 19, 10, 10, MASK_KIND_BOX, false};
            return true;
        };
        IO_Init();
        Gesture_Reset();
        g_now = 1000000;
        g_GestureServices.now = [] { return g_now; };
    }
    void TearDown() override {
        Gesture_Reset();
        IO_Shutdown();
        g_CollisionMasks = savedMasks;
        FrameWorld::TearDown();
    }
    CInstance* Make(int32_t object, float x, float y) {
        CInstance* instance = CInstance::Create(object, x, y);
        instance->SetSpriteIndex(0);
        room->AddInstance(instance);
        room->AddInstanceToLayer(instance);
        return instance;
    }
    void Touch(bool down, int32_t x, int32_t y) {
        g_now += 16000;
        g_IOState.buttonDown[0][0] = down;
        g_IOState.deviceX[0] = x;
        g_IOState.deviceY[0] = y;
        Gesture_ProcessTouches();
    }
    CRoom* room = nullptr;
    CollisionMaskServices savedMasks;
};

TEST_F(GestureEventsTest, ATapGoesToTheInstanceUnderItAndItsGlobalVariantToAll) {
    Object(0, "oButton", {{13, 0}});
    Object(1, "oWatcher", {{13, 64}});
    LinkObjects();
    CInstance* under = Make(0, 100, 100);
    Make(0, 300, 100);  // away from the tap
    CInstance* watcher = Make(1, 500, 400);
    Touch(true, 102, 98);
    Log().clear();
    Touch(false, 102, 98);
    const std::vector<std::string> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find(" oButton " + std::to_string(under->id)), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(" oWatcher " + std::to_string(watcher->id)), std::string::npos) << events[1];
    EXPECT_EQ(g_GameVariables.eventDataMap, -1);  // only set while the events run
}

}  // namespace
}  // namespace gesture_events_test
