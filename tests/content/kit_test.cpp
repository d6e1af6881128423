// The placeholder kit as the game meets it: sprites of each family drawn at their size and frame
// count, fighters facing right (the game mirrors the other side), every fighter of the game's
// content unlike every other and its bosses larger, card parts leaving the picture window to the
// picture, the status bar's fills where the game clips them, the vignette clear in the middle;
// and the kit files it must refuse.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/content/font_sheets.h"
#include "tools/content/placeholder_kit.h"
#include "tests/support/platform_test_support.h"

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
        {"sKnightGuy", 48, 64, 10, "hero"},          {"sKnightGuyFly", 48, 64, 8, "hero"},
        {"sEnemyRat", 48, 64, 10, "enemy"},          {"sMobTurret", 48, 64, 10, "summon"},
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
        {"sFeatureSortingShow", 151, 85, 4, "preview"},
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
        EXPECT_GT(MeanX(frames[0], EyeWhite), frames[0].width / 2.0) << "the rest pose looks left";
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

// --- the game's fighters, as the content builder draws them ---

// Every sprite entry of the content (sprites.json and the families' files beside it).
void ForEachSpriteEntry(const std::function<void(json_object*)>& visit) {
    std::vector<std::string> files{std::string(CONTENT_DIR) + "/sprites.json"};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/sprites")) files.push_back(entry.path());
    for (const std::string& file : files) {
        json_object* root = json_object_from_file(file.c_str());
        json_object* list = nullptr;
        if (!root || !json_object_object_get_ex(root, "sprites", &list)) {
            ADD_FAILURE() << file << " lists no sprites";
            json_object_put(root);
            continue;
        }
        for (size_t i = 0; i < json_object_array_length(list); ++i) visit(json_object_array_get_idx(list, i));
        json_object_put(root);
    }
}
std::string EntryText(json_object* s, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(s, key, &v) ? std::string(json_object_get_string(v)) : std::string();
}
int32_t EntryNumber(json_object* s, const char* key, int32_t fallback) {
    json_object* v = nullptr;
    return json_object_object_get_ex(s, key, &v) ? json_object_get_int(v) : fallback;
}

std::vector<KitSprite> ContentSprites() {
    std::vector<KitSprite> out;
    ForEachSpriteEntry([&](json_object* s) {
        out.push_back(KitSprite{EntryText(s, "name"), EntryNumber(s, "width", 16), EntryNumber(s, "height", 16),
                                EntryNumber(s, "frames", 1), EntryText(s, "kit"), EntryText(s, "glyph"), EntryText(s, "label")});
    });
    return out;
}

// A fighter's rest pose as a player tells it: its silhouette (the opaque pixels, placed by its
// feet) and its body's colour (the commonest colour of the figure, its outline and eyes aside).
struct Figure {
    std::string name;
    int32_t width = 0, height = 0, top = 0;  // the picture's size; the figure's highest row
    std::vector<uint64_t> mask;              // kBox x kBox bits, the feet at the bottom middle
    float r = 0, g = 0, b = 0;
    static constexpr int32_t kBox = 96;

    explicit Figure(const std::string& n, const PlaceholderImage& image) : name(n), width(image.width), height(image.height) {
        mask.assign(kBox * kBox / 64, 0);
        std::map<uint32_t, int32_t> colours;
        top = image.height;
        const int32_t ox = kBox / 2 - image.width / 2, oy = kBox - image.height;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                const uint32_t p = image.At(x, y);
                if ((p >> 24) < 128) continue;
                top = std::min(top, y);
                const int32_t bit = (oy + y) * kBox + ox + x;
                if (ox + x >= 0 && ox + x < kBox && oy + y >= 0) mask[size_t(bit / 64)] |= uint64_t(1) << (bit % 64);
                const uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
                if (r + g + b < 90 || (r > 230 && g > 230 && b > 230)) continue;
                ++colours[p & 0xFFFFFF];
            }
        uint32_t commonest = 0;
        int32_t most = -1;
        for (const auto& [c, n] : colours)
            if (n > most) commonest = c, most = n;
        r = float(commonest & 0xFF) / 255, g = float((commonest >> 8) & 0xFF) / 255, b = float((commonest >> 16) & 0xFF) / 255;
    }
    int32_t FigureHeight() const { return height - top; }
    int32_t Area() const {
        int32_t n = 0;
        for (uint64_t word : mask) n += std::popcount(word);
        return n;
    }
    // The share of the two silhouettes' pixels that only one of them covers.
    double Apart(const Figure& o) const {
        int32_t either = 0, one = 0;
        for (size_t i = 0; i < mask.size(); ++i) either += std::popcount(mask[i] | o.mask[i]), one += std::popcount(mask[i] ^ o.mask[i]);
        return either ? double(one) / either : 0;
    }
    double ColourApart(const Figure& o) const { return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b)); }
};

