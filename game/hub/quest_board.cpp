// oQuestBoard: the hub's panel of quests, sorted into sections by the kind of reward (heroes,
// artifacts, potions, gold), open quests before completed ones. Alert tells the hub a visible
// quest is still unseen; closing the board by its back button marks the visible ones seen, which
// the save keeps. The board shows quests only: progress and awards are the quests' own.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace quest_board {
struct Kind {
    int32_t sprite;  // the icon sheet the quest catalogue gives the kind's quests
    const VarName* list;
    const char* key;
    const ScriptName* select;
};
}  // namespace quest_board

ZVS_FUNCTION_OF(oQuestBoard, SelectSection) {
    self[v<"SelectedSection">] = Arg(0);
    self[v<"SelectedName">] = Arg(1);
    oSound.Call(v<"Play">, kClickSound);
}
ZVS_FUNCTION_OF(oQuestBoard, SelectHeroes) { Call(m::oQuestBoard::SelectSection, self[v<"HeroesList">], "Heroes"); }
ZVS_FUNCTION_OF(oQuestBoard, SelectArtifacts) { Call(m::oQuestBoard::SelectSection, self[v<"ArtifactList">], "Artifacts"); }
ZVS_FUNCTION_OF(oQuestBoard, SelectPotions) { Call(m::oQuestBoard::SelectSection, self[v<"PotionList">], "Potions"); }
ZVS_FUNCTION_OF(oQuestBoard, SelectGold) { Call(m::oQuestBoard::SelectSection, self[v<"GoldList">], "Gold"); }

namespace quest_board {
const Kind kKinds[] = {{81, &v<"HeroesList">, "Heroes", &m::oQuestBoard::SelectHeroes},
                       {275, &v<"ArtifactList">, "Artifacts", &m::oQuestBoard::SelectArtifacts},
                       {241, &v<"PotionList">, "Potions", &m::oQuestBoard::SelectPotions},
                       {94, &v<"GoldList">, "Gold", &m::oQuestBoard::SelectGold}};
}  // namespace quest_board

// Open quests first: the completion flags' difference (the sort is not stable).
ZVS_FUNCTION_OF(oQuestBoard, ByCompletion) {
    return Value(Value(Arg(0)[v<"Content">][v<"Completed">]).AsBool() ? 1 : 0) -
           Value(Value(Arg(1)[v<"Content">][v<"Completed">]).AsBool() ? 1 : 0);
}

// Visible: its own test passes and it is not hidden.
ZVS_FUNCTION_OF(oQuestBoard, Visible) {
    const Value quest = Arg(0);
    return Value(quest.Call(v<"ShowFunc">).AsBool() && !Value(quest[v<"Hidden">]).AsBool());
}

// SetSection(): every quest's entry, in its kind's list, sorted; a section button for each kind
// that has quests; the first of them selected.
ZVS_FUNCTION_OF(oQuestBoard, SetSection) {
    using namespace quest_board;
    const Value all = self[v<"ContentList">];
    all.Call(v<"Clear">);
    for (const Kind& kind : kKinds) self[*kind.list].Call(v<"Clear">);
    const Value quests = Meta[v<"Quests">][v<"All">];
    for (int32_t i = 0; i < quests.Call(v<"Length">).AsInt32(); ++i) {
        const Value quest = quests.Call(v<"Find">, i);
        const Value entry = New(script<"StructBlock">);
        entry[v<"Content">] = quest;
        all.Call(v<"Add">, entry);
        for (const Kind& kind : kKinds)
            if (Value(quest[v<"Sprite">]) == kind.sprite) {
                self[*kind.list].Call(v<"Add">, entry);
                break;
            }
        if (Call(m::oQuestBoard::Visible, quest).AsBool() && !Value(quest[v<"Showed">]).AsBool()) self[v<"Alert">] = true;
    }
    const Value order = Method(m::oQuestBoard::ByCompletion);
    all.Call(v<"Sort">, order);
    for (const Kind& kind : kKinds) self[*kind.list].Call(v<"Sort">, order);
    const Value sections = self[v<"Section">];
    for (const Kind& kind : kKinds)
        if (self[*kind.list].Call(v<"Length">) > 0)
            sections.Call(v<"Add">, New(script<"StructButton">, kind.key, self[v<"btn_section_scale">], Method(*kind.select)));
    // A catalogue without any quest of the four kinds leaves the board without a section.
    if (sections.Call(v<"Length">) > 0) sections.Call(v<"Find">, 0).Call(v<"ClickFunc">);
}

// The back button: the hub again, and every quest its own test lets through marked seen.
ZVS_FUNCTION_OF(oQuestBoard, MarkSeen) {
    if (Arg(0)[v<"Content">].Call(v<"ShowFunc">).AsBool()) Arg(0)[v<"Content">][v<"Showed">] = true;
}
ZVS_FUNCTION_OF(oQuestBoard, Back) {
    oHub[v<"State">] = kOnHub;
    self[v<"ContentList">].Call(v<"Foreach">, Method(m::oQuestBoard::MarkSeen));
}

ZVS_EVENT(oQuestBoard, Create, 0) {
    Call(script<"panel_screen_create">);
    self[v<"ContentList">] = New(script<"List">);
    self[v<"HeroesList">] = New(script<"List">);
    self[v<"ArtifactList">] = New(script<"List">);
    self[v<"PotionList">] = New(script<"List">);
    self[v<"GoldList">] = New(script<"List">);
    self[v<"SelectedSection">] = Value(self[v<"ContentList">]);
    self[v<"SelectedName">] = "";
    self[v<"SetSection">] = Method(m::oQuestBoard::SetSection);
    Call(script<"panel_screen_back_button">, Method(m::oQuestBoard::Back));
    self[v<"Alert">] = false;
    self.Call(v<"SetSection">);
}

ZVS_EVENT(oQuestBoard, Step, 0) { Call(script<"panel_screen_step">, kQuestPanel); }

}  // namespace hub
