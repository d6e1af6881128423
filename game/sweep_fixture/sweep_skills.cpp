// What an enemy's skills did in its sweep fight: every buff the enemy made (held by itself, the hero
// or the fight) has each event handler of its own (one that is not the plain buff's) wrapped so that its
// calls are counted before the handler runs as before; so has each spell of its book. At the
// unit's end the sweep says, for each enemy, the handlers its skills answered, the spells it cast
// (a plain blow is its Attack spell's), its attack box's strikes and the fighters that joined its
// fight: "sweep: enemies EnemySlimeLag: fired GetDamage 6; cast Attack 9, Summon 6; struck 9;
// joined EnemySlimeLag 6".
// The end-to-end test holds these against what each enemy's skills must do in a fight.
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/buff/fight_events.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

// One wrapper for each handler of the event table: the count, then the handler it stands for, with
// the arguments it was given.
#define SWEEP_WRAP(Handler)                                                                   \
    ZVS_FUNCTION_OF(SweepWatch, Handler) {                                                    \
        const Value fired = self[v<"SweepFired">];                                            \
        const Value before = Call(fn<"variable_struct_get">, fired, #Handler);                \
        Call(fn<"variable_struct_set">, fired, #Handler, before.IsUndefined() ? Value(1) : before + Value(1)); \
        const Value handler = Call(fn<"variable_struct_get">, self[v<"SweepOriginal">], #Handler); \
        switch (ArgCount()) {                                                                 \
        case 0: return Invoke(handler);                                                       \
        case 1: return Invoke(handler, Arg(0));                                               \
        case 2: return Invoke(handler, Arg(0), Arg(1));                                       \
        default: return Invoke(handler, Arg(0), Arg(1), Arg(2));                              \
        }                                                                                     \
    }
#define SWEEP_WRAP_FIGHTER_Shown(Handler)
#define SWEEP_WRAP_FIGHTER_Plain(Handler) SWEEP_WRAP(Handler)
#define SWEEP_WRAP_FIGHTER_Ending SWEEP_WRAP_FIGHTER_Plain
#define SWEEP_WRAP_FIGHTER_Timed SWEEP_WRAP_FIGHTER_Plain
#define SWEEP_WRAP_FIGHTER_Rattle SWEEP_WRAP_FIGHTER_Plain
#define SWEEP_WRAP_FIGHTER_Walked SWEEP_WRAP_FIGHTER_Plain
#define SWEEP_WRAP_FIGHTER(Handler, arguments, Sub, List, Trigger, Kind) SWEEP_WRAP_FIGHTER_##Kind(Handler)
#define SWEEP_WRAP_RUN(Handler, Sub, List, Kind) SWEEP_WRAP(Handler)
FIGHTER_EVENTS(SWEEP_WRAP_FIGHTER)
RUN_EVENTS(SWEEP_WRAP_RUN)

// A spell's play counted, then played as before.
ZVS_FUNCTION_OF(SweepWatchSpell, Play) {
    self[v<"SweepCast">] += 1;
    const Value play = self[v<"SweepOriginalPlay">];
    switch (ArgCount()) {
    case 0: return Invoke(play);
    case 1: return Invoke(play, Arg(0));
    case 2: return Invoke(play, Arg(0), Arg(1));
    case 3: return Invoke(play, Arg(0), Arg(1), Arg(2));
    default: return Invoke(play, Arg(0), Arg(1), Arg(2), Arg(3));
    }
}

// An attack box's strike counted, then struck as before (an enemy's skill may replace its blow).
ZVS_FUNCTION_OF(SweepWatchBox, Attack) {
    self[v<"SweepStruck">] += 1;
    return Invoke(self[v<"SweepOriginalAttack">]);
}

namespace sweep_skills {

// each(name, wrapper) for every handler of the event table.
template <class F>
void EachHandler(F&& each) {
#define SWEEP_EACH(Handler) each(#Handler, m::SweepWatch::Handler);
#define SWEEP_EACH_FIGHTER_Shown(Handler)
#define SWEEP_EACH_FIGHTER_Plain(Handler) SWEEP_EACH(Handler)
#define SWEEP_EACH_FIGHTER_Ending SWEEP_EACH_FIGHTER_Plain
#define SWEEP_EACH_FIGHTER_Timed SWEEP_EACH_FIGHTER_Plain
#define SWEEP_EACH_FIGHTER_Rattle SWEEP_EACH_FIGHTER_Plain
#define SWEEP_EACH_FIGHTER_Walked SWEEP_EACH_FIGHTER_Plain
#define SWEEP_EACH_FIGHTER(Handler, arguments, Sub, List, Trigger, Kind) SWEEP_EACH_FIGHTER_##Kind(Handler)
#define SWEEP_EACH_RUN(Handler, Sub, List, Kind) SWEEP_EACH(Handler)
    FIGHTER_EVENTS(SWEEP_EACH_FIGHTER)
    RUN_EVENTS(SWEEP_EACH_RUN)
}

// Wraps the buff's own handlers, once; the plain buff's (defaults) are the reference.
template <class F>
void Watch(F& f, const Value& buff, const Value& plain, Value& watched) {
    if (!buff.IsStruct() || f.Call(fn<"variable_struct_exists">, buff, "SweepFired").AsBool()) return;
    const Value original = f.Struct({});
    buff[v<"SweepOriginal">] = original;
    buff[v<"SweepFired">] = f.Struct({});
    EachHandler([&](const char* name, const ScriptName& wrapper) {
        const Value own = f.Call(fn<"variable_struct_get">, buff, name);
        if (!(f.Call(fn<"typeof">, own) == Value("method"))) return;
        const Value base = f.Call(fn<"variable_struct_get">, plain, name);
        if (f.Call(fn<"method_get_index">, own) == f.Call(fn<"method_get_index">, base)) return;
        f.Call(fn<"variable_struct_set">, original, name, own);
        f.Call(fn<"variable_struct_set">, buff, name, f.Method(wrapper, buff.Object()));
    });
    watched.Push(buff);
}

// Each spell of the enemy's book (its attack too), and its attack box's strikes, counted, once.
template <class F>
void WatchSpells(F& f, const Value& enemy) {
    if (f.Call(fn<"variable_struct_exists">, enemy, "SweepSpells").AsBool()) return;
    enemy[v<"SweepSpells">] = true;
    const Value book = enemy[v<"Spell">];
    for (Value name : f.Call(fn<"variable_struct_get_names">, book).Elements()) {
        const Value spell = f.Call(fn<"variable_struct_get">, book, name);
        if (!spell.IsStruct() || !f.Call(fn<"variable_struct_exists">, spell, "Play").AsBool()) continue;
        spell[v<"SweepCast">] = 0;
        spell[v<"SweepOriginalPlay">] = spell[v<"Play">];
        spell[v<"Play">] = f.Method(m::SweepWatchSpell::Play, spell.Object());
    }
    const Value box = enemy[v<"AttackBox">];
    box[v<"SweepStruck">] = 0;
    box[v<"SweepOriginalAttack">] = box[v<"Attack">];
    box[v<"Attack">] = f.Method(m::SweepWatchBox::Attack, box.Object());
}

}  // namespace sweep_skills

// SweepWatchSkills(unit): the buffs the unit's enemy made (its skills, and what it gave the hero or
// the fight) not yet watched, wrapped; a buff the hero's cards put on the enemy is not its skill.
ZVS_SCRIPT(SweepWatchSkills) {
    const Value unit = Arg(0);
    const Value enemy = unit[v<"Enemy">];
    if (!enemy.IsStruct()) return;
    if (!Call(fn<"variable_struct_exists">, unit, "Watched").AsBool()) unit[v<"Watched">] = Call(fn<"array_create">, 0);
    Value watched = unit[v<"Watched">];
    sweep_skills::WatchSpells(*this, enemy);
    const Value plain = New(script<"Buff">);
    const Value hero = Fight[v<"Hero">];
    Value held = Value(enemy[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    if (hero.IsStruct()) held = Call(fn<"array_concat">, held, Value(hero[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">));
    for (Value buff : held.Elements())
        if (Value(buff[v<"Creator">]) == enemy) sweep_skills::Watch(*this, buff, plain, watched);
    for (Value buff : Value(Fight[v<"ListActiveEvent">]).Call(v<"GetArray">).Elements())
        if (Value(buff[v<"Creator">]) == enemy || Value(buff[v<"Owner">]) == enemy) sweep_skills::Watch(*this, buff, plain, watched);
    unit[v<"Watched">] = watched;
}

namespace sweep_skills {

// What the unit's enemy's skills did so far: the handlers of its skills that ran, the spells it
// cast, its attack box's strikes and the fighters that joined its fight, each with its times.
struct Shown {
    std::map<std::string, int64_t> fired, cast, joined;
    int64_t struck = 0;
};

template <class F>
Shown ShownBy(F& f, const Value& unit, const Value& joinedNames) {
    Shown shown;
    if (f.Call(fn<"variable_struct_exists">, unit, "Watched").AsBool())
        for (Value buff : Value(unit[v<"Watched">]).Elements()) {
            const Value counts = buff[v<"SweepFired">];
            for (Value name : f.Call(fn<"variable_struct_get_names">, counts).Elements())
                shown.fired[name.Chars()] += Value(f.Call(fn<"variable_struct_get">, counts, name)).AsInt64();
        }
    const Value enemy = unit[v<"Enemy">];
    if (f.Call(fn<"variable_struct_exists">, enemy, "SweepSpells").AsBool()) {
        const Value book = enemy[v<"Spell">];
        for (Value name : f.Call(fn<"variable_struct_get_names">, book).Elements()) {
            const Value spell = f.Call(fn<"variable_struct_get">, book, name);
            if (spell.IsStruct() && f.Call(fn<"variable_struct_exists">, spell, "SweepCast").AsBool() &&
                Value(spell[v<"SweepCast">]) > Value(0))
                shown.cast[name.Chars()] = Value(spell[v<"SweepCast">]).AsInt64();
        }
        shown.struck = Value(enemy[v<"AttackBox">][v<"SweepStruck">]).AsInt64();
    }
    for (Value name : joinedNames.Elements()) shown.joined[name.Chars()] += 1;
    return shown;
}

// The handlers that only a death or the fight's end sets off: the sweep's own end of the fight
// (its enemies felled) sets them off.
bool AtTheEnd(const std::string& handler) {
    static const std::set<std::string> ending = [] {
        std::set<std::string> names;
#define SWEEP_ENDING_FIGHTER_Ending(Handler) names.insert(#Handler);
#define SWEEP_ENDING_FIGHTER_Rattle(Handler) names.insert(#Handler);
#define SWEEP_ENDING_FIGHTER_Plain(Handler)
#define SWEEP_ENDING_FIGHTER_Shown(Handler)
#define SWEEP_ENDING_FIGHTER_Timed(Handler)
#define SWEEP_ENDING_FIGHTER_Walked(Handler)
#define SWEEP_ENDING_FIGHTER(Handler, arguments, Sub, List, Trigger, Kind) SWEEP_ENDING_FIGHTER_##Kind(Handler)
#define SWEEP_ENDING_RUN(Handler, Sub, List, Kind) SWEEP_ENDING_FIGHTER_##Kind(Handler)
        FIGHTER_EVENTS(SWEEP_ENDING_FIGHTER)
        RUN_EVENTS(SWEEP_ENDING_RUN)
        return names;
    }();
    return ending.count(handler) > 0;
}

}  // namespace sweep_skills

// SweepWatchFighter(fighter): its spells' casts and its attack box's strikes counted from now on.
ZVS_SCRIPT(SweepWatchFighter) { sweep_skills::WatchSpells(*this, Value(Arg(0))); }

// SweepFighterActed(fighter): whether the watched fighter has cast a spell (its blow among them)
// or struck.
ZVS_SCRIPT(SweepFighterActed) {
    const Value fighter = Arg(0);
    if (!fighter.IsStruct() || !Call(fn<"variable_struct_exists">, fighter, "SweepSpells").AsBool()) return Value(false);
    if (Value(fighter[v<"AttackBox">][v<"SweepStruck">]) > Value(0)) return Value(true);
    const Value book = fighter[v<"Spell">];
    for (Value name : Call(fn<"variable_struct_get_names">, book).Elements()) {
        const Value spell = Call(fn<"variable_struct_get">, book, name);
        if (spell.IsStruct() && Call(fn<"variable_struct_exists">, spell, "SweepCast").AsBool() && Value(spell[v<"SweepCast">]) > Value(0))
            return Value(true);
    }
    return Value(false);
}

// SweepSkillLine(unit, joined): "fired <handler> <times>, ...; cast <spell> <times>, ...; struck
// <times>; joined <name> <times>, ..." (its attack box's strikes; the fighters that joined the
// unit's fight, by name); "fired nothing" when no handler of its skills ran.
ZVS_SCRIPT(SweepSkillLine) {
    const sweep_skills::Shown shown = sweep_skills::ShownBy(*this, Arg(0), Arg(1));
    std::string line = shown.fired.empty() ? "fired nothing" : "fired";
    const auto list = [&line](const char* between, const std::map<std::string, int64_t>& counts) {
        for (const auto& [name, times] : counts) {
            line += between + name + " " + std::to_string(times);
            between = ", ";
        }
    };
    list(" ", shown.fired);
    list("; cast ", shown.cast);
    if (shown.struck > 0) line += "; struck " + std::to_string(shown.struck);
    list("; joined ", shown.joined);
    return Value(line.c_str());
}

// SweepSkillsShown(unit, joined, marks): whether the unit's enemy's fight has shown each of the
// marks its skills must show ("fired:<handler> cast:<spell> struck joined:<enemy>", a space
// between), those of a handler only the fight's end sets off aside.
ZVS_SCRIPT(SweepSkillsShown) {
    const sweep_skills::Shown shown = sweep_skills::ShownBy(*this, Arg(0), Arg(1));
    std::istringstream marks(Value(Arg(2)).Chars());
    for (std::string mark; marks >> mark;) {
        const size_t colon = mark.find(':');
        const std::string kind = mark.substr(0, colon), name = colon == std::string::npos ? "" : mark.substr(colon + 1);
        const bool seen = kind == "struck"   ? shown.struck > 0
                          : kind == "fired"  ? shown.fired.count(name) > 0 || sweep_skills::AtTheEnd(name)
                          : kind == "cast"   ? shown.cast.count(name) > 0
                          : kind == "joined" ? shown.joined.count(name) > 0
                                             : false;
        if (!seen) return Value(false);
    }
    return Value(true);
}

}  // namespace sweep_fixture
