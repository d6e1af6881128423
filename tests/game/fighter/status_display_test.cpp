// The status display over a fighter and a pet's level label, as drawn (the drawing built-ins
// recorded): the bar with the trailing white hit points and the hurt flash, the attack timer, the
// attack value beside its icon while the run fights, one defence indicator in its order of
// precedence, the hit points as a number, and the buff row: icons in list order with their timer
// pies and counts, and the tooltip of the buff under the mouse.
#include <string>
#include <vector>

#include "runner/input/input_state.h"
#include "tests/game/fighter/fight_world.h"

namespace status_display_test {

// The mouse, where the test puts it (room pixels).
double g_mouse[2] = {-100, -100};
void FakeMouseX(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_mouse[0]); }
void FakeMouseY(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_mouse[1]); }

}  // namespace status_display_test

namespace game_test {
namespace status_display_test {

using ::status_display_test::g_mouse;

using namespace zvs;

class StatusDisplay : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        g_mouse[0] = g_mouse[1] = -100;
        Function_Replace("device_mouse_x", ::status_display_test::FakeMouseX);
        Function_Replace("device_mouse_y", ::status_display_test::FakeMouseY);
        hero = Fighter("hero", 40, 5, 1);
        enemy = Fighter("enemy", 30, 3, 2, "Evil");
        FightObject()[v<"Hero">] = hero.Get();
        for (const Value& f : {hero.Get(), enemy.Get()}) {
            Value draw = f[v<"Draw">];
            draw[v<"X">] = 100;
            draw[v<"Y">] = 150;  // the bar's top at 150 - 96 = 54; its left at 100 - 36 = 64
        }
    }
    // What one status display draws, the outline copies of its texts left out (each text keeps its
    // top copy: "text '<words>' x y scale colour;").
    static std::string Shown(const Value& fighter) {
        Drawn();
        fighter[v<"Draw">].Call(v<"DrawUI">);
        return WithoutOutlines(Drawn());
    }
    static std::string WithoutOutlines(const std::string& drawn) {
        std::string kept;
        size_t at = 0;
        while (at < drawn.size()) {
            const size_t end = drawn.find(';', at);
            const std::string entry = drawn.substr(at, end - at + 1);
            const bool outline = entry.rfind("text", 0) == 0 &&
                                 (entry.find(" 2.42724e+06;") != std::string::npos || entry.find(" 4.60166e+06;") != std::string::npos);
            if (!outline) kept += entry;
            at = end + 1;
        }
        return kept;
    }
    // A buff shown in the row: icon sprite and frame, count, timer, name.
    Value RowBuff(const Value& fighter, int32_t sprite, int32_t frame, const Value& count, double setTime, double time,
                  const char* name) {
        Value buff = New(script<"Buff">);
        buff[v<"Sprite">] = sprite;
        buff[v<"Index">] = frame;
        buff[v<"Value">] = count;
        buff[v<"Name">] = name;
        buff.Call(v<"Init">, fighter);
        buff.Call(v<"SubDraw">);
        buff[v<"SetTime">] = setTime;
        buff[v<"Time">] = time;
        return buff;
    }
    Rooted hero, enemy;
};

