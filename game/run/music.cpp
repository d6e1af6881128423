// oMusic: the layered music. A room with music starts all its tracks at gain 0 in looping sync
// groups that keep them in step; from then on only gains move, a little every step toward the
// layer the room, the run state, the stage and the fight phase call for, so that layers
// cross-fade. A boss layer is the exception: it starts on its own when its boss fight begins.
#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace music_cpp {
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kEndRoom = 3;
constexpr double kRate = 0.02;
constexpr double kBossFade = 0.002;
constexpr int32_t kBossPriority = 100;
constexpr int32_t kFightStage = 0;
constexpr int32_t kBossStage = 2;
constexpr int32_t kHub = 4;
constexpr int32_t kMap = 5;
constexpr int32_t kRunStarting = 6;

// The group the field holds stopped and given back, its thread and decoders with it: nothing
// plays a group again once its room is over, and a long session would otherwise keep one of each
// per room it has entered.
template <class F>
void GiveBack(F& f, const VarName& field) {
    Obj self = f.self;
    if (self[field] == noone) return;
    f.Call(fn<"audio_destroy_sync_group">, self[field]);
    self[field] = noone;
}

template <class F>
Value Array(F& f, std::initializer_list<Value> elements) {
    Value array = f.Call(fn<"array_create">, 0);
    for (const Value& e : elements) array.Push(e);
    return array;
}
}  // namespace music_cpp

// audio_change_gain(sound, goal, rate = 0.02): one linear fade step of the sound asset's gain.
ZVS_FUNCTION_OF(oMusic, audio_change_gain) {
    const Value sound = Arg(0);
    const Value rate = Value(Arg(2)).IsUndefined() ? Value(music_cpp::kRate) : Value(Arg(2));
    const Value gain = Call(script<"approach">, Call(fn<"audio_sound_get_gain">, sound), rate, Arg(1));
    Call(fn<"audio_sound_gain">, sound, gain, 0);
}

ZVS_FUNCTION_OF(oMusic, audio_change_gain_array) {
    const Value sounds = Arg(0);
    const Value rate = Value(Arg(2)).IsUndefined() ? Value(music_cpp::kRate) : Value(Arg(2));
    for (int32_t i = 0; i < sounds.Length(); ++i) self.Call(v<"audio_change_gain">, sounds[i], Arg(1), rate);
}

ZVS_FUNCTION_OF(oMusic, StopBoss) { Call(fn<"audio_stop_sound">, Arg(0)); }

// InitGameMusic(): the current level's layers in a new looping group, all silent; boss layers
// stay out of the group. The group of the level before goes first, its boss voices stopped too.
ZVS_FUNCTION_OF(oMusic, InitGameMusic) {
    const Value music = LevelControl[v<"Level">][v<"Music">];
    if (self[v<"back_music">] != noone) {
        music_cpp::GiveBack(*this, v<"back_music">);
        Call(script<"foreach">, self[v<"music_boss">], Method(m::oMusic::StopBoss));
    }
    self[v<"back_music">] = Call(fn<"audio_create_sync_group">, true);
    self[v<"music_chill">] = music[0];
    self[v<"music_tran">] = music[1];
    Value fight = Call(fn<"array_create">, 0), boss = Call(fn<"array_create">, 0);
    for (int32_t i = 2; i < music.Length(); ++i) {
        const Value pair = music[i];
        fight.Push(pair[0]);
        boss.Push(pair[1]);
        Call(fn<"audio_play_in_sync_group">, self[v<"back_music">], Value(fight[i - 2]));
        Call(fn<"audio_sound_gain">, Value(fight[i - 2]), 0, 0);
        Call(fn<"audio_sound_gain">, Value(boss[i - 2]), 0, 0);
    }
    self[v<"music_fight">] = fight;
    self[v<"music_boss">] = boss;
    Call(fn<"audio_play_in_sync_group">, self[v<"back_music">], self[v<"music_chill">]);
    Call(fn<"audio_play_in_sync_group">, self[v<"back_music">], self[v<"music_tran">]);
    Call(fn<"audio_start_sync_group">, self[v<"back_music">]);
    Call(fn<"audio_sound_gain">, self[v<"music_chill">], 0, 0);
    Call(fn<"audio_sound_gain">, self[v<"music_tran">], 0, 0);
}

