// oShopFixture: beside the menu fixture's watcher, the watch on the hub's shop and bestiary for
// the end-to-end harness (tests/e2e/shop_test.cpp). It says each change of the hub's screen
// number, where the hub's shop and bestiary buttons rest once the hub has settled, where the
// shop's sections, rows and back button and the bestiary's buttons rest once each has settled
// (with "-menu-shots" the shop's picture then, the game ending there), and each change of what
// the bestiary shows (its section, its chosen hero classes and where its filter buttons stand).
#include <cstdio>
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu_fixture {

using namespace zvs;
using namespace objects;

namespace shop_watch {
constexpr int32_t kSettle = 60;
constexpr int32_t kHubMenu = 4;

// "x y" of each element of a List of blocks, space separated.
std::string Places(const Value& list) {
    std::string places;
    for (int32_t i = 0; Value(i) < list.Call(v<"Length">); ++i) {
        const Value block = list.Call(v<"Find">, i);
        char place[64];
        std::snprintf(place, sizeof place, "%s%.1f %.1f", places.empty() ? "" : ", ", Value(block[v<"X">]).AsReal(),
                      Value(block[v<"Y">]).AsReal());
        places += place;
    }
    return places;
}
}  // namespace shop_watch

// Shot(name): what the window shows, as "<name>.png" in the save area, as the menu fixture's
// pictures are; called from the watcher's Draw GUI End, when the frame is all drawn.
ZVS_FUNCTION_OF(oShopFixture, Shot) {
    Call(fn<"screen_save">, Arg(0) + Value(".png"));
    ShowDebugMessage(Format("frame %d: shot %s", self[v<"Frame">].AsInt32(), Value(Arg(0)).Chars()));
}

ZVS_EVENT(oShopFixture, Create, 0) {
    self[v<"Shots">] = false;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i)
        if (Call(fn<"parameter_string">, i) == text<"-menu-shots">) self[v<"Shots">] = true;
    self[v<"Frame">] = 0;
    self[v<"HubSeen">] = -1;
    self[v<"BestiarySeen">] = "";
    self[v<"HubSince">] = -1;
    self[v<"ShopSince">] = -1;
    self[v<"BestiarySince">] = -1;
}

// Begin Step: the hub's screen number when it changes.
ZVS_EVENT(oShopFixture, Step, 1) {
    self[v<"Frame">] += 1;
    if (!Call(fn<"instance_exists">, oHub).AsBool()) return;
    const Value state = oHub[v<"State">];
    if (state != self[v<"HubSeen">]) {
        ShowDebugMessage(Format("frame %d: hub screen %d", self[v<"Frame">].AsInt32(), state.AsInt32()));
        self[v<"HubSeen">] = state;
    }
}

// Draw GUI End: once each screen has rested, where its controls are; the bestiary's choices.
ZVS_EVENT(oShopFixture, Draw, 75) {
    using namespace shop_watch;
    if (!Call(fn<"instance_exists">, oHub).AsBool() || Global()[v<"MenuState">] != Value(kHubMenu)) {
        self[v<"HubSince">] = -1;
        self[v<"ShopSince">] = -1;
        self[v<"BestiarySince">] = -1;
        return;
    }
    const int32_t frame = self[v<"Frame">].AsInt32();
    const Value state = oHub[v<"State">];
    const bool shots = self[v<"Shots">].AsBool();
    const auto settled = [&](const VarName& since, int32_t screen) {
        if (state != screen) {
            self[since] = -1;
            return false;
        }
        if (Value(self[since]) == -1) self[since] = frame;
        return Value(self[since]) == frame - kSettle;
    };
    if (settled(v<"HubSince">, 0)) {
        const Value shop = oHub[v<"shop_btn">], bestiary = oHub[v<"bestiary_btn">];
        ShowDebugMessage(Format("frame %d: hub: shop at %.1f %.1f, bestiary at %.1f %.1f", frame, Value(shop[v<"X">]).AsReal(),
                                Value(shop[v<"Y">]).AsReal(), Value(bestiary[v<"X">]).AsReal(), Value(bestiary[v<"Y">]).AsReal()));
    }
    if (settled(v<"ShopSince">, 1)) {
        const Value back = oShop[v<"btnBack">];
        ShowDebugMessage(Format("frame %d: shop: gold %.0f, sections at %s; rows at %s; back at %.1f %.1f", frame,
                                Value(Global()[v<"Gold">]).AsReal(), Places(oShop[v<"Section">]).c_str(),
                                Places(oShop[v<"ContentList">]).c_str(), Value(back[v<"X">]).AsReal(), Value(back[v<"Y">]).AsReal()));
        if (shots) {
            Call(m::oShopFixture::Shot, "shop");
            Call(fn<"game_end">);
        }
    }
    if (settled(v<"BestiarySince">, 2)) {
        ShowDebugMessage(Format("frame %d: bestiary: sections at %s", frame, Places(oBestiary[v<"Section">]).c_str()));
    }
    if (state == 2) {
        // The filter buttons settle a frame after their section opens (the layout is the step's).
        const Value seen = Format("%s class %d hero %d; filters at %s", Value(oBestiary[v<"SelectedSection">]).Chars(),
                                  Value(oBestiary[v<"SelectedClass">]).AsInt32(), Value(oBestiary[v<"SelectedCardHero">]).AsInt32(),
                                  Places(oBestiary[v<"FilterGearHeroBtnList">]).c_str());
        if (seen != self[v<"BestiarySeen">]) {
            ShowDebugMessage(Format("frame %d: bestiary shows %s", frame, seen.Chars()));
            self[v<"BestiarySeen">] = seen;
        }
    }
}

}  // namespace menu_fixture
