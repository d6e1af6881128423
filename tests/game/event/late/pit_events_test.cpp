// The meat pit's gift events and its other way to win: Jogging's speed, artifacts and five lives,
// Pockets' artifacts and thirty bullets, RPGTwo's potions and its tamed card-back artifact, and
// MeatPitWin's win with its achievement.
#include <initializer_list>
#include <map>
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/pit_world.h"

namespace game_test {
namespace pit_events_test {

using namespace zvs;

class PitEvents : public PitEventWorld {
protected:
    Value Hero() { return Fight()[v<"Hero">]; }
    // The types of the hero's loaded bullets, counted.
    std::map<int32_t, int32_t> BulletTypes() {
        std::map<int32_t, int32_t> types;
        for (Value buff : Value(Value(Hero()[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">)).Elements())
            if (Text(buff[v<"Name">]) == "Bullet") ++types[Value(buff[v<"BulletType">]).AsInt32()];
        return types;
    }
};

TEST_F(PitEvents, JoggingsGifts) {
    struct Case {
        int32_t answer;
        const char* artifacts;
        const char* buffs;
        double speed;  // the attack time's divisor, after a fight's end too
    };
    const Case cases[] = {
        {0, "", "[SpdUp]", 2},
        {1, "EventAttackUpForCard", "[]", 1},
        {2, "CastForCard", "[]", 1},
        {3, "", "[Rebirth,Rebirth,Rebirth,Rebirth,Rebirth]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        const double time = Updated(v<"AttackTime">);
        EXPECT_EQ(Walk("Jogging", {c.answer, 0}), "Jogging" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EndFight();
        EXPECT_EQ(HeroBuffs(), c.buffs) << "none of them ends with the fight";
        EXPECT_NEAR(Updated(v<"AttackTime">), time / c.speed, 1e-9);
    }
}

// The event's cast-for-card artifact gives three charges a card; one from elsewhere keeps one.
TEST_F(PitEvents, JoggingsCastArtifactGivesThreeCharges) {
    Enter(Page("Jogging", 3));
    EXPECT_EQ(Value(Held("CastForCard")[v<"ManaGain">]).AsReal(), 3);
    Fresh();
    Carry("CastForCard");
    EXPECT_EQ(Value(Held("CastForCard")[v<"ManaGain">]).AsReal(), 1);
}

// Each life is drawn with the rebirth icon and brings the hero back with his maximum as it is
// when he falls; the table keeps the last one made.
TEST_F(PitEvents, JoggingsLivesReadTheMaximumWhenSpent) {
    Enter(Page("Jogging", 4));
    const Value life = BuffNamed(Hero(), "Rebirth");
    EXPECT_EQ(Shown(life.Call(v<"GetDrawVar">)), "[728,12,-4]");
    const Value maxHp = Hero()[v<"Stat">][v<"MaxHp">];
    maxHp.Call(v<"Add">, 20);
    EXPECT_EQ(life.Call(v<"GetHp">).AsReal(), maxHp.Call(v<"Get">).AsReal());
    const Value last = table.Get()[v<"RebirthBuff">];
    EXPECT_EQ(Text(last[v<"Name">]), "Rebirth");
    const Value buffs = Value(Hero()[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    EXPECT_TRUE(Value(buffs[buffs.Length() - 1]) == last);
}

TEST_F(PitEvents, PocketsArtifacts) {
    struct Case {
        int32_t answer;
        const char* artifacts;
        int32_t bullets;
    };
    const Case cases[] = {
        {0, "EventJoker", 0},
        {1, "EventMeteorLoadBullets,ShotGainManaKillGainBullet", 30},
        {2, "EventLeftCardMultyPlayExhaust", 0},
        {3, "EventAttackForSound", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        EXPECT_EQ(Walk("Pockets", {c.answer, 0}), "Pockets" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(Artifacts(), c.artifacts);
        int32_t bullets = 0;
        for (const auto& [type, count] : BulletTypes()) bullets += count;
        EXPECT_EQ(bullets, c.bullets);
    }
}

// Every bullet is loaded before either bullet artifact comes; the four kinds come about as often.
TEST_F(PitEvents, PocketsLoadsThirtyBulletsFirst) {
    std::map<int32_t, int32_t> seen;
    for (int32_t visit = 0; visit < 8; ++visit) {
        Fresh();
        ClearCalls();
        Enter(Page("Pockets", 2));
        EXPECT_EQ(Calls(), "EventMeteorLoadBullets 30;ShotGainManaKillGainBullet 30;");
        for (const auto& [type, count] : BulletTypes()) seen[type] += count;
    }
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [type, count] : seen) {
        EXPECT_TRUE(type >= 0 && type <= 3) << type;
        EXPECT_GT(count, 40) << type;
    }
}

// Three potions among those made available, the lag potion never; none when none qualifies.
TEST_F(PitEvents, RPGTwosPotions) {
    struct Case {
        std::initializer_list<const char*> available;
        const char* seen;  // the kinds given over the visits
    };
    const Case cases[] = {
        {{"Red"}, "Red2"},
        {{"Red", "Blue", "Lag"}, "Blue1,Red2"},
        {{"Lag"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        Potions(c.available);
        std::map<std::string, int32_t> kinds;
        for (int32_t visit = 0; visit < 12; ++visit) {
            Fresh();
            EXPECT_EQ(Walk("RPGTwo", {0, 0}), "RPGTwo1 > End");
            const Value held = Fight()[v<"Hero">][v<"ListArtifacts">];
            EXPECT_EQ(held.Call(v<"Length">).AsInt32(), std::string(c.seen).empty() ? 0 : 3);
            for (Value potion : Value(held.Call(v<"GetArray">)).Elements()) ++kinds[Text(potion[v<"Name">])];
        }
        std::string seen;
        for (const auto& [kind, count] : kinds) seen += (seen.empty() ? "" : ",") + kind;
        EXPECT_EQ(seen, c.seen);
    }
}

// The event's card-back artifact returns a card less often and leaves the maximum health alone;
// one from elsewhere keeps its chance and its clamp.
TEST_F(PitEvents, RPGTwosCardBackIsTamed) {
    struct Case {
        bool event;
        double chance;
        bool clamped;
    };
    for (const Case& c : {Case{true, 0.25, false}, Case{false, 0.5, true}}) {
        SCOPED_TRACE(c.event);
        Fresh();
        const double maxHp = Updated(v<"MaxHp">);
        if (c.event) {
            EXPECT_EQ(Walk("RPGTwo", {1, 0}), "RPGTwo2 > End");
        } else {
            Carry("EventCardBack");
        }
        const Value back = Held("EventCardBack");
        EXPECT_EQ(Value(back[v<"BackChance">]).AsReal(), c.chance);
        EXPECT_EQ(Value(back[v<"ArtifactBuff">][v<"BackChance">]).AsReal(), c.chance) << "in effect";
        Frames(2);
        EXPECT_EQ(Stat(Hero(), v<"MaxHp">), c.clamped ? 1 : maxHp);
    }
}

TEST_F(PitEvents, RPGTwosShield) {
    EXPECT_EQ(Walk("RPGTwo", {2, 0}), "RPGTwo3 > End");
    EXPECT_EQ(Artifacts(), "EventDefenseForCard");
}

// Opening the page does nothing; the answer wins the level first, then asks the store, and
// unlocks the achievement only when it is not unlocked yet.
TEST_F(PitEvents, TheMeatPitsWin) {
    struct Case {
        bool unlocked;
        const char* calls;
    };
    for (const Case& c : {Case{false, "win;ask COMPLETE_ALTERNATIVE;unlock COMPLETE_ALTERNATIVE;"},
                          Case{true, "win;ask COMPLETE_ALTERNATIVE;"}}) {
        SCOPED_TRACE(c.unlocked);
        if (c.unlocked) Unlocked("COMPLETE_ALTERNATIVE");
        ClearCalls();
        Enter(Page("MeatPitWin", 0));
        EXPECT_EQ(Calls(), "");
        EXPECT_EQ(Take(Page("MeatPitWin", 0), 0), "End");
        EXPECT_EQ(Calls(), c.calls);
    }
}

}  // namespace pit_events_test
}  // namespace game_test
