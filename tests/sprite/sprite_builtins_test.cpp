// The sprite built-ins called by name: lenient and checked sprite arguments, the answers for no
// sprite and the error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/instance/frame_fixture.h"
#include "tests/sprite/sprite_fixtures.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"

namespace frame_test {
namespace sprite_builtins_test {

// Wraps an index as a typed reference. Ref(REFTYPE_PATH, 0) has the index of a living sprite but
// the wrong kind, so it shows whether a built-in checks the type or just the number.
RValue Ref(uint32_t type, int32_t index) {
    RValue r;
    r.InitRef(type, uint32_t(index));
    return r;
}

// Calls the built-ins by name against three prepared slots and checks their answers, the fields
// they change in the sprite table and the instances they mark. Tests that need files or a device
// add those services themselves; TearDown puts the default services back.
class SpriteBuiltinsTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        Sprite_RegisterFunctions(true);
        // Records the marked sprites in call order, so a test can see which sprite was reported
        // and how often.
        g_SpriteBuiltinServices.markInstancesBBoxDirty = [](int32_t sprite) { Dirtied().push_back(sprite); };
        Dirtied().clear();
        // Slot 0 a 32 x 16 sprite, slot 1 emptied, slot 2 a 4-frame sprite.
        Sprite_AddNew();
        Sprite_AddNew();
        Sprite_AddNew();
        CSprite* s = Sprite_FromIndex(0);
        // The values differ from one another, so a query that reads a neighbouring field gives a
        // visibly wrong answer.
        s->width = 32, s->height = 16, s->xorigin = 3, s->yorigin = 4, s->frameCount = 1;
        s->bboxLeft = 1, s->bboxTop = 2, s->bboxRight = 30, s->bboxBottom = 14;
        // Leaves a hole instead of shrinking the table: the slot count stays 3, which is the "max
        // is 3" of the error texts, yet index 1 is no sprite.
        Sprite_Delete(1);
        Sprite_FromIndex(2)->frameCount = 4;
    }
    void TearDown() override {
        Release();
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    // A static because the service lambda captures nothing; SetUp empties it for each test.
    static std::vector<int32_t>& Dirtied() {
        static std::vector<int32_t> list;
        return list;
    }
};

TEST_F(SpriteBuiltinsTest, QueriesAnswerTheSpriteOrTheirNeutralValue) {
    struct Case {
        const char* name;
        RValue arg;
        double expected;
    } cases[] = {
        {"sprite_exists", Num(0), 1},
        {"sprite_exists", Num(1), 0},
        {"sprite_exists", Num(50), 0},
        {"sprite_exists", Ref(REFTYPE_SPRITE, 2), 1},
        {"sprite_exists", Ref(REFTYPE_PATH, 0), 0},  // another kind of asset: no sprite, no error
        {"sprite_get_number", Num(2), 4},
        {"sprite_get_number", Num(1), -1},
        {"sprite_get_width", Num(0), 32},
        {"sprite_get_width", Num(1), -1},  // lenient: an empty slot answers -1
        {"sprite_get_height", Num(0), 16},
        {"sprite_get_xoffset", Num(0), 3},
        {"sprite_get_yoffset", Num(0), 4},
        {"sprite_get_bbox_left", Num(0), 1},
        {"sprite_get_bbox_top", Num(0), 2},
        {"sprite_get_bbox_right", Num(0), 30},
        {"sprite_get_bbox_bottom", Num(0), 14},
        {"sprite_get_speed", Num(0), 30},
        {"sprite_get_tpe", Num(9), 0},
        {"sprite_set_cache_size", Num(9), 0},
    };
    // Three kinds of miss are covered: the emptied slot 1, the indices 9 and 50 past the table,
    // and a reference to another kind of asset. The speed of 30 is a new sprite's default, as the
    // fixture sets none.
    for (const Case& c : cases) EXPECT_EQ(Number(c.name, {c.arg}), c.expected) << c.name;
    const RValue name = Call("sprite_get_name", {Num(1)});
    EXPECT_STREQ(RValue_StringText(name), "<undefined>");
    // The default name carries the slot number, so slot 2 is "__newsprite2".
    const RValue named = Call("sprite_get_name", {Num(2)});
    EXPECT_STREQ(RValue_StringText(named), "__newsprite2");
}

// Height and offsets are checked where sprite_get_width is lenient: the same empty slot 1 that
// makes the width -1 raises an error here.
TEST_F(SpriteBuiltinsTest, CheckedArgumentsRaiseTheReferenceErrors) {
    // Index 1 is below the maximum and still refused, because its slot is empty. The maximum is
    // the number of slots, the emptied one included.
    EXPECT_EQ(Error("sprite_get_height", {Num(1)}),
              "sprite_get_height argument 1 invalid reference to (sprite) - requested 1 max is 3");
    EXPECT_EQ(Error("sprite_get_xoffset", {Num(7)}),
              "sprite_get_xoffset argument 1 invalid reference to (sprite) - requested 7 max is 3");
    // Index 0 would be a valid sprite, so it is the reference's type that is refused.
    EXPECT_NE(Error("sprite_get_height", {Ref(REFTYPE_PATH, 0)}).find("incorrect type"), std::string::npos);
}

TEST_F(SpriteBuiltinsTest, ChangesReachTheSpriteAndItsInstances) {
    Call("sprite_set_offset", {Num(0), Num(16), Num(8)});
    const CSprite* s = Sprite_FromIndex(0);
    EXPECT_EQ(s->xorigin, 16);
    EXPECT_EQ(s->yorigin, 8);
    // The origin (16, 8) is the centre of the 32 x 16 sprite, so all corners are equally far: the
    // root of 256 + 64 is about 17.9, rounded up to 18.
    EXPECT_EQ(s->radius, 18) << "ceil of the distance to the farthest corner, sqrt(16^2 + 8^2)";
    // Compares the whole list, so one change must mark sprite 0 exactly once.
    EXPECT_EQ(Dirtied(), std::vector<int32_t>{0});

    Call("sprite_set_bbox", {Num(0), Num(5), Num(5), Num(9), Num(9)});
    EXPECT_EQ(s->bboxLeft, 1) << "only a manual box takes values";
    // Mode 2 is the manual box; in the mode a new sprite starts with, the call above changed
    // nothing.
    Sprite_FromIndex(0)->bboxMode = 2;
    Call("sprite_set_bbox", {Num(0), Num(5), Num(6), Num(9), Num(10)});
    EXPECT_EQ(s->bboxLeft, 5);
    EXPECT_EQ(s->bboxBottom, 10);

    Call("sprite_set_speed", {Num(2), Num(12), Num(1)});
    EXPECT_EQ(Number("sprite_get_speed", {Num(2)}), 12);
    EXPECT_EQ(Number("sprite_get_speed_type", {Num(2)}), 1);

    EXPECT_EQ(Number("sprite_delete", {Num(2)}), 1);
    EXPECT_EQ(Number("sprite_exists", {Num(2)}), 0);
    // Deleting must also end the lookup by name, not just free the slot.
    EXPECT_EQ(Sprite_Find("__newsprite2"), -1);
}

// The eighth argument is the kind, numbered one higher than the sprite stores it: 1 is kept as
// collisionKind 0 and 2 as 1.
TEST_F(SpriteBuiltinsTest, CollisionMaskSetsTheKindAndRefusesOtherSpriteTypes) {
    CSprite* s = Sprite_FromIndex(0);
    Call("sprite_collision_mask", {Num(0), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
    EXPECT_EQ(s->collisionKind, 0) << "a rectangle mask";
    // The box arguments are all 0 and are not used in this mode; the box covers the whole sprite,
    // so its right edge moves from 30 to 32 - 1 = 31.
    EXPECT_EQ(s->bboxRight, 31);
    Call("sprite_collision_mask", {Num(0), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0), Num(2), Num(0)});
    EXPECT_EQ(s->collisionKind, 1);
    // Set on the living sprite, so the arguments that just worked are now refused for the type
    // alone.
    s->spriteType = SPRITE_VECTOR;
    EXPECT_EQ(Error("sprite_collision_mask", {Num(0), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)}),
              "sprite_collision_mask: not supported for vector sprites");
}

}  // namespace sprite_builtins_test
}  // namespace frame_test

