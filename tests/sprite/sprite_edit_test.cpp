// Duplicating, merging, replacing by assignment, and the PNG round trips of frames and strips.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "runner/graphics/image_decode.h"
#include "runner/platform/timing.h"
#include "runner/sprite/sprite_edit.h"
#include "tests/sprite/sprite_fixtures.h"
#include "tests/support/runtime_harness.h"

namespace sprite_test {
namespace {

// Pixels of a frame as text: '#' opaque, '.' clear, other alphas as their digit (alpha / 25).
std::vector<std::string> Rows(const CBitmap32& b) {
    uint8_t* p = nullptr;
    b.GetBuffer(&p);
    std::vector<std::string> rows;
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < b.GetWidth(); ++x) {
            const uint8_t a = p[(size_t(y) * size_t(b.GetWidth()) + size_t(x)) * 4 + 3];
            // Alpha 225 gives '9' and 1 to 24 give '0', so a faint pixel still differs from a
            // clear one.
            row += a == 255 ? '#' : (a == 0 ? '.' : char('0' + a / 25));
        }
        rows.push_back(row);
    }
    return rows;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class SpriteEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_.emplace(&clock_);  // the errors some edits raise are script structs
        Sprite_DeleteAll();
        // The process id keeps test runs side by side out of each other's directory, which
        // TearDown removes whole.
        dir_ = std::filesystem::temp_directory_path() / ("sprite_edit_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // From here on the names given to the save functions are taken relative to this directory.
        PngSaveAreaAt(dir_.string());
    }
    void TearDown() override {
        g_PngWriteServices = PngWriteServices{};
        Sprite_DeleteAll();
        std::filesystem::remove_all(dir_);
        runtime_.reset();
    }
    // A table slot holding the frames.
    static int32_t Add(const std::vector<std::vector<std::string>>& frames, int32_t xo = 0, int32_t yo = 0) {
        const int32_t index = Sprite_AddNew();
        auto made = SpriteFromFrames(frames, xo, yo);
        CSprite* s = Sprite_FromIndex(index);
        // made is destroyed on return, so the slot has to hold its own copies of the frames after
        // Assign.
        s->Assign(*made);
        return index;
    }
    std::filesystem::path dir_;
    // Declared before runtime_, which gets a pointer to it, so the clock is destroyed after its
    // user.
    FakeClock clock_;
    std::optional<test_support::RuntimeHarness> runtime_;
};

TEST_F(SpriteEditTest, DuplicateCopiesFramesMasksAndSettingsAndOutlivesItsSource) {
    const int32_t source = Add({{"#..", ".#."}, {"..#", "###"}}, 1, 1);
    Sprite_FromIndex(source)->playbackSpeed = 7;
    const int32_t copy = Sprite_Duplicate(source);
    ASSERT_EQ(copy, 1);
    EXPECT_STREQ(Sprite_GetName(copy), "__newsprite1");
    // Deleted before the contents are checked: a copy that shared pixels or masks with its source
    // would lose them here.
    Sprite_Delete(source);
    const CSprite* c = Sprite_FromIndex(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frameCount, 2);
    EXPECT_EQ(c->xorigin, 1);
    EXPECT_EQ(c->playbackSpeed, 30) << "the copy keeps its own speed";
    EXPECT_EQ(Rows(*c->frameBitmaps[1]), (std::vector<std::string>{"..#", "###"}));
    // Frame 1 has "..#" as its top row, so column 2 is solid and column 0 clear; frame 0 has them
    // the other way round, which would show up a copy that used the wrong mask.
    EXPECT_TRUE(MaskPixel(*c, 1, 2, 0));
    EXPECT_FALSE(MaskPixel(*c, 1, 0, 0));
    EXPECT_EQ(Sprite_Duplicate(source), -1) << "a deleted sprite has nothing to copy";
    EXPECT_EQ(Sprite_Duplicate(99), -1);
}

TEST_F(SpriteEditTest, MergeAppendsFramesResizedToTheDestination) {
    const int32_t small = Add({{"##", "#."}});
    const int32_t large = Add({{"####", "####", "....", "...."}});
    // The 4 x 4 frame shrinks to 2 x 2. A new pixel stands for a 2 x 2 block, so the solid upper
    // half becomes "##" and the clear lower half "..".
    ASSERT_TRUE(Sprite_FromIndex(small)->AddFromSprite(*Sprite_FromIndex(large)));
    const CSprite* s = Sprite_FromIndex(small);
    ASSERT_EQ(s->frameCount, 2);
    ASSERT_EQ(s->frameBitmaps.size(), 2u);
    EXPECT_EQ(Rows(*s->frameBitmaps[1]), (std::vector<std::string>{"##", ".."}));
    EXPECT_EQ(s->ownedEntries.size(), 2u) << "one entry per frame";

    CSprite fromFile;
    // The flag alone is enough for the refusal: the sprite has no frames yet and its source is a
    // valid one.
    fromFile.fromDataFile = true;
    EXPECT_THROW(fromFile.AddFromSprite(*s), std::exception) << "a sprite of the game data cannot take frames";
}

