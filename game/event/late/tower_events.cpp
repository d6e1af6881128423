// The last two tower events: each offers one gift, a card reroll more, a card more to take at
// each pick, or (TowerSix only) three draws; the third answer of TowerSeven gives nothing.
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace tower_events_cpp {
constexpr int32_t kTowerSixId = 88;
constexpr int32_t kTowerSevenId = 89;
constexpr int32_t kPages = 9;
}  // namespace tower_events_cpp

// One card reroll more: the same start as the earlier tower events' (third/tower_events.cpp).
ZVS_DECLARE_METHOD(EventStock, TowerReroll);
ZVS_FUNCTION_OF(EventStock, TowerTake) { kit::Hero()[v<"Stat">][v<"CardTake">].Call(v<"Add">, 1); }
ZVS_FUNCTION_OF(EventStock, TowerThreeDraws) { kit::Draw(3); }

namespace tower_events_cpp {
// Page 0's three ways to pages 1 to 3; the first two gifts are the same in both events.
Value Tower(ScriptFrame& f, const char* name, int32_t id, const Value& thirdGift, const char* thirdAnswer) {
    const Value pages = kit::Pages(f, name, kPages);
    Value(pages[0]).Call(v<"SetId">, id);
    const Value key(name);
    kit::Init(f, pages[0],
              {kit::Answer(f, key + "0_A1", pages[1]), kit::Answer(f, key + "0_A2", pages[2]),
               kit::Answer(f, key + "0_A3", pages[3])});
    kit::Init(f, pages[1], {kit::Answer(f, key + "1_A1", "End")}, f.Method(m::EventStock::TowerReroll));
    kit::Outcome(f, pages[2], f.Method(m::EventStock::TowerTake));
    kit::Init(f, pages[3], {kit::Answer(f, Value(thirdAnswer), "End")}, thirdGift);
    return pages;
}
}  // namespace tower_events_cpp

ZVS_FUNCTION_OF(EventStock, BuildTowerSix) {
    self[v<"TowerSix">] =
        tower_events_cpp::Tower(*this, "TowerSix", tower_events_cpp::kTowerSixId, Method(m::EventStock::TowerThreeDraws), "TowerSix3_A1");
}
ZVS_FUNCTION_OF(EventStock, BuildTowerSeven) {
    self[v<"TowerSeven">] = tower_events_cpp::Tower(*this, "TowerSeven", tower_events_cpp::kTowerSevenId, Value(noone), "KeepRunning");
}

}  // namespace event
