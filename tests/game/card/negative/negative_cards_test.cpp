// The negative hero's cards, each made from its catalogue entry and played from the hand in a
// fight: its face, its text and key-word line, and what the play changed on every fighter (the
// hero's own debuffs included); then what lasts beyond the play (the buffs that poison or maim at
// each attack or blocked hit, raise every block, count the hero's debuffs or health every frame,
// or hold stolen buffs), the debuffs moved, doubled and traded, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardNegative(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace negative_cards_test {

using namespace zvs;

class NegativeCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    void Poison(const Value& fighter, double n) { Spell(HeroNow(), v<"Poison">).Call(v<"Play">, fighter, n); }
    void Maim(const Value& fighter, double n) { Spell(HeroNow(), v<"Maim">).Call(v<"Play">, fighter, n); }
    double StackOf(const Value& fighter, const char* name) {
        const Value buff = BuffNamed(fighter, name);
        return buff == noone ? -1 : Number(buff[v<"Stack">]);
    }
    // The fight's state and the hero's block.
    std::string Now() { return State() + "; block " + std::to_string(static_cast<int>(Stat(HeroNow(), v<"Block">))); }
    std::string Words(std::initializer_list<const VarName*> spells) {
        std::string out;
        for (const VarName* spell : spells) out += Text(Spell(HeroNow(), *spell).Call(v<"Text">));
        return out;
    }
};

