// The card base: a new card's identity, the targets each targeting code finds, and the face (the
// back of its rarity in the row of its stat count, the icon row and its numbers, the stack of
// backs of merged copies, the type badge and the flag marks, the bloom outline) and its text.
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/card/card_world.h"

namespace card {
RValue& zvs_GlobalScript_StructCard(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}

namespace game_test {
namespace card_base_test {

using namespace zvs;

class CardBase : public CardWorld {
protected:
    // A card placed for drawing: at (100, 100), upright, scale 1, rarity 2, picture 40 frame 3.
    Value Placed(const Value& entry) {
        Value card = Card(entry);
        card[v<"X">] = 100;
        card[v<"Y">] = 100;
        card[v<"Rarity">] = 2;
        return card;
    }
    // The drawn entries that begin with the prefix ("ext 683" the icons, "text" the numbers).
    static std::string Only(const std::string& drawn, const std::string& prefix) {
        std::string kept;
        std::stringstream entries(drawn);
        for (std::string entry; std::getline(entries, entry, ';');)
            if (entry.rfind(prefix, 0) == 0) kept += entry + ";";
        return kept;
    }
    // A placed card whose Stats() gives the pairs.
    Value WithStats(const Value& pairs) { return ShowingStats(Placed(twin.Get()), pairs); }
};

TEST_F(CardBase, ANewCardIsACommonDrawableItemWithNoFlagsNoStatsAndItsNameForText) {
    Cast();
    Value card = New(script<"StructCard">);
    EXPECT_TRUE(card.IsInstanceof(script<"StructDraw">));
    EXPECT_EQ(Value(card[v<"Rarity">]), Value(1));
    EXPECT_EQ(Value(card[v<"SpriteShirt">]), Value(900));
    EXPECT_EQ(Value(card[v<"SpriteBox">]), Value(900));
    EXPECT_EQ(Value(card[v<"BackIndex">]), Value(0));
    EXPECT_EQ(Value(card[v<"Hero">]), hero.Get()) << "made in the run room";
    for (const VarName* member : std::initializer_list<const VarName*>{&v<"Target">, &v<"MetaCard">, &v<"Type">,
                                                                          &v<"Targeting">}) {
        EXPECT_EQ(Value(card[*member]), Value(noone)) << member->link.name;
    }
    for (const VarName* flag : std::initializer_list<const VarName*>{&v<"Exhaust">, &v<"Hyperexhaust">, &v<"Ethereal">,
                                                                        &v<"Uniq">, &v<"Curse">}) {
        EXPECT_FALSE(Value(card[*flag]).AsBool()) << flag->link.name;
    }
    EXPECT_EQ(Value(card.Call(v<"Stats">)).Length(), 0);
    EXPECT_EQ(Value(card.Call(v<"GetNum">)).Length(), 0);
    EXPECT_TRUE(card.Call(v<"CanPlay">).AsBool());
    EXPECT_EQ(Text(card.Call(v<"toString">)), "StructCard");
    EXPECT_EQ(Text(card.Call(v<"TextStats">)), "");
    card[v<"Name">] = "Strike";
    EXPECT_EQ(Text(card.Call(v<"Text">)), "Strike") << "no sheets here: a text is its key";
    EXPECT_EQ(Number(card.Call(v<"GetWidth">)), 48);
    EXPECT_EQ(Number(card.Call(v<"GetHeight">)), 64);
    card[v<"Y">] = 100;
    EXPECT_EQ(Number(card.Call(v<"GetTop">)), 54);
    // The asset's top-level code makes both bases reachable by name.
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_StructCard(global.ptr, global.ptr, result, 0, nullptr);
    EXPECT_TRUE(Value(global[v<"StructCard">]).IsMethod());
    const Value pet = top->NewFrom(Value(global[v<"StructPetCard">]));
    EXPECT_TRUE(pet.IsInstanceof(script<"StructCard">));
    EXPECT_EQ(Text(pet.Call(v<"toString">)), "StructPetCard");
}

// The factory's card: its entry's identity, its text with the numbers of GetNum.
TEST_F(CardBase, AFactoryCardCarriesItsEntryAndPutsItsNumbersInItsText) {
    Cast();
    const Value card = Card(strike.Get());
    EXPECT_EQ(Value(card[v<"MetaCard">]), strike.Get());
    EXPECT_EQ(Text(card[v<"Name">]), "TestStrike");
    EXPECT_EQ(Number(card[v<"Rarity">]), 0);
    EXPECT_EQ(Text(card.Call(v<"Text">)), "TestStrike1 2 TestStrike2");
    EXPECT_EQ(Shown(card.Call(v<"Stats">)), "[2,10]") << "two blows of the hero's 5 on its target";
}

TEST_F(CardBase, EachTargetingCodeFindsItsTargets) {
    Cast();
    const Value ally = Join("ally", 20, 1, 100);
    const Value rat2 = Join("rat2", 20, 1, 100, "Evil");
    const Value dead = Join("dead", 20, 1, 100, "Evil");
    dead[v<"IsDead">] = true;
    const Value pet = Fighter("pup", 10, 1, 100);
    pet[v<"Name">] = "pup";
    auto names = [](const Value& targets) {
        std::string out;
        for (int32_t i = 0; i < targets.Length(); ++i) {
            const Value t = targets[i];
            out += (i ? "," : "") + (t == Value(noone) ? std::string("noone") : Text(t[v<"Name">]));
        }
        return out;
    };
    struct Case {
        Value targeting;
        bool withPet;
        const char* target;
        const char* targets;
    };
    const Case cases[] = {
        {noone, false, "rat", ""},
        {0, false, "hero", "hero"},
        {1, false, "rat", "rat"},
        {2, false, "rat", "rat,rat2"},
        {3, false, "hero", "hero,ally"},
        {4, true, "pup", "pup"},
        {4, false, "noone", "noone"},
        {7, false, "noone", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.targeting) + (c.withPet ? " with a pet" : ""));
        Value(Fight()[v<"Pets">]).Call(v<"Clear">);
        if (c.withPet) Value(Fight()[v<"Pets">]).Call(v<"Add">, pet);
        Value card = Card(twin.Get());
        card[v<"Targeting">] = c.targeting;
        const Value target = card.Call(v<"GetTarget">);
        EXPECT_EQ(target == Value(noone) ? std::string("noone") : Text(target[v<"Name">]), c.target);
        EXPECT_EQ(names(card.Call(v<"GetTargets">)), c.targets);
        // An explicit target wins over every code; GetTargets keeps to the code.
        card[v<"Target">] = rat2;
        EXPECT_EQ(Value(card.Call(v<"GetTarget">)), rat2);
        EXPECT_EQ(names(card.Call(v<"GetTargets">)), c.targets);
    }
    // Nobody left on the other side: the enemy codes find nothing.
    Value card = Card(twin.Get());
    card[v<"Targeting">] = 2;
    for (const Value& f : {Value(enemy.Get()), rat2}) Value{f}[v<"IsDead">] = true;
    EXPECT_EQ(names(card.Call(v<"GetTargets">)), "");
    EXPECT_EQ(Value(card.Call(v<"GetHero">)), hero.Get());
    EXPECT_EQ(Value(card.Call(v<"GetHeroTarget">)), enemy.Get());
}

// The back of the rarity in the row of the stat count, the picture, the rarity frame; the icons
// 35 pixels above the centre, one centred, several from 0.6 icon widths left by 1.25 widths, each
// number a little above its icon (the icons are 16 wide, drawn at 0.7).
TEST_F(CardBase, TheFaceDrawsTheBackOfItsStatRowAndTheIconRow) {
    Cast();
    struct Case {
        const char* name;
        Value stats;
        const char* back;
        const char* icons;
        const char* numbers;  // the top copy of each number
    };
    const Case cases[] = {
        {"no pairs", Array({}), "ext 900 2 100 100 1 1 0 1;", "", ""},
        {"one centred", Array({1, 4}), "ext 900 8 100 100 1 1 0 1;", "ext 683 1 100 65 0.7 0.7 0 1;",
         "text '4' 100 64.3 0.21 1.67772e+07;"},
        {"two, the second without a number", Array({1, 4, 2, noone}), "ext 900 14 100 100 1 1 0 1;",
         "ext 683 1 93.28 65 0.7 0.7 0 1;ext 683 2 107.28 65 0.7 0.7 0 1;", "text '4' 93.28 64.3 0.21 1.67772e+07;"},
        {"three", Array({1, 4, 2, 5, 3, 6}), "ext 900 20 100 100 1 1 0 1;",
         "ext 683 1 89.92 65 0.7 0.7 0 1;ext 683 2 103.92 65 0.7 0.7 0 1;ext 683 3 117.92 65 0.7 0.7 0 1;",
         "text '4' 89.92 64.3 0.21 1.67772e+07;text '5' 103.92 64.3 0.21 1.67772e+07;text '6' 117.92 64.3 0.21 1.67772e+07;"},
        {"four keep the last row", Array({1, 4, 2, 5, 3, 6, 4, 7}), "ext 900 20 100 100 1 1 0 1;",
         "ext 683 1 86.56 65 0.7 0.7 0 1;ext 683 2 100.56 65 0.7 0.7 0 1;ext 683 3 114.56 65 0.7 0.7 0 1;"
         "ext 683 4 128.56 65 0.7 0.7 0 1;",
         nullptr},
        {"not an array: none", Value(3), "ext 900 2 100 100 1 1 0 1;", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value card = WithStats(c.stats);
        Drawn();
        card.Call(v<"DrawGui">);
        const std::string drawn = Drawn();
        EXPECT_EQ(drawn.substr(0, drawn.find(";ext", drawn.find(";ext") + 1) + 1),
                  std::string(c.back) + "ext 40 3 100 100 1 1 0 1;") << drawn;
        EXPECT_EQ(Only(drawn, "ext 902"), "ext 902 2 100 100 1 1 0 1;") << "the rarity frame";
        EXPECT_EQ(Only(drawn, "ext 683"), c.icons);
        if (c.numbers) {
            // Each number: four outline copies a pixel off, then the number in white.
            std::string tops;
            std::stringstream entries(Only(drawn, "text"));
            int32_t copy = 0;
            for (std::string entry; std::getline(entries, entry, ';');)
                if (++copy % 5 == 0) tops += entry + ";";
            EXPECT_EQ(tops, c.numbers);
        }
        EXPECT_EQ(Number(card[v<"stats_num">]), c.stats.Length() / 2.0);
    }
    // An odd number of elements: the face reads past the end and the run-time says so.
    const Value odd = WithStats(Array({1, 4, 2}));
    EXPECT_NE(ErrorOf([&] { odd.Call(v<"DrawGui">); }).find("index"), std::string::npos);
}

// Merged copies: one back per copy, 2 pixels apart, the highest first, at most 20; Y restored.
TEST_F(CardBase, MergedCopiesShowAStackOfBacks) {
    Cast();
    struct Case {
        double number;
        int32_t backs;
        const char* first;  // the first back's y
    };
    for (const Case& c : {Case{1, 1, "100"}, Case{3, 3, "96"}, Case{50, 20, "62"}, Case{0, 1, "100"}}) {
        SCOPED_TRACE(c.number);
        Value card = Placed(twin.Get());
        card[v<"Number">] = c.number;
        Drawn();
        card.Call(v<"DrawGui">);
        const std::string backs = Only(Drawn(), "ext 900");
        int32_t count = 0;
        for (char ch : backs) count += ch == ';';
        EXPECT_EQ(count, c.backs);
        // The twin shows one pair (its two blows): row 1 of rarity 2.
        EXPECT_EQ(backs.substr(0, backs.find(';')), std::string("ext 900 8 100 ") + c.first + " 1 1 0 1");
        EXPECT_EQ(backs.substr(backs.rfind("ext")), "ext 900 8 100 100 1 1 0 1;") << "the card itself last";
        EXPECT_EQ(Number(card[v<"Y">]), 100);
    }
}

// The type badge shows for the chosen hero 3 alone, by the first group its types fall in; the
// marks of the flags follow.
TEST_F(CardBase, TheBadgeAndTheFlagMarks) {
    Cast();
    struct Case {
        int32_t hero;
        Value type;
        const char* badge;
    };
    const Case cases[] = {
        {3, Array({2, 14}), "ext 903 0 100 100 1 1 0 1;"},
        {0, Array({2, 14}), ""},
        {3, 19, "ext 903 3 100 100 1 1 0 1;"},
        {3, Array({12, 19}), "ext 903 3 100 100 1 1 0 1;"},
        {3, 3, "ext 903 0 100 100 1 1 0 1;"},
        {3, 5, "ext 903 1 100 100 1 1 0 1;"},
        {3, Array({7, 11}), "ext 903 2 100 100 1 1 0 1;"},
        {3, 7, ""},
        {3, noone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.type) + " hero " + std::to_string(c.hero));
        Meta()[v<"HeroChosen">] = c.hero;
        Value card = Placed(twin.Get());
        card[v<"Type">] = c.type;
        Drawn();
        card.Call(v<"DrawGui">);
        EXPECT_EQ(Only(Drawn(), "ext 903"), c.badge);
    }
    Meta()[v<"HeroChosen">] = 0;
    Value card = Placed(twin.Get());
    card[v<"Alpha">] = 0.5;
    card.Call(v<"SubExhaust">);
    card[v<"Uniq">] = true;
    Drawn();
    card.Call(v<"DrawForward">);
    EXPECT_EQ(Drawn(), "ext 904 0 100 100 1 1 0 0.5;ext 906 0 100 100 1 1 0 0.5;");
    card[v<"Exhaust">] = false;
    card[v<"Ethereal">] = true;
    card.Call(v<"DrawForward">);
    EXPECT_EQ(Drawn(), "ext 905 0 100 100 1 1 0 0.5;ext 906 0 100 100 1 1 0 0.5;");
}

// The bloom outline: the back of the last face four times a pixel off, white and opaque, through
// the white shader at full alpha.
TEST_F(CardBase, TheBloomOutlineIsTheBackAPixelOffFourTimes) {
    Cast();
    Value card = WithStats(Array({1, 4}));
    card[v<"Alpha">] = 0.5;
    card.Call(v<"DrawGui">);
    Drawn();
    Uniforms();
    card.Call(v<"DrawBloom">);
    EXPECT_EQ(Drawn(),
              "shader 2;ext 900 8 99 100 1 1 0 1;ext 900 8 101 100 1 1 0 1;ext 900 8 100 99 1 1 0 1;"
              "ext 900 8 100 101 1 1 0 1;reset;");
    EXPECT_EQ(Uniforms(), "alpha -1 1;") << "the uniform's handle, as the constructor read it";
    // A curse's back: the bloom follows it, the hover box keeps the first.
    card.Call(v<"SubCurse">);
    EXPECT_TRUE(Value(card[v<"Curse">]).AsBool());
    EXPECT_EQ(Value(card[v<"SpriteShirt">]), Value(901));
    EXPECT_EQ(Value(card[v<"SpriteBox">]), Value(900));
    card.Call(v<"DrawGui">);
    Drawn();
    card.Call(v<"DrawBloom">);
    EXPECT_EQ(Only(Drawn(), "ext 901 8 99"), "ext 901 8 99 100 1 1 0 1;");
}

}  // namespace card_base_test
}  // namespace game_test
