// A fighter's draw state: what follows game time and what does not, the pose and the shake and
// lunge offsets of the three countdowns, the hooks the fight calls (their hit-stops, floating
// numbers and death effects), the animation states, and the body drawn in each of them.
#include <cstdio>
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace game_test {
namespace fighter_draw_test {

using namespace zvs;

// Checks a fighter's drawing by setting its fields by hand, making a call such as Update, a hook
// or DrawFighter, and reading back the fields and the recorded calls or drawings. One hero and its
// draw object are shared by all the steps of a test, so a table's cases run on the same object and
// each must set the fields its result depends on. Fresh replaces both where values build up over
// updates. The records build up too, so ClearCalls or a discarded Drawn call comes before the step
// being measured.
class DrawState : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        Fresh();
    }
    // A new fighter with 30 hit points, and its drawing.
    void Fresh() {
        fighter = Fighter("hero", 30, 5, 1);
        draw = Value(fighter.Get()[v<"Draw">]);
        // Drops whatever making the fighter recorded, so a test's first Calls holds only what the
        // test itself caused.
        ClearCalls();
    }
    Value Body() { return fighter.Get(); }
    Value Draw() { return draw.Get(); }
    double Field(const VarName& name) { return Value(draw.Get()[name]).AsReal(); }
    static void SetCoefficient(double tc) { Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = tc; }
    // The floating number last made (the foreground object's update list's last entry).
    static Value LastNumber() {
        const Value list = Value(7)[v<"ListUpdate">];
        // The newest entry is at Length - 1, so this needs at least one number to have been made.
        return list.Call(v<"Find">, Value(list.Call(v<"Length">)) - 1);
    }
    void TearDown() override {
        // Both handles are emptied while the world they point into still exists; the base tears it
        // down next.
        fighter = Value();
        draw = Value();
        FightWorld::TearDown();
    }
    Rooted fighter;
    Rooted draw;
};

TEST_F(DrawState, CountdownsHitPointsAndClockFollowGameTimeThePositionDoesNot) {
    for (double tc : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(tc);
        // Position and clock build up from zero, so each coefficient needs a new fighter: a second
        // update on the same one would move XDraw from 10 to 19.
        Fresh();
        SetCoefficient(tc);
        Value d = Draw();
        // The position closes a tenth of the gap in each update: from 0 towards 100 gives 10, and
        // towards 50 gives 5. The results are the same at coefficient 0, so a fighter still slides
        // into place while time is stopped.
        Body()[v<"x">] = 100;
        Body()[v<"y">] = 50;
        d[v<"subimg_damaged">] = 15;
        d[v<"white_hp">] = 40;  // 10 above the hit points
        // Shrinks by 0.1 an update whatever the coefficient, unlike the two countdowns above it.
        d[v<"attack_text_scale">] = 1.5;
        d.Call(v<"Update">);
        EXPECT_DOUBLE_EQ(Field(v<"subimg_damaged">), 15 - tc);
        EXPECT_DOUBLE_EQ(Field(v<"white_hp">), 40 - tc);
        EXPECT_DOUBLE_EQ(Field(v<"time">), tc);
        EXPECT_DOUBLE_EQ(Field(v<"XDraw">), 10);
        EXPECT_DOUBLE_EQ(Field(v<"YDraw">), 5);
        EXPECT_DOUBLE_EQ(Field(v<"attack_text_scale">), 1.4);
    }
}

TEST_F(DrawState, WhiteHitPointsStartAtTheHitPointsAndRiseAfterAHeal) {
    const Value fresh = New(script<"StructFighter">);
    EXPECT_TRUE(Value(Value(fresh[v<"Draw">])[v<"white_hp">]) == StatOf(fresh, v<"Hp">).Call(v<"Get">));
    // The hit points are now above the white value, so it climbs by one step from 10 to 11 rather
    // than jumping to 20. The step of 1 relies on normal game speed.
    StatOf(Body(), v<"Hp">).Call(v<"Set">, 20);
    Draw()[v<"white_hp">] = 10;
    Draw().Call(v<"Update">);
    EXPECT_DOUBLE_EQ(Field(v<"white_hp">), 11);
}

