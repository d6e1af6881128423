// The rock level's last boss in a fight: the hero turned into one of its candidates (hp share,
// artifacts, gear, hand and aims passed on; never in a New Game Plus run), the two strikes and a
// turn of its attack box, and the face it shows.
#include <set>
#include <string>

#include "tests/game/enemy/rock/rock_world.h"

namespace game_test {
namespace event_dialogue_test {

using namespace zvs;

class EventDialogue : public RockWorld {
protected:
    void SetUp() override {
        RockWorld::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"EnemyConeGansta", "EnemyToxic", "EnemyFlower", "EnemyTripleZombie", "EnemyPlagueDoctor",
                                 "EnemyBulldog", "EnemyPrisonGuard", "EnemyDumped", "EnemyWitch", "EnemyNecromancer",
                                 "EnemyMaintenanceGuy", "EnemyArmedShotgun", "EnemyKotleta", "EnemyTentacleThing1",
                                 "EnemyTentacleThing2", "EnemyTentacleThing3", "EnemyDeadWolf", "EnemyMegaPope"})
            Bind(name);
        BindReal("EnemyWallOfGuns");
        Meta()[v<"PlusMode">] = false;
        boss = Joined(Make("EnemyEventDialogue", Value()));
        boss.Get()[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    }
    Value Artifact(const char* buff) {
        const Value artifact = New(script<"StructArtifact">);
        const Value effect = artifact[v<"ArtifactBuff">];
        effect[v<"Name">] = buff;
        artifact[v<"Name">] = buff;
        artifact[v<"Hero">] = hero.Get();
        artifact.Call(v<"Equip">);
        return artifact;
    }
    static Value Current() { return Value(Fight()[v<"Hero">]); }
    Value Face() { return Value(boss.Get()[v<"Skill">]).Call(v<"Face">); }

