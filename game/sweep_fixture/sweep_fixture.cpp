// The catalogue sweep: the game's own content with one more object, oSweep, in the first room.
// Without "-sweep" it does nothing. With "-sweep <family>" ("census" for every family's census
// alone, "hub" for a run from the hub with each hero: sweep_hub.cpp, "plus" for a New Game Plus
// run across a level's end: sweep_plus.cpp, "prizes" for the challenge events' prizes won in the
// rocks level's boss fights: sweep_prizes.cpp) it names each of the family's entries not written (sweep_census.cpp) and
// then uses each written entry as the game does, in the game's own run room: the knight plays
// each card drawn into his hand on each enemy he may target, holds artifacts, gear, curses and
// potions through a fight, fights each enemy alone for 30 seconds of game time (playing his deck,
// saying what its skills did: sweep_skills.cpp; with "-sweepmarks <file>", a JSON object of each
// enemy's marks, until they are shown), brings summons and pets
// into a fight; each hero and each level starts a run that reaches its first stage; each event is
// opened until every answer of every page it leads to has been taken (one whose way on is a
// function's choice, or the page itself, several times), failing on a page left unwalked; each
// quest's progress, completion and award run. "-sweepshard i/n" takes every n-th entry from the i-th, "-sweeponly <name>" one entry,
// "-sweepfrom <k>" the units of work from the k-th on (a run that stopped on one goes on past it).
// The game runs faster than the player's (its own time scale at kSpeed, SweepSpeed), each step
// said on the output: "sweep: cards now 3: CardBaseAttack", "sweep: cards CardBaseAttack: ok", "...: failed:
// <why>", at the end "sweep: done cards shard 0/1"; the end-to-end test reads them
// (tests/e2e/catalogue_sweep_test.cpp).
#include <algorithm>
#include <set>
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

namespace sweep {
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kKnight = 0;
// The game's own time scale while the sweep runs: one frame is this many of the player's.
constexpr double kSpeed = 6;
constexpr double kFramesPerSecond = 60;
// How long, in game seconds, each kind of fight lasts before the sweep ends it; an enemy's ends
// earlier once its skills have shown what they must ("-sweepmarks"), once it has lasted the least.
constexpr double kEnemySeconds = 30;
constexpr double kLeastFightSeconds = 3;
constexpr double kItemSeconds = 3;
// Summons and pets fight beside the hero until each has acted (cast a spell, its blow among them),
// after their first seconds, or this long at most.
constexpr double kCompanionSeconds = 30;
constexpr double kOtherSeconds = 1;
// A fight the sweep ends does not end at once (an enemy may come back): past this, it fails.
constexpr double kEndingSeconds = 20;
// Frames a run may take to reach its first stage.
constexpr int32_t kStartFrames = 1500;
// Hit points that no fight of the sweep wears down.
constexpr double kTough = 1e6;
// Entries used in one fight (gear: one a slot, so at most three).
constexpr int32_t kItemBatch = 8;
constexpr int32_t kEnemyBatch = 1;
constexpr int32_t kSummonBatch = 6;
// An event opened at most this often, each time at most this many answers.
constexpr int32_t kMostOpenings = 60;
constexpr int32_t kMostAnswers = 40;
// An answer whose way on is not fixed (a function's choice, or the page itself) taken this often.
constexpr int32_t kRetakes = 12;
// Cards: one action a frame; a card's plays wait this many frames for what they set off.
constexpr int32_t kCardSettle = 2;
}  // namespace sweep

// What the families do with their entries.
enum class Use { kNone, kCards, kPetCards, kItems, kEnemies, kSummons, kPets, kHeroes, kLevels, kEvents, kQuests };

namespace sweep {
Use UseOf(const std::string& family) {
    if (family == "cards") return Use::kCards;
    if (family == "pet-cards") return Use::kPetCards;
    if (family == "artifacts" || family == "curses" || family == "gear" || family == "potions") return Use::kItems;
    if (family == "enemies") return Use::kEnemies;
    if (family == "summons") return Use::kSummons;
    if (family == "pets") return Use::kPets;
    if (family == "heroes") return Use::kHeroes;
    if (family == "levels") return Use::kLevels;
    if (family == "events") return Use::kEvents;
    if (family == "quests") return Use::kQuests;
    return Use::kNone;
}
int32_t BatchOf(const std::string& family) {
    if (family == "gear") return 3;
    if (UseOf(family) == Use::kItems) return kItemBatch;
    if (family == "enemies") return kEnemyBatch;
    if (family == "summons") return kSummonBatch;
    return 1;
}
}  // namespace sweep

ZVS_DECLARE_METHOD(oSweep, StartUnitRun);
ZVS_DECLARE_METHOD(oSweep, NextInFight);
ZVS_DECLARE_METHOD(oSweep, EventPage);
ZVS_DECLARE_METHOD(oSweep, NextUnit);
ZVS_DECLARE_METHOD(oSweep, RunState);
// The New Game Plus run (sweep_plus.cpp).
ZVS_DECLARE_METHOD(oSweep, PlusBegin);
ZVS_DECLARE_METHOD(oSweep, PlusUnit);
// The challenge events' prize runs (sweep_prizes.cpp).
ZVS_DECLARE_METHOD(oSweep, PrizesBegin);
ZVS_DECLARE_METHOD(oSweep, PrizesUnit);

// Say(text): "sweep: <text>" on the output.
ZVS_FUNCTION_OF(oSweep, Say) { ShowDebugMessage(Value("sweep: ") + Value(Arg(0))); }

// The run state's name (oControl's machine), "" outside the run room.
ZVS_FUNCTION_OF(oSweep, RunState) {
    if (!Call(fn<"instance_exists">, oControl).AsBool()) return Value("");
    const Value machine = oControl[v<"State">];
    const Value current = machine[v<"Current">];
    for (const char* state : {"StartGame", "Started", "Fighting", "Progress", "Banner", "GetNewCards", "GetNewArtifact", "ChangeHero",
                              "ChangePath", "Neutral", "NextFloor", "ChangeLevel", "Lose", "WinLevel"})
        if (current == Value(Call(fn<"variable_struct_get">, machine, state))) return Value(state);
    return Value("");
}

// FightPhase(): the fight controller's state while the fight proper runs.
ZVS_FUNCTION_OF(oSweep, FightProper) {
    const Value machine = Fight[v<"State">];
    return Value(machine.IsStruct() && Value(machine[v<"Current">]) == Value(machine[v<"Fighting">]));
}

// Seconds(): the game's scaled clock, in seconds.
ZVS_FUNCTION_OF(oSweep, Seconds) { return Value(oTime[v<"Time">]) / Value(sweep::kFramesPerSecond); }