class GameFighters : public Kit {
protected:
    void SetUp() override {
        sprites = ContentSprites();
        kit.Meet(sprites);
    }
    // Each fighter's body (its animations and hub figure share its look) in its rest pose.
    std::vector<Figure> Bodies() {
        static const std::regex animation("(Idle|Run|RunStart|RunStop|Fly|BreakIn|Chosen)$|^sHub");
        std::vector<Figure> out;
        for (const KitSprite& sprite : sprites) {
            const std::string family = kit.FamilyOf(sprite);
            if (family != "hero" && family != "enemy" && family != "summon" && family != "pet") continue;
            if (std::regex_search(sprite.name, animation)) continue;
            out.emplace_back(sprite.name, kit.Draw(KitSprite{sprite.name, sprite.width, sprite.height, 1, sprite.family, "", ""})[0]);
        }
        return out;
    }
    std::vector<KitSprite> sprites;
};

// Whichever fighters meet in a fight, a player tells them apart at a glance: no two fighters of
// the game (heroes, enemies, summons and pets) share silhouette and colour. Two differ when a
// tenth of their pixels lie outside the other's figure, or when their bodies' colours stand apart
// by what two hues or the other tone give (Armor Rack and The Package, the rat and the bat, Mr
// Huggles and the knight among them).
TEST_F(GameFighters, NoTwoFightersShareSilhouetteAndColour) {
    const std::vector<Figure> bodies = Bodies();
    ASSERT_GT(bodies.size(), 250u);
    constexpr double kSilhouette = 0.08, kColour = 0.25;
    std::set<std::string> seen;
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_TRUE(seen.insert(bodies[i].name).second);
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            const Figure &a = bodies[i], &b = bodies[j];
            if (a.Apart(b) >= kSilhouette || a.ColourApart(b) >= kColour) continue;
            ADD_FAILURE() << a.name << " and " << b.name << " look alike: " << a.Apart(b) << " of the figure apart, colours "
                          << a.ColourApart(b) << " apart";
        }
    }
    for (const char* pair : {"sEnemyArmorRack sEnemyThePackage", "sEnemyRat sEnemyBat", "sEnemyMrHuggles sKnightGuy"}) {
        const std::string a = std::string(pair).substr(0, std::string(pair).find(' ')), b = std::string(pair).substr(a.size() + 1);
        EXPECT_TRUE(std::count_if(bodies.begin(), bodies.end(), [&](const Figure& f) { return f.name == a || f.name == b; }) == 2) << pair;
    }
}

