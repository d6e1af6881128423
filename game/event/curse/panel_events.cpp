// The curse control panel: the control panel's three-digit code and its cards, but every wrong
// digit irradiates the hero, and the code, once found, copies one of the hero's potions.
#include "game/event/curse/curse_kit.h"
#include "game/event/third/third_kit.h"

namespace event {
// The control panel's three neutral cards (third/machine_events.cpp).
ZVS_DECLARE_METHOD(EventStock, ControlPanelCards);
}  // namespace event

namespace event {

using namespace zvs;
using namespace objects;

namespace panel_events_cpp {
constexpr int32_t kCurseControlPanelId = 111;
constexpr int32_t kPages = 8;
constexpr int32_t kCodeLength = 3;
constexpr int32_t kRightSound = 148;
constexpr int32_t kWrongSound = 201;

// A press of the digit on the code page (self): a right one counts on, and the third opens the
// reward at once; a wrong one starts over and irradiates the hero by 1 to 3.
void Press(ScriptFrame& f, Obj page, int32_t digit) {
    if (Value(Value(page[v<"win_cond">])[Value(page[v<"step">]).AsInt32()]) == Value(digit)) {
        page[v<"step">] += 1;
        oSound.Call(v<"Play">, kRightSound);
        page[v<"Text">] = "ControlPanel1_Right";
        if (Value(page[v<"step">]) >= Value(kCodeLength)) {
            page[v<"step">] = 0;
            oNeutral.Call(v<"Activate">, Value(Value(LevelControl[v<"EventFactory">][v<"CurseControlPanel">])[4]));
        }
        return;
    }
    page[v<"step">] = 0;
    oSound.Call(v<"Play">, kWrongSound);
    page[v<"Text">] = "ControlPanel1_Error";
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

// The code is drawn once, with the table, and stays for its whole life, as does the count of
// right digits.
ZVS_FUNCTION_OF(EventStock, BuildCurseControlPanel) {
    using namespace third;
    const Value pages = third::Pages(*this, "CurseControlPanel", panel_events_cpp::kPages, panel_events_cpp::kCurseControlPanelId);
    Links(*this, pages, 0, {{"ControlPanel0_A1", 1}, {"ControlPanel0_A2", 2}, {"ControlPanel0_A3", kEnd}});
    Links(*this, pages, 1, {{"ControlPanel1_A1", kStay}, {"ControlPanel1_A2", kStay}, {"ControlPanel1_A3", 0}});
    const Value panel = pages[1];
    Value code = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < panel_events_cpp::kCodeLength; ++i) code.Push(Call(fn<"irandom">, 1));
    panel[v<"win_cond">] = code;
    panel[v<"step">] = 0;
    Click(pages, 1, 0, Method(m::CurseControlPanelPage::PressZero, panel.Object()));
    Click(pages, 1, 1, Method(m::CurseControlPanelPage::PressOne, panel.Object()));
    Links(*this, pages, 2, {{"ControlPanel2_A1", 3}, {"ControlPanel2_A2", 0}});
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::ControlPanelCards));
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::PanelPotionCopy));
    self[v<"CurseControlPanel">] = pages;
}

}  // namespace event