namespace frame_test {
namespace sprite_builtins_test {

TEST_F(SpriteBuiltinsTest, AssignAndMergeCheckBothSpritesInOrder) {
    // Each slot now has its part: 0 is an ordinary sprite, 1 is empty and 2 is a skeleton. A case
    // picks a fault just by its two indices.
    Sprite_FromIndex(2)->spriteType = SPRITE_SKELETON;
    struct Case {
        const char* name;
        double to, from;
        const char* error;
    } cases[] = {
        {"sprite_assign", 0, 1, "sprite_assign argument 2 invalid reference to (sprite) - requested 1 max is 3"},
        {"sprite_assign", 0, 2, "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {"sprite_assign", 2, 0,
         "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {"sprite_merge", 2, 0, "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
    };
    // The destination is the first argument and the source the second, so a missing source is
    // reported as argument 2.
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, {Num(c.to), Num(c.from)}), c.error) << c.name;
    // With a single sprite argument the text names neither source nor destination.
    EXPECT_EQ(Error("sprite_duplicate", {Num(2)}), "sprite_duplicate: not supported for skeleton based sprites");
}

TEST_F(SpriteBuiltinsTest, AddSaveAndReadBackThroughTheFileRules) {
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    // One level below the temporary folder, so a name starting with ".." would land in a place
    // this test can look at.
    const std::string dir = folder.Dir() + "files/";
    std::filesystem::create_directories(dir);
    static std::string base;
    // Assigned apart from the declaration, because a static's initializer runs only once while the
    // folder is new for each run. The lambdas capture nothing and read the folder through this
    // static.
    base = dir;
    // An empty path is the refusal.
    g_SpriteBuiltinServices.savePath = [](const char* name) {
        // Names leaving the area are refused, as the file rules do.
        return std::string(name).find("..") == std::string::npos ? base + name : std::string();
    };
    sprite_test::PngSaveAreaAt(dir);  // sprite_save_strip writes through the PNG writer's save area
    g_SpriteBuiltinServices.readFile = [](const char* name, std::vector<uint8_t>* bytes) {
        std::ifstream f(base + name, std::ios::binary);
        if (!f) return false;
        bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        return true;
    };
    CSprite* s = Sprite_FromIndex(2);
    s->width = 2, s->height = 1, s->frameCount = 2;
    // The sprite owns its bitmaps. Each frame gets its own fill, 0x0000FF and 0x0001FE, so the
    // saved strip has something to write for both.
    for (int i = 0; i < 2; ++i) s->frameBitmaps.push_back(std::make_unique<CBitmap32>(2, 1, 0x0000FF * uint32_t(i + 1)));
    const RValue name = Str("strip.png");
    Call("sprite_save_strip", {Num(2), name});
    // The saved strip is 2 frames of 2 columns, 4 x 1 in all. Read back as 2 frames it gives a
    // width of 4 / 2 = 2; the 1 and 0 at the end are the origin.
    const RValue added = Call("sprite_add", {name, Num(2), Num(0), Num(0), Num(1), Num(0)});
    ASSERT_EQ(added.Kind(), uint32_t(VALUE_REF));
    const int32_t index = int32_t(uint32_t(added.bits));
    ASSERT_TRUE(Sprite_Exists(index));
    EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 2);
    EXPECT_EQ(Sprite_FromIndex(index)->width, 2);
    EXPECT_EQ(Sprite_FromIndex(index)->xorigin, 1);
    EXPECT_EQ(Sprite_FromIndex(index)->collisionKind, 0) << "added sprites collide by their box";
    // A sprite that collides by its box carries no mask, so callers must expect null here.
    EXPECT_EQ(Sprite_FromIndex(index)->GetMaskData(0), nullptr);