// The units of work this run does: the shard's written entries, a batch each (gear one of
// each slot); "-sweepfrom k" begins at the k-th unit.
ZVS_FUNCTION_OF(oSweep, Plan) {
    using namespace sweep;
    const std::string family = Value(self[v<"Family">]).Chars();
    const Value units = Call(script<"SweepCensus">, self[v<"Family">]);
    const int32_t shard = Value(self[v<"Shard">]).AsInt32(), shards = Value(self[v<"Shards">]).AsInt32();
    const Value only = self[v<"Only">];
    // Gear by slot, so that a batch wears one item in each.
    Value queues = Call(fn<"array_create">, 0);
    for (int32_t slot = 0; slot < 3; ++slot) queues.Push(Call(fn<"array_create">, 0));
    Value chosen = Call(fn<"array_create">, 0);
    int32_t ready = 0;
    for (Value unit : units.Elements()) {
        // Only what is written (the census names the rest).
        if (!Value(unit[v<"Written">]).AsBool()) continue;
        const int32_t at = ready++;
        if (at % shards != shard) continue;
        if (!only.IsUndefined() && Value(unit[v<"Name">]) != only) continue;
        unit[v<"Failed">] = false;
        unit[v<"Items">] = Call(fn<"array_create">, 0);
        unit[v<"Taken">] = Struct({});
        unit[v<"Openings">] = 0;
        unit[v<"Answers">] = 0;
        unit[v<"Again">] = false;
        if (family == "gear") {
            Value queue = queues[Call(fn<"clamp">, unit[v<"Entry">][v<"Type">], 0, 2).AsInt32()];
            queue.Push(unit);
        } else {
            chosen.Push(unit);
        }
    }
    if (family == "gear") {
        for (int32_t k = 0;; ++k) {
            bool any = false;
            for (Value queue : queues.Elements())
                if (k < queue.Length()) {
                    chosen.Push(queue[k]);
                    any = true;
                }
            if (!any) break;
        }
    }
    Value plan = Call(fn<"array_create">, 0);
    Value batch = Call(fn<"array_create">, 0);
    Value slots = Struct({});
    for (Value unit : chosen.Elements()) {
        const Value slot = family == "gear" ? Value(unit[v<"Entry">][v<"Type">]).String() : Value("");
        if (batch.Length() >= BatchOf(family) || (family == "gear" && Call(fn<"variable_struct_exists">, slots, slot).AsBool())) {
            plan.Push(batch);
            batch = Call(fn<"array_create">, 0);
            slots = Struct({});
        }
        if (family == "gear") Call(fn<"variable_struct_set">, slots, slot, true);
        batch.Push(unit);
    }
    if (batch.Length() > 0) plan.Push(batch);
    self[v<"Units">] = plan;
    self[v<"At">] = Value(self[v<"From">]) - Value(1);
}

// The names of the current unit, " " between.
ZVS_FUNCTION_OF(oSweep, Names) {
    Value names = "";
    for (Value unit : Value(self[v<"Unit">]).Elements()) names = names + Value(" ") + Value(unit[v<"Name">]);
    return names;
}

ZVS_FUNCTION_OF(oSweep, Ok) {
    const bool enemies = sweep::UseOf(Value(self[v<"Family">]).Chars()) == Use::kEnemies;
    for (Value unit : Value(self[v<"Unit">]).Elements()) {
        if (Value(unit[v<"Failed">]).AsBool()) continue;
        if (enemies)
            Call(m::oSweep::Say, Format("enemies %s: %s", Value(unit[v<"Name">]).Chars(),
                                        Call(script<"SweepSkillLine">, unit, self[v<"Joined">]).Chars()));
        Call(m::oSweep::Say, Format("%s %s: ok", Value(self[v<"Family">]).Chars(), Value(unit[v<"Name">]).Chars()));
    }
}

// First(): the current unit's first entry.
ZVS_FUNCTION_OF(oSweep, First) { return Value(Value(self[v<"Unit">])[0]); }

// Fail(unit, why): the entry failed, said once.
ZVS_FUNCTION_OF(oSweep, Fail) {
    const Value unit = Arg(0);
    if (Value(unit[v<"Failed">]).AsBool()) return;
    unit[v<"Failed">] = true;
    Call(m::oSweep::Say, Format("%s %s: failed: %s", Value(self[v<"Family">]).Chars(), Value(unit[v<"Name">]).Chars(),
                                Value(Arg(1)).String().Chars()));
}

// The next unit, or the end of the sweep; each unit said before it is used, so that a stop of the
// program names what it was doing.
ZVS_FUNCTION_OF(oSweep, NextUnit) {
    self[v<"At">] += 1;
    self[v<"Step">] = 0;
    self[v<"Plays">] = 0;
    self[v<"Falls">] = 0;
    self[v<"Since">] = self[v<"Frame">];
    self[v<"Began">] = Call(m::oSweep::Seconds);
    const Value units = self[v<"Units">];
    if (Value(self[v<"At">]) >= Value(units.Length())) {
        self[v<"Unit">] = Call(fn<"array_create">, 0);
        Call(m::oSweep::Say, Format("done %s shard %d/%d", Value(self[v<"Family">]).Chars(), Value(self[v<"Shard">]).AsInt32(),
                                    Value(self[v<"Shards">]).AsInt32()));
        Call(fn<"game_end">);
        return Value(false);
    }
    self[v<"Unit">] = units[Value(self[v<"At">]).AsInt32()];
    Call(m::oSweep::Say, Format("%s now %d:%s", Value(self[v<"Family">]).Chars(), Value(self[v<"At">]).AsInt32(),
                                Call(m::oSweep::Names).Chars()));
    return Value(true);
}

// --- the sweep's level: fights against the opponents the current unit asks for ---

// function LevelSweep() : LevelTemplate() constructor: one floor of fights, as many as the sweep
// asks for; each stage's enemies are put in place when its fight comes.
ZVS_CONSTRUCTOR(LevelSweep) {
    Inherit(script<"LevelTemplate">);
    const Value sweep = Global()[v<"Sweep">];
    Value row = Call(fn<"array_create">, 0);
    // The events' run begins with the first event's stage; the sweep puts the next ones in.
    if (Value(sweep[v<"Family">]) == text<"events">) row.Push(1);
    for (int32_t i = 0; i < Value(sweep[v<"Fights">]).AsInt32(); ++i) row.Push(0);
    Value layout = Call(fn<"array_create">, 0);
    layout.Push(row);
    self[v<"StageTypes">] = layout;
}
// The standing opponents: two of the tutorial's cursed decks (the cards' plays need two to
// choose from).
ZVS_METHOD(LevelSweep, SetEnemies) {
    const Value enemies = New(script<"List">);
    enemies.Call(v<"Add">, New(script<"EnemyCursedDeck">));
    enemies.Call(v<"Add">, New(script<"EnemyCursedDeck">));
    return enemies;
}
ZVS_METHOD(LevelSweep, SetNeutral) { return Global()[v<"Sweep">].Call(v<"EventPage">); }
ZVS_METHOD(LevelSweep, toString) { return Value(text<"Sweep">); }

