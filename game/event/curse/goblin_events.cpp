// The curse little goblin: three draws to walk on, or a fight next against one goblin whose hit
// points and speed grow steeply with the floor; its death gives three goblin-summoning cards and
// the goblin's skill.
#include <algorithm>

#include "game/event/curse/curse_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace goblin_events_cpp {
constexpr int32_t kCurseLittleGoblinId = 110;
constexpr int32_t kPages = 3;
constexpr double kHp[] = {70, 250, 1000, 5000, 15000, 50000, 150000};
constexpr double kAttackTime[] = {1, 0.75, 0.5, 0.25, 0.1, 0.01};

// A floor past a table's end takes its last entry: the deepest floors get the strongest goblin.
template <size_t N>
double ByFloor(const double (&table)[N], int32_t floor) {
    return table[std::clamp<int32_t>(floor, 0, int32_t(N) - 1)];
}
}  // namespace goblin_events_cpp

ZVS_FUNCTION_OF(GoblinBounty, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(GoblinBounty, Die) {
    for (int32_t i = 0; i < 3; ++i) kit::GiveCard(*this, "NeutralSummonGoblin");
    kit::EquipArtifact(*this, "EventGoblinSkill");
}

ZVS_FUNCTION_OF(EventStock, GoblinFightNext) {
    using namespace goblin_events_cpp;
    const int32_t floor = Value(Global()[v<"ThisLevel">][v<"Floor">]).AsInt32();
    const Value goblin = kit::Fighter(*this, v<"EnemyGobbo">,
                                      Struct({{v<"hp">, ByFloor(kHp, floor)}, {v<"at_time">, ByFloor(kAttackTime, floor)},
                                              {v<"attack">, 1}, {v<"attack_max_range">, 1000}}));
    LevelControl.Call(v<"AddBattleToFloor">, 1, kit::Enemies(*this, {goblin}));
    const Value bounty = kit::NewBuff(*this, 0);
    kit::Handle(*this, bounty, v<"Activate">, m::GoblinBounty::Activate);
    kit::Handle(*this, bounty, v<"Die">, m::GoblinBounty::Die);
    kit::Given(bounty, goblin);
}

ZVS_FUNCTION_OF(EventStock, BuildCurseLittleGoblin) {
    const Value pages = kit::Pages(*this, "CurseLittleGoblin", goblin_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, goblin_events_cpp::kCurseLittleGoblinId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "CurseLittleGoblin0_A1", pages[1]),
               kit::Answer(*this, "KeepRunning", "End", Method(m::EventStock::ThreeDraws))});
    kit::Init(*this, pages[1], {kit::Answer(*this, "CurseLittleGoblin1_A1", "End")}, Method(m::EventStock::GoblinFightNext));
    self[v<"CurseLittleGoblin">] = pages;
}

}  // namespace event