// Every card of the stock from its entry: the face against a hero of attack 5 (40 of 40 health)
// aiming at a rat of 60, the text, the key-word line, and the fight after the play.
TEST_F(NegativeCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        std::function<void()> before;
        const char* face;
        const char* text;
        std::initializer_list<const VarName*> keywords;
        const char* after;
    };
    const auto heroPoisoned = [this] { Poison(HeroNow(), 2); };
    const auto heroPoisonedAndMaimed = [this] {
        Poison(HeroNow(), 2);
        Maim(HeroNow(), 3);
    };
    const Case cases[] = {
        {"NegativeBlock", nullptr, "[28,2]", "Block", {&v<"Block">}, "hero 40 a0 atk5 t100 [Block]; rat 60 []; hand []; block 2"},
        {"PoisonForAll", nullptr, "[8,4]", "PoisonForAll", {&v<"Poison">}, "hero 40 a0 atk5 t100 [Poison4]; rat 60 [Poison4]; hand []; block 0"},
        {"MaimForAll", nullptr, "[23,2]", "MaimForAll", {&v<"Maim">}, "hero 40 a0 atk5 t100 [Maim2]; rat 60 [Maim2]; hand []; block 0"},
        {"AttackDoubleIfDebuffed", nullptr, "[2,5]", "AttackDoubleIfDebuffed", {}, "hero 40 a0 atk5 t100 []; rat 55 []; hand []; block 0"},
        {"AttackDoubleIfDebuffed", heroPoisoned, "[2,10]", "AttackDoubleIfDebuffed", {},
         "hero 40 a0 atk5 t100 [Poison2]; rat 50 []; hand []; block 0"},
        {"MaimAndPoisonForAll", nullptr, "[23,-4,8,3]", "MaimAndPoisonForAll", {&v<"Maim">, &v<"Poison">},
         "hero 40 a0 atk5 t100 [Poison3,Maim1]; rat 60 [Poison3,Maim1]; hand []; block 0"},
        {"AddBlockApplyPoisonToAll", nullptr, "[28,4,8,3]", "AddBlockApplyPoisonToAll", {&v<"Block">, &v<"Poison">},
         "hero 40 a0 atk5 t100 [Poison3,Block]; rat 60 [Poison3]; hand []; block 4"},
        {"AttackUpMaimForAll", nullptr, "[3,2,23,2]", "AttackUpMaimForAll1 4 AttackUpMaimForAll2", {},
         "hero 40 a0 atk7 t100 [Maim2,AttackUp]; rat 60 [Maim2]; hand []; block 0"},
        {"AttackPoisonous", nullptr, "[1,4]", "AttackPoisonous1 2 AttackPoisonous2", {},
         "hero 40 a0 atk0 t100 [PoisonAttacks]; rat 60 []; hand []; block 0"},
        {"SpdDownDrawCards", nullptr, "[6,400%,9,2]", "SpdDownDrawCards1 4 SpdDownDrawCards2", {},
         "hero 40 a0 atk5 t500 [SpdDown]; rat 60 []; hand [Attack,Attack]; block 0"},
        {"NegativeAttackSpeed", nullptr, "[5,100%]", "AttackSpeed1 4 AttackSpeed2", {}, "hero 40 a0 atk5 t50 [SpdUp]; rat 60 []; hand []; block 0"},
        {"CloneDebuffs", heroPoisoned, "[]", "CloneDebuffs", {}, "hero 40 a0 atk5 t100 []; rat 60 [Poison]; hand []; block 0"},
        {"IncreaseBlock", nullptr, "[]", "IncreaseBlock1 1 IncreaseBlock2", {}, "hero 40 a0 atk5 t100 [IncreaseBlock]; rat 60 []; hand []; block 0"},
        {"BlockPoisonForAll", nullptr, "[8,1]", "BlockPoisonForAll1 3 BlockPoisonForAll2 3 BlockPoisonForAll3", {},
         "hero 40 a0 atk5 t100 [BlockPoisonForAll]; rat 60 []; hand []; block 0"},
        {"SpdDownBlock", nullptr, "[6,400%,28,4]", "SpdDownBlock1 4 SpdDownBlock2", {},
         "hero 40 a0 atk5 t500 [Block,SpdDown]; rat 60 []; hand []; block 4"},
        {"AttackUpForDebuff", heroPoisoned, "[3,2]", "AttackUpForDebuff1 2 AttackUpForDebuff2 6 AttackUpForDebuff3", {},
         "hero 40 a0 atk7 t100 [Poison2,AttackUp]; rat 60 []; hand []; block 0"},
        {"AttacksApplyMaimForAll", nullptr, "[]", "AttacksApplyMaimForAll1 5 AttacksApplyMaimForAll2", {},
         "hero 40 a0 atk5 t100 [AttacksMaim]; rat 60 []; hand []; block 0"},
        {"SpdUpForHp", nullptr, "[5,100%]", "SpdUpForHp1 25 SpdUpForHp2 10 SpdUpForHp3 10 SpdUpForHp4", {},
         "hero 40 a0 atk5 t50 [SpdUp]; rat 60 []; hand []; block 0"},
        {"SpdUpForSelfMaim", heroPoisonedAndMaimed, "[5,150%]", "SpdUpForSelfMaim1 50 SpdUpForSelfMaim2 6 SpdUpForSelfMaim3", {},
         "hero 40 a0 atk5 t40 [Poison2,Maim3,SpdUp]; rat 60 []; hand []; block 0"},
        {"ClearDrawCards", nullptr, "[9,0]", "ClearDrawCards", {}, "hero 40 a0 atk5 t100 []; rat 60 []; hand []; block 0"},
        {"ClearDrawCards", heroPoisonedAndMaimed, "[9,2]", "ClearDrawCards", {}, "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack,Attack]; block 0"},
        {"MaimForPoisonAndPoisonForMaim", nullptr, "[23,0,8,0]", "MaimForPoisonAndPoisonForMaim1 3 MaimForPoisonAndPoisonForMaim2",
         {&v<"Maim">, &v<"Poison">}, "hero 40 a0 atk5 t100 [Poison,Maim]; rat 60 [Poison,Maim]; hand []; block 0"},
        {"MaimForPoisonAndPoisonForMaim", heroPoisonedAndMaimed, "[23,6,8,3]",
         "MaimForPoisonAndPoisonForMaim1 3 MaimForPoisonAndPoisonForMaim2", {&v<"Maim">, &v<"Poison">},
         "hero 40 a0 atk5 t100 [Poison5,Maim9]; rat 60 [Poison3,Maim6]; hand []; block 0"},
        {"BlockIfClear", nullptr, "[28,6]", "BlockIfClear", {}, "hero 40 a0 atk5 t100 [Block]; rat 60 []; hand []; block 6"},
        {"BlockIfClear", heroPoisoned, "[28,0]", "BlockIfClear", {}, "hero 40 a0 atk5 t100 [Poison2]; rat 60 []; hand []; block 0"},
        {"AttackForDebuff", nullptr, "[2,0]", "AttackForDebuff", {}, "hero 40 a0 atk5 t100 []; rat 60 []; hand []; block 0"},
        {"AttackForDebuff", heroPoisonedAndMaimed, "[2,25]", "AttackForDebuff", {}, "hero 40 a0 atk5 t100 [Poison2,Maim3]; rat 35 []; hand []; block 0"},
        {"DebuffsForAll", nullptr, "[]", "DebuffsForAll", {},
         "hero 40 a0 atk6 t76.9231 [Maim1,Mark1,Poison1,Accurate1,Radiation1,Death1]; rat 60 [Maim1,Mark1,Poison1,Accurate1,Radiation1,Death1]; "
         "hand []; block 0"},
        {"DoubleDebuffs", heroPoisonedAndMaimed, "[]", "DoubleDebuffs", {}, "hero 40 a0 atk5 t100 [Poison4,Maim6]; rat 60 []; hand []; block 0"},
        {"StealBuffs", nullptr, "[]", "StealBuffs1 10 StealBuffs2", {}, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []; block 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.before ? " (prepared)" : ""));
        Fresh();
        if (c.before) c.before();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), Words(c.keywords));
        PlayNow(card);
        EXPECT_EQ(Now(), c.after);
    }
}

