// The blood machine Bloodsucker4000: every pull costs 5 hp and lands on one of eight results;
// five of them use up one of ten shared pulls, after which the earlier machine's closing page
// shows; the artifact, the pet and the potion come once each, their slots then giving nothing.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace machine_events_cpp {
constexpr int32_t kBloodsucker4000Id = 97;
constexpr int32_t kPages = 9;
constexpr int32_t kPulls = 10;
constexpr int32_t kEmpty = 1;
constexpr double kForever = 9999;
constexpr double kPrice = 5;

Value First(ScriptFrame& f) { return Value(Value(f.self[v<"Bloodsucker4000">])[0]); }
Value Spell(const VarName& name) { return Value(kit::Hero()[v<"Spell">][name]); }
void Pay() { kit::Hero().Call(v<"GetDamage">, kPrice); }
// A counted pull: when the last is used, the closing page takes the screen.
void Counted(ScriptFrame& f) {
    const Value first = First(f);
    first[v<"Count">] -= 1;
    if (Value(first[v<"Count">]) <= 0) oNeutral.Call(v<"Activate">, Value(Value(f.self[v<"Bloodsucker3000">])[7]));
}
// A once-only result: its slots lead to the empty result from now on.
void Retire(ScriptFrame& f, int32_t page) {
    const Value first = First(f);
    Value chose = first[v<"_chose">];
    for (int32_t i = 0; i < chose.Length(); ++i)
        if (Value(chose[i]) == page) chose[i] = kEmpty;
    first[v<"_chose">] = chose;
}
}  // namespace machine_events_cpp

ZVS_FUNCTION_OF(EventStock, MachinePull) {
    const Value chose = machine_events_cpp::First(*this)[v<"_chose">];
    const int32_t page = Value(chose[Call(fn<"irandom">, chose.Length() - 1).AsInt32()]).AsInt32();
    return Value(Value(self[v<"Bloodsucker4000">])[page]);
}
ZVS_FUNCTION_OF(EventStock, MachineNothing) {
    machine_events_cpp::Pay();
    machine_events_cpp::Counted(*this);
}
ZVS_FUNCTION_OF(EventStock, MachineAttack) {
    machine_events_cpp::Pay();
    machine_events_cpp::Spell(v<"AttackAdd">).Call(v<"Play">, 1, machine_events_cpp::kForever, true);
    machine_events_cpp::Counted(*this);
}
ZVS_FUNCTION_OF(EventStock, MachineSpeed) {
    machine_events_cpp::Pay();
    machine_events_cpp::Spell(v<"AttackSpeedUp">).Call(v<"Play">, 0.2, machine_events_cpp::kForever, true);
    machine_events_cpp::Counted(*this);
}
ZVS_FUNCTION_OF(EventStock, MachineCards) {
    machine_events_cpp::Pay();
    kit::Draw(2);
    machine_events_cpp::Counted(*this);
}
ZVS_FUNCTION_OF(EventStock, MachineHeal) {
    machine_events_cpp::Pay();
    machine_events_cpp::Spell(v<"Heal">).Call(v<"Play">, 10);
    machine_events_cpp::Counted(*this);
}
// Drawn from the whole catalogue.
ZVS_FUNCTION_OF(EventStock, MachineArtifact) {
    machine_events_cpp::Pay();
    kit::EquipEntry(*this, kit::AllArtifacts(*this).Call(v<"FindRandom">));
    machine_events_cpp::Retire(*this, 6);
}
// One of the eleven pets, made and added to the fight's pets.
ZVS_FUNCTION_OF(EventStock, RandomPet) {
    const Value maker = Call(fn<"choose">, Global()[v<"PetDodge">], Global()[v<"PetAttackUp">], Global()[v<"PetAttackSpeedUp">],
                             Global()[v<"PetMark">], Global()[v<"PetEthereal">], Global()[v<"PetArmor">], Global()[v<"PetDamageUp">],
                             Global()[v<"PetDamageDown">], Global()[v<"PetPlayCard">], Global()[v<"PetCat">], Global()[v<"PetBullet">]);
    Call(script<"AddPet">, NewFrom(maker));
}
ZVS_FUNCTION_OF(EventStock, MachinePet) {
    machine_events_cpp::Pay();
    Call(m::EventStock::RandomPet);
    machine_events_cpp::Retire(*this, 7);
}
// A potion the player has made available, the lag potion never; none when there is no such potion.
ZVS_FUNCTION_OF(EventStock, MachinePotion) {
    machine_events_cpp::Pay();
    Call(m::EventStock::SellerPotion);
    machine_events_cpp::Retire(*this, 8);
}

// Every page offers the pull and the way out under page 0's keys, each page its own records.
ZVS_FUNCTION_OF(EventStock, BuildBloodsucker4000) {
    const Value pages = kit::Pages(*this, "Bloodsucker4000", machine_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, machine_events_cpp::kBloodsucker4000Id);
    const ScriptName* const starts[] = {nullptr,
                                        &m::EventStock::MachineNothing,
                                        &m::EventStock::MachineAttack,
                                        &m::EventStock::MachineSpeed,
                                        &m::EventStock::MachineCards,
                                        &m::EventStock::MachineHeal,
                                        &m::EventStock::MachineArtifact,
                                        &m::EventStock::MachinePet,
                                        &m::EventStock::MachinePotion};
    for (int32_t page = 0; page < machine_events_cpp::kPages; ++page) {
        kit::Init(*this, pages[page],
                  {kit::Answer(*this, "Bloodsucker40000_A1", "Function"), kit::Answer(*this, "Bloodsucker40000_A2", "End")},
                  starts[page] ? Method(*starts[page]) : Value(noone));
        Value(Value(pages[page])[v<"Answers">])[0][v<"GotoFunc">] = Method(m::EventStock::MachinePull);
    }
    Value chose = Call(fn<"array_create">, 0);
    for (int32_t page = 1; page < machine_events_cpp::kPages; ++page) chose.Push(page);
    kit::At(pages, 0)[v<"_chose">] = chose;
    kit::At(pages, 0)[v<"Count">] = machine_events_cpp::kPulls;
    self[v<"Bloodsucker4000">] = pages;
}

}  // namespace event