TEST_F(SpriteEditTest, AssignReplacesTheDestinationButKeepsItsNameAndIndex) {
    const int32_t a = Add({{"#."}});
    const int32_t b = Add({{"..", ".#"}, {"#.", ".."}}, 1, 0);
    ASSERT_TRUE(Sprite_Assign(a, b));
    const CSprite* s = Sprite_FromIndex(a);
    EXPECT_EQ(s->spriteIndex, a);
    // Name and index belong to the table slot, so they stay; frames, size and origin come from b.
    EXPECT_STREQ(s->name, "__newsprite0");
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_FALSE(Sprite_Assign(a, 42));
    EXPECT_FALSE(Sprite_Assign(42, a));
    Sprite_FromIndex(b)->spriteType = SPRITE_VECTOR;
    Sprite_FromIndex(a)->Assign(*Sprite_FromIndex(b));
    EXPECT_EQ(Sprite_FromIndex(a)->frameCount, 2) << "a vector source changes nothing";
}

TEST_F(SpriteEditTest, FramesAndStripsSurviveAPngRoundTrip) {
    // '5' and '9' are partly clear pixels, so the round trip also shows that alpha is not cut to
    // on and off.
    const int32_t index = Add({{"#5.", "..#"}, {"...", "#9#"}, {"###", "#.#"}});
    const CSprite& s = *Sprite_FromIndex(index);
    const std::string strip = (dir_ / "strip.png").string();
    ASSERT_TRUE(Sprite_SaveStrip(s, "strip.png"));
    const std::vector<uint8_t> bytes = ReadFile(strip);
    // The file is a strip of 3 * 3 = 9 columns; asking for 3 frames cuts it back to width 3.
    const int32_t loaded = Sprite_AddFromImage(bytes.data(), uint32_t(bytes.size()), 3, false, false, 0, 0, true);
    ASSERT_GE(loaded, 0);
    const CSprite& back = *Sprite_FromIndex(loaded);
    ASSERT_EQ(back.frameCount, 3);
    EXPECT_EQ(back.width, 3);
    for (int32_t f = 0; f < 3; ++f) {
        EXPECT_EQ(Rows(*back.frameBitmaps[size_t(f)]), Rows(*s.frameBitmaps[size_t(f)])) << f;
        uint8_t* a = nullptr;
        uint8_t* b = nullptr;
        back.frameBitmaps[size_t(f)]->GetBuffer(&a);
        s.frameBitmaps[size_t(f)]->GetBuffer(&b);
        // 3 x 2 pixels of 4 bytes make 24. Rows looks at alpha alone, so this is what compares the
        // colours.
        EXPECT_EQ(std::memcmp(a, b, 3 * 2 * 4), 0) << "colours too, frame " << f;
    }

    const std::string one = (dir_ / "one.png").string();
    ASSERT_TRUE(Sprite_SaveFrame(s, 1, "one.png"));
    const std::vector<uint8_t> frame = ReadFile(one);
    int32_t w = 0, h = 0;
    uint8_t* pixels = PNG_Decode(frame.data(), uint32_t(frame.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Column 1 of row 1 in frame 1 is the '9', alpha 9 * 25 = 225, at byte (1 * 3 + 1) * 4 + 3 =
    // 19.
    EXPECT_EQ(pixels[(1 * 3 + 1) * 4 + 3], 225);
    Image_FreePixels(pixels);
    EXPECT_FALSE(Sprite_SaveFrame(s, 3, "one.png")) << "frames are not wrapped";
}

TEST_F(SpriteEditTest, SavesGoIntoTheSaveAreaWholeAndNowhereElse) {
    const int32_t index = Add({{"#."}});
    const CSprite& s = *Sprite_FromIndex(index);
    // An older file under the name is replaced by the complete new one, with no temporary left.
    std::ofstream(dir_ / "old.png") << "not a picture";
    ASSERT_TRUE(Sprite_SaveFrame(s, 0, "old.png"));
    const std::vector<uint8_t> bytes = ReadFile((dir_ / "old.png").string());
    int32_t w = 0, h = 0;
    uint8_t* pixels = PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    Image_FreePixels(pixels);
    int32_t files = 0;
    // Adding the bool counts regular files; a temporary left beside old.png would make it two.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    // A name the save area refuses writes nothing, for frames and strips alike.
    EXPECT_FALSE(Sprite_SaveFrame(s, 0, "../escaped.png"));
    EXPECT_FALSE(Sprite_SaveStrip(s, "../escaped.png"));
    // The directory above the save area is where "../escaped.png" would land.
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "escaped.png"));
}