// The buffs that answer the hero's attacks or blocked hits: for their seconds every attack (or
// blocked hit) poisons or maims every fighter, the hero included; then nothing.
TEST_F(NegativeCards, AttacksAndBlockedHitsSpreadDebuffsWhileTheBuffLasts) {
    const Value hero = HeroNow();
    PlayNow(Held("AttackPoisonous"));
    hero.Call(v<"Attack">);
    EXPECT_EQ(Hp(Rat()), 60) << "no base damage";
    EXPECT_EQ(StackOf(hero, "Poison"), 1);
    EXPECT_EQ(StackOf(Rat(), "Poison"), 1);
    Frames(250);
    hero.Call(v<"Attack">);
    EXPECT_EQ(Hp(Rat()), 54) << "the poison's one tick, then a plain blow";
    EXPECT_EQ(StackOf(Rat(), "Poison"), -1) << "no new poison";

    Fresh();
    PlayNow(Held("AttacksApplyMaimForAll"));
    Frames(60);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(StackOf(HeroNow(), "Maim"), 1);
    EXPECT_EQ(StackOf(Rat(), "Maim"), 1);
    Frames(250);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(StackOf(Rat(), "Maim"), 1) << "over after 5 s";

    // One block, spent on the first hit: the poison's own ticks on the hero land unblocked.
    Fresh();
    Spell(HeroNow(), v<"Block">).Call(v<"Play">, 1);
    PlayNow(Held("BlockPoisonForAll"));
    HeroNow().Call(v<"GetDamage">, 3, Rat());
    EXPECT_EQ(StackOf(HeroNow(), "Poison"), 3);
    EXPECT_EQ(StackOf(Rat(), "Poison"), 3);
    Frames(190);
    EXPECT_EQ(CountNamed(HeroNow(), "BlockPoisonForAll"), 0);
    const double left = StackOf(Rat(), "Poison");
    Spell(HeroNow(), v<"Block">).Call(v<"Play">, 1);
    HeroNow().Call(v<"GetDamage">, 3, Rat());
    EXPECT_EQ(StackOf(Rat(), "Poison"), left) << "over after 3 s";
}

// Every block the hero gains is raised for the fight, by each play; not after it.
TEST_F(NegativeCards, RaisedBlockAddsUpForTheFight) {
    PlayNow(Held("IncreaseBlock"));
    PlayNow(Held("IncreaseBlock"));
    PlayNow(Held("SpdDownBlock"));
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 6);
    EndFight();
    Frames(1);
    PlayNow(Held("NegativeBlock"));
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 2);
}

// The bonuses counted every frame follow the hero: its debuffs for the attack, its health for the
// speed, as they come and go.
TEST_F(NegativeCards, CountedBonusesFollowTheHeroFrameByFrame) {
    const Value hero = HeroNow();
    Poison(hero, 3);
    PlayNow(Held("AttackUpForDebuff"));
    EXPECT_EQ(Stat(hero, v<"Attack">), 7);
    Maim(hero, 1);
    Spell(hero, v<"AttackSpeedDown">).Call(v<"Play">, hero, 1, 2, false);
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), 11);
    Frames(130);
    EXPECT_EQ(Stat(hero, v<"Attack">), 9) << "the slowness is over";

    Fresh();
    StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 100);
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 59);
    const Value speed = Held("SpdUpForHp");
    EXPECT_EQ(Face(speed), "[5,125%]");
    PlayNow(speed);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 2.25, 1e-9);
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 9);
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100);
}

