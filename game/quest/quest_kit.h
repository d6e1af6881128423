// What the quests' callbacks share: binding a callback to its quest, the run hook a quest's
// CompleteFunc builds (a new buff in CompleteBuff, its handlers bound, subscribed through
// InitEvent with the quest as its Creator), the availability codes and the family binders the
// catalogue calls as it registers each quest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace quest::kit {

// The code of an open level or an unlocked hero.
constexpr int32_t kOpen = 3;

inline void Bind(zvs::ScriptFrame& f, const zvs::Value& quest, const zvs::VarName& member, const zvs::ScriptName& body) {
    quest[member] = f.Method(body, quest.Object());
}

// The quest's run hook: a new buff in CompleteBuff with these handlers (Activate among them),
// then InitEvent(quest), which runs Activate and enters it in the fight's active-event list.
inline void Hook(zvs::ScriptFrame& f, const zvs::Value& quest,
                 std::initializer_list<std::pair<const zvs::VarName*, const zvs::ScriptName*>> handlers) {
    using namespace zvs;
    const Value buff = f.New(script<"Buff">);
    quest[v<"CompleteBuff">] = buff;
    for (const auto& [member, body] : handlers) buff[*member] = f.Method(*body, buff.Object());
    buff.Call(v<"InitEvent">, quest);
}

// One quest's callbacks, in binding order (at most six; the rest left empty).
struct Binding {
    const zvs::VarName* member;
    const zvs::ScriptName* body;
};
struct QuestBindings {
    const char* quest;
    Binding bindings[6];
};
// Binds the entry of the table for the member named; the entry, or null when the table has none.
template <size_t N>
const QuestBindings* BindFrom(zvs::ScriptFrame& f, const QuestBindings (&table)[N], const char* member, const zvs::Value& quest) {
    for (const QuestBindings& entry : table) {
        if (std::strcmp(entry.quest, member) != 0) continue;
        for (const Binding& binding : entry.bindings)
            if (binding.member) Bind(f, quest, *binding.member, *binding.body);
        return &entry;
    }
    return nullptr;
}
// Whether the entry binds that member itself.
inline bool Binds(const QuestBindings& entry, const zvs::VarName& member) {
    for (const Binding& binding : entry.bindings)
        if (binding.member == &member) return true;
    return false;
}

}  // namespace quest::kit

namespace quest {
// Each family's binder: the quest's callbacks, bound in the catalogue's order, for the member
// named; a member the family does not write is left with the record's defaults.
void BindHeroQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
void BindGoldQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
void BindArtifactQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
void BindPotionQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
// The gold families' tables, one per file: the entry bound, or null when the file has none.
const kit::QuestBindings* BindGoldRunQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
const kit::QuestBindings* BindGoldEventQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
// The later potion families' tables, likewise.
const kit::QuestBindings* BindPotionUnlockQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
const kit::QuestBindings* BindPotionTicketQuest(zvs::ScriptFrame& f, const char* member, const zvs::Value& quest);
}  // namespace quest
