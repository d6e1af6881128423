// The names the shop, the hub and the fight's status panel write, read from the game's own text
// sheets (content/Texts): each catalogue entry a screen shows has its text, so that no row shows
// a bare key.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/meta/meta_files_world.h"

namespace game_test {
namespace shown_names_test {

using namespace zvs;

class ShownNames : public MetaFilesWorld {
protected:
    void SetUp() override {
        MetaFilesWorld::SetUp();
        for (const auto& sheet : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
            std::ifstream in(sheet.path(), std::ios::binary);
            BundleFile("Texts/" + sheet.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
        StartGame();
    }
    // The entries of a catalogue's All list.
    std::vector<Value> Entries(const char* catalogue) {
        std::vector<Value> entries;
        const Value all = Member(Catalogue(catalogue), "All");
        for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) entries.push_back(all.Call(v<"Find">, i));
        return entries;
    }
    // The key's English text in the game sheet (or the names sheet): a text of its own, not the
    // key given back.
    void ExpectText(const std::string& what, const Value& key, bool name = false) {
        const std::string asked = Text(key);
        const std::string shown = Text(name ? Call(script<"GetTextName">, key) : Call(script<"GetTextGame">, key));
        EXPECT_NE(shown, asked) << what << ": no text for the key " << asked;
        EXPECT_FALSE(shown.empty()) << what << ": the key " << asked << " has an empty text";
    }
};

TEST_F(ShownNames, EveryShopRowAndEveryHeroOfTheHubAndTheFightHasItsText) {
    Global()[v<"TargetLanguage">] = "EN";
    for (const Value& feature : Entries("GameplayStuff")) ExpectText("a gameplay feature's row", feature[v<"Name">]);
    for (const Value& potion : Entries("Potions")) {
        ExpectText("a potion's row", potion[v<"Name">]);
        // The row's line under the name: the description of each level the shop sells.
        for (int32_t level = 1; level <= Value(potion[v<"Price">]).Length(); ++level)
            ExpectText("a potion's level", Value(potion[v<"Description">]) + Value(level).String());
    }
    // The potion section's heading and sum.
    for (const char* key : {"TakeNextRun", "TotalPotionCost"}) ExpectText("the potions' section", key);
    for (const Value& hero : Entries("Heroes")) {
        ExpectText("a hero's name on the hub", hero[v<"Name">]);
        ExpectText("a hero's line on the hub", hero[v<"Feature">]);
        ExpectText("a hero's name over the fight", hero[v<"Name">], true);
    }
}

}  // namespace shown_names_test
}  // namespace game_test
