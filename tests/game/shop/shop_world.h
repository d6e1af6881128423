// The shop and the bestiary in a world of the game's own objects (tests/game/hub/screens_world.h:
// the meta object with its catalogues and its save in a save area on disk, the clock, the gamepad
// layer, the screen object and the sound queue, the pointer and the pad): the screen a 455 x 256
// view in a 455 x 256 window, so that the pointer reads in room pixels (a wider window widens the
// view), beside a stand-in hub that only holds its screen number (State). Sprites are sized by a
// table; every drawing and shader call is recorded as one line of text ("draw_sprite_stretched
// 686 1 8 48 32 32").
#pragma once

#include <string>
#include <vector>

#include "game/objects.h"
#include "tests/game/hub/screens_world.h"

namespace game_test {

class ShopWorld : public ScreensWorld {
public:
    static constexpr int32_t kShop = objects::oShop.Index();
    static constexpr int32_t kBestiary = objects::oBestiary.Index();
    struct Fakes : Record {
        double windowWidth = 455, windowHeight = 256;  // the view widens with a wider window
        double surfaceWidth = 455, surfaceHeight = 256;
    };
    static Fakes& Fake();

protected:
    Record& FreshRecord() override;
    Builtins OwnFakes() override;
    Art ArtOf(double number) const override;
    void TearDown() override;
    // The game started in the first room with the save given (none: a fresh start), then moved to
    // the menu room with the hub shown (MenuState 4) on its screen hubState.
    void StartMenu(int32_t hubState, const std::string& saveMapJson = "");
    // The game as a restart finds it: the catalogues made afresh and the save read back, as the
    // meta object's Create and Game Start do.
    void Reload();

    Value Shop() { return Value(Obj{First(kShop)}); }
    Value Bestiary() { return Value(Obj{First(kBestiary)}); }
    void ShowHub(int32_t state) {
        const Value hub(Obj{First(kHub)});
        hub[v<"State">] = top->Call(fn<"int64">, state);
    }
    double Gold() { return Value(Global()[v<"Gold">]).AsReal(); }
    void SetGold(double gold) { Global()[v<"Gold">] = gold; }
    // The row of the shop's or bestiary's list whose entry has that name, or undefined.
    Value Row(const Value& screen, const std::string& name);
    // The screen's list as the names of its rows' entries, in order.
    std::vector<std::string> RowNames(const Value& screen);
    // A point inside a row as the last drawing left it.
    static double RowX(const Value& row) { return Value(row[v<"X">]).AsReal(); }
    static double RowY(const Value& row) { return Value(row[v<"Y">]).AsReal(); }

    Value Saved(const char* key) { return top->Call(fn<"ds_map_find_value">, SavedMap(), key); }
    // The potion slots as saved: each slot's potion by its place in the catalogue, -4 for none.
    std::vector<double> SavedPull() {
        std::vector<double> pull;
        const Value list = Saved("PotionPull");
        for (int32_t i = 0; i < top->Call(fn<"ds_list_size">, list).AsInt32(); ++i)
            pull.push_back(top->Call(fn<"ds_list_find_value">, list, i).AsReal());
        return pull;
    }
};

}  // namespace game_test
