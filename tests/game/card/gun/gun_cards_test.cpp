// The gun hero's cards, each made from its catalogue entry and played from the hand in a fight:
// its face, its text and key-word line, the weapon's bullets and the fight after the play; then
// the bullets' order and passive bonus, the conversions, the kill-hit and bullet-count cards, the
// unload scan and its summons, the ammo cards, the doppelganger's gathering, the unique cards'
// buffs, and the stock's top-level code.
#include <set>
#include <string>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardGunStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace gun_cards_test {

using namespace zvs;

class GunCards : public StockWorld {
protected:
    static constexpr int32_t kLevelControl = 33;
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        // The level builder, for the floor the ammo crate reads.
        Object(kLevelControl, "LevelControl", {});
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
        top->Call(fn<"instance_create_depth">, 0, 0, 0, kLevelControl);
        objects::LevelControl[v<"Level">] = top->Struct({{v<"Floor">, 0}});
        // The gun hero, for the doppelganger's class, without its starting artifact.
        Meta()[v<"HeroChosen">] = 4;
        Meta()[v<"Artifacts">] = top->Struct({{v<"GunKillShotHealByDamage">, Value()}});
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    // Bullets loaded so that the weapon reads `kinds` front to back ("1,0,2").
    void Load(const std::string& kinds) {
        for (auto k = kinds.rbegin(); k != kinds.rend(); ++k)
            if (*k != ',') Spell(HeroNow(), v<"Bullet">).Call(v<"Play">, spell::kit::Int64(*k - '0'));
    }
    // The weapon's kinds front to back.
    std::string Weapon() {
        const Value list = StatOf(HeroNow(), v<"Bullet">)[v<"ListBullet">];
        std::string out;
        for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i)
            out += (i ? "," : "") + Text(Value(list.Call(v<"Find">, i))[v<"BulletType">]);
        return out;
    }
    // One blow of the hero at its target, as its attack timer would strike.
    void Blow() { HeroNow().Call(v<"Attack">); }
    std::string KeyWord(const char* key, const Value& number = Value()) {
        if (!*key) return "";
        return Text(number.IsUndefined() ? top->Call(script<"GetTextKeyWord">, key) : top->Call(script<"GetTextKeyWord">, key, number));
    }
    // The fighters of a side other than the hero, by name.
    std::string Side(const char* side) {
        std::string out;
        for (Value f : Value(Fight()[v<"Fighters">]).Call(v<"GetArray">).Elements())
            if (f != HeroNow() && Text(f[v<"Side">]) == side) out += (out.empty() ? "" : ",") + Text(f[v<"Name">]);
        return out;
    }
    bool Stunned(const Value& fighter) { return BuffNamed(fighter, "Stun") != Value(-4); }
    bool Dead(const Value& fighter) { return Value(fighter[v<"IsDead">]).AsBool(); }
};