// The bar: its frame (flashing white for the first 5 units of the hurt), the white part at the
// trailing hit points under the fill at the real ones (6 pixels at 0, 52 at full), in the side's
// colour, and the attack timer's fill; then the hit points as a whole number on a dark strip.
TEST_F(StatusDisplay, TheBarShowsHitPointsTheirTrailAndTheAttackTimer) {
    struct Case {
        const char* who;
        double hp, whiteHp, attackTime, hurt;
        const char* drawn;
    };
    const Case cases[] = {
        {"hero", 40, 40, 0.5, 0,
         "sprite 324 0 64 54;reset;shader 2;part 324 1 10 0 52 32 74 54;reset;part 324 1 10 0 52 32 74 54;"
         "part 324 3 10 0 30 32 74 54;sprite 539 0 100 50;rect 100.95 75 102.05 80 2.42724e+06;"
         "text '40' 102 77 0.175 1.67772e+07;"},
        {"enemy", 0, 30, 1, 0,
         "sprite 324 0 64 54;reset;shader 2;part 324 2 10 0 52 32 74 54;reset;part 324 2 10 0 6 32 74 54;"
         "part 324 3 10 0 54 32 74 54;sprite 539 0 100 50;rect 101.475 75 101.525 80 2.42724e+06;"
         "text '0' 102 77 0.175 1.67772e+07;"},
        {"hero", 12.2, 20, 0, 11,
         "shader 2;sprite 324 0 64 54;reset;shader 2;part 324 1 10 0 29 32 74 54;reset;part 324 1 10 0 20.03 32 74 54;"
         "part 324 3 10 0 6 32 74 54;sprite 539 0 100 50;rect 100.95 75 102.05 80 2.42724e+06;"
         "text '13' 102 77 0.175 1.67772e+07;"},
        {"hero", 40, 40, 0, 10, "sprite 324 0 64 54;reset;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        const Value fighter = std::string(c.who) == "hero" ? hero.Get() : enemy.Get();
        Value hp = fighter[v<"Stat">][v<"Hp">];
        hp[v<"Value">] = c.hp;
        Value draw = fighter[v<"Draw">];
        draw[v<"white_hp">] = c.whiteHp;
        draw[v<"subimg_damaged">] = c.hurt;
        fighter[v<"attackTime">] = c.attackTime;
        const std::string shown = Shown(fighter);
        EXPECT_EQ(shown.substr(0, std::string(c.drawn).size()), c.drawn);
    }
}

// The attack value's digits, most significant first, right of the icon; 0 shows the icon alone in
// the middle; outside the run's fighting state nothing of it shows.
TEST_F(StatusDisplay, TheAttackValueShowsItsDigitsBesideTheIconWhileTheRunFights) {
    struct Case {
        double number;
        bool fighting;
        const char* drawn;  // between the timer's fill and the hit-point strip
    };
    const Case cases[] = {
        {0, true, "sprite 539 0 100 50;"},
        {105, true, "ext 255 1 108 50 1.5 1.5 0 1;ext 255 0 114 50 1.5 1.5 0 1;ext 255 5 120 50 1.5 1.5 0 1;sprite 539 0 92 50;"},
        {7.6, true, "ext 255 7 108 50 1.5 1.5 0 1;sprite 539 0 92 50;"},
        {105, false, ""},
    };
    Value control = Instance(6)[v<"State">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Value box = hero.Get()[v<"AttackBox">];
        box[v<"Number">] = c.number;
        Value(hero.Get()[v<"Draw">])[v<"attack_text_scale">] = 1.5;
        control[v<"Current">] = c.fighting ? 1 : 2;
        const std::string shown = Shown(hero.Get());
        const size_t from = shown.find("part 324 3"), to = shown.find("rect");
        const size_t start = shown.find(';', from) + 1;
        EXPECT_EQ(shown.substr(start, to - start), c.drawn);
    }
}

// One defence indicator: dodge (its time left) over block over parry (its stacks) over armour (a
// fill of its share too); the number on the bar's left in the defence colour.
TEST_F(StatusDisplay, OneDefenceShowsInItsOrderOfPrecedence) {
    struct Case {
        bool dodge, parry;
        double block, armour;
        const char* drawn;  // between the attack icon and the hit-point strip
    };
    const Case cases[] = {
        {true, true, 2, 5,
         "sprite 324 6 64 54;sprite 324 7 64 54;text '2.5s' 76 76 0.21 1.67766e+07;"},
        {false, true, 2, 5, "sprite 324 8 64 54;sprite 324 9 64 54;text '2' 76 76 0.21 1.67766e+07;"},
        {false, true, 0, 5, "sprite 324 10 64 54;sprite 324 11 64 54;text '3' 76 76 0.21 1.67766e+07;"},
        {false, false, 0, 5, "part 324 4 10 0 29 32 74 54;sprite 324 5 64 54;text '5' 76 76 0.21 1.67766e+07;"},
        {false, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        const Value fighter = Fighter("guard", 40, 5, 1);
        Value draw = fighter[v<"Draw">];
        draw[v<"X">] = 100;
        draw[v<"Y">] = 150;
        const Value stat = fighter[v<"Stat">];
        stat[v<"Block">].Call(v<"Set">, c.block);
        stat[v<"Armor">].Call(v<"Add">, c.armour * 2);
        stat[v<"Armor">].Call(v<"Set">, c.armour);
        if (c.dodge) {
            Value dodge = New(script<"Buff">);
            dodge[v<"Name">] = "Dodge";
            dodge.Call(v<"Init">, fighter);
            dodge[v<"Time">] = 2.5;
        }
        if (c.parry) {
            Value parry = New(script<"Buff">);
            parry[v<"Name">] = "Parry";
            parry.Call(v<"Init">, fighter);
            parry[v<"Stack">] = 3;
        }
        const std::string shown = Shown(fighter);
        const size_t from = shown.find("sprite 539"), to = shown.find("rect");
        const size_t start = shown.find(';', from) + 1;
        EXPECT_EQ(shown.substr(start, to - start), c.drawn);
    }
}

// The buff row in list order, one slot pitch (16) apart: each icon, its timer pie (none for a
// buff without time gone), its count unless 0 or noone; a tooltip only under the mouse and only
// for a named buff, drawn before the later icons, kept left of the screen's right edge.
TEST_F(StatusDisplay, TheBuffRowShowsIconsPiesAndCountsInListOrderAndOneTooltip) {
    RowBuff(hero.Get(), 728, 3, Value(2), 10, 5, "Poison");
    RowBuff(hero.Get(), 728, 4, Value(0), 0, 0, "Shield");
    RowBuff(hero.Get(), 730, 1, Value(noone), 4, 1, "");
    const std::string all = Shown(hero.Get());
    const std::string row = all.substr(all.find("text '40'"));
    EXPECT_EQ(row,
              "text '40' 102 77 0.175 1.67772e+07;"
              "ext 728 3 82 66 1 1 0 1;sprite 728 3 12 12;fan 32;pie 70 54;text '2' 86 69.6 0.1 1.67772e+07;"
              "ext 728 4 98 66 1 1 0 1;"
              "ext 730 1 114 66 1 1 0 1;sprite 730 1 12 12;fan 47;pie 102 54;");

    // The mouse over the first icon: its tooltip, before the second icon.
    g_mouse[0] = 85;
    g_mouse[1] = 60;
    std::string shown = Shown(hero.Get());
    const size_t tip = shown.find("roundrect");
    ASSERT_NE(tip, std::string::npos);
    EXPECT_LT(tip, shown.find("ext 728 4"));
    EXPECT_EQ(shown.substr(tip, shown.find(';', tip) - tip), "roundrect 96.3 72 103.7 73.5 0");
    // Over the unnamed third: nothing.
    g_mouse[0] = 114;
    EXPECT_EQ(Shown(hero.Get()).find("roundrect"), std::string::npos);
    // Near the right edge (455) the tooltip moves left so that it ends at the edge.
    Value(hero.Get()[v<"Draw">])[v<"X">] = 460;
    g_mouse[0] = 442;
    shown = Shown(hero.Get());
    EXPECT_NE(shown.find("roundrect 444.9 72 452.3 73.5 0"), std::string::npos) << shown;
}

// A frame of the fight's drawing: the hero's and the enemy's status displays, the pet's level
// alone.
TEST_F(StatusDisplay, AFightDrawsTheDisplaysOfHeroAndEnemyAndThePetsLevel) {
    const Value pet = Fighter("pet", 10, 1, 1);
    pet[v<"Type">] = "Pet";
    pet[v<"Stat">][v<"Lvl">].Call(v<"Set">, 3);
    top->Call(script<"AddFighter">, hero.Get());
    top->Call(script<"AddFighter">, enemy.Get());
    top->Call(script<"AddPet">, pet);
    RunFrames(1);
    Drawn();
    top->Call(script<"DrawFighters">);
    const std::string drawn = WithoutOutlines(Drawn());
    size_t bars = 0;
    for (size_t at = drawn.find("sprite 324 0"); at != std::string::npos; at = drawn.find("sprite 324 0", at + 1)) ++bars;
    EXPECT_EQ(bars, 2u) << "hero and enemy";
    EXPECT_NE(drawn.find("text '40'"), std::string::npos);
    EXPECT_NE(drawn.find("text '30'"), std::string::npos);
    const size_t label = drawn.find("text 'Lvl 3'");
    ASSERT_NE(label, std::string::npos);
    const Value draw = pet[v<"Draw">];
    const double x0 = Value(draw[v<"X">]).AsReal(), y0 = Value(draw[v<"Y">]).AsReal() - 96;
    char expected[96];
    std::snprintf(expected, sizeof expected, "text 'Lvl 3' %g %g 0.3 1.67772e+07;", x0, y0);
    EXPECT_EQ(drawn.substr(label, drawn.find(';', label) + 1 - label), expected);
    // The label's shadow copy: twice the outline distance below, in the meta object's dark colour.
    Drawn();
    draw.Call(v<"DrawPetUI">);
    std::snprintf(expected, sizeof expected, "text 'Lvl 3' %g %g 0.3 4.60166e+06;", x0, y0 + 2);
    EXPECT_EQ(Drawn().rfind(expected, 0), 0u);
}

}  // namespace status_display_test
}  // namespace game_test
