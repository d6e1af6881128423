// A headless fight: a hero against three enemies, the fight's frame as its fighting state runs it
// (every fighter's pre-update with the stat reset, update, post-update, the attack pass, then the
// draw pass in draw order), in frames per second. The fighters cannot die, so every frame does
// the same work. Goal: 12,000 frames a second, 200 times real time at 60 frames a second.
//
// It runs in the world the fighter tests use: the real buffs, spells, attack box, effects, drawing
// state and status displays, the same stand-ins for the fight controller, the screen, the sound
// queue and the time object, and the drawing built-ins dropped as they are called.
//
// BM_FightFrameWithSpells: the same fight with a hero carrying a dozen spells' buffs (attack-up,
// speed-up, berserk, combo, the attack stance, parry, block, a meteor counter, crit) and each
// enemy six debuffs (mark, poison, maim, accurate, a slow, death), in the spell tests' world (the
// controller's clear pass and fight-end list too). Same goal.
//
// BM_FightFrameWithHand: the game's own fight controller in its fighting state and its hand of
// ten cards on the card base, a scripted player playing one card a frame through the hand's
// selector (each play one attack of the hero, through the pre-pre-play, pre-play, play and
// post-play steps) and a new card
// dealt into the hand at once, so that the hand stays at ten; the hand laid out and drawn every
// frame. Same goal.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_generation.h"
#include "runner/script/value/gc_internal.h"
#include "tests/game/fight/fight_scene_world.h"
#include "tests/game/fighter/fight_world.h"
#include "tests/game/spell/spell_world.h"