// Every card of the stock from its entry, on an empty weapon: the face against a hero of attack 5
// aiming at a rat of 60, the text, the key-word line, the bullets it leaves, front first, and the
// fight after the play.
TEST_F(GunCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const char* keyword;  // a key of the "Key Words" sheet
        double number;        // its blank (0: none)
        const char* weapon;
        const char* after;  // nullptr: looked at elsewhere
    };
    const Case cases[] = {
        {"BaseFastBullet", "[26,-4]", "BaseFastBullet", "FastBullet", 0, "2", "hero 40 a0 atk5 t100 [Bullet]; rat 60 []; hand []"},
        {"BaseCrappyBullet", "[26,2]", "BaseCrappyBullet1 2 BaseCrappyBullet2", "CrappyBullet", 2, "0,0",
         "hero 40 a0 atk7 t100 [Bullet,Bullet]; rat 60 []; hand []"},
        {"CrappyBullets", "[26,4]", "CrappyBullets1 4 CrappyBullets2", "CrappyBullet", 2, "0,0,0,0",
         "hero 40 a0 atk7 t100 [Bullet,Bullet,Bullet,Bullet]; rat 60 []; hand []"},
        {"AttackAndCrappy", "[2,5,26,1]", "AttackAndCrappy", "CrappyBullet", 2, "0", "hero 40 a0 atk7 t100 [Bullet]; rat 55 []; hand []"},
        {"GunAttackUp", "[3,4]", "AttackUp1 4 AttackUp2", "", 0, "", "hero 40 a0 atk9 t100 [AttackUp]; rat 60 []; hand []"},
        {"GunAttackSpeed", "[5,50%]", "AttackSpeed1 6 AttackSpeed2", "", 0, "", "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []"},
        {"SummonDynamite", "[]", "SummonDynamite", "Dynamite", 200, "", nullptr},
        {"CrappyIntoCrit", "[]", "CrappyIntoCrit", "CritBullet", 0, "1", "hero 40 a0 atk10 t100 [Bullet]; rat 60 []; hand []"},
        {"SummonStunBomb", "[]", "SummonStunBomb1 2 SummonStunBomb2", "", 0, "", nullptr},
        {"CrappyIntoFast", "[]", "CrappyIntoFast", "FastBullet", 0, "2", "hero 40 a0 atk5 t100 [Bullet]; rat 60 []; hand []"},
        {"AttackLoadCritIfKillhit", "[2,5]", "AttackLoadCritIfKillhit1 3 AttackLoadCritIfKillhit2", "CritBullet", 0, "",
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackUpForBullet", "[3,0]", "AttackUpForBullet1 2 AttackUpForBullet2 10 AttackUpForBullet3", "", 0, "",
         "hero 40 a0 atk5 t100 [AttackUp]; rat 60 []; hand []"},
        {"AttackDrawAmmo", "[2,5,9,1]", "AttackDrawAmmo", "", 0, "", nullptr},
        {"AttacksSplash", "[3,2]", "AttacksSplash1 6 AttacksSplash2", "", 0, "", "hero 40 a0 atk7 t100 [AttackUp,-]; rat 60 []; hand []"},
        {"UnloadCritBulletsSummonDynamites", "[]", "UnloadCritBulletsSummonDynamites", "Dynamite", 200, "",
         "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"UnloadCrappyBulletsSummonStunBombs", "[]", "UnloadCrappyBulletsSummonStunBombs", "", 0, "",
         "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"GunAttacksLifesteal", "[]", "AttacksLifesteal1 4 AttacksLifesteal2", "", 0, "",
         "hero 40 a0 atk5 t100 [AttacksLifesteal]; rat 60 []; hand []"},
        {"UnloadFastBulletsSummonTurret", "[]", "UnloadFastBulletsSummonTurret", "Turret", 0, "", nullptr},
        {"SummonAmmoCrate", "[]", "SummonAmmoCrate", "AmmoCrate", 1, "", nullptr},
        {"AttackLoadFastIfKillhit", "[2,5]", "AttackLoadFastIfKillhit1 3 AttackLoadFastIfKillhit2", "FastBullet", 0, "",
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackForCrappy", "[2,0]", "AttackForCrappy", "", 0, "", "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"DrawAllAmmo", "[9,3]", "DrawAllAmmo", "", 0, "", "hero 40 a0 atk5 t100 []; rat 60 []; hand [FastAmmo,CritAmmo,StunAmmo]"},
        {"LenegedaryBullets", "[26,8]", "LenegedaryBullets1 8 LenegedaryBullets2", "", 0, "3,2,3,2,3,2,3,2", nullptr},
        {"SummonDoppelganger", "[]", "SummonDoppelganger", "", 0, "", nullptr},
        {"FastAmmo", "[26,2]", "FastAmmo1 2 FastAmmo2", "FastBullet", 0, "2,2", nullptr},
        {"CritAmmo", "[26,2]", "CritAmmo1 2 CritAmmo2", "CritBullet", 0, "1,1", nullptr},
        {"StunAmmo", "[26,2]", "StunAmmo1 2 StunAmmo2", "StunBullet", 0, "3,3", nullptr},
        {"CrappyBuffUniq", "[]", "CrappyBuffUniq1 20 CrappyBuffUniq2 1 CrappyBuffUniq3", "", 0, "",
         "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"CritBuffUniq", "[]", "CritBuffUniq", "", 0, "", "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"FastBuffUniq", "[]", "FastBuffUniq1 30 FastBuffUniq2", "", 0, "", "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"StunBuffUniq", "[]", "StunBuffUniq1 25 StunBuffUniq2", "", 0, "", "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        const Value card = Held(c.member);
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), KeyWord(c.keyword, c.number ? Value(c.number) : Value()));
        PlayNow(card);
        EXPECT_EQ(Weapon(), c.weapon);
        if (c.after) { EXPECT_EQ(State(), c.after); }
    }
}

