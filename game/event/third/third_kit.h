// What the tower and bridge events share beyond the first events' kit: their pages linked from a
// short table (an answer's key and the page it leads to, or the end, or the page kept), the
// revival buff several of them give, the bullet-time attack buff two of them give, the curse
// bargain of the bridge, and the few plays on the hero they repeat.
#pragma once

#include <initializer_list>

#include "game/event/first/event_kit.h"

namespace event {
// The buffs more than one file gives (life_events.cpp).
ZVS_DECLARE_METHOD(EventStock, ThirdRebirth);
ZVS_DECLARE_METHOD(EventStock, ThirdChill);
ZVS_DECLARE_METHOD(EventStock, ThirdCurseBargain);
ZVS_DECLARE_METHOD(EventStock, ThirdDeathText);
}  // namespace event

namespace event::third {

using kit::Int64;

// Where an answer leads besides a page of its event.
inline constexpr int32_t kEnd = -1;
inline constexpr int32_t kStay = -2;

struct Link {
    const char* key;
    int32_t to;  // a page of the event, kEnd or kStay
};

// Page i of the pages initialised with its answers, each leading where its link says, and its
// start function when given.
inline void Links(zvs::ScriptFrame& f, const zvs::Value& pages, int32_t i, std::initializer_list<Link> links,
                  const zvs::Value& start = zvs::Value(zvs::noone)) {
    zvs::Value list = f.Call(zvs::fn<"array_create">, 0);
    for (const Link& link : links) {
        const zvs::Value go = link.to == kEnd ? zvs::Value("End") : link.to == kStay ? zvs::Value("Stay Here") : zvs::Value(pages[link.to]);
        list.Push(kit::Answer(f, link.key, go));
    }
    zvs::Value(pages[i]).Call(zvs::v<"Init">, list, start);
}

// Answer a of page i is given its click function.
inline void Click(const zvs::Value& pages, int32_t i, int32_t a, const zvs::Value& click) {
    zvs::Value(zvs::Value(pages[i])[zvs::v<"Answers">])[a][zvs::v<"ClickFunc">] = click;
}

// The pages of an event under its key, the first registered in the pool under id (none below 0).
inline zvs::Value Pages(zvs::ScriptFrame& f, const char* key, int32_t count, int32_t id) {
    const zvs::Value pages = kit::Pages(f, key, count);
    if (id >= 0) zvs::Value(pages[0]).Call(zvs::v<"SetId">, id);
    return pages;
}

// The hero's spell of that name played on the hero with the amount.
inline void OnHero(const zvs::VarName& spell, const zvs::Value& amount) {
    const zvs::Value hero = kit::Hero();
    zvs::Value(hero[zvs::v<"Spell">][spell]).Call(zvs::v<"Play">, hero, amount);
}

// A new card of the card catalogue's entry into the hand, times over.
inline void GiveCards(zvs::ScriptFrame& f, const char* member, int32_t times) {
    for (int32_t i = 0; i < times; ++i) kit::GiveCard(f, member);
}
// Curses into the hand, each one of the draw spell's six.
inline void Curses(int32_t times) {
    for (int32_t i = 0; i < times; ++i) kit::DrawSpell().Call(zvs::v<"PlayCurse">);
}
// A card of the entry with its own poison amount, set after its making.
inline void GivePoisonCard(zvs::ScriptFrame& f, double poison) {
    const zvs::Value card = f.Call(zvs::script<"CreateCard">, kit::EntryOf(f, zvs::v<"Cards">, "NeutralPoison"), zvs::Value());
    card[zvs::v<"Poison">] = poison;
    kit::DrawSpell().Call(zvs::v<"PlayCard">, card);
}

// A page's bottom line: the key word of death.
inline void ShowsDeath(zvs::ScriptFrame& f, const zvs::Value& page) { page[zvs::v<"TextStats">] = f.Method(m::EventStock::ThirdDeathText); }

// The control panels (machine_events.cpp), the tower's and the curse one: eight pages under the
// key, the first registered in the pool under id. The code page (page 1) holds a three-digit code
// of zeros and ones, drawn now and kept, and the count of right digits; its first two answers
// press 0 and 1 through the press functions, bound to it. Page 3 gives three neutral cards and
// page 4, the reward, starts with its own function.
zvs::Value ControlPanelPages(zvs::ScriptFrame& f, const char* key, int32_t id, const zvs::ScriptName& pressZero,
                             const zvs::ScriptName& pressOne, const zvs::ScriptName& reward);
// A press of the digit on a control panel's code page: a right one counts on, and the third
// opens the reward (page 4 of the event table's pages under the member) at once; a wrong one
// starts over. Each is heard and shown on the page; true for a right one, so that the caller
// adds what a wrong one costs.
bool PressDigit(zvs::Obj page, int32_t digit, const zvs::VarName& event);

}  // namespace event::third