namespace sweep {
// A level's catalogue entry for a constructor, made as the level catalogue makes one but kept
// out of it (and so out of the save).
template <class F>
Value LevelEntry(F& f, const Value& constructor, const char* name) {
    const Value shelf = f.Struct({{v<"LevelIndex">, 1}, {v<"GoldForEnemy">, 1}, {v<"All">, f.New(script<"List">)},
                                  {v<"Save">, f.New(script<"List">)}});
    Value entry;
    for (Obj made : f.With(shelf)) {
        (void)made;
        entry = f.New(script<"StructMetaLevel">, constructor, name, 0);
    }
    return entry;
}
}  // namespace sweep

// Restart(hero, level entry): a new run of the run room with that hero and level.
ZVS_FUNCTION_OF(oSweep, Restart) {
    Meta.Call(v<"SetHero">, Arg(0));
    Meta.Call(v<"SetLevel">, Arg(1));
    self[v<"Started">] = self[v<"Frame">];
    self[v<"Tough">] = false;
    self[v<"InFight">] = false;
    self[v<"RunWas">] = "";
    Call(fn<"room_goto">, sweep::kRunRoom);
}

ZVS_FUNCTION_OF(oSweep, SweepLevel) {
    return sweep::LevelEntry(*this, Method(script<"LevelSweep">, Obj()), "Sweep");
}

ZVS_EVENT(oSweep, Create, 0) {
    using namespace sweep;
    self[v<"Family">] = Value();
    self[v<"Shard">] = 0;
    self[v<"Shards">] = 1;
    self[v<"Only">] = Value();
    self[v<"From">] = 0;
    self[v<"Frame">] = 0;
    self[v<"Marks">] = Value();
    const int32_t n = Call(fn<"parameter_count">).AsInt32();
    for (int32_t i = 0; i + 1 < n; ++i) {
        const Value p = Call(fn<"parameter_string">, i), next = Call(fn<"parameter_string">, i + 1);
        if (p == text<"-sweep">) self[v<"Family">] = next;
        if (p == text<"-sweeponly">) self[v<"Only">] = next;
        if (p == text<"-sweepfrom">) self[v<"From">] = Call(fn<"real">, next);
        if (p == text<"-sweepmarks">) self[v<"Marks">] = Call(fn<"json_parse">, Value(Call(script<"load_file_text">, next))[0]);
        if (p == text<"-sweepshard">) {
            const Value slash = Call(fn<"string_pos">, "/", next);
            self[v<"Shard">] = Call(fn<"real">, Call(fn<"string_copy">, next, 1, slash - 1));
            self[v<"Shards">] = Call(fn<"real">, Call(fn<"string_delete">, next, 1, slash));
        }
    }
    Global()[v<"Sweep">] = Value(self);
    self[v<"Fights">] = 2;
    self[v<"Unit">] = Call(fn<"array_create">, 0);
    // The sweep's level asks it for the event its first stage opens; the runs from the hub
    // (sweep_hub.cpp) move it on.
    self[v<"EventPage">] = Method(m::oSweep::EventPage);
    self[v<"NextUnit">] = Method(m::oSweep::NextUnit);
    self[v<"RunState">] = Method(m::oSweep::RunState);
    if (Value(self[v<"Family">]) == text<"hub">) Call(script<"SweepHubPrepare">);
}

// The census of every family, or of the family swept, and its plan.
ZVS_FUNCTION_OF(oSweep, Begin) {
    using namespace sweep;
    const Value family = self[v<"Family">];
    if (family == text<"hub">) {
        Call(script<"SweepHubBegin">);
        Call(m::oSweep::NextUnit);
        return;
    }
    if (family == text<"plus">) {
        Call(m::oSweep::PlusBegin);
        Call(m::oSweep::NextUnit);
        return;
    }
    if (family == text<"prizes">) {
        Call(m::oSweep::PrizesBegin);
        Call(m::oSweep::NextUnit);
        return;
    }
    if (family == text<"census">) {
        for (Value name : Call(script<"SweepFamilies">).Elements()) Call(script<"SweepCheck">, name);
        Call(m::oSweep::Say, "done census");
        Call(fn<"game_end">);
        return;
    }
    if (UseOf(family.Chars()) == Use::kNone) {
        Call(m::oSweep::Say, Format("no family \"%s\"", family.Chars()));
        Call(fn<"game_end">);
        return;
    }
    Call(script<"SweepCheck">, family);
    Call(m::oSweep::Plan);
    // One fight to begin with, then one for each unit of work (with room to spare for the fights
    // an event inserts).
    self[v<"Fights">] = Value(self[v<"Units">]).Length() * 3 + 3;
    self[v<"Level">] = Call(m::oSweep::SweepLevel);
    if (!Call(m::oSweep::NextUnit).AsBool()) return;
    const Use use = UseOf(family.Chars());
    // The events' run opens the first event at once.
    if (use == Use::kEvents) self[v<"Step">] = 1;
    if (use == Use::kHeroes || use == Use::kLevels) Call(m::oSweep::StartUnitRun);
    else Call(m::oSweep::Restart, kKnight, self[v<"Level">]);
}

// StartUnitRun(): a run of the unit's hero (with the sweep's level), or of the unit's level (with
// the knight).
ZVS_FUNCTION_OF(oSweep, StartUnitRun) {
    using namespace sweep;
    const Value unit = Value(self[v<"Unit">])[0];
    if (UseOf(Value(self[v<"Family">]).Chars()) == Use::kHeroes) {
        Call(m::oSweep::Restart, unit[v<"Entry">][v<"Class">], self[v<"Level">]);
        return;
    }
    Value entry = unit[v<"Entry">];
    if (!entry.IsStruct()) entry = LevelEntry(*this, ScriptByName(Value(unit[v<"Name">]).Chars()), Value(unit[v<"Name">]).Chars());
    Call(m::oSweep::Restart, kKnight, entry);
}

// --- in a fight ---

// Every enemy of the fight falls (a summoned one too); true when none is left standing.
ZVS_FUNCTION_OF(oSweep, KillAll) {
    const Value enemies = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements())
        if (!Value(enemy[v<"IsDead">]).AsBool()) enemy.Call(v<"Died">);
    return Value(enemies.Length() == 0);
}