// Loading is last in, first out; only the front bullet gives its bonus, and only while it stays
// in front; a fired fast bullet speeds the attacks up for 3 s.
TEST_F(GunCards, TheLastBulletLoadedFiresFirstAndAloneGivesItsBonus) {
    PlayNow(Held("CrappyBullets"));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 7) << "one bullet's 2, not four";
    for (int i = 0; i < 3; ++i) {
        Blow();
        Step();
    }
    EXPECT_EQ(Weapon(), "0");
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 7);
    Blow();
    Step();
    EXPECT_EQ(Weapon(), "");
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);

    Fresh();
    PlayNow(Held("BaseCrappyBullet"));
    PlayNow(Held("BaseFastBullet"));
    EXPECT_EQ(Weapon(), "2,0,0");
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "the fast bullet stands in front";
    Blow();
    Step();
    EXPECT_EQ(Weapon(), "0,0");
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 7);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 50, 1e-6);
    Frames(181);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100, 1e-6);

    // The card's blow fires what was loaded before it, never its own bullet.
    Fresh();
    Load("2");
    PlayNow(Held("AttackAndCrappy"));
    EXPECT_EQ(Weapon(), "0");
    EXPECT_EQ(Hp(Rat()), 55);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 50, 1e-6);
}

// Only crappy bullets turn, each in its place; one new bullet of the kind goes in front, the
// only one the bullet listeners hear of.
TEST_F(GunCards, ConversionsTurnOnlyCrappyBulletsInPlaceAndLoadOneMore) {
    struct Case {
        const char* member;
        const char* before;
        double attackBefore;
        const char* after;
        double attackAfter;  // a crit bullet in front doubles it
    };
    const Case cases[] = {
        {"CrappyIntoFast", "0,3,0,0", 7, "2,2,3,2,2", 5},
        {"CrappyIntoCrit", "1,0,2", 10, "1,1,1,2", 10},
        {"CrappyIntoCrit", "0,0", 7, "1,1,1", 10},
        {"CrappyIntoCrit", "", 5, "1", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" on ") + c.before);
        Fresh();
        Load(c.before);
        Step();
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attackBefore);
        const Value ear = Ear(HeroNow());
        PlayNow(Held(c.member));
        EXPECT_EQ(Weapon(), c.after);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attackAfter);
        EXPECT_EQ(Heard(ear), "GetBuff(Bullet);SpellBullet(Bullet);") << "one bullet loaded";
    }
}

