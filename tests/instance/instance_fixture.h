// A small world for the instance state tests: a clean collector, object types made in code,
// sprites in the sprite table (sprites 0-2 with 10, 5 and 8 frames, sprite 3 a skeleton sprite),
// path 0 of the path table a straight line from (0, 0) to (100, 0), and fake skeleton and box
// services.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runner/host/graphics_view.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_audit.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/room_services.h"
#include "runner/room/room.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "tests/instance/test_sprites.h"
#include "tests/script/gc_fixture.h"

namespace instance_test {

struct FakeAssets {
    int32_t skeletonsMade = 0;
    int32_t skeletonsDeleted = 0;
    int32_t boxesComputed = 0;
    float firstKeyTime = -1;  // >= 0: sprite 2's frames come from a sequence with this first key
};
inline FakeAssets& Assets() {
    static FakeAssets assets;
    return assets;
}

// A distinct non-null pointer per skeleton made; the fakes never dereference it.
inline CSkeletonInstance* FakeSkeleton() {
    static char storage[64];
    return reinterpret_cast<CSkeletonInstance*>(&storage[Assets().skeletonsMade++ % 64]);
}

// The sprite table of the world, made anew.
inline void MakeSprites() {
    Sprite_DeleteAll();
    for (int32_t frames : {10, 5, 8}) TestSprite_Add({.frames = frames});
    TestSprite_Add({.frames = 1, .type = SPRITE_SKELETON});
}

// Path 0 along its whole length at the speed factor (percent, 100 normal).
inline void SetPathFactor(float factor) {
    CPath* path = Path_FromIndex(0);
    for (int32_t i = 0; i < path->GetPointCount(); ++i) {
        const CPath::Point p = path->GetPoint(i);
        path->ChangePoint(i, p.x, p.y, factor);
    }
}

// The path table of the world, made anew: path 0 only.
inline void MakeLinePath() {
    Path_Init();
    CPath* path = Path_FromIndex(Path_Add());
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
}

inline void InstallFakeServices() {
    MakeSprites();
    MakeLinePath();
    InstanceServices s;
    s.spriteFirstFrameKeyTime = [](int32_t sprite, float* time) {
        if (sprite != 2 || Assets().firstKeyTime < 0) return false;
        *time = Assets().firstKeyTime;
        return true;
    };
    s.skeletonCreate = [](int32_t) { return FakeSkeleton(); };
    s.skeletonDelete = [](CSkeletonInstance*) { ++Assets().skeletonsDeleted; };
    s.skeletonCopy = [](const CSkeletonInstance*) { return FakeSkeleton(); };
    s.skeletonTrackFrames = [](CSkeletonInstance*) { return 30.0f; };
    s.computeBoundingBox = [](CInstance* instance) {
        ++Assets().boxesComputed;
        instance->bboxLeft = instance->x - 1, instance->bboxRight = instance->x + 1;
        instance->bboxTop = instance->y - 2, instance->bboxBottom = instance->y + 2;
        instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    };
    g_InstanceServices = s;
}

class InstanceWorld : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        g_GlobalObject = global;
        Assets() = FakeAssets{};
        InstallFakeServices();
        // The rooms answer for their layers, and the drawing depth is the host's.
        savedHostServices = g_HostServices;
        savedRoomServices = g_RoomServices;
        Room_Install();
        ResetState();
    }

    void TearDown() override {
        delete room;
        room = nullptr;
        Room_SetCurrent(-1, nullptr);
        Instance_DeleteAll();
        Object_FreeAll();
        ResetState();
        g_InstanceServices = InstanceServices{};
        Sprite_DeleteAll();
        Path_Free();
        g_HostServices = savedHostServices;
        g_RoomServices = savedRoomServices;
        g_GlobalObject = nullptr;
        GCFixture::TearDown();
    }

    static void ResetState() {
        g_PendingInstances = PendingInstanceLists{};
        g_InstanceListMarkers = InstanceListMarkers{};
        g_EventPassCounter = 0;
        CollisionLists_Reset();
        Instance_SetLastId(kFirstInstanceId);
    }

    // An object type; Link() links parents once every type is in.
    static CObjectType* Type(int32_t index, const char* name, int32_t parent = -1, uint32_t flags = OBJECT_VISIBLE) {
        CObjectType* type = Object_Add(index, name, parent);
        type->flags = flags;
        return type;
    }
    static void Link() { ASSERT_TRUE(Object_Link()); }

    // A running room holding the instances given to Place.
    CRoom* Room() {
        if (!room) {
            room = new CRoom();
            Room_SetCurrent(0, room);
        }
        return room;
    }
    CInstance* Place(int32_t object, float x = 0, float y = 0) {
        CInstance* instance = CInstance::Create(object, x, y);
        Room()->AddInstance(instance);
        return instance;
    }

    static std::vector<CInstance*> Members(const InstanceList& list) {
        std::vector<CInstance*> out;
        for (const InstanceListNode* node = list.head; node; node = node->next) out.push_back(node->instance);
        return out;
    }

    static void ExpectAudit() {
        std::string problems;
        EXPECT_TRUE(Instance_Audit(&problems)) << problems;
    }

    CRoom* room = nullptr;
    HostServices savedHostServices;
    RoomServices savedRoomServices;
};

}  // namespace instance_test