// A boss is drawn larger than the same fighter would be as an ordinary one (by a kit without the
// boss rules): on a larger picture than listed, a quarter taller and half as much again in its
// pixels at the least. The bosses of the levels are among them, and the fighters round them not.
TEST_F(GameFighters, BossesStandLargerThanTheyWouldAsOrdinaryFighters) {
    json_object* root = json_object_from_file(kKit.c_str());
    ASSERT_NE(root, nullptr);
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::string plain = folder.Dir() + "no_bosses.json";
    json_object_object_del(root, "bosses");
    ASSERT_EQ(json_object_to_file(plain.c_str(), root), 0);
    json_object_put(root);
    PlaceholderKit ordinary(plain, kFace);
    ordinary.Meet(sprites);
    std::set<std::string> names;
    for (const Figure& boss : Bodies()) {
        const KitSprite* sprite = nullptr;
        for (const KitSprite& s : sprites)
            if (s.name == boss.name) sprite = &s;
        ASSERT_NE(sprite, nullptr);
        if (boss.width == sprite->width && boss.height == sprite->height) continue;
        EXPECT_GT(boss.width, sprite->width) << boss.name;
        EXPECT_GT(boss.height, sprite->height) << boss.name;
        names.insert(boss.name);
        const Figure plainFigure(boss.name, ordinary.Draw(KitSprite{sprite->name, sprite->width, sprite->height, 1, sprite->family, "", ""})[0]);
        EXPECT_GE(boss.FigureHeight(), plainFigure.FigureHeight() * 1.25) << boss.name;
        EXPECT_GE(boss.Area(), plainFigure.Area() * 1.5) << boss.name;
    }
    for (const char* name : {"sEnemyMrHuggles", "sEnemyThePackage", "sZevivu", "sEnemyGiantHand", "sEnemyMegaPope", "sEnemySlimeX64",
                             "sZadedOdavidGiga", "sEnemyBoxMimic__"})
        EXPECT_TRUE(names.count(name)) << name << " is drawn as a boss";
    for (const char* name : {"sEnemyArmorRack", "sEnemyRat", "sEnemyAmmoBoxForGobbo", "sEnemyBandit"})
        EXPECT_FALSE(names.count(name)) << name << " is no boss";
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

    // The game writes the card's text in the box above the window (game/card/card.cpp): 38 wide
    // and 15.4 high round a point 16 above the card's centre. The picture, its frame and the
    // marks drawn over the face leave it clear.
    for (const auto& [name, frames] : std::vector<std::pair<const char*, int32_t>>{
                 {"sCardPicturesKnightGuy", 3}, {"sCardRarityFrame", 6}, {"sCardExhaust", 1}, {"sCardEthereal", 1}, {"sCardUniq", 1}, {"sCardTypeBadge", 4}}) {
        SCOPED_TRACE(name);
        for (const PlaceholderImage& over : Draw(name, 48, 64, frames))
            for (int32_t y = 32 - 16 - 7; y < 32 - 16 + 7; ++y)
                for (int32_t x = 24 - 19; x < 24 + 19; ++x) ASSERT_EQ(Alpha(over, x, y), 0u) << "it covers the text at " << x << "," << y;
    }
}

