// The events of the fight against the meat pit's master where the player picks his weapon:
// ZevivuDestroyer (two card rerolls more, the defence-for-card artifact, or one of four artifacts,
// the dodge one at half its dodge time), ManyArtifacts (one of three artifacts, or three more
// neutral stages the level draws) and StrategyAgainstZevivu (a fresh copy of every card in the
// hand, or one of three artifacts).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace zevivu_events_cpp {
constexpr int32_t kZevivuDestroyerId = 121;
constexpr int32_t kManyArtifactsId = 124;
constexpr int32_t kStrategyId = 126;
constexpr int32_t kPages = 9;
constexpr int32_t kExtraStages = 3;
constexpr double kHalfDodge = 0.5;

Value OwnPage(ScriptFrame& f, const VarName& event, int32_t page) { return Value(Value(f.self[event])[page]); }
}  // namespace zevivu_events_cpp

// The pick is read from the table the run holds when the answer is chosen.
ZVS_FUNCTION_OF(ArtifactPick, Click) {
    const Value pages = Call(fn<"variable_struct_get">, LevelControl[v<"EventFactory">], self[v<"Event">]);
    kit::At(pages, Value(self[v<"Page">]).AsInt32())[v<"Artifact">] = Call(fn<"variable_struct_get">, Meta[v<"Artifacts">], self[v<"Entry">]);
}

// --- ZevivuDestroyer ---

ZVS_FUNCTION_OF(EventStock, ZevivuRerolls) { kit::Hero()[v<"Stat">][v<"CardReroll">].Call(v<"Add">, 2); }
ZVS_FUNCTION_OF(EventStock, ZevivuDefense) { kit::EquipArtifact(*this, "EventDefenseForCard"); }
ZVS_FUNCTION_OF(EventStock, ZevivuPicked) {
    const Value entry = zevivu_events_cpp::OwnPage(*this, v<"ZevivuDestroyer">, 4)[v<"Artifact">];
    const Value artifact = Call(script<"CreateArtifact">, entry);
    if (entry == kit::EntryOf(*this, v<"Artifacts">, "BowDodgeByCard")) artifact[v<"TimeDodge">] = zevivu_events_cpp::kHalfDodge;
    artifact.Call(v<"Equip">);
}

