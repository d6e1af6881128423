// The placeholder kit as the game meets it: sprites of each family drawn at their size and frame
// count, fighters facing right (the game mirrors the other side), card parts leaving the picture
// window to the picture, the status bar's fills where the game clips them, the vignette clear in
// the middle; and the kit files it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/content/font_sheets.h"
#include "tools/content/placeholder_kit.h"

namespace content_kit_test {

const std::string kKit = std::string(CONTENT_DIR) + "/placeholders.json";
const std::string kFace = std::string(FONT_DIR) + "DejaVuSans-Bold.ttf";

uint32_t Alpha(const PlaceholderImage& image, int32_t x, int32_t y) { return image.At(x, y) >> 24; }

// The mean x of the pixels the test picks, or -1 without any.
double MeanX(const PlaceholderImage& image, bool (*pick)(uint32_t)) {
    double sum = 0, count = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (pick(image.At(x, y))) sum += x, ++count;
    return count ? sum / count : -1;
}
bool EyeWhite(uint32_t p) { return (p >> 24) == 255 && (p & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && ((p >> 16) & 0xFF) > 230; }

class Kit : public ::testing::Test {
protected:
    PlaceholderKit kit{kKit, kFace};
    std::vector<PlaceholderImage> Draw(const std::string& name, int32_t w, int32_t h, int32_t frames) {
        return kit.Draw(KitSprite{name, w, h, frames, "", "", ""});
    }
};

// Sprites of every family the rules reach, as sprites.json sizes them: each gives its frames at
// its size, and something to see in each frame.
TEST_F(Kit, EveryFamilyDrawsItsFramesAtTheSpritesSize) {
    struct Case {
        const char* name;
        int32_t w, h, frames;
        const char* family;
    };
    const Case cases[] = {
        {"sKnightGuy", 48, 64, 10, "hero"},          {"sKnightGuyBreakIn", 64, 96, 16, "hero"},
        {"sEnemySlimeX64", 48, 64, 10, "enemy"},     {"sMobTurret", 48, 64, 10, "summon"},
        {"sPetCatRun", 32, 32, 8, "pet"},            {"sSpellPoison", 32, 32, 6, "effect"},
        {"sMeteorFall", 48, 48, 10, "fall"},         {"sBuffIcons", 16, 16, 64, "icons"},
        {"sCardShirt", 48, 64, 24, "card back"},     {"sCardRarityFrame", 48, 64, 6, "card frame"},
        {"sCardPicturesKnightGuy", 48, 64, 25, "card picture"}, {"sCardAnimPlay", 48, 64, 8, "card glow"},
        {"sCardUniq", 48, 64, 1, "card mark"},       {"sBtnPlate", 96, 24, 3, "button"},
        {"sHubShopIcon", 24, 24, 3, "icon button"},  {"sShopRowFrame", 32, 32, 3, "panel"},
        {"sLevelWall", 64, 160, 10, "wall"},         {"sLevelFloor", 64, 40, 10, "floor"},
        {"sLevelBottom", 64, 56, 10, "ground"},      {"sLevelDoor", 160, 256, 16, "door"},
        {"sLevelLight", 64, 256, 10, "light"},       {"sMap", 455, 256, 2, "scenery"},
        {"sDialoguePortrait", 48, 48, 9, "portrait"}, {"sFighterStatusBar", 72, 32, 12, "status bar"},
        {"sAttackDigits", 6, 8, 10, "text"},         {"sTargetMarker", 32, 16, 3, "mark"},
        {"sGearShirt", 32, 32, 36, "gear back"},     {"sLanguageFlags", 24, 16, 17, "flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KitSprite sprite{c.name, c.w, c.h, c.frames, "", "", ""};
        EXPECT_EQ(kit.FamilyOf(sprite), c.family);
        const std::vector<PlaceholderImage> frames = kit.Draw(sprite);
        ASSERT_EQ(frames.size(), size_t(c.frames));
        for (size_t f = 0; f < frames.size(); ++f) {
            ASSERT_EQ(frames[f].width, c.w);
            ASSERT_EQ(frames[f].height, c.h);
            const bool seen = std::any_of(frames[f].pixels.begin(), frames[f].pixels.end(), [](uint32_t p) { return (p >> 24) > 0; });
            EXPECT_TRUE(seen) << "frame " << f << " is empty";
        }
    }
}

// The data file must be the same bytes every build: two kits draw the same pixels.
TEST_F(Kit, DrawsTheSamePixelsEveryTime) {
    PlaceholderKit again(kKit, kFace);
    for (const char* name : {"sEnemyMrHuggles", "sCardShirt", "sLevelWall", "sBtnStart"}) {
        SCOPED_TRACE(name);
        const KitSprite sprite{name, 48, 64, 4, "", "", ""};
        const auto a = kit.Draw(sprite), b = again.Draw(sprite);
        ASSERT_EQ(a.size(), b.size());
        for (size_t f = 0; f < a.size(); ++f) EXPECT_EQ(a[f].pixels, b[f].pixels);
    }
}

// Fighters are drawn facing right: the good side stands so, and the game mirrors the evil side to
// face it. Each shape's eye sits on the right half; text would read backwards once mirrored, so
// the figure is told by shape and colour alone.
TEST_F(Kit, FightersOfEveryShapeFaceRight) {
    for (const char* name : {"sKnightGuy", "sEnemyBandit", "sEnemySlimeX64", "sEnemyRat", "sEnemyCommonBox", "sEnemyBat",
                             "sEnemyGhost", "sEnemyCastTotem", "sEnemyBigBomb", "sMobSuperBot", "sPetCat"}) {
        SCOPED_TRACE(name);
        const bool pet = std::string(name).rfind("sPet", 0) == 0;
        const std::vector<PlaceholderImage> frames = Draw(name, pet ? 32 : 48, pet ? 32 : 64, 10);
        EXPECT_GT(MeanX(frames[0], EyeWhite), (pet ? 32 : 48) / 2.0) << "the rest pose looks left";
        // The strike reaches further ahead than the rest pose.
        auto front = [](const PlaceholderImage& image) {
            int32_t right = -1;
            for (int32_t y = 0; y < image.height; ++y)
                for (int32_t x = 0; x < image.width; ++x)
                    if (Alpha(image, x, y) > 128) right = std::max(right, x);
            return right;
        };
        EXPECT_GE(front(frames[2]), front(frames[0]));
    }
}

// The card back, the picture and the rarity frame are drawn one over the other at the card's
// centre: the frame leaves the picture window clear, the picture keeps to it, and the back's tab for
// the stat icons widens with the row's count of pairs.
TEST_F(Kit, CardPartsLeaveThePictureToItsWindow) {
    const auto frame = Draw("sCardRarityFrame", 48, 64, 6)[2];
    const auto picture = Draw("sCardPicturesKnightGuy", 48, 64, 3)[1];
    int32_t x0 = 48, y0 = 64, x1 = -1, y1 = -1;  // the picture's box
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 48; ++x)
            if (Alpha(picture, x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "the picture is empty";
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            ASSERT_EQ(Alpha(frame, x, y), 0u) << "the frame covers the picture at " << x << "," << y;
        }
    bool rim = false;  // the frame shows on the picture's left, round the window
    for (int32_t x = 0; x < x0; ++x) rim = rim || Alpha(frame, x, (y0 + y1) / 2) > 0;
    EXPECT_TRUE(rim) << "no rim beside the picture";

    const auto backs = Draw("sCardShirt", 48, 64, 24);
    auto tab = [](const PlaceholderImage& back) {  // the darkened run of the top row's middle
        int32_t width = 0;
        for (int32_t x = 0; x < back.width; ++x) width += (back.At(x, 1) & 0xFF) < 60 && (back.At(x, 1) >> 24) == 255;
        return width;
    };
    EXPECT_EQ(tab(backs[0]), 0);
    EXPECT_LT(tab(backs[6]), tab(backs[12]));
    EXPECT_LT(tab(backs[12]), tab(backs[18]));
    EXPECT_NE(backs[0].At(0, 32), backs[1].At(0, 32)) << "two rarities share a rim";

    // The game writes the card's text in the box below the window (game/card/card.cpp): 38 wide
    // and 15.5 high round a point 10 below the card's centre. The picture, its frame and the
    // marks drawn over the face leave it clear.
    for (const auto& [name, frames] : std::vector<std::pair<const char*, int32_t>>{
                 {"sCardPicturesKnightGuy", 3}, {"sCardRarityFrame", 6}, {"sCardExhaust", 1}, {"sCardEthereal", 1}, {"sCardUniq", 1}, {"sCardTypeBadge", 4}}) {
        SCOPED_TRACE(name);
        for (const PlaceholderImage& over : Draw(name, 48, 64, frames))
            for (int32_t y = 32 + 10 - 7; y < 32 + 10 + 7; ++y)
                for (int32_t x = 24 - 19; x < 24 + 19; ++x) ASSERT_EQ(Alpha(over, x, y), 0u) << "it covers the text at " << x << "," << y;
    }
}

// The game draws the bar's fills from 10 pixels in, at most 52 wide, and the defence icon with its
// number at (12, 22): what the kit puts elsewhere would be cut off or sit under the number.
TEST_F(Kit, StatusBarPiecesSitWhereTheGameDrawsThem) {
    const auto parts = Draw("sFighterStatusBar", 72, 32, 12);
    for (int32_t fill : {1, 2, 3, 4}) {
        SCOPED_TRACE(fill);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 72; ++x) {
                if (Alpha(parts[size_t(fill)], x, y) == 0) continue;
                ASSERT_TRUE(x >= 10 && x < 62) << x << "," << y;
            }
    }
    for (int32_t icon : {5, 7, 9, 11}) EXPECT_GT(Alpha(parts[size_t(icon)], 12, 22), 0u) << icon;
}

// The vignette lies over the whole screen at half strength: clear in the middle, dark at the edges
// (an even grey would veil the game).
TEST_F(Kit, TheVignetteIsClearInTheMiddle) {
    const auto vignette = Draw("sVignette", 192, 108, 1)[0];
    EXPECT_EQ(Alpha(vignette, 96, 54), 0u);
    EXPECT_GT(Alpha(vignette, 0, 0), 150u);
}

// Labels are the picture only where the game writes none: the plate it writes on stays bare, the
// language button shows its code inside the button.
TEST_F(Kit, OnlyPiecesTheGameLeavesBareCarryText) {
    const auto plate = Draw("sBtnPlate", 96, 24, 3);
    const auto bare = Draw("sTextButtonFrame", 96, 24, 3);
    // A plate is one colour along its middle row apart from its rims: no letters.
    for (const auto& frames : {plate, bare})
        for (const PlaceholderImage& image : frames)
            for (int32_t x = 6; x < 90; ++x) ASSERT_EQ(image.At(x, 12), image.At(48, 12)) << x;
    const auto lang = Draw("sLang", 22, 16, 4);
    std::vector<uint32_t> inner;
    for (int32_t y = 3; y < 13; ++y)
        for (int32_t x = 3; x < 19; ++x) inner.push_back(lang[0].At(x, y));
    std::sort(inner.begin(), inner.end());
    EXPECT_GE(std::unique(inner.begin(), inner.end()) - inner.begin(), 4) << "no letters on the language button";
    EXPECT_NE(lang[0].pixels, lang[2].pixels) << "EN and RU look the same";
}

// A kit file's faults, each refused with what to mend rather than drawn as something else.
TEST(KitFile, RefusesWhatItCannotDraw) {
    std::string rows;
    for (int32_t i = 0; i < 12; ++i) rows += std::string(i ? "," : "") + "\"############\"";
    struct Case {
        const char* what;
        std::string kit;
        std::string sprite;
        const char* message;
    };
    const std::string families = R"("families": {"dot": {"style": "icons", "glyph": "g"}})";
    const Case cases[] = {
        {"a rule naming no family", "{" + families + R"(, "rules": [{"match": "^s", "family": "none"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "names no family"},
        {"a sprite no rule matches", "{" + families + R"(, "rules": [{"match": "^sIcon", "family": "dot"}], "glyphs": {"g": [)" + rows + "]}}",
         "sOther", "matches no rule"},
        {"a glyph not 12 by 12", "{" + families + R"(, "rules": [{"match": "^s", "family": "dot"}], "glyphs": {"g": ["###"]}})",
         "sX", "not 12 rows of 12"},
        {"an unknown glyph", "{" + families + R"(, "rules": [{"match": "^s", "family": "dot", "glyph": "h"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "names glyph 'h'"},
        {"an unknown style", R"({"families": {"dot": {"style": "sculpture"}}, "rules": [{"match": "^s", "family": "dot"}]})",
         "sX", "cannot draw"},
        {"a bad pattern", "{" + families + R"(, "rules": [{"match": "([", "family": "dot"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "not a regular expression"},
        {"a bad colour", R"({"families": {"dot": {"style": "panel", "colour": "#12"}}, "rules": [{"match": "^s", "family": "dot"}]})",
         "sX", "#RRGGBB"},
    };
    const std::string file = (std::filesystem::temp_directory_path() / "kit_test_faults.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file) << c.kit;
        try {
            PlaceholderKit kit(file, kFace);
            kit.Draw(KitSprite{c.sprite, 16, 16, 1, "", "", ""});
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << "the message names no file: " << e.what();
        }
    }
    std::remove(file.c_str());
}

}  // namespace content_kit_test