// EndFight(): the sweep is done with this fight: its enemies fall until none comes back; one that
// keeps coming back past the limit fails the unit and is taken out.
ZVS_FUNCTION_OF(oSweep, EndFight) {
    using namespace sweep;
    if (Value(self[v<"Ending">]).IsUndefined()) self[v<"Ending">] = Call(m::oSweep::Seconds);
    if (Call(m::oSweep::Seconds) - Value(self[v<"Ending">]) < Value(kEndingSeconds)) {
        Call(m::oSweep::KillAll);
        return;
    }
    for (Value unit : Value(self[v<"Unit">]).Elements()) Call(m::oSweep::Fail, unit, "the fight did not end");
    Call(script<"RemoveEnemies">);
}

// The hand emptied (what a unit's plays left in it), so that the next unit starts alike.
ZVS_FUNCTION_OF(oSweep, ClearHand) {
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements()) oHand.Call(v<"RemoveCard">, card, true);
}

// KeepTough(): the hero's hit points kept out of reach of the sweep's fights (a card or an event
// that takes them down to one would otherwise let the next blow end the sweep's run).
ZVS_FUNCTION_OF(oSweep, KeepTough) {
    const Value hero = Fight[v<"Hero">];
    if (!hero.IsStruct() || Value(hero[v<"IsDead">]).AsBool()) return;
    if (Value(self[v<"Tough">]).AsBool() && hero[v<"Stat">][v<"Hp">].Call(v<"Get">) >= Value(sweep::kTough / 2)) return;
    hero[v<"Stat">][v<"Hp">].Call(v<"Init">, sweep::kTough);
    self[v<"Tough">] = true;
}

// Play(card): the card played from the hand, as the player's release over the play zone plays it.
ZVS_FUNCTION_OF(oSweep, Play) {
    Value(oHand[v<"Selector">]).Call(v<"PlayCard">, Arg(0));
    Call(m::oSweep::KeepTough);
}

// CardPlays(): the plays of the unit's card, one each frame or so: the card drawn into the hand
// (the hero's draw) and played, once on each enemy the hero may take for his target (for a card
// that aims at the hero's target), or once.
ZVS_FUNCTION_OF(oSweep, CardPlays) {
    using namespace sweep;
    const Value unit = Value(self[v<"Unit">])[0];
    if (Value(self[v<"Frame">]) - Value(self[v<"Since">]) < Value(kCardSettle)) return;
    self[v<"Since">] = self[v<"Frame">];
    const Value hero = Fight[v<"Hero">];
    const Value targets = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
    const int32_t play = Value(self[v<"Plays">]).AsInt32();
    if (play == 0) Call(m::oSweep::ClearHand);
    // The enemies standing at the first play: those the plays summon (a card may put a fighter on
    // the target's side at each play) do not lengthen the unit without end.
    if (play == 0) self[v<"PlayTargets">] = targets.Length();
    Value card;
    if (UseOf(Value(self[v<"Family">]).Chars()) == Use::kPetCards) {
        Value pet = Value(Fight[v<"Pets">]).Call(v<"Find">, 0);
        if (pet.IsUndefined()) {
            for (Value unitPet : Call(script<"SweepCensus">, "pets").Elements())
                if (pet.IsUndefined() && Value(unitPet[v<"Written">]).AsBool())
                    pet = NewFrom(ScriptByName(Value(unitPet[v<"Name">]).Chars()));
            if (pet.IsUndefined()) {
                Call(m::oSweep::Fail, unit, "no pet is written to play it with");
                Call(m::oSweep::NextInFight);
                return;
            }
            Call(script<"AddPet">, pet);
        }
        card = Call(script<"CreatePetCard">, pet, unit[v<"Entry">]);
        oHand.Call(v<"AddPetCardToHand">, card);
    } else {
        card = Call(script<"CreateCard">, unit[v<"Entry">]);
    }
    // The cards that aim at the hero's target: one play on each enemy the player may choose.
    const Value targeting = card[v<"Targeting">];
    const bool chosen = targeting == Value(noone) || targeting == Value(1) || targeting == Value(2);
    const int32_t standing = std::min(int32_t(targets.Length()), Value(self[v<"PlayTargets">]).AsInt32());
    const int32_t plays = chosen && standing > 0 ? standing : 1;
    if (chosen && play < targets.Length()) hero[v<"Target">] = targets[play];
    if (UseOf(Value(self[v<"Family">]).Chars()) != Use::kPetCards) card = hero[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
    Call(m::oSweep::Play, card);
    self[v<"Plays">] += 1;
    if (play + 1 < plays) return;
    Call(m::oSweep::NextInFight);
}

// NextInFight(): the unit done (what it left in the hand gone with it: a card that acts while it
// is held, a curse, would act on the next unit's) and the next one begun in the same fight.
ZVS_FUNCTION_OF(oSweep, NextInFight) {
    if (Call(fn<"instance_exists">, oHand).AsBool()) Call(m::oSweep::ClearHand);
    Call(m::oSweep::Ok);
    if (Call(m::oSweep::NextUnit).AsBool()) self[v<"Step">] = 1;
}

// QuestCalls(): the quest's callbacks as the game calls them, in a run and in the hub: shown,
// started for the run, its progress, its completion and its award.
ZVS_FUNCTION_OF(oSweep, QuestCalls) {
    const Value unit = Value(self[v<"Unit">])[0];
    const Value quest = unit[v<"Entry">];
    quest.Call(v<"ShowFunc">);
    quest.Call(v<"ActivateCheckFunc">);
    quest.Call(v<"CompleteFunc">);
    quest.Call(v<"GetNum">);
    quest.Call(v<"Text">);
    quest.Call(v<"Add">, 1);
    quest.Call(v<"HubFunc">);
    quest.Call(v<"Set">, quest[v<"NumGoal">]);
    quest.Call(v<"CheckAward">);
    quest.Call(v<"Award">);
    quest.Call(v<"IsAwarded">);
    Call(m::oSweep::NextInFight);
}

// CompanionsDone(): whether the fight of the unit's summons or pets is over: each has acted and
// they have fought their first seconds, or they have fought the longest a companion fights.
ZVS_FUNCTION_OF(oSweep, CompanionsDone) {
    using namespace sweep;
    const Value fought = Call(m::oSweep::Seconds) - Value(self[v<"FightBegan">]);
    if (fought >= Value(kCompanionSeconds)) return Value(true);
    if (fought < Value(kLeastFightSeconds)) return Value(false);
    for (Value unit : Value(self[v<"Unit">]).Elements())
        if (!Call(script<"SweepFighterActed">, unit[v<"Fighter">]).AsBool()) return Value(false);
    return Value(true);
}

// Summons(): the unit's mobs brought into the fight one a frame by the hero's summon, as the cards
// that summon them do; then the fight runs on a little.
ZVS_FUNCTION_OF(oSweep, Summons) {
    using namespace sweep;
    const Value units = self[v<"Unit">];
    const int32_t at = Value(self[v<"Plays">]).AsInt32();
    if (at < units.Length()) {
        const Value unit = units[at];
        const Value mob = Call(script<"SweepEnemy">, unit);
        Value(Fight[v<"Hero">][v<"Spell">][v<"Summon">]).Call(v<"Play">, mob);
        unit[v<"Fighter">] = mob;
        Call(script<"SweepWatchFighter">, mob);
        self[v<"Plays">] += 1;
        self[v<"FightBegan">] = Call(m::oSweep::Seconds);
        return;
    }
    if (Call(m::oSweep::CompanionsDone).AsBool()) Call(m::oSweep::EndFight);
}

// The pets' cards in the hand played, one a frame.
ZVS_FUNCTION_OF(oSweep, PetCardsInHand) {
    for (Value card : Value(oHand[v<"Cards">]).Call(v<"GetArray">).Elements()) {
        if (!card.IsInstanceof(script<"StructPetCard">)) continue;
        Call(m::oSweep::Play, card);
        return;
    }
}

// WatchEnemies(): each unit's enemy's skills watched (sweep_skills.cpp), and each fighter that
// joined the fight since the last frame named. The hero aims at each unit's enemy in turn, an
// equal share of the fight each (while he may choose it), as a player picks his targets.
ZVS_FUNCTION_OF(oSweep, WatchEnemies) {
    const Value units = self[v<"Unit">];
    for (Value unit : units.Elements()) Call(script<"SweepWatchSkills">, unit);
    const Value share = Value(sweep::kEnemySeconds) / Value(units.Length());
    const int32_t turn = Call(fn<"clamp">, Call(fn<"floor">, (Call(m::oSweep::Seconds) - Value(self[v<"FightBegan">])) / share), 0,
                              units.Length() - 1).AsInt32();
    const Value aim = Value(units[turn])[v<"Enemy">];
    const Value hero = Fight[v<"Hero">];
    if (hero.IsStruct() && aim.IsStruct() && Value(hero.Call(v<"GetAvailableEnemies">).Call(v<"FindIndex">, aim)) >= Value(0))
        hero.Call(v<"ChooseTarget">, aim);
    Value joined = self[v<"Joined">];
    for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
        if (Call(fn<"variable_struct_exists">, enemy, "SweepSeen").AsBool()) continue;
        enemy[v<"SweepSeen">] = true;
        joined.Push(Call(fn<"instanceof">, enemy));
    }
    self[v<"Joined">] = joined;
}

