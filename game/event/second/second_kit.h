// What the second group of events shares beyond the first group's kit: the player's gold, the
// event buffs made on the hero, fighters made from their stat records, the hand and the pool's
// lists emptied through the hero's exhaust spell, and a card or artifact drawn at random.
#pragma once

#include <initializer_list>
#include <utility>

#include "game/event/first/event_kit.h"

namespace event {
// The draws many outcome pages end with (level_events.cpp).
ZVS_DECLARE_METHOD(EventStock, OneDraw);
ZVS_DECLARE_METHOD(EventStock, TwoDraws);
ZVS_DECLARE_METHOD(EventStock, ThreeDraws);
}  // namespace event

namespace event::kit {

// An element of an array, as a value of its own.
inline zvs::Value At(const zvs::Value& array, int32_t i) { return zvs::Value(array[i]); }

inline zvs::Value Gold(zvs::ScriptFrame& f) { return zvs::Value(f.Global()[zvs::v<"Gold">]); }
inline void AddGold(zvs::ScriptFrame& f, double amount) { f.Global()[zvs::v<"Gold">] += amount; }

inline zvs::Value Hand() { return zvs::Value(objects::oHand[zvs::v<"Cards">]); }

// A new buff of the type (and the name, when given), its handlers still to set before Given.
inline zvs::Value NewBuff(zvs::ScriptFrame& f, int64_t type, const char* name = nullptr) {
    const zvs::Value buff = f.New(zvs::script<"Buff">);
    if (name) buff[zvs::v<"Name">] = name;
    if (type != 0) buff[zvs::v<"Type">] = Int64(type);
    return buff;
}
// A handler of the buff's own, bound to it.
inline void Handle(zvs::ScriptFrame& f, const zvs::Value& buff, const zvs::VarName& handler, const zvs::ScriptName& method) {
    buff[handler] = f.Method(method, buff.Object());
}
// The buff put on the fighter (the hero by default): creator and owner, activated.
inline void Given(const zvs::Value& buff, const zvs::Value& owner = Hero()) { buff.Call(zvs::v<"Init">, owner); }

// A fighter of the constructor (a global of its stock) made from its stat record.
inline zvs::Value Fighter(zvs::ScriptFrame& f, const zvs::VarName& constructor, const zvs::Value& record) {
    return f.NewFrom(zvs::Value(f.Global()[constructor]), record);
}
// A list holding the fighters, as a fight stage's enemies.
inline zvs::Value Enemies(zvs::ScriptFrame& f, std::initializer_list<zvs::Value> fighters) {
    const zvs::Value list = f.New(zvs::script<"List">);
    for (const zvs::Value& fighter : fighters) list.Call(zvs::v<"Add">, fighter);
    return list;
}

// Every entry of the pool's list hyper-exhausted, the first each time: the exhaust takes the entry
// out of the list, and a pass that does not is the last, so the loop always ends.
inline void Purge(const zvs::VarName& list) {
    const zvs::Value exhaust = Hero()[zvs::v<"Spell">][zvs::v<"Exhaust">];
    zvs::Value cards = Pool()[list];
    int32_t left = cards.Call(zvs::v<"Length">).AsInt32();
    while (left > 0) {
        exhaust.Call(zvs::v<"Exhaust">, cards.Call(zvs::v<"Find">, 0), true);
        const int32_t now = cards.Call(zvs::v<"Length">).AsInt32();
        if (now >= left) return;
        left = now;
    }
}

// A catalogue's entries, its own list (read, never changed).
inline zvs::Value AllCards(zvs::ScriptFrame&) { return zvs::Value(objects::Meta[zvs::v<"Cards">][zvs::v<"All">]); }
inline zvs::Value AllArtifacts(zvs::ScriptFrame&) { return zvs::Value(objects::Meta[zvs::v<"Artifacts">][zvs::v<"All">]); }

// The artifact of an entry made and put on.
inline void EquipEntry(zvs::ScriptFrame& f, const zvs::Value& entry) { f.Call(zvs::script<"CreateArtifact">, entry).Call(zvs::v<"Equip">); }
// One drawn at random from the run's artifact pool.
inline void EquipFromPool(zvs::ScriptFrame& f) { EquipEntry(f, zvs::Value(Pool()[zvs::v<"Artifacts">]).Call(zvs::v<"FindRandom">)); }

}  // namespace event::kit
