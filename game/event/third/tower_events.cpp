// The tower's floor events, one for each of its first five floors, each a gift for the card
// rewards to come (a reroll more, a card more to take) or for the fights: TowerOne (a card more
// to take), TowerTwo (or three attacks on all), TowerFree (or three bash cards), TowerFour (or the
// hero's attack once more until the fight ends) and TowerFive (or one strong poison card).
#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace tower_events_cpp {
constexpr int32_t kTowerOneId = 83;
constexpr int32_t kTowerTwoId = 84;
constexpr int32_t kTowerFreeId = 85;
constexpr int32_t kTowerFourId = 86;
constexpr int32_t kTowerFiveId = 87;
// A buff time: over at the fight's end, with no timer.
constexpr double kUntilFightEnd = 9998;
constexpr double kStrongPoison = 50;
}  // namespace tower_events_cpp

ZVS_FUNCTION_OF(EventStock, TowerReroll) { kit::Hero()[v<"Stat">][v<"CardReroll">].Call(v<"Add">, 1); }
ZVS_FUNCTION_OF(EventStock, TowerCardTake) { kit::Hero()[v<"Stat">][v<"CardTake">].Call(v<"Add">, 1); }
ZVS_FUNCTION_OF(EventStock, TowerAttackAll) { third::GiveCards(*this, "AttackAll", 3); }
// Each card one of the three bash cards, picked anew.
ZVS_FUNCTION_OF(EventStock, TowerBashCards) {
    for (int32_t i = 0; i < 3; ++i) {
        const Value cards = Meta[v<"Cards">];
        const Value entry = Call(fn<"choose">, cards[v<"AttackAndBash">], cards[v<"StunAmmo">], cards[v<"BashExhaust">]);
        kit::DrawSpell().Call(v<"PlayCard">, Call(script<"CreateCard">, entry, Value()));
    }
}
// The hero's attack as the page opens, added once more.
ZVS_FUNCTION_OF(EventStock, TowerAttackAgain) {
    const Value hero = kit::Hero();
    const Value attack = hero[v<"Stat">][v<"Attack">].Call(v<"Get">);
    Value(hero[v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, attack, tower_events_cpp::kUntilFightEnd, true);
}
ZVS_FUNCTION_OF(EventStock, TowerPoison) { third::GivePoisonCard(*this, tower_events_cpp::kStrongPoison); }

ZVS_FUNCTION_OF(EventStock, BuildTowerOne) {
    using namespace third;
    const Value pages = third::Pages(*this, "TowerOne", 9, tower_events_cpp::kTowerOneId);
    Links(*this, pages, 0, {{"TowerOne0_A1", 1}, {"TowerOne0_A2", 1}});
    Links(*this, pages, 1, {{"TowerOne1_A1", 2}, {"TowerOne1_A2", 2}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerCardTake));
    self[v<"TowerOne">] = pages;
}

ZVS_FUNCTION_OF(EventStock, BuildTowerTwo) {
    using namespace third;
    const Value pages = third::Pages(*this, "TowerTwo", 9, tower_events_cpp::kTowerTwoId);
    Links(*this, pages, 0, {{"TowerTwo0_A1", 1}, {"TowerTwo0_A2", 1}});
    Links(*this, pages, 1, {{"TowerTwo1_A1", 2}, {"TowerTwo1_A2", 3}, {"TowerTwo1_A3", 4}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerReroll));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerCardTake));
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerAttackAll));
    self[v<"TowerTwo">] = pages;
}

ZVS_FUNCTION_OF(EventStock, BuildTowerFree) {
    using namespace third;
    const Value pages = third::Pages(*this, "TowerFree", 9, tower_events_cpp::kTowerFreeId);
    Links(*this, pages, 0, {{"TowerFree0_A1", 1}});
    Links(*this, pages, 1, {{"TowerFree1_A1", 2}, {"TowerFree1_A2", 3}, {"TowerFree1_A3", 4}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerReroll));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerCardTake));
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerBashCards));
    self[v<"TowerFree">] = pages;
}

// Its reroll page ends with a numbered answer rather than the shared one.
ZVS_FUNCTION_OF(EventStock, BuildTowerFour) {
    using namespace third;
    const Value pages = third::Pages(*this, "TowerFour", 9, tower_events_cpp::kTowerFourId);
    Links(*this, pages, 0, {{"TowerFour0_A1", 1}, {"TowerFour0_A2", 2}, {"TowerFour0_A3", 3}});
    Links(*this, pages, 1, {{"TowerFour1_A1", kEnd}}, Method(m::EventStock::TowerReroll));
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerCardTake));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerAttackAgain));
    self[v<"TowerFour">] = pages;
}

// Its card-take page ends with a numbered answer rather than the shared one.
ZVS_FUNCTION_OF(EventStock, BuildTowerFive) {
    using namespace third;
    const Value pages = third::Pages(*this, "TowerFive", 9, tower_events_cpp::kTowerFiveId);
    Links(*this, pages, 0, {{"TowerFive0_A1", 1}, {"TowerFive0_A2", 2}, {"TowerFive0_A3", 3}});
    Links(*this, pages, 1, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerReroll));
    Links(*this, pages, 2, {{"TowerFive2_A1", kEnd}}, Method(m::EventStock::TowerCardTake));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::TowerPoison));
    self[v<"TowerFive">] = pages;
}

}  // namespace event
