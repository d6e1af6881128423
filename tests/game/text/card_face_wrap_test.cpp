// A card's own text on its face, wrapped by the runner as the card draws it: in the game's font
// (read from the game's data file) and from the game's text sheets (content/Texts), a number
// never ends a line whose next line starts with the number's unit.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runner/buffer/buffer_services.h"
#include "runner/datafile/data_file.h"
#include "runner/file/file_areas.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture.h"
#include "runner/host/buffer_host.h"
#include "runner/host/file_host.h"
#include "runner/host/host_state.h"
#include "runner/script/registry/function_registry.h"
#include "tests/game/card/stock_world.h"
#include "tests/game/files_world.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/support/platform_test_support.h"

namespace game_test {
namespace card_face_wrap_test {

using namespace zvs;

// The wrapped draws of a card's face: the text, the width the runner wraps it at and the scale it
// is drawn at.
struct Wrapped {
    std::string text;
    int32_t width;
    double scale;
};
std::vector<Wrapped>& Draws() {
    static std::vector<Wrapped> draws;
    return draws;
}
void RecordWrapped(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* a) {
    if (argc > 5) Draws().push_back({RValue_StringText(a[2]) ? RValue_StringText(a[2]) : "", int32_t(a[4].AsReal()), a[5].AsReal()});
}

class CardFaceWrap : public StockWorld {
protected:
    static constexpr int32_t kFontGeneral = 2;  // the font the game writes card faces in

    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        // The game's sheets in a bundle of the test's own, loaded as the game loads them.
        const std::string bundle = temp.Dir() + "bundle/";
        for (const auto& file : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
            std::filesystem::create_directories(bundle + "Texts");
            std::filesystem::copy_file(file.path(), bundle + "Texts/" + file.path().filename().string());
        }
        folder.emplace(bundle);
        top->Global()[v<"GameText">] = top->Call(fn<"ds_map_create">);
        New(script<"StructLanguage">);
        // The game's fonts, in their slots.
        std::ifstream in(GAME_DATA_FILE, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_TRUE(font_test::LoadFonts(image)) << GAME_DATA_FILE;
        top->Global()[v<"FontGeneral">] = kFontGeneral;
        Draws().clear();
        Function_Replace("draw_text_ext_transformed_color", RecordWrapped);
    }
    void TearDown() override {
        Text_ResetState();
        Font_DeleteAll();
        DataFile_Release();
        Texture_DeleteAll();
        StockWorld::TearDown();
        folder.reset();
    }
    // The lines of the card's face text as the runner wraps the draw in the card's font.
    std::vector<std::string> FaceLines(const Value& card) {
        Draws().clear();
        card.Call(v<"DrawGui">);
        if (Draws().empty()) return {};
        Text_SetFont(kFontGeneral);
        TextLineList list;
        Text_SplitLines(Draws().front().text.c_str(), Draws().front().width, list);
        std::vector<std::string> lines;
        for (const std::u32string& line : font_test::LineTexts(list)) {
            std::string utf8;
            for (char32_t c : line) {
                if (c < 0x80) utf8 += char(c);
                else if (c < 0x800) utf8 += char(0xC0 | (c >> 6)), utf8 += char(0x80 | (c & 0x3F));
                else utf8 += char(0xE0 | (c >> 12)), utf8 += char(0x80 | ((c >> 6) & 0x3F)), utf8 += char(0x80 | (c & 0x3F));
            }
            lines.push_back(utf8);
        }
        return lines;
    }
    void Language(const char* code) { top->Global()[v<"TargetLanguage">] = code; }

    platform_test::TempFolder temp;
    std::vector<uint8_t> image;

private:
    std::optional<GameFolderServices> folder;
};

// A line that starts with a unit a number on the line before it is written with.
bool UnitLeftAlone(const std::string& before, const std::string& line) {
    if (before.empty() || before.back() < '0' || before.back() > '9') return false;
    for (const std::string unit : {"s", "ms", "%", "hp", "HP", "\xD1\x81", "\xD0\xBC\xD1\x81"})
        if (line.rfind(unit, 0) == 0 && (line.size() == unit.size() || !std::isalnum(static_cast<unsigned char>(line[unit.size()]))))
            return true;
    return false;
}

// The lines joined again, a no-break space read as a space: the words the card says.
std::string Words(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
    for (size_t at = all.find("\xC2\xA0"); at != std::string::npos; at = all.find("\xC2\xA0")) all.replace(at, 2, " ");
    return all;
}

// The knight's armour trick read "Gain armour; it is / taken back after 5 / s": its number and
// unit now share the last line, and it says the same words.
TEST_F(CardFaceWrap, TheArmourTrickKeepsItsSecondsWithTheirNumber) {
    Fresh();
    const Value card = Make("ArmorTrick");
    const std::vector<std::string> lines = FaceLines(card);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Words(lines), Text(card.Call(v<"Text">)));
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_FALSE(UnitLeftAlone(lines[i - 1], lines[i])) << Words(lines);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "5\xC2\xA0s") << Words(lines);
}