// The kill-hit cards judge their own blow only: a kill loads three bullets of their kind in
// front, after the blow has fired the bullet that stood there; the buff goes either way.
TEST_F(GunCards, KillHitCardsLoadOnlyWhenTheirBlowKills) {
    struct Case {
        const char* member;
        double ratHp;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"AttackLoadCritIfKillhit", 60, "", ""},
        {"AttackLoadCritIfKillhit", 5, "", "1,1,1"},
        {"AttackLoadCritIfKillhit", 5, "2,0", "1,1,1,0"},
        {"AttackLoadFastIfKillhit", 60, "1", ""},
        {"AttackLoadFastIfKillhit", 5, "", "2,2,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" against ") + std::to_string(c.ratHp));
        Fresh();
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, c.ratHp);
        Load(c.before);
        Step();
        PlayNow(Held(c.member));
        EXPECT_EQ(Weapon(), c.after);
        EXPECT_EQ(Dead(Rat()), c.ratHp <= 5);
        EXPECT_EQ(CountNamed(HeroNow(), ""), 0) << "the kill-hit buff is gone";
        if (Dead(Rat())) continue;
        // A later kill is no longer the card's.
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, 1);
        Blow();
        Step();
        EXPECT_TRUE(Dead(Rat()));
        EXPECT_EQ(Weapon(), "");
    }
}

// One attack point per two bullets, counted at the play and then held.
TEST_F(GunCards, TheBulletCountBonusIsCountedOnceAtThePlay) {
    struct Case {
        const char* before;
        const char* face;
        double attack;
    };
    const Case cases[] = {{"", "[3,0]", 5}, {"2", "[3,0]", 5}, {"2,2,2,2,2", "[3,2]", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fresh();
        Load(c.before);
        const Value card = Held("AttackUpForBullet");
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack);
        EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 1);
        Load("2,2,2,2");
        Step();
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack) << "loading later changes nothing";
    }
}

// While the splash buff lasts every blow also strikes each enemy the hero does not aim at,
// through that one's armour; with a single enemy no one else is hit.
TEST_F(GunCards, SplashedBlowsHitTheOtherEnemiesWhileTheBuffLasts) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    const Value owl = Join("owl", 30, 1, 100, "Evil");
    Spell(owl, v<"ArmorUp">).Call(v<"Play">, 3);
    PlayNow(Held("AttacksSplash"));
    Blow();
    Step();
    EXPECT_EQ(Hp(Rat()), 53);
    EXPECT_EQ(Hp(crow), 23);
    EXPECT_EQ(Hp(owl), 26) << "7 less its 3 armour";
    Frames(361);
    EXPECT_EQ(CountNamed(HeroNow(), ""), 0);
    Blow();
    Step();
    EXPECT_EQ(Hp(Rat()), 48);
    EXPECT_EQ(Hp(crow), 23);

    Fresh();
    PlayNow(Held("AttacksSplash"));
    Blow();
    Step();
    EXPECT_EQ(State(), "hero 40 a0 atk7 t100 [AttackUp,-]; rat 53 []; hand []");
}

namespace {
std::string Repeated(const char* kind, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::string(kind);
    return out;
}
}  // namespace

// Each unload card takes out every bullet of its kind, adjacent ones too, the others keeping
// their order; the dynamite card looks no further than its first 100 kept positions.
TEST_F(GunCards, UnloadCardsTurnTheirKindIntoSummons) {
    struct Case {
        const char* member;
        std::string before;
        std::string after;
        const char* enemies;
        const char* allies;
        double turretHp;
    };
    const Case cases[] = {
        {"UnloadCritBulletsSummonDynamites", "1,0,1,2", "0,2", "rat,Dynamite,Dynamite", "", 0},
        {"UnloadCritBulletsSummonDynamites", "0,2", "0,2", "rat", "", 0},
        {"UnloadCritBulletsSummonDynamites", Repeated("0", 99) + ",1", Repeated("0", 99), "rat,Dynamite", "", 0},
        {"UnloadCritBulletsSummonDynamites", Repeated("0", 100) + ",1", Repeated("0", 100) + ",1", "rat", "", 0},
        {"UnloadCrappyBulletsSummonStunBombs", "0,0,1,0", "1", "rat,StunBomb,StunBomb,StunBomb", "", 0},
        {"UnloadFastBulletsSummonTurret", "2,3,2", "3", "rat", "Turret", 30},
        {"UnloadFastBulletsSummonTurret", "0", "0", "rat", "Turret", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" on ") + c.before.substr(0, 20));
        Fresh();
        Load(c.before);
        PlayNow(Held(c.member));
        EXPECT_EQ(Weapon(), c.after);
        EXPECT_EQ(Side("Evil"), c.enemies);
        EXPECT_EQ(Side("Good"), c.allies);
        if (c.turretHp) { EXPECT_EQ(Stat(Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1), v<"MaxHp">), c.turretHp); }
    }
    // The front bullet after the unload gives its bonus.
    Fresh();
    Load("1,0,1,2");
    PlayNow(Held("UnloadCritBulletsSummonDynamites"));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 7);
}

