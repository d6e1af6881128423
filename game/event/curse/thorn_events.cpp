// The curse cactus: two hits, 5 then 10, for its artifact; one hit for a legendary card; or no
// hit and two more cards to take until the next fight.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace thorn_events_cpp {
constexpr int32_t kCurseCactusId = 106;
constexpr int32_t kPages = 9;

void Hit(double amount) { kit::Hero().Call(v<"GetDamage">, amount); }
}  // namespace thorn_events_cpp

ZVS_FUNCTION_OF(EventStock, ThornFirstHit) { thorn_events_cpp::Hit(5); }
ZVS_FUNCTION_OF(EventStock, ThornSecondHit) { thorn_events_cpp::Hit(10); }
ZVS_FUNCTION_OF(EventStock, ThornArtifact) { kit::EquipArtifact(*this, "EventCurseCactus"); }
ZVS_FUNCTION_OF(EventStock, ThornLegendary) { kit::DrawFrom(v<"CardsLegendary">, 1); }

ZVS_FUNCTION_OF(EventStock, BuildCurseCactus) {
    const Value pages = kit::Pages(*this, "CurseCactus", thorn_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, thorn_events_cpp::kCurseCactusId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "CurseCactus0_A1", pages[1], Method(m::EventStock::ThornFirstHit)),
               kit::Answer(*this, "CurseCactus0_A2", pages[4])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "CurseCactus1_A1", pages[2], Method(m::EventStock::ThornSecondHit)),
               kit::Answer(*this, "CurseCactus1_A2", pages[3])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::ThornArtifact));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ThornLegendary));
    kit::Outcome(*this, pages[4], Method(m::EventStock::CardTakeRise));
    self[v<"CurseCactus">] = pages;
}

}  // namespace event