namespace fight_loop_bench {

using namespace zvs;

// The drawing built-ins as a batch takes them: accepted and dropped. The fighter tests' recorder
// prints every argument into a text, which cost more than the frame it records once the status
// displays drew (printf's number formatting, a fifth of the frame).
void DropDrawing(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }

void DropEveryDrawing() {
    for (const char* drawing : {"draw_sprite", "draw_sprite_ext", "draw_sprite_part", "draw_rectangle_color",
                                "draw_text_transformed_color", "draw_vertex", "draw_primitive_end", "draw_surface"})
        Function_Replace(drawing, DropDrawing);
}

class FightLoop : public game_test::FightWorld {
public:
    void TestBody() override {}
    void Begin() {
        SetUp();
        DropEveryDrawing();
        Value hero = Fighter("hero", 1e12, 3, 0.7);
        Value(2)[v<"Hero">] = hero;
        Call(script<"AddFighter">, hero);
        const double times[] = {1.0, 0.5, 0.8};
        for (double time : times) Call(script<"AddFighter">, Fighter("enemy", 1e12, 2, time, "Evil"));
    }
    void End() { TearDown(); }
    // The stand-ins record every call in growing texts: emptied each frame, so that the frame
    // costs the same however long the run.
    void Frame() {
        RunFrames(1);
        Obj global(GlobalStruct_Get());
        global[v<"test_calls">] = "";
        Drawn();
    }
};

void BM_FightFrame(benchmark::State& state) {
    FightLoop world;
    world.Begin();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    world.End();
}
BENCHMARK(BM_FightFrame)->MinTime(2.0);

class SpellFightLoop : public game_test::SpellWorld {
public:
    void TestBody() override {}
    // Stacks and times that nothing in a run of the benchmark uses up.
    void Begin() {
        SetUp();
        DropEveryDrawing();
        const Value hero = Hero(1e15, 3, 0.7);
        const double times[] = {1.0, 0.5, 0.8};
        Value enemies[3];
        for (int i = 0; i < 3; ++i) enemies[i] = Join("enemy", 1e15, 2, times[i], "Evil");
        const double kLasting = 9999;
        const double kMany = 1e9;
        Spell(hero, v<"AttackAdd">).Call(v<"Play">, 2, kLasting, true);
        Spell(hero, v<"AttackSpeedUp">).Call(v<"Play">, 0.2, kLasting, true);
        Spell(hero, v<"Berserk">).Call(v<"Play">, -1);
        Spell(hero, v<"Combo">).Call(v<"Play">, kMany);
        Spell(hero, v<"Stance">).Call(v<"Play">, 0);
        Spell(hero, v<"Parry">).Call(v<"Play">, kMany);
        Spell(hero, v<"Block">).Call(v<"Play">, kMany);
        Spell(hero, v<"Meteorite">).Call(v<"Play">, 5);
        Spell(hero, v<"Crit">).Call(v<"Play">, 1);
        for (const Value& enemy : enemies) {
            Spell(hero, v<"Mark">).Call(v<"Play">, enemy);
            Spell(hero, v<"Poison">).Call(v<"Play">, enemy, kMany);
            Spell(hero, v<"Maim">).Call(v<"Play">, enemy);
            Spell(hero, v<"Accurate">).Call(v<"Play">, enemy);
            Spell(hero, v<"AttackSpeedDown">).Call(v<"Play">, enemy, 0.1, kLasting, true);
            Spell(hero, v<"Death">).Call(v<"Play">, enemy, 1);
        }
    }
    void End() { TearDown(); }
    void Frame() {
        RunFrames(1);
        Obj global(GlobalStruct_Get());
        global[v<"test_calls">] = "";
        Drawn();
        Floating();
    }
};

void BM_FightFrameWithSpells(benchmark::State& state) {
    SpellFightLoop world;
    world.Begin();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    world.End();
}
BENCHMARK(BM_FightFrameWithSpells)->MinTime(2.0);

// The scripted player's card, on the card base: its play (through the base's pre-play, play and
// post-play steps) is one attack of the hero on its target.
ZVS_CONSTRUCTOR(BenchCard) { Inherit(script<"StructCard">); }
ZVS_METHOD(BenchCard, Play) {
    const Value hero = Value(2)[v<"Hero">];
    hero[v<"Spell">][v<"Attack">].Call(v<"Play">, Value(hero[v<"Target">]), 1, false);
}

class HandFightLoop : public game_test::FightSceneWorld {
public:
    void TestBody() override {}
    bool RealForeground() const override { return true; }
    static constexpr int kHand = 10;
    void Begin() {
        SetUp();
        DropEveryDrawing();
        const Value hero = Value(2)[v<"Hero">];
        hero[v<"Stat">][v<"Hp">].Call(v<"Init">, 1e12);
        Call(script<"AddFighter">, hero);
        const double times[] = {1.0, 0.5, 0.8};
        for (double time : times) Call(script<"AddFighter">, Fighter("enemy", 1e12, 2, time, "Evil"));
        States().Call(v<"Change">, StateOf(v<"Fighting">));
        // Ten entries of one card each: no stacking.
        Value(32)[v<"Autosort">] = 0;
        for (int i = 0; i < kHand; ++i) Deal();
    }
    // A new card starts where the hand stands, away from the pointer (at the corner, which would
    // point it: the scripted player does not point).
    void Deal() {
        const Value card = New(script<"BenchCard">);
        card[v<"X">] = 227;
        card[v<"Y">] = 240;
        Hand().Call(v<"AddToHand">, card);
    }
    void End() { TearDown(); }
    void Frame() {
        const Value cards = Hand()[v<"Cards">];
        Hand()[v<"Selector">].Call(v<"PlayCard">, cards.Call(v<"Find">, int32_t(played++ % kHand)));
        Deal();
        RunFrames(1);
        Obj global(GlobalStruct_Get());
        global[v<"test_calls">] = "";
        Drawn();
    }
    int64_t played = 0;
};

void BM_FightFrameWithHand(benchmark::State& state) {
    HandFightLoop world;
    world.Begin();
    // What the collector marks: the objects each completed collection marked, by its generation.
    double marked[5] = {}, collections[5] = {}, remembered = 0, young = 0, markedTotal = 0;
    for (auto _ : state) {
        remembered += GC_Generation(0).RememberedCount();
        world.Frame();
        if (g_GC.completedThisFrame) {
            marked[g_GC.lastCollected] += g_GC.markedCount;
            collections[g_GC.lastCollected] += 1;
            markedTotal += g_GC.markedCount;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["live_objects"] = double(GC_LiveObjectCount());
    state.counters["young_remembered"] = remembered / double(state.iterations());
    // What a frame's collections mark, whatever their generations.
    state.counters["marked_per_frame"] = markedTotal / double(state.iterations());
    (void)young;
    for (int g = 0; g < 5; ++g)
        if (collections[g] > 0) {
            state.counters["gen" + std::to_string(g) + "_collections"] = collections[g];
            state.counters["gen" + std::to_string(g) + "_marked"] = marked[g] / collections[g];
        }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    world.End();
}
BENCHMARK(BM_FightFrameWithHand)->MinTime(2.0);

}  // namespace fight_loop_bench