// SkillsShown(): whether the skills of each unit's enemy have shown the marks "-sweepmarks" gives
// it (false for an enemy it gives none).
ZVS_FUNCTION_OF(oSweep, SkillsShown) {
    const Value marks = self[v<"Marks">];
    if (!marks.IsStruct()) return Value(false);
    for (Value unit : Value(self[v<"Unit">]).Elements()) {
        if (!Call(fn<"variable_struct_exists">, marks, unit[v<"Name">]).AsBool()) return Value(false);
        const Value must = Call(fn<"variable_struct_get">, marks, unit[v<"Name">]);
        if (!Call(script<"SweepSkillsShown">, unit, self[v<"Joined">], must).AsBool()) return Value(false);
    }
    return Value(true);
}

// One frame of the fight proper.
ZVS_FUNCTION_OF(oSweep, InFight) {
    using namespace sweep;
    const Use use = UseOf(Value(self[v<"Family">]).Chars());
    const int32_t step = Value(self[v<"Step">]).AsInt32();
    const Value seconds = Call(m::oSweep::Seconds);
    // A fight no unit asked for (the first one, one an event put in): over at once.
    if (step == 0 && use != Use::kHeroes) {
        if (seconds - Value(self[v<"FightBegan">]) >= Value(kOtherSeconds)) Call(m::oSweep::EndFight);
        return;
    }
    if (use == Use::kCards || use == Use::kPetCards) {
        Call(m::oSweep::CardPlays);
        return;
    }
    if (use == Use::kQuests) {
        Call(m::oSweep::QuestCalls);
        return;
    }
    if (use == Use::kSummons) {
        Call(m::oSweep::Summons);
        return;
    }
    if (use == Use::kPets) Call(m::oSweep::PetCardsInHand);
    if (use == Use::kEnemies) Call(m::oSweep::WatchEnemies);
    if (use == Use::kHeroes || use == Use::kEnemies) {
        // The hero's own deck: the hand's first card that may be played, played now and then.
        if (Value(self[v<"Frame">]) - Value(self[v<"Since">]) >= Value(kCardSettle * 10)) {
            self[v<"Since">] = self[v<"Frame">];
            // Against an enemy the hand never runs dry: a card of the run's deck is dealt first.
            if (use == Use::kEnemies) Value(Fight[v<"Hero">][v<"Spell">][v<"Draw">]).Call(v<"Play">);
            for (Value card : Value(oHand[v<"Cards">]).Call(v<"GetArray">).Elements()) {
                if (!card.Call(v<"CanPlay">).AsBool()) continue;
                Call(m::oSweep::Play, card);
                break;
            }
        }
        self[v<"Step">] = 1;
    }
    if (use == Use::kPets) {
        if (Call(m::oSweep::CompanionsDone).AsBool()) Call(m::oSweep::EndFight);
        return;
    }
    const double length = use == Use::kEnemies ? kEnemySeconds : kItemSeconds;
    const Value fought = seconds - Value(self[v<"FightBegan">]);
    const bool shown = use == Use::kEnemies && fought >= Value(kLeastFightSeconds) && Call(m::oSweep::SkillsShown).AsBool();
    if (shown || fought >= Value(length)) Call(m::oSweep::EndFight);
}

// --- between fights: the card reward ---

// TakeOff(): the unit's items off the hero, the gear's slots back to their placeholders.
ZVS_FUNCTION_OF(oSweep, TakeOff) {
    const Value hero = Fight[v<"Hero">];
    for (Value unit : Value(self[v<"Unit">]).Elements()) {
        const Value items = unit[v<"Items">];
        for (Value item : items.Elements()) {
            item.Call(v<"TakeOff">);
            Value(hero[v<"ListArtifacts">]).Call(v<"Remove">, item);
        
        }
    }
}