    // Replacing keeps the slot and its name and answers 1; a file found nowhere answers 0.
    EXPECT_EQ(Number("sprite_replace", {Num(0), name, Num(1), Num(0), Num(0), Num(0), Num(0)}), 1);
    // The same strip taken as a single frame keeps its full 4 columns.
    EXPECT_EQ(Sprite_FromIndex(0)->width, 4);
    EXPECT_EQ(Sprite_FromIndex(0)->frameCount, 1);
    EXPECT_EQ(Sprite_FromIndex(0)->collisionKind, 1) << "replaced sprites are precise";
    EXPECT_STREQ(Sprite_FromIndex(0)->name, "__newsprite0");
    // Replacing changes the box under existing instances, so they have to be marked as well.
    EXPECT_EQ(Dirtied().back(), 0);

    const RValue missing = Str("nowhere.png");
    const RValue none = Call("sprite_add", {missing, Num(1), Num(0), Num(0), Num(0), Num(0)});
    // A failed add answers a reference whose low 32 bits are -1 and raises no error.
    EXPECT_EQ(int32_t(uint32_t(none.bits)), -1);
    EXPECT_EQ(Number("sprite_replace", {Num(0), missing, Num(1), Num(0), Num(0), Num(0), Num(0)}), 0);
    // Both arguments are bad here, and the sprite is the one reported. The maximum is now 4
    // because the added strip went to the end of the table and did not refill slot 1.
    EXPECT_EQ(Error("sprite_replace", {Num(1), missing, Num(1), Num(0), Num(0), Num(0), Num(0)}),
              "sprite_replace argument 1 invalid reference to (sprite) - requested 1 max is 4");
    const RValue escape = Str("../escape.png");
    // Sprite 2 has bitmaps to save, so it is the refused path that keeps the file from appearing.
    Call("sprite_save", {Num(2), Num(0), escape});
    EXPECT_FALSE(std::filesystem::exists(folder.Dir() + "escape.png"));
}

}  // namespace sprite_builtins_test
}  // namespace frame_test

