// A world for the skeleton module's tests: the frame world's runtime, objects and recorded events,
// the game clock at 30 frames per second, sprite 0 the fixture's skeleton sprite and object 0
// ("oSkel") with the two skeleton events.
#pragma once

#include <string>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/game_state.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/skeleton/kit/skeleton_kit.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/frame_fixture.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace skeleton_test {

// Sets up a runtime in which one skeleton sprite, one object and one room are enough to make live
// skeleton instances. Tests call Make for an instance and use the static helpers to read and write
// the ds maps and lists that the skeleton calls exchange. The sprite and room set in SetUp are
// what Make relies on.
class SkeletonWorld : public frame_test::FrameWorld {
protected:
    // The object is added before LinkObjects, and the room is made current before a test can add
    // instances to it. The y direction is a global setting that TearDown has to put back.
    void SetUp() override {
        FrameWorld::SetUp();
        g_GameClock.SetFPS(30);
        skel::SetYDown(true);
        sprite = Sprite_AddNew();
        skeleton_fixture::MakeSprite(*Sprite_FromIndex(sprite));
        Object(0, "oSkel", {{EVENT_OTHER, 58}, {EVENT_OTHER, 59}});
        LinkObjects();
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    void TearDown() override {
        // Instances go before the sprite whose skeleton they show.
        Instance_DeleteAll();
        Sprite_DeleteAll();
        skel::SetYDown(false);
        FrameWorld::TearDown();
    }

    CInstance* Make(float x = 100, float y = 100) {
        CInstance* instance = CInstance::Create(0, x, y);
        room->AddInstance(instance);
        instance->SetSpriteIndex(sprite);
        return instance;
    }
    static int32_t NewMap() { return DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr); }
    // Null for a missing map as well as for a missing key. The node belongs to the map, so it must
    // not be used after the map is gone.
    static const DsMapNode* Node(int32_t map, const char* key) {
        CDS_Map* m = g_DsMaps.Get(map);
        if (!m) return nullptr;
        RValue k;
        RValue_InitString(&k, key);
        const DsMapNode* n = m->Find(k);
        k.Free();
        return n;
    }
    static double Real(int32_t map, const char* key) {
        const DsMapNode* n = Node(map, key);
        // An unlikely number, so that a missing key cannot pass for a real 0.
        return n ? n->value.AsReal() : -12345;
    }
    static std::string Text(int32_t map, const char* key) {
        const DsMapNode* n = Node(map, key);
        const char* t = n ? RValue_StringText(n->value) : nullptr;
        // Keeps a missing or non-text value apart from a key that holds empty text.
        return t ? t : "<none>";
    }
    static void Put(int32_t map, const char* key, double value) { DsMap_AddReal(map, key, value); }
    static std::vector<std::string> ListTexts(int32_t list) {
        std::vector<std::string> out;
        CDS_List* l = g_DsLists.Get(list);
        // A missing list gives an empty result.
        for (int32_t i = 0; l && i < l->GetCount(); ++i) {
            const char* t = RValue_StringText(*l->GetItem(i));
            out.push_back(t ? t : "<not text>");
        }
        return out;
    }
    int32_t sprite = -1;
    CRoom* room = nullptr;
};

}  // namespace skeleton_test