// Prepare(): what the unit's fight needs before it starts: its items made by the item factories
// and equipped (a potion at each of its levels), its enemies made and put in as the fight's, its
// pets brought in.
ZVS_FUNCTION_OF(oSweep, Prepare) {
    using namespace sweep;
    const std::string family = Value(self[v<"Family">]).Chars();
    const Use use = UseOf(family);
    const Value enemies = New(script<"List">);
    for (Value unit : Value(self[v<"Unit">]).Elements()) {
        Value items = Call(fn<"array_create">, 0);
        unit[v<"Items">] = items;
        const Value entry = unit[v<"Entry">];
        if (family == "artifacts" || family == "curses") {
            items.Push(Call(script<"CreateArtifact">, entry));
        } else if (family == "gear") {
            items.Push(Call(script<"CreateGear">, entry));
        } else if (family == "potions") {
            const int32_t levels = Value(entry[v<"Price">]).Length();
            for (int32_t level = 1; level <= levels; ++level) {
                entry[v<"SelectedLvl">] = level;
                items.Push(Call(script<"CreatePotion">, entry));
            }
        } else if (use == Use::kEnemies) {
            const Value enemy = Call(script<"SweepEnemy">, unit);
            unit[v<"Enemy">] = enemy;
            enemy[v<"SweepSeen">] = true;
            enemies.Call(v<"Add">, enemy);
        } else if (use == Use::kPets) {
            const Value pet = NewFrom(ScriptByName(Value(unit[v<"Name">]).Chars()));
            Call(script<"AddPet">, pet);
            unit[v<"Fighter">] = pet;
            Call(script<"SweepWatchFighter">, pet);
        }
        unit[v<"Items">] = items;
        for (Value item : items.Elements()) item.Call(v<"Equip">);
    
    }
    self[v<"Joined">] = Call(fn<"array_create">, 0);
    self[v<"PreparedHero">] = Fight[v<"Hero">];
    if (use == Use::kEnemies && enemies.Call(v<"Length">) > Value(0)) {
        LevelControl[v<"CurrentEvent">][v<"Enemies">] = enemies;
        LevelControl.Call(v<"NextEnemy">);
    }
}

// At the card reward: the unit whose fight is over is done, the next one prepared; the reward
// taken as it stands ("Fight"): the cards it offers are the pool's draws.
ZVS_FUNCTION_OF(oSweep, AtReward) {
    using namespace sweep;
    const Use use = UseOf(Value(self[v<"Family">]).Chars());
    if (use == Use::kItems || use == Use::kEnemies || use == Use::kSummons || use == Use::kPets) {
        if (Value(self[v<"Step">]) >= Value(1)) {
            if (use == Use::kItems) Call(m::oSweep::TakeOff);
            Call(m::oSweep::Ok);
            if (!Call(m::oSweep::NextUnit).AsBool()) return;
            // An enemy that turned the knight into another hero leaves a run the next enemy is
            // not fought in as the knight: a fresh run for it.
            if (use == Use::kEnemies && !(Value(Fight[v<"Hero">]) == Value(self[v<"PreparedHero">]))) {
                Call(m::oSweep::Restart, kKnight, self[v<"Level">]);
                return;
            }
        }
        Call(m::oSweep::Prepare);
        self[v<"Step">] = 1;
    }
    if (use == Use::kHeroes && Value(self[v<"Step">]) >= Value(1)) {
        Call(m::oSweep::Ok);
        if (Call(m::oSweep::NextUnit).AsBool()) Call(m::oSweep::StartUnitRun);
        return;
    }
    if ((use == Use::kCards || use == Use::kPetCards || use == Use::kQuests) && Value(self[v<"Step">]) == Value(0)) self[v<"Step">] = 1;
    Value(oCardBreak[v<"Giver">]).Call(v<"Loot">);
}

// SweepEnemy(unit): the unit's enemy made with its argument (the roster's column).
ZVS_SCRIPT(SweepEnemy) {
    const Value unit = Arg(0);
    const Value constructor = ScriptByName(Value(unit[v<"Name">]).Chars());
    const std::string made = Value(unit[v<"Made">]).Chars();
    if (made == "none") return NewFrom(constructor);
    if (made.rfind("numbers ", 0) == 0) {
        const std::string rest = made.substr(8);
        const size_t space = rest.find(' ');
        return NewFrom(constructor, std::stod(rest.substr(0, space)), std::stod(rest.substr(space + 1)));
    }
    if (made.rfind("number ", 0) == 0) return NewFrom(constructor, std::stod(made.substr(7)));
    const auto common = [&] { return Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 1}}); };
    if (made.rfind("new ", 0) == 0) return NewFrom(constructor, NewFrom(ScriptByName(made.substr(4).c_str()), common()));
    if (made.rfind("pet ", 0) == 0) return NewFrom(constructor, NewFrom(ScriptByName(made.substr(4).c_str())));
    const Value params = common();
    size_t at = 0;
    while (at < made.size()) {
        size_t end = made.find(',', at);
        if (end == std::string::npos) end = made.size();
        const std::string pair = made.substr(made.find_first_not_of(' ', at), end - made.find_first_not_of(' ', at));
        const size_t space = pair.find(' ');
        if (space != std::string::npos) {
            const std::string text = pair.substr(space + 1);
            const Value value = text == "true"        ? Value(true)
                                : text == "false"     ? Value(false)
                                : text == "undefined" ? Value()
                                : text == "struct"    ? common()
                                : text.rfind("new ", 0) == 0 ? NewFrom(ScriptByName(text.substr(4).c_str()), common())
                                                      : Value(std::stod(text));
            Call(fn<"variable_struct_set">, params, pair.substr(0, space).c_str(), value);
        }
        at = end + 1;
    }
    return NewFrom(constructor, params);
}

// --- events ---

// The page to open next: the unit's event's first page, from the run's own event table.
ZVS_FUNCTION_OF(oSweep, EventPage) {
    const Value unit = Value(self[v<"Unit">])[0];
    return Value(Call(fn<"variable_struct_get">, LevelControl[v<"EventFactory">], unit[v<"Name">]))[0];
}