// The mark of a picked card (drawn over it on the reward's pick page, on its rim: the face stays
// clear) tells it from an unpicked card of any rarity: it covers the rarity's rim in a colour apart
// from every rarity's (a halo in green read, on a common card, as a second green rim).
TEST_F(Kit, APickedCardsMarkCoversTheRimInAColourOfNoRarity) {
    const auto mark = Draw("sCardPicked", 48, 64, 1)[0];
    const auto backs = Draw("sCardShirt", 48, 64, 24);
    auto apart = [](uint32_t a, uint32_t b) {
        int32_t d = 0;
        for (int32_t shift : {0, 8, 16}) d += std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
        return d > 150;
    };
    for (int32_t rarity = 0; rarity < 6; ++rarity) {
        SCOPED_TRACE(rarity);
        const PlaceholderImage& back = backs[size_t(rarity)];
        const uint32_t rim = back.At(0, 32);
        int32_t rimPixels = 0, told = 0;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 48; ++x) {
                if (Alpha(back, x, y) < 255 || back.At(x, y) != rim) continue;
                ++rimPixels;
                told += Alpha(mark, x, y) >= 200 && apart(mark.At(x, y), rim);
            }
        ASSERT_GT(rimPixels, 100);
        EXPECT_GE(told * 10, rimPixels * 9) << told << " of the rim's " << rimPixels << " pixels told apart";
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

// The break-in is drawn at the level door's place, its top row 97 below the door piece's top
// (sprites.json: 182 below it, origin 85) and its bottom row on the floor line the fighters stand
// on. The hero shows whole and upright, his feet on that row, nowhere but in the doorway's dark
// opening while the leaf swings, then steps out to the right; the held last frame is empty, the
// hero fighter standing in the scene by then.
TEST_F(Kit, TheBreakInShowsTheHeroUprightOnTheFloorThroughTheDoor) {
    constexpr int32_t kW = 160, kH = 72, kFrames = 16, kBelowDoorTop = 97, kStrideFrom = 12;
    // The swamp's first floor plays the break-in to this frame while its door is still far below
    // the view, before the hero flies down.
    constexpr int32_t kFallFrom = 7;
    EXPECT_EQ(kit.FamilyOf(KitSprite{"sKnightGuyBreakIn", kW, kH, kFrames, "", "", ""}), "hero");
    const auto breakIn = Draw("sKnightGuyBreakIn", kW, kH, kFrames);
    const auto door = Draw("sTutorialDoor", kW, 256, kFrames);
    ASSERT_EQ(breakIn.size(), size_t(kFrames));
    // The hero's body between fights, at rest: its height and size.
    const PlaceholderImage body = Draw("sKnightGuy", 48, 64, 10)[0];
    int32_t bodyHeight = 0;
    double bodyPixels = 0;
    for (int32_t y = 0; y < body.height; ++y)
        for (int32_t x = 0; x < body.width; ++x)
            if (Alpha(body, x, y) > 0) bodyHeight = std::max(bodyHeight, body.height - y), ++bodyPixels;
    double lastCentre = 0;
    for (int32_t f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(f);
        const PlaceholderImage& frame = breakIn[size_t(f)];
        ASSERT_EQ(frame.width, kW);
        ASSERT_EQ(frame.height, kH);
        int32_t top = kH, bottom = -1, right = -1;
        double sum = 0, count = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                if (Alpha(frame, x, y) == 0) continue;
                top = std::min(top, y), bottom = std::max(bottom, y), right = std::max(right, x);
                sum += x, ++count;
                if (f >= kStrideFrom) continue;
                const uint32_t under = door[size_t(f)].At(x, y + kBelowDoorTop);
                ASSERT_TRUE((under & 0xFF) < 40 && ((under >> 8) & 0xFF) < 40 && ((under >> 16) & 0xFF) < 40)
                    << "the hero shows over the door itself at " << x << "," << y;
            }
        if (f == kFrames - 1 || f <= kFallFrom) {
            EXPECT_EQ(count, 0) << (f <= kFallFrom ? "the hero shows in the air above the swamp's door"
                                                   : "the held last frame shows a second hero");
            continue;
        }
        EXPECT_GT(top, 0) << "the figure is cut at the top";
        EXPECT_LT(right, kW - 1) << "the figure is cut at the right";
        if (count < bodyPixels / 3) continue;  // behind the leaf but a sliver
        EXPECT_EQ(bottom, kH - 1) << "the feet are off the floor line";
        EXPECT_EQ(kH - top, bodyHeight) << "the hero stands otherwise than between fights";
        if (f >= kStrideFrom - 1) {
            EXPECT_GT(count, bodyPixels * 0.8) << "the hero is not seen whole";
            EXPECT_GT(sum / count, lastCentre) << "the hero does not step out";
            lastCentre = sum / count;
        }
    }
    EXPECT_GT(lastCentre, kW * 0.7) << "the hero never leaves the doorway";
}

// Onto the swamp's first floor the hero flies, drawn at the door's x and 182 below the view's top
// while the scene rises, and lands on the mark 158 right of the door: each hero's flying sprite,
// placed by its origin, shows the figure over the mark, whole, its feet on or just above the
// fighters' floor line (168 below the door's top, where the scene comes to rest).
TEST_F(Kit, TheFlightShowsTheHeroOverTheLandingMark) {
    constexpr int32_t kDrawnY = 182, kMarkX = 158, kFloor = 168;
    int32_t flyers = 0;
    ForEachSpriteEntry([&](json_object* s) {
        const std::string name = EntryText(s, "name");
        if (!std::regex_match(name, std::regex("s\\w+Fly"))) return;
        ++flyers;
        SCOPED_TRACE(name);
        const int32_t w = EntryNumber(s, "width", 16), h = EntryNumber(s, "height", 16);
        ASSERT_EQ(EntryText(s, "origin"), "feet");
        // The content builder's origin: the named one unless pixels are given.
        const int32_t ox = EntryNumber(s, "xorigin", w / 2), oy = EntryNumber(s, "yorigin", h - 1);
        const auto frames = Draw(name, w, h, EntryNumber(s, "frames", 1));
        for (size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(f);
            int32_t left = w, right = -1, top = h, bottom = -1;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (Alpha(frames[f], x, y) > 0)
                        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            ASSERT_GE(right, 0) << "nobody flies";
            EXPECT_GT(top, 0) << "the figure is cut at the top";
            const double centre = double(left + right) / 2 - ox;  // from the door's x
            const int32_t feet = kDrawnY - oy + bottom;           // below the view's top
            EXPECT_NEAR(centre, kMarkX, 4) << "the hero flies away from the mark he lands on";
            EXPECT_LE(feet, kFloor) << "the hero sinks below the floor";
            EXPECT_GE(feet, kFloor - h / 4) << "the hero lands from high above the floor";
        }
    });
    EXPECT_GT(flyers, 0);
}

