// The death event: YouDied, pages of text only, which the fourth hero of the hero catalogue
// never sees: the screen switches at once to YouDiedChadEdition, pages of its own.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace death_events_cpp {
constexpr int32_t kYouDiedId = 105;
constexpr int32_t kPages = 9;
constexpr int32_t kChadPages = 3;
constexpr int32_t kChadHero = 3;
}  // namespace death_events_cpp

ZVS_FUNCTION_OF(EventStock, YouDiedFor) {
    if (Value(Meta[v<"HeroChosen">]) != death_events_cpp::kChadHero) return;
    oNeutral.Call(v<"Activate">, Value(Value(self[v<"YouDiedChadEdition">])[0]));
}

ZVS_FUNCTION_OF(EventStock, BuildYouDied) {
    const Value pages = kit::Pages(*this, "YouDied", death_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, death_events_cpp::kYouDiedId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "YouDied0_A1", pages[0]), kit::Answer(*this, "YouDied0_A2", pages[1])},
              Method(m::EventStock::YouDiedFor));
    kit::Init(*this, pages[1], {kit::Answer(*this, "YouDied1_A1", pages[2])});
    kit::Init(*this, pages[2], {kit::Answer(*this, "YouDied2_A1", "End")});
    self[v<"YouDied">] = pages;
}
// Page 1's one answer reads page 0's second key.
ZVS_FUNCTION_OF(EventStock, BuildYouDiedChadEdition) {
    const Value pages = kit::Pages(*this, "YouDiedChadEdition", death_events_cpp::kChadPages);
    kit::Init(*this, pages[0], {kit::Answer(*this, "YouDiedChadEdition0_A1", pages[0]), kit::Answer(*this, "YouDiedChadEdition0_A2", pages[1])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "YouDiedChadEdition0_A2", "End")});
    self[v<"YouDiedChadEdition">] = pages;
}

}  // namespace event
