// NoCards and NoEvent: one page, one answer, two cards drawn from the run's pool. NoCards is also
// where the events that work on the hand go when the hand is empty.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace no_cards_events_cpp {
constexpr int32_t kNoCardsId = 0;
constexpr int32_t kNoEventId = 1;
}  // namespace no_cards_events_cpp

// The consolation: the hero's Draw spell twice, each an independent draw from the pool.
ZVS_FUNCTION_OF(EventStock, TwoCards) {
    const Value draw = Fight[v<"Hero">][v<"Spell">][v<"Draw">];
    draw.Call(v<"Play">);
    draw.Call(v<"Play">);
}

namespace no_cards_events_cpp {
// The pages of a one-page event under the key, registered under id, its one answer ending it.
Value Build(ScriptFrame& f, const char* key, int32_t id) {
    const Value pages = f.Call(script<"EventPages">, key, 1);
    const Value page = pages[0];
    page.Call(v<"SetId">, id);
    Value answers = f.Call(fn<"array_create">, 0);
    answers.Push(f.Call(script<"EventAnswer">, Value(key) + Value("0_A1"), "End", f.Method(m::EventStock::TwoCards)));
    page.Call(v<"Init">, answers);
    return pages;
}
}  // namespace no_cards_events_cpp

ZVS_FUNCTION_OF(EventStock, BuildNoCards) {
    self[v<"NoCards">] = no_cards_events_cpp::Build(*this, "NoCards", no_cards_events_cpp::kNoCardsId);
}
ZVS_FUNCTION_OF(EventStock, BuildNoEvent) {
    self[v<"NoEvent">] = no_cards_events_cpp::Build(*this, "NoEvent", no_cards_events_cpp::kNoEventId);
}

}  // namespace event