// Curves: shake(p) = p, lunge(p) = 2p (fight_world.h).
TEST_F(DrawState, ThePoseAndOffsetsOfTheCountdownsLaterStepsWinning) {
    struct Case {
        const char* what;
        const char* side;
        double attackTime, effected, damaged, attacked;
        double subimg, shake, lunge, barShake;
    };
    // A hurt or effect counts down from 15 and a strike from 30, and p is the share left. Shake is
    // 3p, bar shake 1.5p and lunge 20 times the curve's 2p, negative for Evil. With a strike at 30
    // and a hurt at 6, the strike gives shake 3 and lunge 40, while the hurt's p of 0.4 gives bar
    // shake 0.6. An evil strike at 15 has p 0.5, so shake 1.5 and lunge -20.
    const Case cases[] = {
        {"at rest", "Good", 0, 0, 0, 0, 0, 0, 0, 0},
        {"wound up", "Good", 0.7, 0, 0, 0, 1, 0, 0, 0},
        {"effect: shake only", "Good", 0, 15, 0, 0, 0, 3, 0, 1.5},
        {"hurt over wind-up", "Good", 0.8, 0, 15, 0, 3, 3, 0, 1.5},
        {"strike over hurt: the strike's shake, the hurt's bar shake", "Good", 0, 0, 6, 30, 2, 3, 40, 0.6},
        {"an evil striker lunges leftwards", "Evil", 0, 0, 0, 15, 2, 1.5, -20, 0},
        {"a countdown at 0.5 counts as over", "Good", 0, 0, 0.5, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value d = Draw();
        Body()[v<"Side">] = c.side;
        Body()[v<"attackTime">] = c.attackTime;
        d[v<"subimg_effected">] = c.effected;
        d[v<"subimg_damaged">] = c.damaged;
        d[v<"subimg_attacked">] = c.attacked;
        // Drawn and real position are made equal so that easing moves nothing, and FighterX
        // differs from 100 only by the shake and the lunge.
        d[v<"XDraw">] = 100;
        Body()[v<"x">] = 100;
        d.Call(v<"Update">);
        EXPECT_EQ(Field(v<"subimg">), c.subimg);
        EXPECT_DOUBLE_EQ(Field(v<"x_damaged_offset">), c.shake);
        EXPECT_DOUBLE_EQ(Field(v<"x_attacked_offset">), c.lunge);
        EXPECT_DOUBLE_EQ(Field(v<"x_damaged_bar_offset">), c.barShake);
        EXPECT_DOUBLE_EQ(Field(v<"X">), 100);
        EXPECT_DOUBLE_EQ(Field(v<"FighterX">), 100 + c.shake + c.lunge);
    }
}

TEST_F(DrawState, APoseKeepsItsFrameSetAndDodgeHalvesTheAlpha) {
    Value d = Draw();
    // At rest the frame set is drawn anew each frame: both show up.
    bool seen[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        d.Call(v<"Update">);
        // The comparison picks the flag: 5 marks the second one and any other value the first.
        seen[Field(v<"extra_index">) == 5] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    d[v<"extra_index">] = 5;
    // At normal speed ten updates bring this from 15 down to 5, so the hurt pose lasts through the
    // whole loop and the frame set must not be drawn anew.
    d[v<"subimg_damaged">] = 15;
    for (int i = 0; i < 10; ++i) {
        d.Call(v<"Update">);
        EXPECT_EQ(Field(v<"extra_index">), 5);
    }
    EXPECT_EQ(Field(v<"alpha">), 1);
    StatOf(Body(), v<"Dodge">).Call(v<"Set">, 1);
    d.Call(v<"Update">);
    EXPECT_EQ(Field(v<"alpha">), 0.5);
}

TEST_F(DrawState, AStrikeStopsTimeOnlyAtNormalSpeedOrAbove) {
    Body()[v<"SoundAttack">] = 12;
    // The sound, the 30-step countdown and the enlarged text come at each speed; only the stop
    // depends on it. At 0.5 time is already slowed, so the strike leaves it alone.
    for (double tc : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(tc);
        SetCoefficient(tc);
        ClearCalls();
        Draw().Call(v<"Attacked">);
        EXPECT_EQ(Calls(), tc >= 1 ? "sound 12;slow 0;" : "sound 12;");
        EXPECT_EQ(Field(v<"subimg_attacked">), 30);
        EXPECT_EQ(Field(v<"attack_text_scale">), 1.5);
    }
}

TEST_F(DrawState, AHitShowsItsNumberOrTheWordForABlockOrAMiss) {
    const Value block = Call(script<"GetTextGame">, "Block");
    const Value miss = Call(script<"GetTextGame">, "Miss");
    // A marker value for the general font, so the check at the end of the loop can tell whether a
    // number uses it; only the miss does.
    Obj{GlobalStruct_Get()}[v<"FontGeneral">] = 77;
    struct Case {
        const char* what;
        double dodge, block, armour, critted;
        // Points at the two texts above, which must outlive the table.
        const Value* word;  // null: the damage
        double colour;
        bool generalFont;
    };
    // Word and colour are chosen separately: a critical hit turns the number red even when the
    // block's word replaces the damage. Red is in the lowest byte of a colour, so 255 is pure red
    // and 16777215 white.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, nullptr, 16777215, false},
        {"critical", 0, 0, 0, 1, nullptr, 255, false},
        {"block", 0, 1, 0, 0, &block, 16777215, false},
        {"armour counts as a block", 0, 0, 3, 0, &block, 16777215, false},
        {"critical and blocked: red", 0, 1, 0, 1, &block, 255, false},
        {"a miss wins over a block", 1, 1, 3, 0, &miss, 16777215, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value d = Draw();
        StatOf(Body(), v<"Dodge">).Call(v<"Set">, c.dodge);
        StatOf(Body(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(Body(), v<"Armor">).Call(v<"Set">, c.armour);
        Body()[v<"critted">] = c.critted;
        Body()[v<"getDamage">] = 7;
        d[v<"FighterX">] = 120;
        d[v<"Y">] = 90;
        // Cleared first, so the 15 read afterwards must come from this hit and not from the case
        // before.
        d[v<"subimg_damaged">] = 0;
        d.Call(v<"GetDamage">);
        EXPECT_EQ(Field(v<"subimg_damaged">), 15);
        const Value number = LastNumber();
        EXPECT_TRUE(Value(number[v<"Text">]) == (c.word ? *c.word : Value(7)));
        EXPECT_EQ(Value(number[v<"Color">]).AsReal(), c.colour);
        EXPECT_EQ(Value(number[v<"ColorOutline">]).AsReal(), 0);
        // Scattered by up to 16 pixels around (FighterX, Y - 32).
        EXPECT_NEAR(Value(number[v<"X">]).AsReal(), 120, 16);
        EXPECT_NEAR(Value(number[v<"Y">]).AsReal(), 58, 16);
        EXPECT_EQ(Value(number[v<"Font">]) == 77, c.generalFont);
    }
    // Only the fight's hero makes the pad shake.
    EXPECT_EQ(Calls(), "");
    // The calls were not cleared between the cases, so the empty record above covers all six hits
    // taken while this fighter was not the fight's hero.
    FightObject()[v<"Hero">] = Body();
    Draw().Call(v<"GetDamage">);
    EXPECT_EQ(Calls(), "vibration 0.40;");
}

TEST_F(DrawState, ADeathShakesFreezesAndZoomsOnTheLastOfASide) {
    Value ally = Fighter("ally", 10, 1, 1);
    FightObject()[v<"Hero">] = Body();
    Call(script<"AddFighter">, Body());
    Call(script<"AddFighter">, ally);
    // The fight takes a fighter off its lists before its death reaches the drawing.
    Call(script<"RemoveFighter">, ally);
    ClearCalls();
    Value(ally[v<"Draw">]).Call(v<"Died">);
    EXPECT_EQ(Calls(), "shake 10;vibration 0.50;pause 5;");
    Value d = Draw();
    // A strike in progress, which the death must cut short: the countdown goes to 0 while the hurt
    // one starts at 15.
    d[v<"subimg_attacked">] = 20;
    d[v<"X">] = 140;
    // Empties the side before the hook runs. That adds the zoom and the full vibration to the
    // three calls the ally's death also made.
    Call(script<"RemoveFighter">, Body());
    ClearCalls();
    d.Call(v<"Died">);
    EXPECT_EQ(Calls(), "shake 10;vibration 0.50;pause 5;zoom 0.95;vibration 1;");
    EXPECT_EQ(Text(d[v<"State">]), "PreDied");
    EXPECT_EQ(Field(v<"subimg_attacked">), 0);
    EXPECT_EQ(Field(v<"subimg_damaged">), 15);
    // A new-game-plus run adds glitch, and the hero's death glitches the screen.
    Instance(32)[v<"PlusMode">] = true;
    ClearCalls();
    d.Call(v<"Died">);
    // Looks for the glitch anywhere among the calls, since the death's other calls are recorded
    // with it.
    EXPECT_NE(Calls().find("glitch 1;"), std::string::npos);
    EXPECT_DOUBLE_EQ(Value(Instance(31)[v<"glitch">]).AsReal(), 0.4);
}

TEST_F(DrawState, StatesMoveAsTheHooksAndTheUpdateSay) {
    struct Case {
        const char* from;
        const char* afterFightStart;
        const char* afterGoRun;
    };
    // Only Died resists the fight's start, while a run is also refused in PreDied, so a fighter in
    // its death frames can be put back into the fight pose but cannot be sent running.
    const Case cases[] = {
        {"Idle", "Fight", "RunStart"}, {"Run", "Fight", "RunStart"},       {"RunStop", "Fight", "RunStart"},
        {"Fight", "Fight", "RunStart"}, {"PreDied", "Fight", "PreDied"}, {"Died", "Died", "Died"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Value d = Draw();
        d[v<"State">] = c.from;
        d.Call(v<"FightStart">);
        EXPECT_EQ(Text(d[v<"State">]), c.afterFightStart);
        // Set again because FightStart has just changed it; GoRun must be judged from the same
        // starting state.
        d[v<"State">] = c.from;
        d[v<"run_index">] = 3;
        d.Call(v<"GoRun">);
        EXPECT_EQ(Text(d[v<"State">]), c.afterGoRun);
        // The index restarts only when the run is accepted; a refused call leaves the 3 set above.
        EXPECT_EQ(Field(v<"run_index">), std::string(c.afterGoRun) == "RunStart" ? 0 : 3);
    }
}

TEST_F(DrawState, TheRunStartEndsWithItsFramesOrAtOnce) {
    struct Case {
        const char* what;
        bool startSprite, runSprite;
        double speed;
        int updates;  // until "Run"; 0: never within 100
    };
    // Six frames at 12 a second: 0.2 a frame, the run sprite's speed.
    const Case cases[] = {
        {"no run-start sprite", false, true, 0, 1},
        {"its frames played at the run sprite's speed", true, true, 0, 30},
        {"speed 3 does not wait", true, true, 3, 1},
        {"no run sprite: the index stands still", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value d = Draw();
        d[v<"SpriteRunStart">] = c.startSprite ? SpriteRef(900) : Value(noone);
        d[v<"SpriteRun">] = c.runSprite ? SpriteRef(901) : Value(noone);
        Body()[v<"Spd">] = c.speed;
        d.Call(v<"GoRun">);
        int updates = 0;
        while (updates < 100 && Text(d[v<"State">]) == "RunStart") {
            d.Call(v<"Update">);
            ++updates;
        }
        // Reaching the limit of 100 is turned into 0, the table's mark for never.
        EXPECT_EQ(updates == 100 ? 0 : updates, c.updates);
        if (c.updates) {
            // The run animation starts from its first frame instead of going on from where the run
            // start ended.
            EXPECT_EQ(Field(v<"run_index">), 0);
        }
    }
}

// Drawn at X 100 + shake 2, Y 80, FighterX 130 (a lunge of 28); frame 1 + 5.
TEST_F(DrawState, EachStateDrawsItsBody) {
    struct Case {
        const char* state;
        double damaged;  // subimg_damaged: above 10, the flash
        bool idleSprite, runSprites;
        const char* drawn;
        const char* after;
    };
    // Sprite 659 goes first at FighterX and Y - 2, except in Died. The body stands at X plus
    // shake, 102, but in Fight at FighterX, 130, so only there does the lunge move it. Alpha 0.5
    // shows in Idle and Fight; the others draw at 1. Drawing can also change the state: PreDied
    // becomes Died once the countdown is down to 0.5, and RunStart without a sprite becomes Run.
    // An unknown state draws no body and stays.
    const Case cases[] = {
        {"Idle", 15, false, false, "sprite 659 0 130 78;ext 813 6 102 80 1 1 0 0.5;", "Idle"},
        {"PreDied", 15, false, false, "sprite 659 0 130 78;shader 2;ext 813 6 102 80 1 1 0 1;reset;", "PreDied"},
        {"PreDied", 0.5, false, false, "sprite 659 0 130 78;ext 813 6 102 80 1 1 0 1;reset;", "Died"},
        {"Died", 15, false, false, "ext 813 4 102 80 1 1 0 1;", "Died"},
        {"RunStart", 15, false, false, "sprite 659 0 130 78;", "Run"},
        {"RunStart", 15, false, true, "sprite 659 0 130 78;ext 902 2.5 102 80 1 1 0 1;", "RunStart"},
        {"Run", 15, false, true, "sprite 659 0 130 78;shader 2;ext 901 2.5 102 80 1 1 0 1;reset;", "Run"},
        {"RunStop", 0, false, true, "sprite 659 0 130 78;ext 903 2.5 102 80 1 1 0 1;reset;", "RunStop"},
        {"Fight", 0, false, false, "sprite 659 0 130 78;ext 813 6 130 80 1 1 0 0.5;reset;", "Fight"},
        {"Fight", 0, true, false, "sprite 659 0 130 78;ext 813 6 130 80 1 1 0 0.5;reset;", "Fight"},
        {"Sleeping", 15, false, false, "sprite 659 0 130 78;", "Sleeping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.drawn);
        Value d = Draw();
        d[v<"State">] = c.state;
        d[v<"X">] = 100;
        d[v<"Y">] = 80;
        d[v<"x_damaged_offset">] = 2;
        d[v<"FighterX">] = 130;
        d[v<"subimg">] = 1;
        d[v<"extra_index">] = 5;
        d[v<"alpha">] = 0.5;
        d[v<"subimg_damaged">] = c.damaged;
        d[v<"subimg_attacked">] = 0;
        d[v<"run_index">] = 2.5;
        d[v<"idle_index">] = 1.5;
        d[v<"SpriteIdle">] = c.idleSprite ? SpriteRef(904) : Value(noone);
        d[v<"SpriteRunStart">] = c.runSprites ? SpriteRef(902) : Value(noone);
        d[v<"SpriteRun">] = c.runSprites ? SpriteRef(901) : Value(noone);
        d[v<"SpriteRunStop">] = c.runSprites ? SpriteRef(903) : Value(noone);
        // The result is thrown away; the call empties the record so the next one holds this body
        // alone.
        Drawn();
        d.Call(v<"DrawFighter">);
        EXPECT_EQ(Drawn(), c.drawn);
        EXPECT_EQ(Text(d[v<"State">]), c.after);
        // Where the target choice's next step looks for the pointer.
        EXPECT_EQ(Value(d[v<"DrawnX">]).AsReal(), 100);
        EXPECT_EQ(Value(d[v<"DrawnY">]).AsReal(), 80);
    }
    // At rest in the fight pose, the idle animation plays (at X plus the shake).
    Value d = Draw();
    // Position, shake, alpha and idle index still hold the last case's values, which the expected
    // text relies on. Pose 0 is what lets the idle sprite in; with pose 1 the table's Fight case
    // drew 813 despite having one.
    d[v<"State">] = "Fight";
    d[v<"subimg">] = 0;
    d[v<"subimg_damaged">] = 0;
    d[v<"SpriteIdle">] = SpriteRef(904);
    d.Call(v<"DrawFighter">);
    EXPECT_EQ(Drawn(), "sprite 659 0 130 78;ext 904 1.5 102 80 1 1 0 0.5;reset;");
    // A run-stop sprite shows at most its frame count.
    d[v<"State">] = "RunStop";
    d[v<"SpriteRunStop">] = SpriteRef(903);
    // Past the six frames, so frame 6 is drawn instead of 9.
    d[v<"run_index">] = 9;
    d.Call(v<"DrawFighter">);
    EXPECT_EQ(Drawn(), "sprite 659 0 130 78;ext 903 6 102 80 1 1 0 1;reset;");
}

// The hop's channels (fight_world.h): xscale 3p, yscale 4p, y 5p, degree 6q.
TEST_F(DrawState, ARunWithoutItsSpriteHops) {
    struct Case {
        double time, sx, sy, lift, angle;
    };
    // The scale and lift phase is p = (time mod 40) / 40, and the angle's is q = (time mod 80) /
    // 80, so one swing spans two hops. At time 60, p is 20 / 40 = 0.5 and q is 0.75: the scales
    // are 1.5 and 2, the curve's 2.5 becomes a lift of 20 and its 4.5 an angle of 45.
    const Case cases[] = {
        {20, 1.5, 2, 20, 15},     // p = 0.5, q = 0.25
        {60, 1.5, 2, 20, 45},     // p repeats every 40, q = 0.75
        {0, 0, 0, 0, 0},
    };
    for (const char* state : {"Run", "RunStop"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(state) + " " + std::to_string(c.time));
            Value d = Draw();
            d[v<"State">] = state;
            d[v<"time">] = c.time;
            d[v<"X">] = 100;
            d[v<"Y">] = 80;
            d[v<"FighterX">] = 100;
            d[v<"Scale">] = 2;
            // Mirrors the body, so only the horizontal scale turns negative: at time 20 it is 1.5
            // * 2 * -1 = -3, and the vertical one 2 * 2 = 4.
            d[v<"xscale">] = -1;
            Drawn();
            d.Call(v<"DrawFighter">);
            char expected[160];
            // Only the body is lifted, from 80 to 60 at time 20; sprite 659 stays at 78. At time 0
            // the horizontal scale is a negative zero, which %g writes as -0, so the drawn text
            // must show the same sign.
            std::snprintf(expected, sizeof expected, "sprite 659 0 100 78;ext 813 0 100 %g %g %g %g 1;reset;", 80 - c.lift,
                          -2 * c.sx, 2 * c.sy, c.angle);
            EXPECT_EQ(Drawn(), expected);
        }
    }
}

TEST_F(DrawState, EffectsPlayFasterInACrowdAndAreDrawnUpToTheListsLength) {
    // Two and three sit on both sides of the limit: from the third effect on, each plays at double
    // speed.
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        Value d = Draw();
        // Both counts use the same drawing, so the first pass's effects must go or the second
        // would hold five.
        d[v<"ListEffects">].Call(v<"Clear">);
        for (int i = 0; i < count; ++i) d.Call(v<"AddEffect">, 800 + i);
        EXPECT_EQ(Field(v<"subimg_effected">), 15);
        d.Call(v<"UpdateEffects">);
        const Value effects = d[v<"ListEffects">];
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Value(effects.Call(v<"Find">, i)[v<"SpeedCoef">]).AsReal(), count > 2 ? 2 : 1);
        Drawn();
        d.Call(v<"DrawEffects">);
        const std::string drawn = Drawn();
        // Finding the last effect added shows that drawing reaches the end of the list. The space
        // after the number keeps 801 from matching a longer sprite number.
        EXPECT_NE(drawn.find("ext 80" + std::to_string(count - 1) + " "), std::string::npos) << drawn;
    }
}

}  // namespace fighter_draw_test
}  // namespace game_test