ZVS_EVENT(oMusic, Create, 0) {
    using music_cpp::Array;
    self[v<"menu_sync">] = noone;
    self[v<"plus_sync">] = noone;
    self[v<"menu_music">] = Array(*this, {42, 92, 45});
    self[v<"plus_music">] = Array(*this, {20, 114, 113});
    self[v<"back_music">] = noone;
    self[v<"music_fight">] = Array(*this, {});
    self[v<"music_boss">] = Array(*this, {});
    self[v<"music_chill">] = noone;
    self[v<"music_tran">] = noone;
    self[v<"audio_change_gain">] = Method(m::oMusic::audio_change_gain);
    self[v<"audio_change_gain_array">] = Method(m::oMusic::audio_change_gain_array);
    self[v<"boss_start">] = false;
    self[v<"music_coef">] = 0.5;
    self[v<"InitGameMusic">] = Method(m::oMusic::InitGameMusic);
}

namespace music_cpp {
// The run room's layers toward their targets (a negative target leaves a group as it is).
struct RunTargets {
    double fight, boss, chill, tran;
    double bossRate = kRate;
};
template <class F>
void Fade(F& f, const RunTargets& t) {
    Obj self = f.self;
    if (t.fight >= 0) self.Call(v<"audio_change_gain_array">, self[v<"music_fight">], t.fight);
    if (t.boss >= 0) self.Call(v<"audio_change_gain_array">, self[v<"music_boss">], t.boss, t.bossRate);
    self.Call(v<"audio_change_gain">, self[v<"music_chill">], t.chill);
    self.Call(v<"audio_change_gain">, self[v<"music_tran">], t.tran);
}
bool Is(const Value& current, const Value& machine, std::initializer_list<const VarName*> states) {
    for (const VarName* state : states)
        if (current == Value(machine[*state])) return true;
    return false;
}

template <class F>
void RunRoom(F& f, double music) {
    Obj self = f.self;
    const double layer = music * Value(self[v<"music_coef">]).AsReal();
    const Value state = f.Global()[v<"GameState">];
    if (!(state == 0 || state == 2)) {
        Fade(f, {0, 0, layer, 0});
        return;
    }
    const Value machine = oControl[v<"State">];
    const Value current = machine[v<"Current">];
    if (current == Value(machine[v<"Fighting">])) {
        const int32_t floor = Value(LevelControl[v<"Level">][v<"Floor">]).AsInt32();
        const Value type = LevelControl[v<"CurrentEvent">][v<"Type">];
        // A level whose music lacks this floor's pair has no fight or boss layer on it.
        const bool floorHasLayers = floor >= 0 && floor < Value(self[v<"music_fight">]).Length();
        if (type == kFightStage) {
            const Value fight = Fight[v<"State">];
            if (Value(fight[v<"Current">]) == Value(fight[v<"Fighting">])) {
                const Value fights = self[v<"music_fight">];
                if (floorHasLayers) self.Call(v<"audio_change_gain">, fights[floor], layer);
                self.Call(v<"audio_change_gain">, self[v<"music_chill">], 0);
                self.Call(v<"audio_change_gain">, self[v<"music_tran">], 0);
            } else {
                Fade(f, {0, 0, 0, layer});
            }
        } else if (type == kBossStage) {
            if (floorHasLayers) {
                const Value bosses = self[v<"music_boss">];
                const Value boss = bosses[floor];
                if (!Value(self[v<"boss_start">]).AsBool()) {
                    f.Call(fn<"audio_play_sound">, boss, kBossPriority, true);
                    self[v<"boss_start">] = true;
                }
                self.Call(v<"audio_change_gain">, boss, music);
            }
            Fade(f, {0, -1, 0, 0});
        }
    } else if (Is(current, machine, {&v<"GetNewCards">, &v<"GetNewArtifact">, &v<"Neutral">, &v<"ChangeHero">, &v<"ChangePath">})) {
        Fade(f, {0, 0, layer, 0, kBossFade});
        self[v<"boss_start">] = false;
    } else if (Is(current, machine, {&v<"Progress">, &v<"Banner">, &v<"NextFloor">, &v<"ChangeLevel">})) {
        Fade(f, {0, 0, 0, layer});
    } else if (current == Value(machine[v<"Started">])) {
        const bool first = Value(LevelControl[v<"Level">][v<"Floor">]) == 0;
        Fade(f, {0, 0, 0, first ? 0 : layer});
    } else {
        Fade(f, {0, 0, 0, 0});
    }
}

template <class F>
void MenuRoom(F& f, double music) {
    Obj self = f.self;
    const double layer = music * Value(self[v<"music_coef">]).AsReal();
    const bool plus = Value(Meta[v<"PlusMode">]).AsBool();
    const Value shown = plus ? Value(self[v<"plus_music">]) : Value(self[v<"menu_music">]);
    const Value hidden = plus ? Value(self[v<"menu_music">]) : Value(self[v<"plus_music">]);
    const Value menu = f.Global()[v<"MenuState">];
    const int32_t audible = menu == kHub ? 1 : menu == kMap ? 2 : menu == kRunStarting ? -1 : 0;
    for (int32_t i = 0; i < 3; ++i) self.Call(v<"audio_change_gain">, shown[i], i == audible ? layer : 0.0);
    for (Value sound : hidden.Elements()) self.Call(v<"audio_change_gain">, sound, 0);
}
}  // namespace music_cpp