// Summons of the summon spell die quietly at the fight's end; the unloaded dynamites, added
// past the spell, stay.
TEST_F(GunCards, OnlySpellSummonsLeaveWithTheFight) {
    Load("1");
    PlayNow(Held("UnloadCritBulletsSummonDynamites"));
    PlayNow(Held("SummonDynamite"));
    Load("0");
    PlayNow(Held("UnloadCrappyBulletsSummonStunBombs"));
    // Read after the fight's end, whose frames collect what nothing roots.
    const Rooted enemies = Value(Fight()[v<"Enemies">]).Call(v<"GetArray">);
    ASSERT_EQ(Side("Evil"), "rat,Dynamite,Dynamite,StunBomb");
    EndFight();
    EXPECT_FALSE(Dead(enemies.Get()[1])) << "unloaded";
    EXPECT_TRUE(Dead(enemies.Get()[2])) << "summoned";
    EXPECT_TRUE(Dead(enemies.Get()[3]));
    EXPECT_EQ(Hp(Rat()), 60) << "no blast, no stun";
    EXPECT_FALSE(Stunned(Rat()));
}

// The crate grows with the floor being played.
TEST_F(GunCards, TheAmmoCrateGrowsWithTheFloor) {
    for (int floor : {0, 1}) {
        SCOPED_TRACE(floor);
        Fresh();
        objects::LevelControl[v<"Level">] = top->Struct({{v<"Floor">, floor}});
        PlayNow(Held("SummonAmmoCrate"));
        ASSERT_EQ(Side("Good"), "AmmoCrate");
        EXPECT_EQ(Stat(Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1), v<"MaxHp">), 10 + 10 * floor);
    }
}

// One blow per crappy bullet, counted before the first: the blows fire bullets of any kind.
TEST_F(GunCards, TheCrappyCountIsTakenBeforeTheBlows) {
    struct Case {
        const char* before;
        const char* face;
        const char* after;
        double rat;
    };
    const Case cases[] = {{"0,2,0,1,0", "[2,21]", "1,0", 39}, {"2,1", "[2,0]", "2,1", 60}, {"", "[2,0]", "", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fresh();
        Load(c.before);
        Step();
        const Value card = Held("AttackForCrappy");
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        EXPECT_EQ(Weapon(), c.after);
        EXPECT_EQ(Hp(Rat()), c.rat);
    }
    // No more blows than a fighter strikes in one frame: the surplus is lost.
    Fresh();
    Load(Repeated("0", 70));
    Step();
    PlayNow(Held("AttackForCrappy"));
    EXPECT_EQ(Weapon(), Repeated("0", 10));
}

// The three ammo cards only into an empty weapon's hand; the attack's ammo card is drawn anew at
// every play, before the blow.
TEST_F(GunCards, AmmoCardsComeByTheirCards) {
    Load("2");
    PlayNow(Held("DrawAllAmmo"));
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(Weapon(), "2");

    std::set<std::string> drawn;
    for (int i = 0; i < 30; ++i) {
        Fresh();
        PlayNow(Held("AttackDrawAmmo"));
        const std::string name = Names(HandCards());
        EXPECT_TRUE(name == "FastAmmo" || name == "CritAmmo" || name == "StunAmmo") << name;
        EXPECT_EQ(Hp(Rat()), 55);
        drawn.insert(name);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"CritAmmo", "FastAmmo", "StunAmmo"}));
}