// Whether the answer taken may end the event (its link is the end, none, or a function's).
namespace sweep {
bool MayEnd(const Value& answer) {
    const Value go = answer[v<"Goto">];
    return !go.IsStruct() && !(go.IsString() && std::string(go.Chars()) == "Stay Here");
}
// Whether the answer's way on is not fixed: a function's choice, or the page itself (whose own
// functions may move on, or count its uses); such an answer is taken kRetakes times.
bool Unfixed(const Value& answer) {
    const Value go = answer[v<"Goto">];
    return go.IsString() && (std::string(go.Chars()) == "Function" || std::string(go.Chars()) == "Stay Here");
}
// The key the sweep keeps a page's marks under: its text, but for a page offering a function's
// choice, its answers' keys, so that pages offering the same answers (a machine used again from
// each of its outcome pages) share them: the choice is retaken kRetakes times over them all.
inline std::string MarkKey(const Value& page) {
    const Value answers = page[v<"Answers">];
    bool choice = false;
    std::string keys = "answers";
    for (Value answer : answers.Elements()) {
        choice = choice || Unfixed(answer);
        keys += std::string(" ") + Value(answer[v<"Text">]).String().Chars();
    }
    return choice ? keys : std::string(Value(page[v<"Text">]).String().Chars());
}
// How often the sweep took answer i of a page (its marks: "Offered", the answers offered when it
// was last shown, then the times each was taken).
template <class F>
int32_t Times(F& f, const Value& marks, int32_t i) {
    const Value name = Format("%d", i);
    return f.Call(fn<"variable_struct_exists">, marks, name).AsBool() ? Value(f.Call(fn<"variable_struct_get">, marks, name)).AsInt32() : 0;
}
// The key of a page that still has work for the sweep, reached from this one ("" when none is
// left): a page never shown, one that offered an answer never taken, or an answer whose way on
// is not fixed taken fewer than kRetakes times; pages an answer leads to are followed.
template <class F>
std::string Unfinished(F& f, const Value& taken, const Value& page, std::set<std::string>& visited) {
    const Value key = MarkKey(page).c_str();
    if (!visited.insert(key.Chars()).second) return "";
    if (!f.Call(fn<"variable_struct_exists">, taken, key).AsBool()) return key.Chars();
    const Value marks = f.Call(fn<"variable_struct_get">, taken, key);
    const Value answers = page[v<"Answers">];
    for (Value offered : Value(marks[v<"Offered">]).Elements()) {
        const int32_t i = offered.AsInt32();
        const Value answer = answers[i];
        const int32_t times = Times(f, marks, i);
        if (times == 0 || (Unfixed(answer) && times < kRetakes)) return key.Chars();
        const Value go = answer[v<"Goto">];
        if (!go.IsStruct()) continue;
        const std::string further = Unfinished(f, taken, go, visited);
        if (!further.empty()) return further;
    }
    return "";
}
}  // namespace sweep

// Unfinished(): the key of a page of the unit's event with work left ("" when none is left).
ZVS_FUNCTION_OF(oSweep, Unfinished) {
    std::set<std::string> visited;
    return Value(sweep::Unfinished(*this, Value(Value(self[v<"Unit">])[0])[v<"Taken">], Call(m::oSweep::EventPage), visited).c_str());
}

// InEvent(): one answer of the open page taken: the first the page offers that no opening took
// yet; else one whose way on still has work (a page with answers left, a function's choice or
// the page itself not yet taken often enough); else the first that moves on. Each page's answers
// taken are kept by the page's text. The event is opened again (a neutral stage put after this
// one) while work is left on a page its first page leads to.
ZVS_FUNCTION_OF(oSweep, InEvent) {
    using namespace sweep;
    if (Value(self[v<"Frame">]) - Value(self[v<"Since">]) < Value(kCardSettle)) return;
    self[v<"Since">] = self[v<"Frame">];
    const Value unit = Value(self[v<"Unit">])[0];
    const Value page = oNeutral[v<"Event">];
    if (!page.IsStruct()) return;
    const Value taken = unit[v<"Taken">];
    const Value key = sweep::MarkKey(page).c_str();
    if (!Call(fn<"variable_struct_exists">, taken, key).AsBool()) Call(fn<"variable_struct_set">, taken, key, Struct({}));
    const Value marks = Call(fn<"variable_struct_get">, taken, key);
    const Value answers = page[v<"Answers">];
    Value offered = Call(fn<"array_create">, 0);
    int32_t fresh = -1, further = -1, onward = -1, leave = -1;
    for (int32_t i = 0; i < answers.Length(); ++i) {
        const Value answer = answers[i];
        if (Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool() && !answer.Call(v<"AvailableFunc">).AsBool()) continue;
        offered.Push(i);
        const int32_t times = Times(*this, marks, i);
        if (fresh < 0 && times == 0) fresh = i;
        const Value go = answer[v<"Goto">];
        std::set<std::string> visited{key.Chars()};
        if (further < 0 && ((Unfixed(answer) && times < kRetakes) || (go.IsStruct() && !Unfinished(*this, taken, go, visited).empty())))
            further = i;
        if (onward < 0 && !(go.IsString() && std::string(go.Chars()) == "Stay Here")) onward = i;
        if (leave < 0 && go.IsString() && std::string(go.Chars()) == "End") leave = i;
    }
    marks[v<"Offered">] = offered;
    if (offered.Length() == 0) {
        Call(m::oSweep::Fail, unit, Format("page %s offers no answer", key.Chars()));
        oNeutral.Call(v<"End">);
        return;
    }
    // A long opening (an event that loops back on itself) leaves at its first way out; the event
    // is opened again for the work left.
    const bool longOpening = Value(unit[v<"Answers">]) >= Value(kMostAnswers / 2);
    const int32_t pick = fresh >= 0                    ? fresh
                         : longOpening && leave >= 0 ? leave
                         : further >= 0              ? further
                         : onward >= 0               ? onward
                                                     : Value(offered[0]).AsInt32();
    Call(fn<"variable_struct_set">, marks, Format("%d", pick), Times(*this, marks, pick) + 1);
    unit[v<"Answers">] += 1;
    // An answer that may end the event puts a neutral stage after this one, for the next opening
    // (of this event while work is left on its pages, else of the next unit's).
    if (MayEnd(answers[pick])) {
        unit[v<"Again">] = Value(unit[v<"Openings">]) < Value(kMostOpenings) && !(Value(Call(m::oSweep::Unfinished)) == Value(""));
        LevelControl.Call(v<"AddEventToFloor">, 1, Call(m::oSweep::EventPage));
    }
    oNeutral.Call(v<"Choose">, pick);
    if (Value(unit[v<"Answers">]) > Value(kMostAnswers)) {
        Call(m::oSweep::Fail, unit, "the event did not end");
        oNeutral.Call(v<"End">);
    }
}

// AtProgress(): on the way to a neutral stage, the page it opens: the unit's event again while
// it has answers left, else the next unit's first page.
ZVS_FUNCTION_OF(oSweep, AtProgress) {
    const Value stage = LevelControl[v<"CurrentEvent">];
    if (!stage.IsStruct() || Value(stage[v<"Type">]) != Value(1) || Value(self[v<"Step">]) == Value(0)) return;
    const Value unit = Value(self[v<"Unit">])[0];
    if (!Value(unit[v<"Again">]).AsBool() && Value(unit[v<"Openings">]) > Value(0)) {
        const Value left = Call(m::oSweep::Unfinished);
        if (!(left == Value(""))) Call(m::oSweep::Fail, unit, Format("answers of page %s were never taken", left.Chars()));
        Call(m::oSweep::Ok);
        if (!Call(m::oSweep::NextUnit).AsBool()) return;
        self[v<"Step">] = 1;
    }
    stage[v<"Neutral">] = Call(m::oSweep::EventPage);
}

// --- the driver ---

