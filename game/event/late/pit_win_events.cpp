// MeatPitWin: the alternative end of the meat pit, put on the next floor by the third part of the
// win set; its one answer wins the level and unlocks the store's achievement for it.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace pit_win_events_cpp {
constexpr int32_t kPages = 9;
constexpr const char* kAchievement = "COMPLETE_ALTERNATIVE";
}  // namespace pit_win_events_cpp

// The level is won first, whatever the store answers; the unlock is asked only when still locked.
ZVS_FUNCTION_OF(EventStock, PitWin) {
    oControl.Call(v<"WinLevel">);
    if (!Call(fn<"steam_get_achievement">, pit_win_events_cpp::kAchievement).AsBool())
        Call(fn<"steam_set_achievement">, pit_win_events_cpp::kAchievement);
}

ZVS_FUNCTION_OF(EventStock, BuildMeatPitWin) {
    const Value pages = kit::Pages(*this, "MeatPitWin", pit_win_events_cpp::kPages);
    kit::Init(*this, pages[0], {kit::Answer(*this, "MeatPitWin0_A1", "End", Method(m::EventStock::PitWin))});
    self[v<"MeatPitWin">] = pages;
}

}  // namespace event