// The copy of the chosen class (the gun hero: 40 hit points, attack 5, 1.6 s) gathers what the
// bullets give, joins the hero's side for good and draws the enemies; the weapon is emptied.
TEST_F(GunCards, TheDoppelgangerIsBuiltFromTheBullets) {
    struct Case {
        const char* before;
        double hp, attack, attackTime;
        double stun, spd;  // the card's, after the play
        int buffs;  // beyond those of a plain hero of the class
    };
    const Case cases[] = {
        {"", 40, 5, 1.6, 0, 1, 0},
        {"0,0,2,1", 44, 6, 1.6 / 1.5, 0, 1.5, 0},
        {"3,3", 40, 5, 1.6, 4, 1, 1},
        {"4", 40, 5, 1.6, 0, 1, 1},
    };
    const int plain = CountNamed(top->Call(script<"CreateHero">, 4), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fresh();
        Load(c.before);
        const Value card = Held("SummonDoppelganger");
        PlayNow(card);
        EXPECT_EQ(Weapon(), "");
        ASSERT_EQ(Side("Good"), "GunGuy");
        const Value copy = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1);
        EXPECT_EQ(Hp(copy), c.hp);
        EXPECT_EQ(Stat(copy, v<"MaxHp">), c.hp);
        EXPECT_EQ(Stat(copy, v<"Attack">), c.attack);
        EXPECT_NEAR(Stat(copy, v<"AttackTime">), c.attackTime, 1e-9);
        EXPECT_EQ(Number(card[v<"Stun">]), c.stun);
        EXPECT_EQ(Number(card[v<"Spd">]), c.spd);
        EXPECT_EQ(CountNamed(copy, "") - plain, c.buffs);
        EXPECT_TRUE(Rat()[v<"Target">] == copy) << "it taunts";
        EndFight();
        EXPECT_FALSE(Dead(copy)) << "a lasting summon";
    }
}

// What the card gathers stays on it; the stun acts at the next fight start, at the card's Stun
// then; a kill bullet makes every blow of the copy deadly, to a boss too.
TEST_F(GunCards, TheDoppelgangerKeepsItsGatheringAndActsLater) {
    Load("2");
    const Value card = Held("SummonDoppelganger");
    PlayNow(card);
    card.Call(v<"Play">);
    const Value second = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 2);
    EXPECT_NEAR(Stat(second, v<"AttackTime">), 1.6 / 1.5, 1e-9) << "no bullet this time";

    Fresh();
    Load("3");
    const Value stunning = Held("SummonDoppelganger");
    PlayNow(stunning);
    const Value copy = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1);
    EXPECT_FALSE(Stunned(Rat())) << "not before a fight starts";
    stunning[v<"Stun">] = 3.0;
    Value(copy[v<"Buffs">]).Call(v<"TriggerFightStart">);
    ASSERT_TRUE(Stunned(Rat()));
    EXPECT_NEAR(Number(BuffNamed(Rat(), "Stun")[v<"Time">]), 3, 0.05);

    Fresh();
    Load("4");
    PlayNow(Held("SummonDoppelganger"));
    Rat()[v<"Type">] = "Boss";
    Value(Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1)).Call(v<"Attack">, Rat());
    EXPECT_TRUE(Dead(Rat()));
}