// The hero's debuffs move onto its target, restarted: the poison arrives without stacks, the
// slowness with the time it had left; the hero keeps its other buffs. Without a target they stay.
TEST_F(NegativeCards, DebuffsMoveOntoTheTargetRestarted) {
    const Value hero = HeroNow();
    Poison(hero, 5);
    Spell(hero, v<"AttackSpeedDown">).Call(v<"Play">, hero, 1, 2, false);
    PlayNow(Held("NegativeBlock"));
    Frames(59);
    PlayNow(Held("CloneDebuffs"));
    EXPECT_EQ(BuffsOf(hero), "[Block]");
    EXPECT_EQ(BuffsOf(Rat()), "[Poison,SpdDown]");
    EXPECT_NEAR(Number(BuffNamed(Rat(), "SpdDown")[v<"Time">]), 1, 0.05);
    const double hp = Hp(Rat());
    Frames(130);
    EXPECT_EQ(Hp(Rat()), hp) << "a poison of no stacks does no harm";
    EXPECT_EQ(BuffsOf(Rat()), "[]");

    Fresh();
    Poison(HeroNow(), 5);
    HeroNow()[v<"Target">] = noone;
    New(script<"CardCloneDebuffs">).Call(v<"PlayCard">);
    HeroNow()[v<"Target">] = Rat();
    EXPECT_EQ(BuffsOf(HeroNow()), "[Poison5]");
}

// The target's positive buffs work for the hero for 10 s, through the fight's end, and then end;
// its other buffs stay.
TEST_F(NegativeCards, StolenBuffsServeTheHeroForTheirTime) {
    Spell(Rat(), v<"AttackAdd">).Call(v<"Play">, 3, 9998, false);
    Poison(Rat(), 2);
    PlayNow(Held("StealBuffs"));
    EXPECT_EQ(BuffsOf(HeroNow()), "[AttackUp,-]");
    EXPECT_EQ(BuffsOf(Rat()), "[Poison2]");
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 8);
    EndFight();
    Frames(1);
    EXPECT_EQ(BuffsOf(HeroNow()), "[-]") << "the stolen attack ends with the fight by itself; the thief waits";
    Frames(600);
    EXPECT_EQ(BuffsOf(HeroNow()), "[]");
}

// Every fighter of the fight, the hero and its allies included, and no dead one: each cast is the
// hero's, told to its buffs once per fighter.
TEST_F(NegativeCards, EveryLivingFighterGetsTheDebuffsForAll) {
    const Value ally = Join("dog", 20, 1, 100, "Good");
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    const Value dead = Join("bat", 10, 1, 100, "Evil");
    dead.Call(v<"Died">);
    Frames(1);
    const Value ear = Ear(HeroNow());
    PlayNow(Held("PoisonForAll"));
    for (const Value& fighter : {HeroNow(), Rat(), ally, crow}) EXPECT_EQ(StackOf(fighter, "Poison"), 4) << Text(fighter[v<"Name">]);
    EXPECT_EQ(StackOf(dead, "Poison"), -1);
    std::string heard = Heard(ear);
    int32_t casts = 0;
    for (size_t at = heard.find("SpellPoison"); at != std::string::npos; at = heard.find("SpellPoison", at + 1)) ++casts;
    EXPECT_EQ(casts, 4);
}

// The stock's top-level code names its twenty-five constructors, each making its own card.
TEST_F(NegativeCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardNegativeBlock", "CardPoisonForAll", "CardMaimForAll", "CardAttackDoubleIfDebuffed", "CardMaimAndPoisonForAll",
        "CardAddBlockApplyPoisonToAll", "CardAttackUpMaimForAll", "CardAttackPoisonous", "CardSpdDownDrawCards",
        "CardNegativeAttackSpeed", "CardCloneDebuffs", "CardIncreaseBlock", "CardBlockPoisonForAll", "CardSpdDownBlock",
        "CardAttackUpForDebuff", "CardAttacksApplyMaimForAll", "CardSpdUpForHp", "CardSpdUpForSelfMaim", "CardClearDrawCards",
        "CardMaimForPoisonAndPoisonForMaim", "CardBlockIfClear", "CardAttackForDebuff", "CardDebuffsForAll", "CardDoubleDebuffs",
        "CardStealBuffs"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardNegative(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace negative_cards_test
}  // namespace game_test
