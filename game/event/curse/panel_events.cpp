// The curse control panel: the control panel's three-digit code and its cards, but every wrong
// digit irradiates the hero, and the code, once found, copies one of the hero's potions.
#include "game/event/curse/curse_kit.h"
#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace panel_events_cpp {
constexpr int32_t kCurseControlPanelId = 111;

// A press on the curse panel (self the code page): a wrong digit irradiates the hero by 1 to 3.
void Press(ScriptFrame& f, Obj page, int32_t digit) {
    if (third::PressDigit(page, digit, v<"CurseControlPanel">)) return;
    third::OnHero(v<"Radiation">, f.Call(fn<"irandom_range">, 1, 3));
}
}  // namespace panel_events_cpp

ZVS_FUNCTION_OF(CurseControlPanelPage, PressZero) { panel_events_cpp::Press(*this, self, 0); }
ZVS_FUNCTION_OF(CurseControlPanelPage, PressOne) { panel_events_cpp::Press(*this, self, 1); }

// Each potion held is one chance, so a kind held twice is twice as likely; the copy is made from
// the catalogue entry, at the entry's level.
ZVS_FUNCTION_OF(EventStock, PanelPotionCopy) {
    const Value potions = New(script<"List">);
    self[v<"ListPotions">] = potions;
    for (Value item : Value(Value(kit::Hero()[v<"ListArtifacts">]).Call(v<"GetArray">)).Elements())
        if (item.IsInstanceof(script<"StructPotion">)) potions.Call(v<"Add">, item);
    if (potions.Call(v<"Length">).AsInt32() == 0) return;
    const Value picked = potions.Call(v<"FindRandom">);
    Call(script<"CreatePotion">, Value(picked[v<"MetaArtifact">])).Call(v<"Equip">);
}

// The tower's panel, with the curse panel's presses and its potion copy for the reward.
ZVS_FUNCTION_OF(EventStock, BuildCurseControlPanel) {
    self[v<"CurseControlPanel">] =
        third::ControlPanelPages(*this, "CurseControlPanel", panel_events_cpp::kCurseControlPanelId, m::CurseControlPanelPage::PressZero,
                                 m::CurseControlPanelPage::PressOne, m::EventStock::PanelPotionCopy);
}

}  // namespace event