// A side already full turns the copy away: it stays out of the fight and draws no enemy (taunting
// from outside would leave the enemies aiming at nobody there); the weapon is spent all the same.
TEST_F(GunCards, ACopyTurnedAwayByAFullSideTauntsNobody) {
    for (int i = 0; i < 100; ++i) Join("guard", 10, 0, 100);
    Load("0,2");
    PlayNow(Held("SummonDoppelganger"));
    EXPECT_EQ(Weapon(), "");
    EXPECT_EQ(Side("Good").find("GunGuy"), std::string::npos);
    EXPECT_EQ(Number(Value(Fight()[v<"BuddiesTaunt">]).Call(v<"Length">)), 0);
    EXPECT_NE(Text(Value(Rat()[v<"Target">])[v<"Name">]), "GunGuy");
}

// Each unique card's buff acts only when the bullet about to fire is of its kind, and its chance
// comes true (here made sure or impossible); the stun card's never kills a boss.
TEST_F(GunCards, UniqueBuffsActOnTheirKindOnly) {
    struct Case {
        const char* member;
        const char* chance;
        double odds;
        const char* before;
        bool boss;
        bool stunned, dead;
        const char* after;
    };
    const Case cases[] = {
        {"CrappyBuffUniq", "StunChance", 1, "0", false, true, false, ""},
        {"CrappyBuffUniq", "StunChance", 1, "1", false, false, false, ""},
        {"CrappyBuffUniq", "StunChance", 1, "", false, false, false, ""},
        {"CrappyBuffUniq", "StunChance", 0, "0", false, false, false, ""},
        {"FastBuffUniq", "BackChance", 1, "2", false, false, false, "2"},
        {"FastBuffUniq", "BackChance", 1, "0,2", false, false, false, "2"},
        {"FastBuffUniq", "BackChance", 1, "", false, false, false, ""},
        {"FastBuffUniq", "BackChance", 0, "2", false, false, false, ""},
        {"StunBuffUniq", "KillShotChance", 1, "3", false, true, true, ""},
        {"StunBuffUniq", "KillShotChance", 1, "3", true, true, false, ""},
        {"StunBuffUniq", "KillShotChance", 1, "2", false, false, false, ""},
        {"StunBuffUniq", "KillShotChance", 1, "", false, false, false, ""},
        {"StunBuffUniq", "KillShotChance", 0, "3", false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" ") + std::to_string(c.odds) + " on " + c.before + (c.boss ? " boss" : ""));
        Fresh();
        if (c.boss) Rat()[v<"Type">] = "Boss";
        const Value card = Held(c.member);
        EXPECT_TRUE(Value(card[v<"Uniq">]).AsBool());
        PlayNow(card);
        top->Call(fn<"variable_struct_set">, card, c.chance, c.odds);
        Load(c.before);
        Step();
        Blow();
        EXPECT_EQ(Stunned(Rat()), c.stunned);
        EXPECT_EQ(Dead(Rat()), c.dead);
        EXPECT_EQ(Weapon(), c.after);
    }
}

// With their own odds the chance cards come true about as often as they say: one card played,
// then a bullet of its kind loaded and fired again and again.
TEST_F(GunCards, UniqueBuffsComeTrueAtTheirOwnOdds) {
    constexpr int kTries = 200;
    PlayNow(Held("CrappyBuffUniq"));
    int stunned = 0;
    for (int i = 0; i < kTries; ++i) {
        Load("0");
        const int before = CountNamed(Rat(), "Stun");
        Blow();
        stunned += CountNamed(Rat(), "Stun") > before;
        Step();
    }
    EXPECT_NEAR(stunned / double(kTries), 0.2, 0.08);

    Fresh();
    PlayNow(Held("FastBuffUniq"));
    int back = 0;
    for (int i = 0; i < kTries; ++i) {
        StatOf(HeroNow(), v<"Bullet">).Call(v<"Unload">);
        Load("2");
        Blow();
        back += Weapon() == "2";
        Step();
    }
    EXPECT_NEAR(back / double(kTries), 0.3, 0.08);

    Fresh();
    PlayNow(Held("StunBuffUniq"));
    int killed = 0;
    for (int i = 0; i < kTries; ++i) {
        Load("3");
        Blow();
        killed += Dead(Rat());
        Rat()[v<"IsDead">] = false;  // back before the fight takes it out
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, 60);
        Step();
    }
    EXPECT_NEAR(killed / double(kTries), 0.25, 0.08);
}

