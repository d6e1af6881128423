// The shop and the bestiary in the real runner, played from input recordings on the menu
// fixture's data file (the game's own rooms, with watchers saying each change of room, screen and
// hub screen and where the screens' controls rest): from a trained save through the main menu
// to the hub, the shop opened by its button, a feature bought (the gold spent and the save
// written, which the next start loads), back to the hub, the bestiary opened and its gear shown
// for another hero through the filter; golden pictures of the shop, at rest and with a feature's
// detail shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "runner/graphics/image_decode.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"

namespace shop_e2e_test {

using namespace game_harness;

struct At {
    double x, y;
};
constexpr At kPlayButton{128, 235};
// The hub's column; the shop's first two rows (the gear feature, a card more) and back button;
// the bestiary's gear section and its second hero filter, as the watcher reports them; the shop's
// gear section tab.
constexpr At kHubShop{443, 20}, kHubBestiary{443, 76}, kEquipTab{242.9, 20};
constexpr At kEquipRow{136.5, 64}, kMoreCardsRow{136.5, 100}, kShopBack{419, 20};
constexpr At kBestiaryEquip{268.1, 20}, kSecondFilter{309, 72.3};

// Clicks go where the game draws their targets in its window (GameWindowPixel): one of 1820 x 1024
// unless the script is told another.
class Script {
public:
    explicit Script(int32_t windowWidth = 1820, int32_t windowHeight = 1024) : windowWidth_(windowWidth), windowHeight_(windowHeight) {}
    Script& Wait(int32_t frames) {
        const std::vector<InputFrame> idle = Idle(frames, x_, y_);
        all_.insert(all_.end(), idle.begin(), idle.end());
        return *this;
    }
    Script& Click(At at) {
        const WindowPixel pixel = GameWindowPixel(at.x, at.y, windowWidth_, windowHeight_);
        x_ = pixel.x;
        y_ = pixel.y;
        Wait(2);
        const std::vector<InputFrame> click = game_harness::Click(x_, y_);
        all_.insert(all_.end(), click.begin(), click.end());
        return *this;
    }
    // The pointer moved there and resting a frame.
    Script& Point(At at) {
        const WindowPixel pixel = GameWindowPixel(at.x, at.y, windowWidth_, windowHeight_);
        x_ = pixel.x;
        y_ = pixel.y;
        return Wait(1);
    }
    int32_t Length() const { return int32_t(all_.size()); }
    const std::vector<InputFrame>& Frames() const { return all_; }

private:
    int32_t windowWidth_, windowHeight_;
    std::vector<InputFrame> all_;
    int32_t x_ = 0, y_ = 0;
};

// A trained player with 25 gold, the hungry hero owned and a design of each of the two heroes found.
constexpr const char* kSave =
    R"({"ROOT":[{"Trained":true,"Gold":25.0,"HungryGuyAvailable":3,"WeaponMarkAvailable":3,"WeaponAttackSpeedIfHpChangeAvailable":3}]})";

class ShopEndToEnd : public ::testing::Test {
protected:
    std::string Area() const { return harness.Folder() + "/qazo/"; }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Area() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void SetUp() override {
        harness.WindowSettings(1820, 1024);
        std::ofstream(Area() + "save_data_release.sav", std::ios::binary | std::ios::trunc) << kSave << '\0';
    }
    GameRun Run(const std::string& name, const Script& script, const std::vector<std::string>& extra = {}) {
        return harness.Run(MENU_DATA_FILE, harness.Record(name, script.Frames()), extra, 120,
                           "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    // The frame of the first line holding text after the given frame, or -1.
    static int32_t FirstFrame(const GameRun& run, const std::string& text, int32_t after = 0) {
        size_t from = 0;
        if (after > 0) from = run.output.find("frame " + std::to_string(after) + ":");
        if (from == std::string::npos) from = 0;
        const size_t at = run.output.find(text, from);
        if (at == std::string::npos) return -1;
        const size_t line = run.output.rfind("frame ", at);
        return std::atoi(run.output.c_str() + line + 6);
    }
    GameHarness harness;
};

// From the hub: the shop by its button, two features bought (the gold and what they give saved
// at once, the next start's shop showing the gold left and the gear section the first opened),
// back to the hub, the bestiary by its button, its gear section, and its filter turned to the
// other owned hero.
TEST_F(ShopEndToEnd, APurchaseIsSavedAndKeptAndTheBestiaryFilters) {
    Script script;
    script.Wait(200).Click(kPlayButton).Wait(70).Click(kHubShop).Wait(70).Click(kEquipRow).Wait(10).Click(kMoreCardsRow).Wait(10)
        .Click(kShopBack).Wait(20).Click(kHubBestiary).Wait(70).Click(kBestiaryEquip).Wait(10).Click(kSecondFilter).Wait(10);
    const GameRun run = Run("shop.rec", script);
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t hub = FirstFrame(run, ": room 1 menu 4 game 0,");
    const int32_t shop = FirstFrame(run, ": hub screen 1", hub);
    EXPECT_GT(hub, 200) << run.output;
    EXPECT_GT(shop, hub) << run.output;
    EXPECT_TRUE(run.Says("shop: gold 25, sections at 167.2 20.0; rows at 136.5 64.0, 136.5 100.0")) << run.output;
    // Both purchases in the save: 1 for the gear, 10 for a card more.
    const std::string save = ReadFile("save_data_release.sav");
    for (const char* kept : {"\"Gold\":14.0", "\"EquipAvailableAvailable\":3", "\"EquipAvailable\":true", "\"CardsPick\":5.0", "\"CardsPickStage\":1.0"})
        EXPECT_NE(save.find(kept), std::string::npos) << kept << "\n" << save;
    const int32_t bestiary = FirstFrame(run, ": hub screen 2", shop);
    EXPECT_GT(bestiary, shop) << run.output;
    const int32_t gear = FirstFrame(run, ": bestiary shows Equip class 0 hero 0; filters at 289.0 72.3, 309.0 72.3", bestiary);
    EXPECT_GT(gear, bestiary) << run.output;
    EXPECT_GT(FirstFrame(run, ": bestiary shows Equip class 1 hero 0;", gear), gear) << run.output;

    // The next start loads it: the gold left, and the shop's gear section beside its features.
    Script again;
    again.Wait(200).Click(kPlayButton).Wait(70).Click(kHubShop).Wait(70);
    const GameRun next = Run("again.rec", again);
    EXPECT_FALSE(next.Says("ERROR")) << next.output;
    EXPECT_TRUE(next.Says("shop: gold 14, sections at 91.6 20.0, 242.9 20.0;")) << next.output;
}

// The shop's picture once it has settled, drawn on the OpenGL device ("-menu-shots") in a window
// of 1280 x 720, compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes it); the game ends
// on it. The rows show their names and prices.
TEST_F(ShopEndToEnd, GoldenPictureOfTheShop) {
    harness.WindowSettings(1280, 720);
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Wait(70).Click(kHubShop).Wait(80);
    // Only the pictures' frames are rasterised: the main menu's (taken on the way) and the shop's,
    // the watcher's shots less one (the runner counts from 0).
    std::vector<std::string> extra{"-menu-shots"};
    for (const std::string& arg : DrawOnly({191, 337})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(MENU_DATA_FILE, harness.Record("shot.rec", script.Frames()), extra, 300);
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "shop", Area() + "shop.png", 1280, 720, 0, run.output);
}

// The shop's picture once it has settled, in windows of two sizes, after the hub's shop button and
// a last step in the shop (given at each size's window); its texts all have their words. Each run
// ends on the picture, only its frames and the main menu's rasterised.
struct Picture {
    int32_t width, height;
    const char* name;
};
void ExpectShopPictures(GameHarness& harness, const std::string& area, std::initializer_list<Picture> pictures,
                        const std::function<void(Script&)>& last) {
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        harness.WindowSettings(picture.width, picture.height);
        Script script(picture.width, picture.height);
        script.Wait(200).Click(kPlayButton).Wait(70).Click(kHubShop).Wait(10);
        last(script);
        script.Wait(80);
        std::vector<std::string> extra{"-menu-shots"};
        for (const std::string& arg : DrawOnly({191, 337})) extra.push_back(arg);
        const GameRun run = harness.RunDrawn(MENU_DATA_FILE, harness.Record("picture.rec", script.Frames()), extra, 300);
        EXPECT_EQ(run.MissingTexts(), std::vector<std::string>{}) << run.output;
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, picture.name, area + "shop.png", picture.width,
                                       GameScreen(picture.width, picture.height).surfaceHeight, 0, run.output);
    }
}

// The shop with a feature pointed, in a window of 1280 x 720 and one of 1000 x 600: the detail box
// beside the list shows the feature's name and plays its preview (the reward growing a card).
TEST_F(ShopEndToEnd, GoldenPicturesOfTheShopsDetailBox) {
    ExpectShopPictures(harness, Area(), {{1280, 720, "shop_detail"}, {1000, 600, "shop_detail_1000x600"}},
                       [](Script& script) { script.Point(kMoreCardsRow); });
}

// The gear section of a player who has bought it, with 260 gold, in a window of 1280 x 720 and one
// of 998 x 561: each design not owned shows its looks of every rarity it comes in, under the cover,
// and its price on a plate of its own between the rare and the mythical looks, which it covers
// (the designs the gold pays for first, full, the others dim).
TEST_F(ShopEndToEnd, GoldenPicturesOfTheShopsGearPrices) {
    std::ofstream(Area() + "save_data_release.sav", std::ios::binary | std::ios::trunc)
        << R"({"ROOT":[{"Trained":true,"Gold":260.0,"EquipAvailableAvailable":3,"EquipAvailable":true}]})" << '\0';
    ExpectShopPictures(harness, Area(), {{1280, 720, "shop_gear"}, {998, 561, "shop_gear_998x561"}},
                       [&](Script& script) { script.Click(kEquipTab); });
}

// The gear section with 55 gold at 1280 x 720: the designs the gold does not pay for dim whole,
// the plate under each price as dim as its figures and coin, and the figures clear of the plate's
// right border (its last figure touched it); the one it pays for full.
TEST_F(ShopEndToEnd, GoldenPictureOfTheGearRowsTheGoldDoesNotPayFor) {
    std::ofstream(Area() + "save_data_release.sav", std::ios::binary | std::ios::trunc)
        << R"({"ROOT":[{"Trained":true,"Gold":55.0,"EquipAvailableAvailable":3,"EquipAvailable":true}]})" << '\0';
    ExpectShopPictures(harness, Area(), {{1280, 720, "shop_gear_unaffordable"}}, [&](Script& script) { script.Click(kEquipTab); });
}

}  // namespace shop_e2e_test