ZVS_EVENT(oMusic, Step, 0) {
    using namespace music_cpp;
    const double music = Value(Meta[v<"MusicValume">]).AsReal();
    const Value room = g<"room">;
    if (room == kRunRoom) RunRoom(*this, music);
    if (room == kMenuRoom) MenuRoom(*this, music);
    if (room == kEndRoom) {
        self.Call(v<"audio_change_gain_array">, self[v<"music_fight">], 0);
        self.Call(v<"audio_change_gain_array">, self[v<"music_boss">], kBossFade);
        self.Call(v<"audio_change_gain">, self[v<"music_chill">], 0);
        self.Call(v<"audio_change_gain">, self[v<"music_tran">], 0);
    }
}

// Room start: the run room's level music, or the menu's two sets, each in its own looping group.
ZVS_EVENT(oMusic, Other, 4) {
    const Value room = g<"room">;
    if (room == music_cpp::kRunRoom) self.Call(v<"InitGameMusic">);
    if (room == music_cpp::kMenuRoom) {
        self[v<"menu_sync">] = Call(fn<"audio_create_sync_group">, true);
        self[v<"plus_sync">] = Call(fn<"audio_create_sync_group">, true);
        for (Value sound : Value(self[v<"menu_music">]).Elements()) {
            Call(fn<"audio_play_in_sync_group">, self[v<"menu_sync">], sound);
            Call(fn<"audio_sound_gain">, sound, 0, 0);
        }
        for (Value sound : Value(self[v<"plus_music">]).Elements()) {
            Call(fn<"audio_play_in_sync_group">, self[v<"plus_sync">], sound);
            Call(fn<"audio_sound_gain">, sound, 0, 0);
        }
        Call(fn<"audio_start_sync_group">, self[v<"menu_sync">]);
        Call(fn<"audio_start_sync_group">, self[v<"plus_sync">]);
    }
}

// Room end: the room's groups stop and are given back (the next room start makes new ones), and
// the boss voices stop.
ZVS_EVENT(oMusic, Other, 5) {
    const Value room = g<"room">;
    if (room == music_cpp::kRunRoom) {
        music_cpp::GiveBack(*this, v<"back_music">);
        Call(script<"foreach">, self[v<"music_boss">], Method(m::oMusic::StopBoss));
    }
    if (room == music_cpp::kMenuRoom) {
        music_cpp::GiveBack(*this, v<"menu_sync">);
        music_cpp::GiveBack(*this, v<"plus_sync">);
    }
}

}  // namespace run