// A crit bullet's blow (doubled by the crit) lands on every other enemy as well; a second card
// doubles that.
TEST_F(GunCards, TheCritCardSplashesCritBlows) {
    struct Case {
        int plays;
        const char* before;
        bool crowd;
        double rat, crow;
    };
    const Case cases[] = {
        {1, "1", true, 50, 20}, {1, "0", true, 53, 30}, {1, "", true, 55, 30}, {2, "1", true, 50, 10}, {1, "1", false, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plays) + " on " + c.before);
        Fresh();
        Value crow, owl;
        if (c.crowd) {
            crow = Join("crow", 30, 1, 100, "Evil");
            owl = Join("owl", 30, 1, 100, "Evil");
        }
        for (int i = 0; i < c.plays; ++i) PlayNow(Held("CritBuffUniq"));
        Load(c.before);
        Step();
        Blow();
        Step();
        EXPECT_EQ(Hp(Rat()), c.rat);
        if (!c.crowd) continue;
        EXPECT_EQ(Hp(crow), c.crow);
        EXPECT_EQ(Hp(owl), c.crow);
    }
}

// The slow-down has no entry: made by its constructor, it slows each enemy of the moment.
TEST_F(GunCards, TheSlowdownSlowsTheEnemiesOfTheMoment) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    const Value card = New(script<"CardSlowdown">);
    card[v<"Hero">] = HeroNow();
    EXPECT_EQ(Face(card), "[6,100%]");
    EXPECT_EQ(Number(card.Call(v<"GetNum">)), 5);
    card.Call(v<"Play">);
    const Value owl = Join("owl", 30, 1, 100, "Evil");
    Step();
    EXPECT_NEAR(Stat(Rat(), v<"AttackTime">), 200, 1e-6);
    EXPECT_NEAR(Stat(crow, v<"AttackTime">), 200, 1e-6);
    EXPECT_NEAR(Stat(owl, v<"AttackTime">), 100, 1e-6);
    Frames(301);
    EXPECT_NEAR(Stat(Rat(), v<"AttackTime">), 100, 1e-6);

    Fresh();
    Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
    const Value alone = New(script<"CardSlowdown">);
    alone[v<"Hero">] = HeroNow();
    alone.Call(v<"Play">);
    EXPECT_EQ(CountNamed(HeroNow(), "SpdDown"), 0);
}

// The stock's top-level code names the thirty-two constructors, each making its own card.
TEST_F(GunCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBaseFastBullet", "CardBaseCrappyBullet", "CardCrappyBullets", "CardAttackAndCrappy", "CardGunAttackUp",
        "CardSummonDynamite", "CardCrappyIntoCrit", "CardGunAttackSpeed", "CardSummonStunBomb", "CardSlowdown",
        "CardCrappyIntoFast", "CardAttackLoadCritIfKillhit", "CardAttackUpForBullet", "CardAttackDrawAmmo",
        "CardAttacksSplash", "CardUnloadCritBulletsSummonDynamites", "CardUnloadCrappyBulletsSummonStunBombs",
        "CardGunAttacksLifesteal", "CardUnloadFastBulletsSummonTurret", "CardSummonAmmoCrate", "CardAttackLoadFastIfKillhit",
        "CardAttackForCrappy", "CardDrawAllAmmo", "CardLenegedaryBullets", "CardSummonDoppelganger", "CardFastAmmo",
        "CardCritAmmo", "CardStunAmmo", "CardCrappyBuffUniq", "CardCritBuffUniq", "CardFastBuffUniq", "CardStunBuffUniq"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardGunStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace gun_cards_test
}  // namespace game_test