#include "runner/script/value/ref_array.h"

namespace frame_test {
namespace sprite_builtins_test {

TEST_F(SpriteBuiltinsTest, PrefetchAndFlushAnswerPerKindAndWalkArraysUntilAnUnsupportedSprite) {
    // The checks below search the collected text, so earlier output must not be able to satisfy
    // them.
    ConsoleText().clear();
    EXPECT_EQ(Number("sprite_prefetch", {Num(0)}), 0);
    EXPECT_EQ(Number("sprite_flush", {Num(1)}), 0) << "a missing sprite is reported, answered 0";
    EXPECT_NE(ConsoleText().find("sprite_flush: Sprite id 1 not found\n"), std::string::npos);
    Sprite_FromIndex(2)->spriteType = SPRITE_VECTOR;
    // A missing sprite answers 0, an unsupported kind -1; both leave a line on the console.
    EXPECT_EQ(Number("sprite_prefetch", {Num(2)}), -1);
    EXPECT_NE(ConsoleText().find("sprite_prefetch: not supported for vector sprites (sprite id 2)\n"), std::string::npos);

    RValue list;
    RValue_InitArray(&list, RefArray_NewSized(3));
    list.arr->elements[0].SetReal(0);
    list.arr->elements[1].SetReal(1);  // missing: skipped
    list.arr->elements[2].SetReal(2);  // vector: ends the walk
    Keep(list);
    // The missing sprite in the middle does not stop the walk, so the vector sprite after it is
    // reached and decides the answer.
    EXPECT_EQ(Number("sprite_prefetch_multi", {list}), -1);
    // With the last sprite a bitmap again the same array answers 0, though its second index is
    // still missing.
    Sprite_FromIndex(2)->spriteType = SPRITE_BITMAP;
    EXPECT_EQ(Number("sprite_flush_multi", {list}), 0);
    EXPECT_EQ(Number("sprite_flush_multi", {Num(0)}), -1);
    EXPECT_NE(ConsoleText().find("sprite_flush_multi: parameter should be array of sprite indices\n"), std::string::npos);
}

}  // namespace sprite_builtins_test
}  // namespace frame_test

#include "runner/graphics/device.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "tests/support/image_page.h"

namespace frame_test {
namespace sprite_builtins_test {

using test_support::ImagePage;

TEST_F(SpriteBuiltinsTest, PrefetchAndFlushMoveTheSpritesOwnPagesOnlyOnAndOffTheDevice) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    // Frame 0 on its own page; frame 1 on a page that borrows another page's texture while it loads.
    const int32_t own = ImagePage(), loading = ImagePage(), lender = ImagePage();
    // Sets up the state of a page that is still loading: it draws with the lender's texture, which
    // it does not own.
    TexturePage* borrower = Texture_Find(loading);
    DeviceTexture* borrowersOwn = borrower->texture;  // given back before the pages go
    borrower->texture = Texture_Find(lender)->texture;
    borrower->borrowed = true;
    CSprite* s = Sprite_FromIndex(0);
    s->frameCount = 2;
    // Makes the sprite take its frames from the entries below, each of which names one of the two
    // pages.
    s->ownsFrameEntries = true;
    s->ownedEntries = {TexturePageEntry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(own)},
                       TexturePageEntry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(loading)}};
    // Kept as pointers so that the gpu field of each texture can be watched through the calls.
    const DeviceTexture* ownTexture = Texture_Find(own)->texture;
    const DeviceTexture* lent = Texture_Find(lender)->texture;

    EXPECT_EQ(Number("sprite_prefetch", {Num(0)}), 0);
    EXPECT_NE(ownTexture->gpu, nullptr);
    EXPECT_EQ(lent->gpu, nullptr) << "a borrowed texture is not the sprite's to load";

    // Put on the device by hand, as the prefetch above rightly left it alone. Otherwise the flush
    // would have nothing it could wrongly drop.
    Texture_Prefetch(lender);
    ASSERT_NE(lent->gpu, nullptr);
    EXPECT_EQ(Number("sprite_flush", {Num(0)}), 0);
    EXPECT_EQ(ownTexture->gpu, nullptr);
    EXPECT_NE(lent->gpu, nullptr) << "nor to drop";

    // Each page must have its own texture back before the pages are deleted; otherwise two pages
    // would hold the lender's and none the borrower's.
    borrower->texture = borrowersOwn;
    borrower->borrowed = false;
    // Sprites go before the pages they name, and the pages while the device is still set.
    Sprite_DeleteAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

}  // namespace sprite_builtins_test
}  // namespace frame_test