// CloseDialogue(): a dialogue (a boss's lines) read to its end, as a player clicking through it
// ends it (a scene's own end, such as the dark tutorial's closing the game, is left out).
ZVS_FUNCTION_OF(oSweep, CloseDialogue) {
    if (Global()[v<"GameState">] != Value(2) || !Call(fn<"instance_exists">, oDialogue).AsBool()) return;
    Global()[v<"GameState">] = Call(fn<"int64">, 0);
    oDialogue[v<"dialogue_x">] = noone;
    oDialogue[v<"dialogue_y">] = noone;
    oDialogue.Call(v<"EndDialogueFunc">);
}

// SweepSpeed(): the game's own time scale aimed at kSpeed, and eased back to it within a step
// after each hit-stop (which at the player's ease would hold it near the player's speed).
ZVS_SCRIPT(SweepSpeed) {
    if (!Call(fn<"instance_exists">, oTime).AsBool()) return;
    oTime[v<"TargetTimeCoefficient">] = sweep::kSpeed;
    oTime[v<"time_a">] = sweep::kSpeed;
}

// One frame of the run room: the state the run is in decides what the sweep does.
ZVS_FUNCTION_OF(oSweep, Drive) {
    using namespace sweep;
    const Use use = UseOf(Value(self[v<"Family">]).Chars());
    Call(script<"SweepSpeed">);
    Call(m::oSweep::KeepTough);
    // The developer console's hold (an event may set it) would stop the run for good.
    if (Global()[v<"GameState">] == Value(5)) Global()[v<"GameState">] = Call(fn<"int64">, 0);
    Call(m::oSweep::CloseDialogue);
    const Value state = Call(m::oSweep::RunState);
    const Value was = self[v<"RunWas">];
    self[v<"RunWas">] = state;
    // The hero fell (a card or an enemy may end him, as in play): the unit again in a new run, and
    // the next one after a second fall.
    if (state == Value("Lose")) {
        self[v<"Falls">] += 1;
        Call(m::oSweep::Say, Format("%s the hero fell in unit %d: a new run", Value(self[v<"Family">]).Chars(), Value(self[v<"At">]).AsInt32()));
        if (Value(self[v<"Falls">]) >= Value(2)) {
            Call(m::oSweep::Ok);
            if (!Call(m::oSweep::NextUnit).AsBool()) return;
        }
        self[v<"Step">] = use == Use::kEvents ? 1 : 0;
        self[v<"Plays">] = 0;
        if (use == Use::kHeroes || use == Use::kLevels) Call(m::oSweep::StartUnitRun);
        else Call(m::oSweep::Restart, kKnight, self[v<"Level">]);
        return;
    }
    // An event that won the level ends the run: with no work left on its pages, its unit is done.
    if (use == Use::kEvents && state == Value("WinLevel") && was != state) {
        const Value unit = Value(self[v<"Unit">])[0];
        if (!Value(unit[v<"Again">]).AsBool() && Value(unit[v<"Openings">]) > Value(0)) {
            Call(m::oSweep::Ok);
            if (!Call(m::oSweep::NextUnit).AsBool()) return;
            self[v<"Step">] = 1;
        }
    }
    // A run that ran out of stages, or an event that changed the level: the sweep's run again.
    const bool ownLevel = Value(Global()[v<"ThisLevel">]).Call(v<"toString">) == Value(text<"Sweep">);
    if (use != Use::kLevels && (!ownLevel || state == Value("WinLevel"))) {
        Call(m::oSweep::Restart, use == Use::kHeroes ? Value(Meta[v<"HeroChosen">]) : Value(kKnight), self[v<"Level">]);
        return;
    }
    if (use == Use::kLevels) {
        if (state == Value("Fighting") || state == Value("Neutral")) {
            Call(m::oSweep::Ok);
            if (Call(m::oSweep::NextUnit).AsBool()) Call(m::oSweep::StartUnitRun);
        } else if (Value(self[v<"Frame">]) - Value(self[v<"Started">]) > Value(kStartFrames)) {
            Call(m::oSweep::Fail, Call(m::oSweep::First), Format("its first stage was not reached (run state %s)", state.Chars()));
            if (Call(m::oSweep::NextUnit).AsBool()) Call(m::oSweep::StartUnitRun);
        }
        return;
    }
    const bool fighting = state == Value("Fighting") && Call(m::oSweep::FightProper).AsBool();
    if (fighting && !Value(self[v<"InFight">]).AsBool()) {
        self[v<"FightBegan">] = Call(m::oSweep::Seconds);
        self[v<"Ending">] = Value();
    }
    self[v<"InFight">] = fighting;
    if (fighting) Call(m::oSweep::InFight);
    if (state == Value("GetNewCards") && was != state) Call(m::oSweep::AtReward);
    if (state == Value("Progress") && was != state && use == Use::kEvents) Call(m::oSweep::AtProgress);
    if (state == Value("Neutral")) {
        if (was != state && use == Use::kEvents) {
            const Value unit = Value(self[v<"Unit">])[0];
            unit[v<"Openings">] += 1;
            unit[v<"Answers">] = 0;
            unit[v<"Again">] = false;
        }
        if (use == Use::kEvents) Call(m::oSweep::InEvent);
        else if (Value(oNeutral[v<"Active">]).AsBool()) oNeutral.Call(v<"Choose">, 0);
    }
    if (use == Use::kHeroes && Value(self[v<"Frame">]) - Value(self[v<"Started">]) > Value(kStartFrames) &&
        Value(self[v<"Step">]) == Value(0)) {
        Call(m::oSweep::Fail, Call(m::oSweep::First), Format("its first fight was not reached (run state %s)", state.Chars()));
        if (Call(m::oSweep::NextUnit).AsBool()) Call(m::oSweep::StartUnitRun);
    }
}

// Step: in the menu room, once, the census and the plan, and on to the run room; there, the run
// driven.
ZVS_EVENT(oSweep, Step, 0) {
    self[v<"Frame">] += 1;
    if (Value(self[v<"Family">]).IsUndefined()) return;
    const Value room = g<"room">;
    if (room == Value(sweep::kMenuRoom) && !Value(self[v<"Begun">]).AsBool()) {
        self[v<"Begun">] = true;
        Call(m::oSweep::Begin);
        return;
    }
    if (Value(self[v<"Unit">]).Length() == 0) return;
    if (Value(self[v<"Family">]) == text<"hub">) {
        Call(script<"SweepHubUnit">);
        return;
    }
    if (Value(self[v<"Family">]) == text<"plus">) {
        Call(m::oSweep::PlusUnit);
        return;
    }
    if (Value(self[v<"Family">]) == text<"prizes">) {
        Call(m::oSweep::PrizesUnit);
        return;
    }
    if (room == Value(sweep::kRunRoom) && Call(fn<"instance_exists">, oControl).AsBool()) Call(m::oSweep::Drive);
}

}  // namespace sweep_fixture