// The run's gold counter places its coin by its centre and writes its digits from 4 pixels right
// of that centre: the coin, at the size sprites.json gives it, ends before them.
TEST_F(Kit, TheGoldCountersCoinEndsWhereItsDigitsBegin) {
    constexpr int32_t kDigitsFromCentre = 4;
    int32_t coins = 0;
    ForEachSpriteEntry([&](json_object* s) {
        if (EntryText(s, "name") != "sGoldIcon") return;
        ++coins;
        const int32_t w = EntryNumber(s, "width", 16), h = EntryNumber(s, "height", 16);
        ASSERT_EQ(EntryText(s, "origin"), "centre");
        const PlaceholderImage coin = Draw("sGoldIcon", w, h, 1)[0];
        int32_t right = -1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (Alpha(coin, x, y) > 0) right = std::max(right, x);
        EXPECT_GT(Alpha(coin, w / 2, h / 2), 0u) << "no coin";
        EXPECT_LT(right - w / 2, kDigitsFromCentre) << "the coin reaches over the first digit";
    });
    EXPECT_EQ(coins, 1);
}

// The pointer's tip is its sprite's origin, the pixel the game takes a press at: the sprite's
// corner, where sprites.json puts the origin, is the arrow's own colour (not its darker outline),
// in each frame (at rest, pressed).
TEST_F(Kit, ThePointersTipIsItsSpritesOrigin) {
    int32_t pointers = 0;
    ForEachSpriteEntry([&](json_object* s) {
        if (EntryText(s, "name") != "sCursor") return;
        ++pointers;
        ASSERT_EQ(EntryText(s, "origin"), "corner");
        const int32_t w = EntryNumber(s, "width", 16), h = EntryNumber(s, "height", 16), frames = EntryNumber(s, "frames", 1);
        for (const PlaceholderImage& frame : Draw("sCursor", w, h, frames)) {
            EXPECT_EQ(Alpha(frame, 0, 0), 255u);
            EXPECT_GT(frame.At(0, 0) & 0xFF, 200u) << "the tip is no outline";
        }
    });
    EXPECT_EQ(pointers, 1);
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

// Pictures the game draws something of its own over, or leaves with an edge in the open: each
// keeps clear where it would hide what the game draws or show a box. The win screen writes its
// title over the KO picture from the frame after 6 on; the picked card's mark lies over the card's
// face and its text; the menu's back art layers end in the middle of the screen.
TEST_F(Kit, PicturesLeaveClearWhatTheGameDrawsOverThem) {
    auto clearBox = [](const PlaceholderImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (Alpha(image, x, y) > 0) return false;
        return true;
    };
    const auto ko = Draw("sWinKO", 128, 64, 8);
    EXPECT_FALSE(clearBox(ko[5], 40, 20, 88, 44)) << "the KO is written before the title comes";
    for (size_t f : {6u, 7u}) EXPECT_TRUE(clearBox(ko[f], 40, 20, 88, 44)) << "letters left under the title in frame " << f;

    const auto picked = Draw("sCardPicked", 48, 64, 1)[0];
    EXPECT_TRUE(clearBox(picked, 3, 3, 45, 61)) << "the mark reaches into the card's face";
    EXPECT_FALSE(clearBox(picked, 0, 0, 48, 64));

    struct Layer {
        const char* name;
        int32_t w, h;
    };
    for (const Layer& layer : {Layer{"sBackArt2", 200, 160}, Layer{"sBackArt3", 160, 160}, Layer{"sBackArt4", 240, 200}, Layer{"sBackArt5", 300, 256}}) {
        SCOPED_TRACE(layer.name);
        const PlaceholderImage art = Draw(layer.name, layer.w, layer.h, 1)[0];
        uint32_t edge = 0;
        for (int32_t x = 0; x < layer.w; ++x) edge = std::max({edge, Alpha(art, x, 0), Alpha(art, x, layer.h - 1)});
        for (int32_t y = 0; y < layer.h; ++y) edge = std::max({edge, Alpha(art, 0, y), Alpha(art, layer.w - 1, y)});
        EXPECT_LE(edge, 2u) << "the layer shows an edge";
        EXPECT_GT(Alpha(art, layer.w / 2, layer.h * 6 / 10), 60u) << "the layer shows nothing";
    }
}

// The panel screens write a quest's progress in their dark description colour (56, 61, 67) on the
// light underlay, which the progress bar fills from the left: it must read on both, and the dark
// underlay stay dark.
TEST_F(Kit, TheDescriptionColourReadsOnTheLightUnderlay) {
    auto luminance = [](uint32_t p) {
        auto channel = [](uint32_t c) {
            const double v = double(c & 0xFF) / 255;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(p) + 0.7152 * channel(p >> 8) + 0.0722 * channel(p >> 16);
    };
    const double text = luminance(0x433D38);  // 0xBBGGRR of red 56, green 61, blue 67
    for (int32_t frame : {0, 1}) {
        const auto light = Draw("sUnderlayLight", 32, 32, 2)[size_t(frame)];
        const auto dark = Draw("sUnderlayDark", 32, 32, 2)[size_t(frame)];
        EXPECT_GE((luminance(light.At(16, 16)) + 0.05) / (text + 0.05), 4.5) << "frame " << frame;
        const uint32_t bar = Draw("sQuestProgress", 32, 32, 1)[0].At(16, 16), under = light.At(16, 16);
        const double a = double(bar >> 24) / 255;
        uint32_t filled = 0;
        for (int32_t shift : {0, 8, 16})
            filled |= uint32_t(std::lround(double((bar >> shift) & 0xFF) * a + double((under >> shift) & 0xFF) * (1 - a))) << shift;
        EXPECT_GE((luminance(filled) + 0.05) / (text + 0.05), 4.5) << "under the progress bar, frame " << frame;
        EXPECT_LT(luminance(dark.At(16, 16)), luminance(light.At(16, 16)) / 3) << "frame " << frame;
    }
}

// The shop plays a feature's preview while it is pointed: each shows its feature (not a bare
// backdrop) and moves from frame to frame.
TEST_F(Kit, EveryFeaturePreviewMoves) {
    for (const char* name : {"sFeatureEquipShow", "sFeatureMoreCardsShow", "sFeatureMoreCardsShow3", "sFeatureSortingShow",
                             "sFeatureByNumShow", "sFeatureBulletTimeShow", "sFeatureCommunismShow"}) {
        SCOPED_TRACE(name);
        const KitSprite sprite{name, 151, 85, 4, "", "", ""};
        EXPECT_EQ(kit.FamilyOf(sprite), "preview");
        const auto frames = kit.Draw(sprite);
        for (size_t f = 1; f < frames.size(); ++f) EXPECT_NE(frames[f].pixels, frames[f - 1].pixels) << "frame " << f << " stands still";
    }
    // The reward grows a card with each stage of the feature.
    EXPECT_NE(Draw("sFeatureMoreCardsShow", 151, 85, 4)[3].pixels, Draw("sFeatureMoreCardsShow3", 151, 85, 4)[3].pixels);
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
        {"bosses drawn smaller", "{" + families + R"(, "bossScale": 0.5, "rules": [{"match": "^s", "family": "dot"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "bossScale is 0.5, not a number from 1 to 2"},
        // Numbers that are none, or none their settings hold: refused by where they are written.
        {"a family's number that is text", R"({"families": {"dot": {"style": "icons", "glyph": "g", "plate": "abc"}}, "rules": [{"match": "^s", "family": "dot"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "family 'dot' (drawing sprite sX): plate is \"abc\""},
        {"a rule's count that is not whole", R"({"families": {"ball": {"style": "fall"}}, "rules": [{"match": "^s", "family": "ball", "burstFrame": 2.5}]})",
         "sX", "the rule for '^s' (drawing sprite sX): burstFrame is 2.5"},
        {"bosses past a float", "{" + families + R"(, "bossScale": 1e39, "rules": [{"match": "^s", "family": "dot"}], "glyphs": {"g": [)" + rows + "]}}",
         "sX", "bossScale is 1e39"},
    };
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::string file = folder.Dir() + "faults.json";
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
}

}  // namespace content_kit_test
