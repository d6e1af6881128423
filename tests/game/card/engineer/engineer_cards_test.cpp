// The engineer's cards, each made from its catalogue entry and played from the hand in a fight:
// its face, text, key-word line and what the play changed; then the side its summons join, the
// armour-gain bonuses and penalty together, the kill-hit blast, the numbers counted from the
// fight, the halving card that comes back, the rigged enemies, the timed cards, and the stock's
// top-level code.
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardEngineer2(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace engineer_cards_test {

using namespace zvs;

class EngineerCards : public StockWorld {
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
    double Armor() { return Stat(HeroNow(), v<"Armor">); }
    void SetArmor(double armor) { StatOf(HeroNow(), v<"Armor">).Call(v<"Set">, armor); }
    static double AccurateOn(const Value& fighter) {
        const Value accurate = BuffNamed(fighter, "Accurate");
        return accurate == noone ? 0 : Number(accurate[v<"Stack">]);
    }
    // The fighters of the fight other than the hero, "name side" each: "rat Evil,Microbot Evil".
    std::string Sides() {
        std::string out;
        for (Value fighter : Value(Fight()[v<"Fighters">]).Call(v<"GetArray">).Elements()) {
            if (fighter == HeroNow()) continue;
            out += (out.empty() ? "" : ",") + Text(fighter[v<"Name">]) + " " + Text(fighter[v<"Side">]);
        }
        return out;
    }
    std::string Keyword(const char* key, bool hundred = false) {
        if (!key) return "";
        return hundred ? Text(top->Call(script<"GetTextKeyWord">, key, 100)) : Text(top->Call(script<"GetTextKeyWord">, key));
    }
    std::string AccurateText() { return Text(Spell(HeroNow(), v<"Accurate">).Call(v<"Text">)); }
    // The hero's health aside, its line of State(): "a0 atk5 []".
    std::string HeroLine() {
        const std::string state = State();
        const std::string line = state.substr(0, state.find(';'));
        return line.substr(line.find(" a") + 1, line.find(" t") - line.find(" a") - 1) + line.substr(line.find(" ["));
    }
    // The mobs the cards summoned, wherever they stand.
    int Summons() {
        int count = 0;
        for (Value fighter : Value(Fight()[v<"Fighters">]).Call(v<"GetArray">).Elements())
            if (fighter.IsInstanceof(script<"SummonTemplate">)) ++count;
        return count;
    }
    // The icons of the hero's buffs made by cards, "4;50%;" (the number each shows).
    std::string CardIcons() {
        std::string out;
        for (Value buff : Value(Value(HeroNow()[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">).Elements()) {
            if (!Value(buff[v<"Creator">]).IsInstanceof(script<"StructCard">)) continue;
            if (!Value(buff[v<"GetDrawVar">]).IsMethod()) continue;
            out += Text(buff.Call(v<"GetDrawVar">)[2]) + ";";
        }
        return out;
    }
    // State() without the hero and the hand: "rat 55 []; crow 30 []".
    std::string Others() {
        std::string state = State();
        const size_t from = state.find("; ");
        const size_t to = state.rfind("; hand [");
        if (from == to) return "";
        return state.substr(from + 2, to - from - 2);
    }
    // The hero's ethereal buffs made by the card.
    int EtherealBuffsOf(const Value& card) {
        int count = 0;
        for (Value buff : Value(Value(HeroNow()[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">).Elements())
            if (Value(buff[v<"Creator">]) == card) ++count;
        return count;
    }
    // Fighters enough on the side that the summon spell takes no more.
    void Crowd(const char* side) {
        for (int i = 0; i < 101; ++i) Join("extra", 10, 0, 9999, side);
    }
};

// Every card from its entry against a hero of attack 5 aiming at a rat of 60: the face, the text,
// the key-word line, and the fight after the play (Accurate on the rat speeds up the hero, who
// aims at it).
TEST_F(EngineerCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    enum Keys { kNone, kMicrobot, kBomb, kAccurate, kTurret, kSuperBot };
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        Keys keyword;
        const char* after;
    };
    const Case cases[] = {
        {"EngineerBaseAttack", "[2,5]", "Attack", kNone, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"EngineerBaseArmor", "[7,8]", "Armor", kNone, "hero 40 a8 atk5 t100 []; rat 60 []; hand []"},
        {"SummonMicrobot", "[30,-4]", "SummonMicrobot", kMicrobot, "hero 40 a0 atk5 t100 []; rat 60 []; Microbot 1 [-,-]; hand []"},
        {"SummonBombs", "[30,2]", "SummonBombs1 2 SummonBombs2", kBomb,
         "hero 40 a0 atk5 t100 []; rat 60 []; Bomb 1 [Bomb,-]; Bomb 1 [Bomb,-]; hand []"},
        {"ArmorUpIncrease", "[11,4]", "ArmorUpIncrease1 4 ArmorUpIncrease2", kNone,
         "hero 40 a0 atk5 t100 [IncreaseArmorUp]; rat 60 []; hand []"},
        {"Accurate", "[32,2]", "Accurate1 2 Accurate2", kAccurate, "hero 40 a0 atk5 t62.5 []; rat 60 [Accurate2]; hand []"},
        {"ArmorApplyAccurate", "[7,6,32,-4]", "ArmorApplyAccurate", kAccurate, "hero 40 a6 atk5 t76.9231 []; rat 60 [Accurate1]; hand []"},
        {"AttackUpSummonBomb", "[3,5,30,-4]", "AttackUpSummonBomb1 1 AttackUpSummonBomb2", kBomb,
         "hero 40 a0 atk10 t100 [AttackUp]; rat 60 []; Bomb 1 [Bomb,-]; hand []"},
        {"EngineerAttackUp", "[3,2]", "AttackUp1 7 AttackUp2", kNone, "hero 40 a0 atk7 t100 [AttackUp]; rat 60 []; hand []"},
        {"ApplyAccurateReduceArmorUp", "[32,4,10,-4]",
         "ApplyAccurateReduceArmorUp1 4 ApplyAccurateReduceArmorUp2 50 ApplyAccurateReduceArmorUp3", kAccurate,
         "hero 40 a0 atk5 t45.4545 [ReduceArmorUp]; rat 60 [Accurate4]; hand []"},
        {"ArmorUpIncreaseByAccurate", "[11,0]", "ArmorUpIncreaseByAccurate1 2 ArmorUpIncreaseByAccurate2", kAccurate,
         "hero 40 a0 atk5 t100 [IncreaseArmorUpBy]; rat 60 []; hand []"},
        {"SummonEngineerTurret", "[]", "SummonEngineerTurret", kTurret, "hero 40 a0 atk5 t100 []; rat 60 []; Turret 20 [-,-,-]; hand []"},
        {"EngineerArmor", "[7,15]", "Armor", kNone, "hero 40 a15 atk5 t100 []; rat 60 []; hand []"},
        {"AttackBoomIfKillhit", "[2,5]", "AttackBoomIfKillhit1 2 AttackBoomIfKillhit2", kNone,
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AccurateSelfSummonMicrobots", "[30,3,33,2]", "AccurateSelfSummonMicrobots1 2 AccurateSelfSummonMicrobots2 3 AccurateSelfSummonMicrobots3",
         kMicrobot, "hero 40 a0 atk5 t100 [Accurate2]; rat 60 []; Microbot 1 [-,-]; Microbot 1 [-,-]; Microbot 1 [-,-]; hand []"},
        // The pool holds no summon card here: the draw deals the neutral attack.
        {"DrawSummonAnotherIfArmor", "[9,1]", "DrawSummonAnotherIfArmor1 20 DrawSummonAnotherIfArmor2", kNone,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack]"},
        {"ArmorForEnemies", "[7,6]", "ArmorForEnemies1 6 ArmorForEnemies2", kNone, "hero 40 a6 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorForEnemyHp", "[7,60]", "ArmorForEnemyHp", kNone, "hero 40 a60 atk5 t100 []; rat 60 []; hand []"},
        {"AccurateForEnemies", "[32,-4]", "AccurateForEnemies", kAccurate, "hero 40 a0 atk5 t76.9231 []; rat 60 [Accurate1]; hand []"},
        // Nothing to halve: a card drawn, no copy back; the played card's ethereal buff stays to
        // the fight's end.
        {"ReduceHalfArmorDrawCardCanBack", "[9,-4]", "ReduceHalfArmorDrawCardCanBack1 5 ReduceHalfArmorDrawCardCanBack2", kNone,
         "hero 40 a0 atk5 t100 [-]; rat 60 []; hand [Attack]"},
        {"GiveDeathrattleBomb", "[]", "GiveDeathrattleBomb", kBomb, "hero 40 a0 atk5 t100 []; rat 60 [Boom]; hand []"},
        {"SummonSuperBot", "[]", "SummonSuperBot", kSuperBot, "hero 40 a0 atk5 t100 []; rat 60 []; SuperBot 40 [-,-,DeathrattleSummonTurret,-]; hand []"},
        {"AttackUpForArmor", "[3,0]", "AttackUpForArmor1 10 AttackUpForArmor2 10 AttackUpForArmor3", kNone,
         "hero 40 a0 atk5 t100 [AttackUp]; rat 60 []; hand []"},
        {"PlayCardSummonBot", "[]", "PlayCardSummonBot1 3 PlayCardSummonBot2", kNone,
         "hero 40 a0 atk5 t100 [PlayCardSummonBot]; rat 60 []; Microbot 1 [-,-]; hand []"},
        {"GiveDeathrattleBoom", "[2,99]", "GiveDeathrattleBoom1 99 GiveDeathrattleBoom2", kNone, "hero 40 a0 atk5 t100 []; rat 60 [Boom]; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        std::string keyword;
        switch (c.keyword) {
            case kNone: break;
            case kMicrobot: keyword = Keyword("Microbot"); break;
            case kBomb: keyword = Keyword("EngiBomb", true); break;
            case kAccurate: keyword = AccurateText(); break;
            case kTurret: keyword = Keyword("EngiTurret"); break;
            case kSuperBot: keyword = Keyword("EngiSuperBot"); break;
        }
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        EXPECT_FALSE(Value(card[v<"Exhaust">]).AsBool());
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
    }
}

// The summons go to the side of the card's target: aimed at the rat, among the enemies; aimed
// at the hero, beside it. A side of more than 100 takes none, and the rest of the play holds.
TEST_F(EngineerCards, SummonsJoinTheSideOfTheCardsTarget) {
    struct Case {
        const char* member;
        bool atHero;
        const char* sides;
        const char* after;  // the hero after the play
    };
    const Case cases[] = {
        {"SummonMicrobot", false, "rat Evil,Microbot Evil", "a0 atk5 []"},
        {"SummonMicrobot", true, "rat Evil,Microbot Good", "a0 atk5 []"},
        {"SummonBombs", true, "rat Evil,Bomb Good,Bomb Good", "a0 atk5 []"},
        {"SummonEngineerTurret", true, "rat Evil,Turret Good", "a0 atk5 []"},
        {"SummonSuperBot", false, "rat Evil,SuperBot Evil", "a0 atk5 []"},
        {"AttackUpSummonBomb", true, "rat Evil,Bomb Good", "a0 atk10 [AttackUp]"},
        {"AccurateSelfSummonMicrobots", true, "rat Evil,Microbot Good,Microbot Good,Microbot Good", "a0 atk5 [Accurate2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.atHero ? " at the hero" : ""));
        Fresh();
        Value card = Held(c.member);
        if (c.atHero) card[v<"Target">] = HeroNow();
        PlayNow(card);
        EXPECT_EQ(Sides(), c.sides);
        EXPECT_EQ(HeroLine(), c.after);
    }
    // A full side: no summon, the attack raise and the hero's own stacks all the same.
    const char* const full[] = {"SummonMicrobot", "SummonBombs", "SummonEngineerTurret", "SummonSuperBot", "AttackUpSummonBomb",
                                "AccurateSelfSummonMicrobots"};
    const char* const after[] = {"a0 atk5 []", "a0 atk5 []", "a0 atk5 []", "a0 atk5 []", "a0 atk10 [AttackUp]", "a0 atk5 [Accurate2]"};
    for (size_t i = 0; i < std::size(full); ++i) {
        SCOPED_TRACE(std::string(full[i]) + " on a full side");
        Fresh();
        Crowd("Evil");
        PlayNow(Held(full[i]));
        EXPECT_EQ(Summons(), 0);
        EXPECT_EQ(HeroLine(), after[i]);
    }
}

// The bomb of the attack card carries the raised attack: planted among the enemies, its death
// hits them for 10; the raise is gone after a second.
TEST_F(EngineerCards, TheBombCarriesTheAttackRaisedByItsCard) {
    PlayNow(Held("AttackUpSummonBomb"));
    const Value bomb = Value(Fight()[v<"Enemies">]).Call(v<"Find">, 1);
    ASSERT_EQ(Text(bomb[v<"Name">]), "Bomb");
    EXPECT_EQ(Stat(bomb, v<"Attack">), 10);
    Frames(61);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
    bomb.Call(v<"GetDamage">, 5, HeroNow());
    Frames(2);
    EXPECT_EQ(Hp(Rat()), 50);
}

// The armour-gain bonuses and the penalty, played before an 8-armour card: the flat bonuses add
// before the factor, the factors multiply, the Accurate bonus counts the enemies' stacks only.
TEST_F(EngineerCards, ArmourGainsFollowTheBonusesAndPenaltiesInForce) {
    struct Case {
        std::vector<const char*> before;
        double rat;   // Accurate stacks on the rat
        double hero;  // and on the hero
        double armor;
        const char* icons;
    };
    const Case cases[] = {
        {{}, 0, 0, 8, ""},
        {{"ArmorUpIncrease"}, 0, 0, 12, "4;"},
        {{"ArmorUpIncrease", "ArmorUpIncrease"}, 0, 0, 16, "4;4;"},
        {{"ApplyAccurateReduceArmorUp"}, 0, 0, 4, "50%;"},
        {{"ApplyAccurateReduceArmorUp", "ApplyAccurateReduceArmorUp"}, 0, 0, 2, "50%;50%;"},
        {{"ArmorUpIncrease", "ApplyAccurateReduceArmorUp"}, 0, 0, 6, "4;50%;"},
        // The penalty's own 4 stacks on the rat feed the Accurate bonus: (8 + 8) x 0.5.
        {{"ArmorUpIncreaseByAccurate", "ApplyAccurateReduceArmorUp"}, 0, 0, 8, "8;50%;"},
        {{"ArmorUpIncreaseByAccurate"}, 3, 0, 14, "6;"},
        {{"ArmorUpIncreaseByAccurate"}, 0, 2, 8, "0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.size()) + " before, icons " + c.icons);
        Fresh();
        if (c.rat > 0) Spell(HeroNow(), v<"Accurate">).Call(v<"Play">, Rat(), c.rat);
        if (c.hero > 0) Spell(HeroNow(), v<"Accurate">).Call(v<"Play">, HeroNow(), c.hero);
        for (const char* member : c.before) PlayNow(Held(member));
        Step();
        PlayNow(Held("EngineerBaseArmor"));
        EXPECT_EQ(Armor(), c.armor);
        EXPECT_EQ(CardIcons(), c.icons);
    }
}

// The Accurate bonus follows the stacks as they change while it lasts, and every bonus and
// penalty ends with the fight.
TEST_F(EngineerCards, TheArmourBonusesFollowTheFightAndEndWithIt) {
    const Value face = Held("ArmorUpIncreaseByAccurate");
    EXPECT_EQ(Face(face), "[11,0]");
    PlayNow(face);
    PlayNow(Held("ArmorUpIncrease"));
    PlayNow(Held("ApplyAccurateReduceArmorUp"));
    Step();
    EXPECT_EQ(Face(Held("ArmorUpIncreaseByAccurate")), "[11,8]");
    EXPECT_EQ(Face(Held("EngineerBaseArmor")), "[7,10]") << "(8 + 4 + 8) x 0.5, as the face shows it";
    HandCards().Call(v<"Clear">);
    BuffNamed(Rat(), "Accurate")[v<"Stack">] = 1;
    Step();
    EXPECT_EQ(CardIcons(), "2;4;50%;");
    EndFight();
    Step();
    EXPECT_EQ(CardIcons(), "");
    SetArmor(0);
    PlayNow(Held("EngineerBaseArmor"));
    EXPECT_EQ(Armor(), 8);

    // A gain brought to nothing still leaves the Accurate stack of the armour-and-Accurate card.
    Fresh();
    StatOf(HeroNow(), v<"Armor">)[v<"PercentAdd">] = 0.0;
    Play(Held("ArmorApplyAccurate"));
    EXPECT_EQ(Armor(), 0);
    EXPECT_EQ(AccurateOn(Rat()), 1);
}

// The kill-hit attack: a kill (or a target already dead) deals twice the hero's attack to the
// rest of the target's side, summons there included, whose own deaths go off in turn; the blast
// shows on the target either way, and the buff answers this one attack only.
TEST_F(EngineerCards, AKillHitBlowsUpOverTheTargetsSide) {
    struct Case {
        double ratHp;
        bool ratDead;
        bool crow;
        bool bomb;  // a bomb (attack 5) planted on the rat's side
        const char* after;
    };
    const Case cases[] = {
        {60, false, true, false, "rat 55 []; crow 30 []"},
        {5, false, true, false, "rat 0 dead []; crow 20 []"},
        {5, true, true, false, "rat 5 dead []; crow 20 []"},
        {5, false, false, false, "rat 0 dead []"},
        // The bomb falls to the blast and its own blast hits the crow.
        {5, false, true, true, "rat 0 dead []; crow 20 []; Bomb 0 dead [Bomb,-]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratHp) + (c.ratDead ? " dead" : "") + (c.crow ? " crow" : "") + (c.bomb ? " bomb" : ""));
        Fresh();
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, c.ratHp);
        if (c.ratDead) Rat()[v<"IsDead">] = true;
        if (c.crow) Join("crow", 30, 0, 9999, "Evil");
        if (c.bomb) Spell(HeroNow(), v<"Summon">).Call(v<"Play">, New(script<"MobBomb">), "Evil");
        Effects(HeroNow());
        const Value card = Held("AttackBoomIfKillhit");
        Play(card);
        EXPECT_EQ(Others(), c.after);
        EXPECT_NE(Effects(HeroNow()).find("286"), std::string::npos) << "the blast";
        const Value buff = card[v<"CardBuff">];
        EXPECT_TRUE(Value(buff[v<"Target">]) == Rat());
        Step();
        EXPECT_TRUE(Value(Value(HeroNow()[v<"Buffs">])[v<"ListActive">]).Call(v<"Find">, buff) == Value(-1)) << "ended";
        if (c.bomb) { EXPECT_EQ(Others(), "crow 15 []") << "the bomb's own blast, in the update after its death"; }
    }
}

// The numbers counted from the fight as it stands: the summon draws by armour, the armour per
// enemy (a flat bonus still given with none), the armour of the target's hit points (none without
// a target), the Accurate per enemy on the chosen target alone.
TEST_F(EngineerCards, CountedCardsReadTheFightWhenPlayed) {
    Value(Pool()[v<"Cards">]).Call(v<"Add">, EntryOf("SummonMicrobot"));
    Value(Pool()[v<"Cards">]).Call(v<"Add">, EntryOf("EngineerBaseArmor"));
    struct Draws {
        double armor;
        const char* face;
        const char* hand;
    };
    for (const Draws& d : {Draws{20, "[9,2]", "SummonMicrobot,SummonMicrobot"}, Draws{19.5, "[9,1]", "SummonMicrobot"}}) {
        SCOPED_TRACE(d.armor);
        Fresh();
        SetArmor(d.armor);
        const Value card = Held("DrawSummonAnotherIfArmor");
        EXPECT_EQ(Face(card), d.face);
        PlayNow(card);
        EXPECT_EQ(Names(HandCards()), d.hand);
    }

    struct Armours {
        int extra;     // enemies beside the rat, or -1 for none at all
        bool bonus;    // the flat armour-gain bonus in force
        bool aimless;  // the hero aims at no one
        const char* member;
        const char* face;
        double armor;
    };
    const Armours armours[] = {
        {0, false, false, "ArmorForEnemies", "[7,6]", 6},
        {2, false, false, "ArmorForEnemies", "[7,18]", 18},
        {-1, false, false, "ArmorForEnemies", "[7,0]", 0},
        {-1, true, false, "ArmorForEnemies", "[7,4]", 4},
        {0, false, false, "ArmorForEnemyHp", "[7,35]", 35},
        {0, true, false, "ArmorForEnemyHp", "[7,39]", 39},
        {0, false, true, "ArmorForEnemyHp", "[7,0]", 0},
    };
    for (const Armours& a : armours) {
        SCOPED_TRACE(std::string(a.member) + " " + std::to_string(a.extra) + (a.bonus ? " bonus" : "") + (a.aimless ? " aimless" : ""));
        Fresh();
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, 35);
        for (int i = 0; i < a.extra; ++i) Join("crow", 30, 0, 9999, "Evil");
        if (a.bonus) PlayNow(Held("ArmorUpIncrease"));
        Step();
        // Played within the frame: the test fight has no controller to pick the next target.
        if (a.extra < 0) Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
        if (a.aimless) HeroNow()[v<"Target">] = noone;
        const Value card = Held(a.member);
        EXPECT_EQ(Face(card), a.face);
        Play(card);
        EXPECT_EQ(Armor(), a.armor);
        HeroNow()[v<"Target">] = Rat();
    }

    Fresh();
    const Value crow = Join("crow", 30, 0, 9999, "Evil");
    Join("owl", 30, 0, 9999, "Evil");
    Value aimed = Held("AccurateForEnemies");
    EXPECT_EQ(Face(aimed), "[32,3]");
    aimed[v<"Target">] = crow;
    PlayNow(aimed);
    EXPECT_EQ(Others(), "rat 60 []; crow 30 [Accurate3]; owl 30 []");
}

// The halving card: the armour cut by half its whole part, a card drawn, and an ethereal copy
// back while 5 or more is left; the copies chain down and go at the fight's end.
TEST_F(EngineerCards, TheHalvingCardComesBackWhileEnoughArmourIsLeft) {
    struct Case {
        double armor;
        double left;
        const char* hand;
    };
    const Case cases[] = {
        {9, 5, "Attack,ReduceHalfArmorDrawCardCanBack"},
        {10, 5, "Attack,ReduceHalfArmorDrawCardCanBack"},
        {8, 4, "Attack"},
        {7, 4, "Attack"},
        {1, 1, "Attack"},
        {9.5, 5.5, "Attack,ReduceHalfArmorDrawCardCanBack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armor);
        Fresh();
        SetArmor(c.armor);
        const Value card = Held("ReduceHalfArmorDrawCardCanBack");
        EXPECT_TRUE(Value(card[v<"Ethereal">]).AsBool());
        PlayNow(card);
        EXPECT_EQ(Armor(), c.left);
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
    // Armour a buff gives for the drawn card counts: the test comes after the draw.
    Fresh();
    SetArmor(8);
    Value gear = New(script<"GearHeadCardDrawArmorUp">);
    gear.Call(v<"InitRarity">, 1);
    Value(gear[v<"GearBuff">]).Call(v<"Init">, gear, HeroNow());
    PlayNow(Held("ReduceHalfArmorDrawCardCanBack"));
    EXPECT_EQ(Armor(), 7);
    EXPECT_EQ(Names(HandCards()), "Attack,ReduceHalfArmorDrawCardCanBack");

    // The copy: ethereal twice over, played again it halves 5 to 3 and stays away; one left in
    // the hand is discarded at the fight's end.
    Fresh();
    SetArmor(10);
    PlayNow(Held("ReduceHalfArmorDrawCardCanBack"));
    const Value copy = HandCards().Call(v<"Find">, 1);
    EXPECT_TRUE(Value(copy[v<"Ethereal">]).AsBool());
    EXPECT_EQ(EtherealBuffsOf(copy), 2);
    Play(copy);
    Step();
    EXPECT_EQ(Armor(), 3);
    EXPECT_EQ(Names(HandCards()), "Attack,Attack");
    SetArmor(9);
    PlayNow(Held("ReduceHalfArmorDrawCardCanBack"));
    EXPECT_EQ(Names(HandCards()), "Attack,Attack,Attack,ReduceHalfArmorDrawCardCanBack");
    EndFight();
    Step();
    EXPECT_EQ(Names(HandCards()), "Attack,Attack,Attack");
}

// Every enemy rigged: a death deals the hero's attack of that moment to the rest of its side and
// shows the blast; the last one's death hits nobody; an enemy that came later carries nothing;
// two plays, two blasts each. The fixed rig deals 99 from no one.
TEST_F(EngineerCards, RiggedEnemiesBlowUpOverTheirSideAtTheirDeath) {
    const Value crow = Join("crow", 30, 0, 9999, "Evil");
    const Value owl = Join("owl", 30, 0, 9999, "Evil");
    PlayNow(Held("GiveDeathrattleBomb"));
    const Value late = Join("bat", 30, 0, 9999, "Evil");
    EXPECT_EQ(Others(), "rat 60 [Boom]; crow 30 [Boom]; owl 30 [Boom]; bat 30 []");
    EXPECT_EQ(Shown(BuffNamed(crow, "Boom").Call(v<"GetDrawVar">)), "[1093,7,5]");
    Effects(HeroNow());
    Rat().Call(v<"Died">);
    Frames(2);
    EXPECT_EQ(Others(), "crow 25 [Boom]; owl 25 [Boom]; bat 25 []");
    EXPECT_NE(Effects(HeroNow()).find("286"), std::string::npos) << "the blast";
    Spell(HeroNow(), v<"AttackAdd">).Call(v<"Play">, 3, 10, false);
    Step();
    EXPECT_EQ(Shown(BuffNamed(owl, "Boom").Call(v<"GetDrawVar">)), "[1093,7,8]") << "the icon follows the attack";
    crow.Call(v<"Died">);
    Frames(2);
    EXPECT_EQ(Others(), "owl 17 [Boom]; bat 17 []");
    late.Call(v<"Died">);
    Frames(2);
    EXPECT_EQ(Others(), "owl 17 [Boom]") << "the bat carried nothing";
    owl.Call(v<"Died">);
    Frames(2);
    EXPECT_EQ(Others(), "");

    Fresh();
    const Value twice = Join("crow", 30, 0, 9999, "Evil");
    PlayNow(Held("GiveDeathrattleBomb"));
    PlayNow(Held("GiveDeathrattleBomb"));
    Rat().Call(v<"Died">);
    Frames(2);
    EXPECT_EQ(Others(), "crow 20 [Boom,Boom]");

    Fresh();
    const Value big = Join("ogre", 200, 0, 9999, "Evil");
    const Value rig = Held("GiveDeathrattleBoom");
    PlayNow(rig);
    EXPECT_EQ(Shown(BuffNamed(Rat(), "Boom").Call(v<"GetDrawVar">)), "[1093,7,99]");
    StatOf(Rat(), v<"Hp">).Call(v<"Set">, 5);
    HeroNow().Call(v<"Attack">);
    Frames(2);
    EXPECT_EQ(Others(), "ogre 101 []");
    EXPECT_TRUE(Value(big[v<"attacker">]) == Value(noone)) << "from no attacker";
}

// The attack bonus of one point per full 10 armour, fixed at the play for 10 seconds.
TEST_F(EngineerCards, TheAttackBonusForArmourIsFixedAtThePlay) {
    struct Case {
        double armor;
        const char* face;
        double attack;
    };
    const Case cases[] = {{9, "[3,0]", 5}, {25, "[3,2]", 7}, {30, "[3,3]", 8}, {39.9, "[3,3]", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armor);
        Fresh();
        SetArmor(c.armor);
        const Value card = Held("AttackUpForArmor");
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack);
        EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 1);
        SetArmor(100);
        Frames(590);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack) << "armour gained later changes nothing";
        Frames(20);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "over after 10 s";
    }
}

// For 3 seconds every card played brings a microbot to the side of the hero's target, the card
// that starts it too; two such buffs bring two; none without a target, none once it is over.
TEST_F(EngineerCards, CardsPlayedWhileTheBotBuffLastsBringMicrobots) {
    PlayNow(Held("PlayCardSummonBot"));
    EXPECT_EQ(Summons(), 1);
    PlayNow(Held("EngineerBaseArmor"));
    PlayNow(Held("EngineerBaseArmor"));
    EXPECT_EQ(Sides(), "rat Evil,Microbot Evil,Microbot Evil,Microbot Evil");
    // Within the frame: the test fight has no controller to pick the next target.
    HeroNow()[v<"Target">] = noone;
    Play(Held("EngineerBaseArmor"));
    HeroNow()[v<"Target">] = Rat();
    Step();
    EXPECT_EQ(Summons(), 3) << "no target, no bot";
    Frames(180);
    PlayNow(Held("EngineerBaseArmor"));
    EXPECT_EQ(Summons(), 3) << "over after 3 s";
    EXPECT_EQ(CountNamed(HeroNow(), "PlayCardSummonBot"), 0);

    Fresh();
    PlayNow(Held("PlayCardSummonBot"));
    PlayNow(Held("PlayCardSummonBot"));
    EXPECT_EQ(Summons(), 3) << "one from the first alone, two from both";
    PlayNow(Held("EngineerBaseArmor"));
    EXPECT_EQ(Summons(), 5);
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "PlayCardSummonBot"), 0);
}

// The stock's top-level code names its constructors, each making its own card.
TEST_F(EngineerCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardEngineerBaseAttack",       "CardEngineerBaseArmor",         "CardSummonMicrobot",
        "CardSummonBombs",              "CardArmorUpIncrease",           "CardAccurate",
        "CardArmorApplyAccurate",       "CardAttackUpSummonBomb",        "CardEngineerAttackUp",
        "CardApplyAccurateReduceArmorUp", "CardArmorUpIncreaseByAccurate", "CardSummonEngineerTurret",
        "CardEngineerArmor",            "CardAttackBoomIfKillhit",       "CardAccurateSelfSummonMicrobots",
        "CardDrawSummonAnotherIfArmor", "CardArmorForEnemies",           "CardArmorForEnemyHp",
        "CardAccurateForEnemies",       "CardReduceHalfArmorDrawCardCanBack", "CardGiveDeathrattleBomb",
        "CardSummonSuperBot",           "CardAttackUpForArmor",          "CardPlayCardSummonBot",
        "CardGiveDeathrattleBoom"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardEngineer2(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace engineer_cards_test
}  // namespace game_test