// Every card of the catalogue, in English and in Russian: no face line starts with the unit of
// the number that ends the line before.
TEST_F(CardFaceWrap, NoCardOfTheCatalogueLeavesAUnitWithoutItsNumber) {
    Fresh();
    const Value all = Value(cards.Get()[v<"All">]);
    ASSERT_GT(all.Call(v<"Length">).AsInt32(), 0);
    for (const char* language : {"EN", "RU"}) {
        Language(language);
        int32_t drawn = 0;
        for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) {
            const Value entry = all.Call(v<"Find">, i);
            const Value card = Card(entry);
            const std::vector<std::string> lines = FaceLines(card);
            drawn += lines.empty() ? 0 : 1;
            for (size_t k = 1; k < lines.size(); ++k)
                EXPECT_FALSE(UnitLeftAlone(lines[k - 1], lines[k])) << language << " " << Text(entry[v<"Name">]) << ": " << Words(lines);
        }
        EXPECT_GT(drawn, 0) << language;
    }
    Language("EN");
}

// The plate the card backs leave for the text (the placeholder kit draws it 13 % to 37 % down the
// card, 8 % in from either side), at card scale 1: the text keeps inside it.
constexpr double kPlateWidth = 38, kPlateHeight = 15.4;

// Every card of the catalogue (a pet card writes no text), in English, in Russian and in a
// language that writes no spaces (a line may break anywhere), drawn on a card at rest and on one
// the hand has made larger: its face text, as the runner wraps and draws it in the game's font,
// is no wider and no taller than the plate, however long it is ("Attack 1 times; once more each
// time it is played this run" ran a fourth line over the picture's frame), and says every word.
TEST_F(CardFaceWrap, EveryCardOfTheCatalogueKeepsItsTextOnItsPlate) {
    Fresh();
    std::vector<Value> all;
    const Value entries = Value(cards.Get()[v<"All">]);
    for (int32_t i = 0; i < entries.Call(v<"Length">).AsInt32(); ++i) all.push_back(Card(entries.Call(v<"Find">, i)));
    ASSERT_FALSE(all.empty());
    struct Way {
        const char* language;
        bool spaced;
    };
    for (const Way way : {Way{"EN", true}, Way{"RU", true}, Way{"ZH", false}}) {
        Language(way.language);
        Meta()[v<"CharSpace">] = way.spaced;
        for (const double cardScale : {1.0, 1.5}) {
            for (const Value& card : all) {
                card[v<"Scale">] = cardScale;
                Draws().clear();
                card.Call(v<"DrawGui">);
                if (Draws().empty()) continue;
                const Wrapped drawn = Draws().front();
                const std::string name = std::string(way.language) + " " + Text(card[v<"Name">]) + ": " + drawn.text;
                Text_SetFont(kFontGeneral);
                EXPECT_LE(Text_GetHeight(drawn.text.c_str(), -1, drawn.width) * drawn.scale, kPlateHeight * cardScale + 1e-9) << name;
                EXPECT_LE(Text_GetWidth(drawn.text.c_str(), drawn.width) * drawn.scale, kPlateWidth * cardScale + 1e-9) << name;
                if (way.spaced) {
                    std::string said = Text(card.Call(v<"Text">));
                    while (!said.empty() && said.back() == ' ') said.pop_back();
                    EXPECT_EQ(Words(FaceLines(card)), said) << name;
                }
            }
        }
    }
    Meta()[v<"CharSpace">] = true;
    Language("EN");
}

// A card at scale 0 (a reward's as it starts to grow) writes nothing: its box has no width, and
// every text measured there was said on the console as one that fits no width.
TEST_F(CardFaceWrap, ACardOfNoSizeYetWritesNoText) {
    Fresh();
    const Value card = Make("ArmorTrick");
    card[v<"Scale">] = 0;
    Draws().clear();
    card.Call(v<"DrawGui">);
    EXPECT_TRUE(Draws().empty()) << Draws().front().text << " drawn " << Draws().front().width << " wide";
    card[v<"Scale">] = 0.5;
    card.Call(v<"DrawGui">);
    EXPECT_EQ(Draws().size(), 1u);
}

}  // namespace card_face_wrap_test
}  // namespace game_test