TEST_F(SpriteEditTest, StripsCutFramesWiderThanTheSpriteAndRefuseMissingOnes) {
    const int32_t index = Add({{"##", "##"}, {"..", ".."}});
    CSprite* s = Sprite_FromIndex(index);
    // A frame bitmap wider and taller than its sprite stays inside its own cell of the strip.
    s->frameBitmaps[0] = FrameFromRows({"#####", "#####", "#####"});
    const std::string path = (dir_ / "wide.png").string();
    ASSERT_TRUE(Sprite_SaveStrip(*s, "wide.png"));
    const std::vector<uint8_t> bytes = ReadFile(path);
    int32_t w = 0, h = 0;
    uint8_t* pixels = PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // Pixel (2, 0) opens the second cell. The first bitmap is 5 wide and solid, so copied uncut it
    // would spill over this clear pixel.
    EXPECT_EQ(pixels[2 * 4 + 3], 0) << "the second cell keeps its own clear pixel";
    Image_FreePixels(pixels);

    // A frame without a bitmap makes the whole save fail, and no partial strip is left on disk.
    s->frameBitmaps[1].reset();
    EXPECT_FALSE(Sprite_SaveStrip(*s, "missing.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.png"));
}

}  // namespace
}  // namespace sprite_test

namespace sprite_test {
namespace {

TEST_F(SpriteEditTest, AnAllTransparentImageGivesAnEmptyBoxAndNoSolidPixel) {
    std::vector<uint8_t> clear(4 * 3 * 4, 0);
    uint8_t* png = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(PNG_Encode(clear.data(), 4, 3, &png, &length));
    const int32_t index = Sprite_AddFromImage(png, length, 2, false, false, 0, 0, true);
    // 4 columns cannot give 5 frames even one pixel each, so the request is refused with -1.
    EXPECT_EQ(Sprite_AddFromImage(png, length, 5, false, false, 0, 0, true), -1) << "more frames than columns";
    std::free(png);
    ASSERT_GE(index, 0);
    const CSprite& s = *Sprite_FromIndex(index);
    EXPECT_EQ(s.width, 2);
    // An empty box is one turned inside out: left 1 is beyond right 0 and top 2 beyond bottom 0.
    // Left and top hold the last column and row of the 2 x 3 frame.
    EXPECT_EQ(s.bboxLeft, 1);
    EXPECT_EQ(s.bboxTop, 2);
    EXPECT_EQ(s.bboxRight, 0);
    EXPECT_EQ(s.bboxBottom, 0);
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 2; ++x) EXPECT_FALSE(MaskPixel(s, f, x, y));
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Sprite_AddFromImage(junk, sizeof junk, 1, false, false, 0, 0, true), -1);
    EXPECT_EQ(Sprite_AddFromImage(junk, 0, 1, false, false, 0, 0, true), -1);
}

}  // namespace
}  // namespace sprite_test

namespace sprite_test {
namespace {

TEST_F(SpriteEditTest, AlphaFromAnotherSpritesBrightnessWrapsItsFrames) {
    const int32_t to = Add({{"##"}, {"##"}, {"#."}});
    // The source: one frame, white on the left and black on the right.
    const int32_t from = Sprite_AddNew();
    CSprite* source = Sprite_FromIndex(from);
    source->width = 2, source->height = 1, source->frameCount = 1;
    source->frameBitmaps.push_back(std::make_unique<CBitmap32>(2, 1, 0xFFFFFF));
    uint8_t* p = nullptr;
    source->frameBitmaps[0]->GetBuffer(&p);
    // Bytes 4 to 6 are the colour of the second pixel; its alpha, byte 7, is left as it is.
    p[4] = p[5] = p[6] = 0;  // the right pixel black
    // One source frame serves three targets, so its index has to wrap. White gives full alpha and
    // black none, which turns "##" into "#.".
    Sprite_FromIndex(to)->SetAlphaFromSprite(*source);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(Rows(*Sprite_FromIndex(to)->frameBitmaps[size_t(f)]), std::vector<std::string>{"#."}) << f;

    CSprite fromFile;
    fromFile.frameCount = 1;
    // A sprite with file entries is refused on both sides, as the one to change and as the source
    // of the alpha.
    fromFile.fileEntries = {0};
    EXPECT_THROW(fromFile.SetAlphaFromSprite(*source), std::exception) << "a shared sprite must be duplicated first";
    EXPECT_THROW(Sprite_FromIndex(to)->SetAlphaFromSprite(fromFile), std::exception);
}

}  // namespace
}  // namespace sprite_test
