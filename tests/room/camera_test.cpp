#include "runner/room/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runner/graphics/matrix.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/value/weak_ref.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace camera_test {

// The room point (x, y, z) as a row vector times m.
void Transform(const float* m, const float in[3], float out[4]) {
    const auto r = Matrix_Transform(m, {in[0], in[1], in[2], 1.0f});
    for (int i = 0; i < 4; ++i) out[i] = r[i];
}

class CameraTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Camera_ClearAll();
        Object(0, "oHero", {});
        room = new CRoom();
        room->width = 2000;
        room->height = 1000;
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    void TearDown() override {
        Camera_ClearAll();
        FrameWorld::TearDown();
    }
    static CCamera* View(float x, float y, float w, float h) {
        CCamera* c = Camera_New();
        c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h;
        c->hspeed = c->vspeed = -1;
        c->hborder = c->vborder = 32;
        c->RebuildView();
        return c;
    }
    CRoom* room = nullptr;
};

TEST_F(CameraTest, TheOrthographicViewCentresTheRectangleInClipSpace) {
    CCamera* c = View(100, 50, 640, 480);
    const float centre[3] = {420, 290, 0};
    float out[4];
    Transform(c->viewProjection, centre, out);
    EXPECT_NEAR(out[0], 0, 1e-4);
    EXPECT_NEAR(out[1], 0, 1e-4);
    EXPECT_EQ(c->projection[11], 0.0f);
    EXPECT_TRUE(c->is2D);
    // The bottom-right corner maps to (1, 1): room y runs the same way as clip y until the
    // drawing projection flips it.
    const float corner[3] = {740, 530, 0};
    Transform(c->viewProjection, corner, out);
    EXPECT_NEAR(out[0], 1, 1e-4);
    EXPECT_NEAR(out[1], 1, 1e-4);
    float draw[16];
    c->DrawProjection(draw);
    EXPECT_EQ(draw[5], -c->projection[5]);
    // The inverse takes clip space back to the room.
    const float clip[3] = {0, 0, out[2]};
    float back[4];
    Transform(c->inverseViewProjection, clip, back);
    EXPECT_NEAR(back[0], 420, 1e-2);
    EXPECT_NEAR(back[1], 290, 1e-2);
}

TEST_F(CameraTest, APerspectiveViewIsNot2D) {
    CCamera* c = View(0, 0, 640, 480);
    c->BuildPerspectiveView(320, 240);
    EXPECT_FALSE(c->is2D);
    EXPECT_TRUE(c->IsPerspective());
    c->dirty = true;
    c->RebuildView();  // stays perspective
    EXPECT_TRUE(c->IsPerspective());
}

TEST_F(CameraTest, FollowingKeepsTheBordersClampsToTheRoomAndLimitsTheSpeed) {
    CInstance* hero = CInstance::Create(0, 1000, 500);
    room->AddInstance(hero);
    struct Case {
        const char* name;
        float viewWidth;
        float hspeed;
        int32_t target;
        float x, y;  // after one update
    };
    const Case cases[] = {
        {"by instance id", 640, -1, hero->id, 392, 52},
        {"by object", 640, -1, 0, 392, 52},
        {"ten pixels a step", 640, 10, hero->id, 10, 52},
        {"an object without instances", 640, -1, 150, 0, 0},
        {"wider than the room", 2200, -1, hero->id, -200, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCamera* cam = View(0, 0, c.viewWidth, 480);
        cam->hspeed = c.hspeed;
        cam->target = c.target;
        cam->UpdateFollow();
        EXPECT_EQ(cam->viewX, c.x);
        EXPECT_EQ(cam->viewY, c.y);
        EXPECT_FALSE(cam->dirty);
        Camera_Destroy(cam->id);
    }
}

TEST_F(CameraTest, SlotsAreReusedAndClonesAreRoomCopies) {
    CCamera* a = Camera_New();
    CCamera* b = Camera_New();
    const int32_t freed = a->id;
    Camera_Destroy(freed);
    EXPECT_EQ(Camera_FindById(freed), nullptr);
    EXPECT_EQ(Camera_New()->id, freed);
    b->target = 7;
    b->viewWidth = 300;
    CCamera* clone = Camera_CloneById(b->id);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->target, 7);
    EXPECT_EQ(clone->viewWidth, 300.0f);
    EXPECT_TRUE(clone->roomViewCopy);
    EXPECT_EQ(Camera_CloneById(99), nullptr);
    // Room end drops the room copies of rooms that are not persistent.
    const int32_t cloneId = clone->id;
    Camera_RoomEnd();
    EXPECT_EQ(Camera_FindById(cloneId), nullptr);
    EXPECT_NE(Camera_FindById(b->id), nullptr);
}

TEST_F(CameraTest, ASingularMatrixLeavesTheUninvertedCopy) {
    CCamera* c = Camera_New();
    float zero[16] = {};
    EXPECT_FALSE(c->SetViewMatrix(zero));
    EXPECT_EQ(c->view[0], 0.0f);
    EXPECT_EQ(c->inverseViewProjection[0], 0.0f);
}

