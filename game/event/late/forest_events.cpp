// The chase through the forest, RunForest: three two-way choices deep, whose ends give two
// draws, an artifact of the catalogue lent for four fights, a scene with quest progress, or three
// curse cards; or a side branch where the player picks one of three artifacts to carry for four
// fights.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace forest_events_cpp {
constexpr int32_t kRunForestId = 118;
constexpr int32_t kPages = 12;
constexpr int32_t kPicked = 9;
constexpr int32_t kLentFights = 4;
constexpr int32_t kEventIcons = 67;
constexpr int32_t kLentIcon = 1;
constexpr int32_t kCurses = 3;
constexpr const char* kScene[] = {"ZevivuForestEvent1", "ZevivuForestEvent2", "ZevivuForestEvent3", "ZevivuForestEvent4"};
}  // namespace forest_events_cpp

// The lent artifact leaves when the ended buff is cleared, after the fourth fight's end.
ZVS_FUNCTION_OF(ForestLoan, Start) {
    self[v<"Turn">] = forest_events_cpp::kLentFights;
    Value(self[v<"Art">]).Call(v<"Equip">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
// Any artifact of the catalogue, whatever its class or availability.
ZVS_FUNCTION_OF(ForestLoan, RandomActivate) {
    self[v<"Art">] = Call(script<"CreateArtifact">, kit::AllArtifacts(*this).Call(v<"FindRandom">));
    Call(m::ForestLoan::Start);
}
// The creator is the pick page: its artifact as it stands when the page opens.
ZVS_FUNCTION_OF(ForestLoan, PickedActivate) {
    self[v<"Art">] = Call(script<"CreateArtifact">, self[v<"Creator">][v<"Artifact">]);
    Call(m::ForestLoan::Start);
}
ZVS_FUNCTION_OF(ForestLoan, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(ForestLoan, PostClear) {
    const Value art = self[v<"Art">];
    if (art.IsInstanceof(script<"StructArtifact">)) art.Call(v<"TakeOff">);
}
ZVS_FUNCTION_OF(ForestLoan, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), forest_events_cpp::kLentIcon, self[v<"Turn">], forest_events_cpp::kEventIcons);
}

namespace forest_events_cpp {
Value Loan(ScriptFrame& f, const ScriptName& activate) {
    const Value buff = kit::NewBuff(f, spell::kit::kBenefit, "GiveArtefacts");
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, v<"FightEnd">, m::ForestLoan::FightEnd);
    kit::Handle(f, buff, v<"PostClear">, m::ForestLoan::PostClear);
    kit::Handle(f, buff, v<"GetDrawVar">, m::ForestLoan::GetDrawVar);
    return buff;
}
Value PickPage() { return Value(Value(LevelControl[v<"EventFactory">][v<"RunForest">])[kPicked]); }
}  // namespace forest_events_cpp

ZVS_FUNCTION_OF(EventStock, ForestTwoDraws) { kit::Draw(2); }
ZVS_FUNCTION_OF(EventStock, ForestRandomLoan) { kit::Given(forest_events_cpp::Loan(*this, m::ForestLoan::RandomActivate)); }
// The lines after the first, already open, stand in the middle of the view.
ZVS_FUNCTION_OF(EventStock, ForestScene) {
    Value texts = Call(fn<"array_create">, 0);
    Value portraits = Call(fn<"array_create">, 0);
    Value heights = Call(fn<"array_create">, 0);
    for (const char* key : forest_events_cpp::kScene) {
        texts.Push(Call(script<"GetText">, "Dialogue", key));
        portraits.Push(0);
        heights.Push(Screen[v<"CenterY">]);
    }
    oDialogue.Call(v<"ShowDialogue">, texts, portraits);
    oDialogue[v<"dialogue_y">] = heights;
    Value(Meta[v<"Quests">][v<"RebornPotionSecondUpgrade">]).Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(EventStock, ForestCurses) {
    for (int32_t i = 0; i < forest_events_cpp::kCurses; ++i) kit::DrawSpell().Call(v<"PlayCurse">);
}
ZVS_FUNCTION_OF(EventStock, ForestPickedLoan) {
    forest_events_cpp::Loan(*this, m::ForestLoan::PickedActivate).Call(v<"Init">, forest_events_cpp::PickPage(), kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildRunForest) {
    using forest_events_cpp::kPicked;
    const Value pages = kit::Pages(*this, "RunForest", forest_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, forest_events_cpp::kRunForestId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "RunForest0_A1", pages[1]), kit::Answer(*this, "RunForest0_A2", pages[8])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "RunForest1_A1", pages[2]), kit::Answer(*this, "RunForest1_A2", pages[3])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::ForestTwoDraws));
    kit::Init(*this, pages[3], {kit::Answer(*this, "RunForest3_A1", pages[4]), kit::Answer(*this, "RunForest3_A2", pages[5])});
    kit::Outcome(*this, pages[4], Method(m::EventStock::ForestRandomLoan));
    kit::Init(*this, pages[5], {kit::Answer(*this, "RunForest5_A1", pages[6]), kit::Answer(*this, "RunForest5_A2", pages[7])});
    kit::Outcome(*this, pages[6], Method(m::EventStock::ForestScene));
    kit::Outcome(*this, pages[7], Method(m::EventStock::ForestCurses));
    kit::Init(*this, pages[8],
              {kit::Answer(*this, "RunForest8_A1", pages[kPicked], kit::PickArtifact(*this, "RunForest", kPicked, "NeutralAllMarks")),
               kit::Answer(*this, "RunForest8_A2", pages[kPicked], kit::PickArtifact(*this, "RunForest", kPicked, "NeutralDrawMore")),
               kit::Answer(*this, "RunForest8_A3", pages[kPicked], kit::PickArtifact(*this, "RunForest", kPicked, "Reroll"))});
    kit::Outcome(*this, pages[kPicked], Method(m::EventStock::ForestPickedLoan));
    kit::At(pages, kPicked)[v<"Artifact">] = kit::DefaultEntry(*this, "NeutralAllMarks");
    self[v<"RunForest">] = pages;
}

}  // namespace event
