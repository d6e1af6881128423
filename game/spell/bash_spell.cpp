// Bash: the target's attack restarts from nothing and, for the stun's time, is held there by a
// "Stun" buff of its own (bashes do not merge: the one that ends last frees the fighter). The
// caster's stun stat lengthens every bash; a target carrying "BashImunne" keeps its attack and
// only hears the bash.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace bash_spell {
constexpr int64_t kBashFace = 14;
constexpr int32_t kStunIcon = 15;
constexpr int32_t kBashSprite = 976;
constexpr int32_t kBashSound = 30;
constexpr int32_t kStunSprite = 403;
}  // namespace bash_spell

ZVS_FUNCTION_OF(StunBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
    const Value effect = New(script<"StructEffect">, self[v<"Owner">], bash_spell::kStunSprite);
    effect.Call(v<"SetLoopEffect">);
    self[v<"Effect">] = effect;
}

ZVS_FUNCTION_OF(StunBuff, Update) { self[v<"Owner">][v<"attackTime">] = 0; }

ZVS_FUNCTION_OF(StunBuff, PostClear) { self[v<"Effect">].Call(v<"LoopEnd">); }

ZVS_FUNCTION_OF(StunBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), bash_spell::kStunIcon, Call(script<"get_time">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(SpellBash) { self[v<"Fighter">] = Arg(0); }

// Play(target, time = 0): a bash that comes to 0 seconds only restarts the target's attack.
ZVS_METHOD(SpellBash, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    Value time = kit::Or(Arg(1), 0);
    if (target[v<"Buffs">].Call(v<"FindByName">, "BashImunne") == noone) {
        target[v<"attackTime">] = 0;
        const Value buff = New(script<"Buff">);
        time += fighter[v<"Stat">][v<"StunBoy">].Call(v<"Get">);
        fighter[v<"Buffs">].Call(v<"TriggerSpellStun">, target);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Stun";
        buff[v<"Time">] = time;
        buff[v<"Activate">] = Method(m::StunBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::StunBuff::Update, buff.Object());
        buff[v<"PostClear">] = Method(m::StunBuff::PostClear, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::StunBuff::GetDrawVar, buff.Object());
        if (time != 0) buff.Call(v<"Init">, fighter, target);
        New(script<"StructEffect">, target, bash_spell::kBashSprite, bash_spell::kBashSound).Call(v<"SetTargetXscale">);
    }
    target[v<"Buffs">].Call(v<"TriggerBashed">, time);
}

// The stun the caster would really inflict.
ZVS_METHOD(SpellBash, GetDrawVar) {
    const Value time = Value(Arg(0)) + self[v<"Fighter">][v<"Stat">][v<"StunBoy">].Call(v<"Get">);
    return kit::Face(Call(fn<"array_create">, 0), bash_spell::kBashFace, time);
}

ZVS_METHOD(SpellBash, Text) { return Call(script<"GetTextKeyWord">, "Bash"); }

}  // namespace spell