// A method value held as a camera or layer script has no other owner: the room object keeps it
// alive through its collector proxy, until the camera goes.
TEST_F(CameraTest, MethodScriptsLiveAsLongAsTheirHolder) {
    CCamera* c = Camera_New();
    RValue method;
    method.InitUndefined();
    Method_NewUnbound(&method);
    CWeakRef* cameraProbe = Probe(method.obj);
    c->SetUpdateScript(method);
    method.Free();

    Layer_InitPools();
    CLayer* layer = Layer_CreateNamed(room, 0, "Scripted");
    RValue other;
    other.InitUndefined();
    Method_NewUnbound(&other);
    CWeakRef* layerProbe = Probe(other.obj);
    CLayer_SetBeginScript(layer, other);
    other.Free();

    GC_CollectFull();
    EXPECT_TRUE(Alive(cameraProbe));
    EXPECT_TRUE(Alive(layerProbe));
    Camera_Destroy(c->id);
    GC_CollectFull();
    EXPECT_FALSE(Alive(cameraProbe));
    EXPECT_TRUE(Alive(layerProbe));
}

TEST(CameraMatrixTest, BuildersGiveTheirDefinedValues) {
    float m[16];
    Matrix_BuildOrthoProjection(m, 0, 480, 0, 100);
    const GRMatrix id = Matrix_Identity();
    EXPECT_EQ(std::vector<float>(m, m + 16), std::vector<float>(id.begin(), id.end()));
    Matrix_BuildOrthoProjection(m, 640, 480, 0, 16000);
    const float p[3] = {320, 240, 8000};
    float out[4];
    Transform(m, p, out);
    EXPECT_FLOAT_EQ(out[0], 1);
    EXPECT_FLOAT_EQ(out[1], 1);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
}

TEST_F(CameraTest, ShowRectFramesTheRectangleWithTheDefaultCameraElseTheInternalOne) {
    CCamera* before = Camera_New();
    Camera_SetActive(before);
    // No default camera yet: the internal one frames it.
    EXPECT_EQ(Camera_ShowRect(10, 20, 300, 200, 0), before);
    CCamera* internal = Camera_GetInternal();
    EXPECT_EQ(Camera_GetActive(), internal);
    EXPECT_EQ(internal->viewX, 10);
    EXPECT_EQ(internal->viewWidth, 300);
    // The rectangle's corners land on the corners of clip space.
    float corner[4];
    const float topLeft[3] = {10, 20, 0};
    Transform(internal->viewProjection, topLeft, corner);
    EXPECT_NEAR(corner[0] / corner[3], -1, 1e-4);
    EXPECT_NEAR(std::fabs(corner[1] / corner[3]), 1, 1e-4);
    const int32_t defaultId = Camera_CreateDefault();
    EXPECT_EQ(Camera_ShowRect(0, 0, 640, 480, 0), internal);
    EXPECT_EQ(Camera_GetActive(), Camera_FindById(defaultId));
    EXPECT_EQ(Camera_FindById(defaultId)->viewHeight, 480);
}

TEST_F(CameraTest, SetupForRectReusesRecentSetupsAndForgetsTheLeastRecentlyUsed) {
    Camera_ClearSetupCache();
    CCamera* first = Camera_New();
    CCamera* second = Camera_New();
    Camera_SetupForRect(5, 6, 320, 240, 15, first);
    // A hit gives the same matrices a fresh build gave.
    Camera_SetupForRect(5, 6, 320, 240, 15, second);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(second->view[i], first->view[i]) << i;
        EXPECT_EQ(second->projection[i], first->projection[i]) << i;
    }
    EXPECT_EQ(second->angle, 15);
    // Fifteen more set-ups fill the cache; using the first again keeps it when a seventeenth
    // pushes out the least recently used (the rectangle at x = 1).
    for (int i = 1; i <= 15; ++i) Camera_SetupForRect(float(i), 0, 100, 100, 0, first);
    Camera_SetupForRect(5, 6, 320, 240, 15, first);
    Camera_SetupForRect(99, 0, 100, 100, 0, first);
    EXPECT_TRUE(Camera_SetupCacheHits(5, 6, 320, 240, 15));
    EXPECT_FALSE(Camera_SetupCacheHits(1, 0, 100, 100, 0));
    EXPECT_TRUE(Camera_SetupCacheHits(2, 0, 100, 100, 0));
    EXPECT_TRUE(Camera_SetupCacheHits(99, 0, 100, 100, 0));
    // A perspective camera is rebuilt around the rectangle and leaves the cache alone.
    CCamera* deep = Camera_New();
    deep->viewWidth = 100, deep->viewHeight = 100;
    deep->BuildPerspectiveView(50, 50);
    ASSERT_FALSE(deep->is2D);
    Camera_SetupForRect(200, 100, 400, 300, 0, deep);
    EXPECT_FALSE(deep->is2D);
    EXPECT_FALSE(Camera_SetupCacheHits(200, 100, 400, 300, 0));
    // The rectangle's centre is on the eye's axis.
    float centre[4];
    const float middle[3] = {400, 250, 0};
    Transform(deep->viewProjection, middle, centre);
    EXPECT_NEAR(centre[0] / centre[3], 0, 1e-4);
    EXPECT_NEAR(centre[1] / centre[3], 0, 1e-4);
    Camera_SetupForRect(0, 0, 10, 10, 0, nullptr);  // no camera: nothing
}

}  // namespace camera_test
}  // namespace frame_test
