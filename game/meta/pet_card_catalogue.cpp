// The pet card catalogue: sixteen recipes of the cards pets bring into the hand, named by fixed
// entries and compared by identity. Nothing of it is saved or unlocked. The card constructors are
// found by name; one not written yet is kept as its name (the factory refuses it, naming it).
#include <string>

#include "game/meta/catalogue_rows.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

// function StructMetaPetCard(_card, _name) constructor
ZVS_CONSTRUCTOR(StructMetaPetCard) {
    self[v<"Factory">] = Value(other);
    self[v<"Card">] = Arg(0);
    self[v<"Name">] = Arg(1);
    self[v<"Index">] = Value(other[v<"CardIndex">]);
    self[v<"Rarity">] = 0;
    self[v<"Type">] = 0;
    other[v<"All">].Call(v<"Add">, Value(self));
}

namespace pet_card_catalogue_cpp {
struct PetCardRow {
    const char* member;  // the card's constructor is "PetCard" + member
    const char* name;
};
constexpr PetCardRow kPetCards[] = {
    {"Bite", "PetBite"},
    {"LvlUp", "PetLvlUp"},
    {"LvlDown", "PetLvlDown"},
    {"Attack", "PetAttack"},
    {"Dodge", "PetDodge"},
    {"AttackUp", "PetAttackUp"},
    {"AttackSpeedUp", "PetAttackSpeedUp"},
    {"PetLvlUp", "PetPetLvlUp"},
    {"Mark", "PetMark"},
    {"DrawEthereal", "PetDrawEthereal"},
    {"Armor", "PetArmor"},
    {"DamageUp", "PetAttackUp"},  // AttackUp's name: cards of either read alike
    {"DamageDown", "PetDamageDown"},
    {"PlayCard", "PetPlayCard"},
    {"Crit", "MegaCrit"},  // a card catalogue name
    {"Bullet", "PetBullet"},
};
// The three common cards have pictures of their own; the pets' own cards share the next frame.
constexpr int32_t kOwnPictures = 3;

const struct PetCardMembersWritten {
    PetCardMembersWritten() {
        for (const PetCardRow& row : kPetCards) detail::MarkWritten(row.member);
    }
} kPetCardMembersWritten;
}  // namespace pet_card_catalogue_cpp

// function MetaPetCardStock() constructor
ZVS_CONSTRUCTOR(MetaPetCardStock) {
    using namespace pet_card_catalogue_cpp;
    self[v<"All">] = New(script<"List">);
    self[v<"CardIndex">] = 0;
    for (size_t i = 0; i < sizeof(kPetCards) / sizeof(kPetCards[0]); ++i) {
        const PetCardRow& row = kPetCards[i];
        const std::string card = std::string("PetCard") + row.member;
        const Value entry = New(script<"StructMetaPetCard">, catalogue_rows::ItemConstructor(card.c_str()), row.name);
        Call(fn<"variable_struct_set">, Value(self), row.member, entry);
        if (i == 0) entry[v<"Damage">] = 1;
        if (i < size_t(kOwnPictures)) self[v<"CardIndex">] += 1;
    }
}

}  // namespace meta
