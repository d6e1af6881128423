// The spell book as a whole: every fighter's own 33 spells, each knowing its caster (the slow
// alone has none), and the events the spells raise, each once per occasion.
#include <functional>
#include <string>

#include "tests/game/spell/spell_world.h"

namespace game_test {
namespace spell_book_test {

using namespace zvs;

class SpellBook : public SpellWorld {};

// As an attack time this is far beyond the 2 seconds (120 frames) that the longest case below
// runs, so no fighter strikes by itself and adds events or lost hit points to what a test
// compares.
constexpr double kIdle = 100;

const char* const kBook[] = {"Attack",  "ArmorUp",   "Dodge",      "Heal",   "Block",    "Rebirth",  "AttackAdd",
                             "AttackSpeedUp", "Bullet", "Crit",    "Berserk", "Combo",   "Parry",    "Meteorite",
                             "Stance",  "AttackSpeedDown", "Mark", "Bash",   "Rot",      "Maim",     "Poison",
                             "Radiation", "Accurate", "Death",     "SelfHurt", "Draw",   "Exhaust",  "Unexhaust",
                             "Summon",  "PetSpell",  "LvlUp",      "LvlDown", "Earn"};

TEST_F(SpellBook, EveryFighterHasItsOwnThirtyThreeSpellsKnowingTheirCaster) {
    const Value hero = Join("hero", 40, 5, kIdle);
    const Value rat = Join("rat", 40, 5, kIdle, "Evil");
    EXPECT_EQ(std::size(kBook), 33u);
    for (const char* name : kBook) {
        SCOPED_TRACE(name);
        const Value mine = top->Call(fn<"variable_struct_get">, hero[v<"Spell">], Value(name));
        const Value theirs = top->Call(fn<"variable_struct_get">, rat[v<"Spell">], Value(name));
        ASSERT_TRUE(mine.IsStruct());
        EXPECT_FALSE(mine == theirs) << "never shared";
        // Asked before Fighter is read, because AttackSpeedDown has no such field. The comparison
        // below fails both when another spell lacks its caster and when the slow gains one.
        const bool hasCaster = top->Call(fn<"variable_struct_exists">, mine, Value("Fighter")).AsBool();
        EXPECT_EQ(hasCaster, std::string(name) != "AttackSpeedDown");
        if (hasCaster) {
            EXPECT_EQ(Value(mine[v<"Fighter">]), hero);
        }
    }
    // A cast on one fighter's book leaves the other's alone.
    Spell(hero, v<"Combo">).Call(v<"Play">, 2);
    EXPECT_EQ(Number(Spell(rat, v<"Combo">).Call(v<"Count">)), 0);
}

// Every card-face pair starts with its icon frame as a whole number of 64 bits, whatever spell
// gives it, and GetDrawVar changes nothing it reads.
TEST_F(SpellBook, EveryCardFaceGivesItsFrameAsAWholeNumber) {
    const Value hero = Join("hero", 40, 5, kIdle);
    const Value rat = Join("rat", 40, 5, kIdle, "Evil");
    // The ear goes on before the first face is asked for, so an empty log at the end shows that
    // none of the calls raised an event it notes.
    const Value ear = Ear(hero);
    const Value held = hero[v<"Buffs">][v<"ListActive">];
    const Value before = held.Call(v<"Length">);
    struct Case {
        const VarName& spell;
        int64_t frame;
        // The faces take different arguments, Attack a target before its amount and Summon two
        // further methods, so each case brings its own call. The reference captures stay valid
        // because the cases are used only within this test.
        std::function<Value(const Value& spell)> face;
    };
    auto none = [](const Value& s) { return s.Call(v<"GetDrawVar">); };
    auto two = [](const Value& s) { return s.Call(v<"GetDrawVar">, 2); };
    // The frame belongs to the face and not to the spell alone: Rot and Maim share 23, while
    // Summon gives 30 from GetDrawVar, 2 from GetDrawAttack and 18 from GetDrawHp.
    const Case cases[] = {
        {v<"Attack">, 2, [&](const Value& s) { return s.Call(v<"GetDrawVar">, rat, 2); }},
        {v<"ArmorUp">, 7, two}, {v<"Dodge">, 16, two}, {v<"Heal">, 18, two}, {v<"Block">, 28, none},
        {v<"AttackAdd">, 3, two}, {v<"AttackSpeedUp">, 5, two}, {v<"Bullet">, 26, none}, {v<"Crit">, 19, two},
        {v<"Berserk">, 15, two}, {v<"Combo">, 27, two}, {v<"Parry">, 31, two}, {v<"Meteorite">, 29, none},
        {v<"Stance">, 36, [](const Value& s) { return s.Call(v<"GetDrawVar">, 1); }}, {v<"AttackSpeedDown">, 6, two},
        {v<"Mark">, 12, two}, {v<"Bash">, 14, two}, {v<"Rot">, 23, two}, {v<"Maim">, 23, two}, {v<"Poison">, 8, none},
        {v<"Accurate">, 32, none}, {v<"SelfHurt">, 24, two}, {v<"LvlUp">, 21, none}, {v<"LvlDown">, 22, none},
        {v<"Draw">, 9, two}, {v<"Unexhaust">, 17, none}, {v<"Summon">, 30, two}, {v<"PetSpell">, 20, none},
        {v<"Summon">, 2, [](const Value& s) { return s.Call(v<"GetDrawAttack">, 3); }},
        {v<"Summon">, 18, [](const Value& s) { return s.Call(v<"GetDrawHp">, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const Value face = c.face(Spell(hero, c.spell));
        ASSERT_EQ(face.Length(), 2);
        // The kind is checked apart from the number, since a real 7.0 could pass a comparison of
        // values alone.
        EXPECT_EQ(Value(face[0]).Kind(), VALUE_INT64);
        EXPECT_EQ(Value(face[0]).AsInt64(), c.frame);
    }
    EXPECT_EQ(Heard(ear), "");
    EXPECT_EQ(Hp(hero), 40);
    EXPECT_EQ(held.Call(v<"Length">), before) << "no buff made by a card face";
}

// Each occasion raises its event once, on the fighter the event belongs to.
TEST_F(SpellBook, EachEventASpellRaisesIsRaisedOncePerOccasion) {
    struct Case {
        const char* occasion;
        std::function<void(const Value& hero, const Value& rat)> cast;
        const char* heroHeard;
        const char* ratHeard;
    };
    auto spell = [](const Value& fighter, const VarName& name) { return Spell(fighter, name); };
    // In the heal case the hero is at full hit points, so healing 3 restores 0 and is still told,
    // as "Heal(0,3);".
    const Case cases[] = {
        {"armour", [&](const Value& h, const Value&) { spell(h, v<"ArmorUp">).Call(v<"Play">, 3); }, "SpellArmor(3);", ""},
        {"heal", [&](const Value& h, const Value&) { spell(h, v<"Heal">).Call(v<"Play">, 3); }, "Heal(0,3);", ""},
        {"block", [&](const Value& h, const Value&) { spell(h, v<"Block">).Call(v<"Play">); }, "GetBuff(Block);SpellBlock(Block);", ""},
        {"bullet", [&](const Value& h, const Value&) { spell(h, v<"Bullet">).Call(v<"Play">); }, "GetBuff(Bullet);SpellBullet(Bullet);", ""},
        {"meteor cast", [&](const Value& h, const Value&) { spell(h, v<"Meteorite">).Call(v<"Play">, 10); },
         "GetBuff(Meteorite);GetBuff();SpellMeteorite();SpellCast(10);", ""},
        {"combo stack used", [&](const Value& h, const Value& r) {
             // The cast alone only gives the stack. ComboProc comes from the attack that uses it,
             // which is called by hand because kIdle keeps the hero from striking.
             spell(h, v<"Combo">).Call(v<"Play">);
             h.Call(v<"Attack">, r, false);
         }, "GetBuff(Combo);ComboProc(Combo);", ""},
        {"parry and its counter", [&](const Value& h, const Value& r) {
             spell(h, v<"Parry">).Call(v<"Play">);
             r.Call(v<"Attack">, h, false);
         }, "GetBuff(Parry);SpellParry(Parry,1);Parry;", ""},
        {"stance entered and left", [&](const Value& h, const Value&) {
             // Casting 0 enters that stance. Casting 3 then only leaves it: the end event carries
             // 0, the stance left, and no second GetBuff or SpellStance follows.
             spell(h, v<"Stance">).Call(v<"Play">, 0);
             spell(h, v<"Stance">).Call(v<"Play">, 3);
         }, "GetBuff(Stance);SpellStance(Stance,0);SpellStanceEnd(Stance,0);", ""},
        {"mark", [&](const Value& h, const Value& r) { spell(h, v<"Mark">).Call(v<"Play">, r); }, "SpellMark(rat,Mark);", "GetBuff(Mark);"},
        {"bash", [&](const Value& h, const Value& r) { spell(h, v<"Bash">).Call(v<"Play">, r, 1); }, "SpellStun(rat);",
         "GetBuff(Stun);Bashed(1);"},
        {"rot and its strike", [&](const Value& h, const Value& r) {
             spell(h, v<"Rot">).Call(v<"Play">, r, 1);
             // 120 frames are 2 seconds at normal speed, within which the rot is expected to
             // strike exactly once; another length could change the number of RotProc entries.
             Frames(120);
         }, "SpellRot(Rot);RotProc(Rot);", "GetBuff(Rot);"},
        {"poison", [&](const Value& h, const Value& r) { spell(h, v<"Poison">).Call(v<"Play">, r); }, "SpellPoison(Poison);",
         "GetBuff(Poison);"},
        {"maim", [&](const Value& h, const Value& r) { spell(h, v<"Maim">).Call(v<"Play">, r); }, "SpellMaim(Maim);", "GetBuff(Maim);"},
        {"accurate, radiation and death tell no caster", [&](const Value& h, const Value& r) {
             spell(h, v<"Accurate">).Call(v<"Play">, r);
             spell(h, v<"Radiation">).Call(v<"Play">, r, 1);
             spell(h, v<"Death">).Call(v<"Play">, r, 1);
         }, "", "GetBuff(Accurate);GetBuff(Radiation);GetBuff(Death);"},
        {"slow, boosts, crit and berserk tell only the new buff", [&](const Value& h, const Value&) {
             // The slow takes its target as an argument, here the hero itself. Of these six casts
             // Crit raises nothing the ear notes, so five GetBuff entries are expected.
             spell(h, v<"AttackSpeedDown">).Call(v<"Play">, h, 0.5, 1, false);
             spell(h, v<"AttackAdd">).Call(v<"Play">, 1, 1, false);
             spell(h, v<"AttackSpeedUp">).Call(v<"Play">, 1, 1, false);
             spell(h, v<"Crit">).Call(v<"Play">, 1);
             spell(h, v<"Berserk">).Call(v<"Play">, 1);
             spell(h, v<"Dodge">).Call(v<"Play">, 1);
         }, "GetBuff(SpdDown);GetBuff(AttackUp);GetBuff(SpdUp);GetBuff(Berserk);GetBuff(Dodge);", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occasion);
        const Value hero = Join("hero", 40, 5, kIdle);
        const Value rat = Join("rat", 100, 5, kIdle, "Evil");
        // Put on after Join, so that nothing raised while joining gets into the logs.
        const Value heroEar = Ear(hero);
        const Value ratEar = Ear(rat);
        c.cast(hero, rat);
        EXPECT_EQ(Heard(heroEar), c.heroHeard);
        EXPECT_EQ(Heard(ratEar), c.ratHeard);
        EndFight();
        // The two lists are emptied so that the next case's pair does not share them with the pair
        // just tested.
        Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
        Value(Fight()[v<"Fighters">]).Call(v<"Clear">);
    }
}

}  // namespace spell_book_test
}  // namespace game_test