    Rooted boss;
};

// Half its hp gone, the hero becomes a candidate at half of that one's own hp, fighting for the
// player with the hero's artifacts in order, its gear slot by slot, the hand's cards and the aims
// that were on it; the old hero leaves the fight.
TEST_F(EventDialogue, TheHeroBecomesACandidateWithEverythingItHeld) {
    const Value old = hero.Get();
    Value(old[v<"Stat">][v<"Hp">]).Call(v<"Set">, 250);
    Artifact("TestCharmA");
    Artifact("TestCharmB");
    for (int32_t slot = 0; slot < 3; ++slot) {
        const Value empty = New(script<"StructGearTemplate">, slot);
        empty[v<"Hero">] = old;
        empty.Call(v<"Equip">);
    }
    const Value blade = New(script<"StructGear">);
    blade[v<"Type">] = 0;
    const Value effect = blade[v<"GearBuff">];
    effect[v<"Name">] = "TestBlade";
    blade[v<"Hero">] = old;
    blade.Call(v<"Equip">);
    const Value card = InHand(strike.Get());
    card[v<"Hero">] = old;
    const Value rat = Join("rat", 30, 0, kIdle, "Evil");
    rat[v<"Target">] = old;
    old[v<"Spd">] = 2;

    boss.Get().Call(v<"Metamorphosis">);
    const Value now = Current();
    ASSERT_FALSE(now == old);
    EXPECT_EQ(Text(now[v<"Side">]), "Good");
    EXPECT_TRUE(InList(v<"Buddies">, now));
    EXPECT_FALSE(InList(v<"Fighters">, old));
    EXPECT_EQ(Number(now[v<"Spd">]), 2);
    EXPECT_NEAR(Hp(now), Stat(now, v<"MaxHp">) * 0.5, 1e-9);
    if (IsStandIn(now)) {
        const std::string params = Keys(now[v<"Params">]);
        EXPECT_EQ(Number(Value(now[v<"Params">])[v<"hp">]), Stat(now, v<"MaxHp">)) << params;
    }
    EXPECT_EQ(Names(now[v<"ListArtifacts">]), "TestCharmA,TestCharmB");
    EXPECT_EQ(Length(old[v<"ListArtifacts">]), 0);
    EXPECT_EQ(CountNamed(now, "TestCharmA"), 1);
    EXPECT_EQ(CountNamed(old, "TestCharmA"), 0);
    EXPECT_TRUE(Value(now[v<"ListGear">]).Call(v<"Find">, 0) == blade);
    EXPECT_TRUE(Value(now[v<"ListGear">]).Call(v<"Find">, 2).IsInstanceof(script<"StructGearTemplate">));
    EXPECT_TRUE(Value(old[v<"ListGear">]).Call(v<"Find">, 0).IsInstanceof(script<"StructGearTemplate">));
    EXPECT_EQ(CountNamed(now, "TestBlade"), 1);
    EXPECT_TRUE(Value(card[v<"Hero">]) == now);
    EXPECT_TRUE(Value(rat[v<"Target">]) == now);

    // A second turn starts from the turned hero.
    boss.Get().Call(v<"Metamorphosis">);
    EXPECT_FALSE(Current() == now);
    EXPECT_EQ(Names(Current()[v<"ListArtifacts">]), "TestCharmA,TestCharmB");
    EXPECT_NEAR(Hp(Current()), Stat(Current(), v<"MaxHp">) * 0.5, 1e-9);
}

// The candidates' structs, as the one chosen shows it; over many turns several kinds come.
TEST_F(EventDialogue, TheCandidatesAreMadeWithTheirOwnNumbers) {
    const std::set<std::string> known = {
        "{hp:60,at_time:2,attack:3,time_bash:1}", "{hp:50,at_time:1,poison:2}", "{hp:40,at_time:3,attack:5,attack_up:5}",
        "{hp:30,at_time:2.5,attack:4,hp_reborn:5}", "{hp:60,at_time:2,attack:4,ef_power:1}", "{hp:60,at_time:3,attack:3}",
        "{hp:50,at_time:3,attack:4}", "{hp:150,attack:9}", "{hp:100,at_time:2,attack:6}", "{hp:100,at_time:4,num:4}",
        "{hp:60,at_time:3,attack:2}", "{hp:25,at_time:2,attack:3}", "{hp:50,at_time:2.5,attack:4,lvl:1}",
        "{hp:70,at_time:4,attack:3,spd_coef:2}", "{hp:80,at_time:2,attack:4}", "{}"};
    std::set<std::string> seen;
    for (int32_t turn = 0; turn < 40; ++turn) {
        boss.Get().Call(v<"Metamorphosis">);
        const Value now = Current();
        if (!IsStandIn(now)) {
            EXPECT_EQ(Text(now[v<"Name">]), "WallOfGuns");
            continue;
        }
        std::string params = Keys(now[v<"Params">]);
        const Value raw = now[v<"Params">];
        if (raw.IsStruct() && top->Call(fn<"variable_struct_exists">, raw, "attack").AsBool() &&
            Number(raw[v<"hp">]) == 50 && Number(raw[v<"attack">]) == 3) {
            const double time = Number(raw[v<"at_time">]);
            EXPECT_TRUE(time >= 2.5 && time <= 3.5) << time;
            params = "kotleta";
        }
        if (params != "kotleta") { EXPECT_TRUE(known.count(params)) << params; }
        seen.insert(params);
    }
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(EventDialogue, NothingChangesInANewGamePlusRun) {
    Meta()[v<"PlusMode">] = true;
    const Value old = hero.Get();
    boss.Get().Call(v<"PreFightStart">);
    boss.Get().Call(v<"Metamorphosis">);
    EXPECT_TRUE(Current() == old);
    EXPECT_TRUE(InList(v<"Fighters">, old));
}

// Before the fight the hero is turned and the face shown; two strikes of 10 (the box showing the
// attack), then picture 14 and no number, then a turn: the base back to 3 seconds, divided by
// 1.1 from then on, and strikes of 11.
TEST_F(EventDialogue, TwoStrikesThenATurn) {
    const Value old = hero.Get();
    boss.Get().Call(v<"PreFightStart">);
    EXPECT_FALSE(Current() == old);
    EXPECT_NE(Value(Instance(7)[v<"ListDrawGui">]).Call(v<"FindIndex">, boss.Get()[v<"Skill">]).AsInt32(), -1);
    const Value box = boss.Get()[v<"AttackBox">];
    Frames(1);
    EXPECT_EQ(Number(box[v<"Index">]), 1);
    EXPECT_EQ(Number(box[v<"Number">]), 10);
    const Value first = Current();
    first[v<"Stat">][v<"Hp">].Call(v<"Init">, 1000);
    Strike(boss.Get());
    EXPECT_EQ(Hp(first), 990);
    EXPECT_EQ(Stat(boss.Get(), v<"AttackTime">), 1);
    EXPECT_EQ(Text(box[v<"Mod">]), "Attack");
    Strike(boss.Get());
    EXPECT_EQ(Text(box[v<"Mod">]), "Metamorphosis");
    Frames(1);
    EXPECT_EQ(Number(box[v<"Index">]), 14);
    EXPECT_EQ(Number(box[v<"Number">]), 0);
    Strike(boss.Get());
    EXPECT_FALSE(Current() == first);
    EXPECT_EQ(Text(box[v<"Mod">]), "Attack");
    EXPECT_EQ(CountNamed(boss.Get(), "SpdUp"), 1);
    Frames(1);
    EXPECT_NEAR(Stat(boss.Get(), v<"AttackTime">), 3 / 1.1, 1e-9);
    EXPECT_EQ(Number(box[v<"Number">]), 11);
}

// The first state that holds, in order: dead, its target at or under its attack, its own hp
// under 1000, a hit flash of a hit at least the last, an attack time of 3, otherwise the default.
TEST_F(EventDialogue, TheFaceFollowsTheFight) {
    Meta()[v<"PlusMode">] = true;
    boss.Get().Call(v<"PreFightStart">);
    const Value b = boss.Get();
    const Value skill = b[v<"Skill">];
    EXPECT_EQ(Text(Face()), "\u00af_(^_^)_/\u00af");
    b[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 1);
    Frames(1);
    EXPECT_EQ(Text(Face()), "(^-^)/");
    b[v<"Draw">][v<"subimg_damaged">] = 1;
    b[v<"sourceGetDamage">] = 5;
    EXPECT_EQ(Text(Face()), "(# > <)");
    EXPECT_EQ(Number(skill[v<"record_damage">]), 5);
    b[v<"sourceGetDamage">] = 4;
    EXPECT_EQ(Text(Face()), "(^-^)/") << "a smaller hit than the last";
    b[v<"sourceGetDamage">] = 5;
    EXPECT_EQ(Text(Face()), "(# > <)");
    b[v<"Stat">][v<"Hp">].Call(v<"Set">, 999);
    EXPECT_EQ(Text(Face()), "(\u00b0o\u00b0 )/");
    b[v<"Stat">][v<"Hp">].Call(v<"Set">, 5000);
    hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 10);
    EXPECT_EQ(Text(Face()), "( \u0361\u00b0 \u035c\u0296 \u0361\u00b0)");
    b[v<"IsDead">] = true;
    EXPECT_EQ(Text(Face()), "(\u00d7__\u00d7)");
}

// Drawn every frame by the foreground: the face, then under it the caption of the next move.
TEST_F(EventDialogue, TheCaptionTellsTheNextMove) {
    Meta()[v<"PlusMode">] = true;
    boss.Get().Call(v<"PreFightStart">);
    const Value skill = boss.Get()[v<"Skill">];
    const Value box = boss.Get()[v<"AttackBox">];
    struct Case {
        const char* mod;
        const char* caption;
    };
    for (const Case& c : {Case{"Attack", "AttackHero"}, Case{"Metamorphosis", "MorphHero"}}) {
        SCOPED_TRACE(c.mod);
        box[v<"Mod">] = c.mod;
        Drawn();
        skill.Call(v<"Draw">);
        const std::string drawn = Drawn();
        const size_t face = drawn.find("text '" + Text(Face()) + "'");
        const size_t caption = drawn.find(std::string("text '") + c.caption + "'");
        EXPECT_NE(face, std::string::npos) << drawn;
        EXPECT_NE(caption, std::string::npos) << drawn;
        EXPECT_LT(face, caption) << drawn;
    }
}

}  // namespace event_dialogue_test
}  // namespace game_test