ZVS_FUNCTION_OF(EventStock, BuildZevivuDestroyer) {
    const Value pages = kit::Pages(*this, "ZevivuDestroyer", zevivu_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, zevivu_events_cpp::kZevivuDestroyerId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ZevivuDestroyer0_A1", pages[1]), kit::Answer(*this, "ZevivuDestroyer0_A2", pages[2]),
               kit::Answer(*this, "ZevivuDestroyer0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ZevivuRerolls));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ZevivuDefense));
    kit::Init(*this, pages[3],
              {kit::Answer(*this, "ZevivuDestroyer3_A1", pages[4], kit::PickArtifact(*this, "ZevivuDestroyer", 4, "AttacksMaim")),
               kit::Answer(*this, "ZevivuDestroyer3_A2", pages[4], kit::PickArtifact(*this, "ZevivuDestroyer", 4, "BowDodgeByCard")),
               kit::Answer(*this, "ZevivuDestroyer3_A3", pages[4], kit::PickArtifact(*this, "ZevivuDestroyer", 4, "GiveSteroids")),
               kit::Answer(*this, "ZevivuDestroyer3_A4", pages[4],
                           kit::PickArtifact(*this, "ZevivuDestroyer", 4, "EnemiesGetBombDeathrattle"))});
    kit::Outcome(*this, pages[4], Method(m::EventStock::ZevivuPicked));
    kit::At(pages, 4)[v<"Artifact">] = kit::DefaultEntry(*this, "EnemiesGetBombDeathrattle");
    self[v<"ZevivuDestroyer">] = pages;
}

// --- ManyArtifacts ---

ZVS_FUNCTION_OF(EventStock, ManyPicked) {
    kit::EquipEntry(*this, zevivu_events_cpp::OwnPage(*this, v<"ManyArtifacts">, 3)[v<"Artifact">]);
}
// Each stage its own offset and its own page from the level's pools, one after the other.
ZVS_FUNCTION_OF(EventStock, ManyStages) {
    for (int32_t i = 0; i < zevivu_events_cpp::kExtraStages; ++i) {
        const Value offset = Call(fn<"irandom_range">, 1, 3);
        const Value level = Global()[v<"ThisLevel">];
        const Value page = level.Call(v<"SetNeutral">, level[v<"Floor">]);
        LevelControl.Call(v<"AddEventToFloor">, offset, page);
    }
}

ZVS_FUNCTION_OF(EventStock, BuildManyArtifacts) {
    const Value pages = kit::Pages(*this, "ManyArtifacts", zevivu_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, zevivu_events_cpp::kManyArtifactsId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "ManyArtifacts0_A1", pages[1])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "ManyArtifacts1_A1", pages[2])});
    kit::Init(*this, pages[2],
              {kit::Answer(*this, "ManyArtifacts2_A1", pages[3], kit::PickArtifact(*this, "ManyArtifacts", 3, "AttacksSplash")),
               kit::Answer(*this, "ManyArtifacts2_A2", pages[3], kit::PickArtifact(*this, "ManyArtifacts", 3, "EventSummonRobot")),
               kit::Answer(*this, "ManyArtifacts2_A3", pages[3], kit::PickArtifact(*this, "ManyArtifacts", 3, "EventTakeDamageGiveMana")),
               kit::Answer(*this, "ManyArtifacts2_A4", pages[4])});
    kit::Outcome(*this, pages[3], Method(m::EventStock::ManyPicked));
    kit::At(pages, 3)[v<"Artifact">] = kit::DefaultEntry(*this, "EnemiesGetBombDeathrattle");
    kit::Outcome(*this, pages[4], Method(m::EventStock::ManyStages));
    self[v<"ManyArtifacts">] = pages;
}

// --- StrategyAgainstZevivu ---

// Only the cards held when the page opens are copied: the copies join after the walk's snapshot.
ZVS_FUNCTION_OF(EventStock, StrategyCopy) {
    oHand.Call(v<"AddToHand">, Call(script<"CreateCard">, Value(Arg(0)[v<"MetaCard">]), Value()));
}
ZVS_FUNCTION_OF(EventStock, StrategyCopyHand) { oHand.Call(v<"GetCards">).Call(v<"Foreach">, Method(m::EventStock::StrategyCopy)); }
ZVS_FUNCTION_OF(EventStock, StrategyClassCard) { kit::EquipArtifact(*this, "EventGetRandomClassCard"); }
ZVS_FUNCTION_OF(EventStock, StrategyDynamite) { kit::EquipArtifact(*this, "DynamiteForKill"); }
ZVS_FUNCTION_OF(EventStock, StrategyConfusion) { kit::EquipArtifact(*this, "EventKillConfusion"); }

ZVS_FUNCTION_OF(EventStock, BuildStrategyAgainstZevivu) {
    const Value pages = kit::Pages(*this, "StrategyAgainstZevivu", zevivu_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, zevivu_events_cpp::kStrategyId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "StrategyAgainstZevivu0_A1", pages[1]), kit::Answer(*this, "StrategyAgainstZevivu0_A2", pages[2]),
               kit::Answer(*this, "StrategyAgainstZevivu0_A3", pages[3]), kit::Answer(*this, "StrategyAgainstZevivu0_A4", pages[4])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::StrategyCopyHand));
    kit::Outcome(*this, pages[2], Method(m::EventStock::StrategyClassCard));
    kit::Outcome(*this, pages[3], Method(m::EventStock::StrategyDynamite));
    kit::Outcome(*this, pages[4], Method(m::EventStock::StrategyConfusion));
    self[v<"StrategyAgainstZevivu">] = pages;
}

}  // namespace event
