// What the automatic player reads off the screen: the screen shown now, by name, and what a
// player can do on it, each an offer with a name (stable while the screen lasts), the room point
// to aim at, how it is done ("click", "play" a card by dragging it above the hand, "scroll" the
// hub's panorama, "anywhere" a click that only moves a bubble or a slide on, "wait") and what it
// is about. Before the run the player may look into the hub's shop. Everything here only reads the screens' own fields, and asks a control whether the
// pointer is over it only through the test the control itself uses; no screen is changed.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace autoplay_fixture {

using namespace zvs;
using namespace objects;

namespace screens {
using hub::kHubScreen;
using hub::kMainMenu;
using hub::kMapScreen;
using hub::kOnHub;
using hub::kRunStarting;
using hub::kShopPanel;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kIntro = 0;
// Moves in the shop before only its back button is taken.
constexpr int32_t kShopMoves = 4;
constexpr int32_t kDialogue = 2;
// An enemy's box, which the target choice tests, stands this high over its foot point.
constexpr double kEnemyBoxHeight = 96;
// The run states by name, as the run controller's machine holds them, and the screen each shows.
struct RunScreen {
    const char* state;
    const char* screen;
};
constexpr RunScreen kRunStates[] = {{"StartGame", "run start"},     {"Started", "entrance"},           {"Fighting", "fight"},
                                    {"Progress", "progress"},       {"Banner", "banner"},              {"GetNewCards", "card reward"},
                                    {"GetNewArtifact", "artifact reward"}, {"ChangeHero", "hero change"}, {"ChangePath", "path choice"},
                                    {"Neutral", "event"},           {"NextFloor", "next floor"},       {"ChangeLevel", "next level"},
                                    {"Lose", "lose"},               {"WinLevel", "win"}};

// An offer of the screen; its check, when given, is the control's own "is the pointer over me".
template <class F>
Value Offer(F& f, const char* name, const Value& x, const Value& y, const char* kind, const Value& item, const Value& check) {
    return f.Struct({{v<"Name">, Value(name)}, {v<"X">, x}, {v<"Y">, y}, {v<"Kind">, Value(kind)}, {v<"Item">, item}, {v<"Check">, check}});
}
Value Named(const char* name, int32_t index) { return Format("%s %d", name, index); }
// A block of the UI kit, aimed at its centre and checked by its own GetPoint.
template <class F>
Value BlockOffer(F& f, const char* name, const Value& block) {
    return Offer(f, name, block[v<"X">], block[v<"Y">], "click", block, Value(block[v<"GetPoint">]));
}
}  // namespace screens

ZVS_DECLARE_METHOD(oAutoplay, HeroWritten);

// RunState(): the run controller's current state by name ("none" outside the run room).
ZVS_FUNCTION_OF(oAutoplay, RunState) {
    if (Value(g<"room">) != Value(screens::kRunRoom) || !Call(fn<"instance_exists">, oControl).AsBool()) return Value("none");
    const Value machine = oControl[v<"State">];
    const Value current = machine[v<"Current">];
    for (const screens::RunScreen& state : screens::kRunStates)
        if (current == Value(Call(fn<"variable_struct_get">, machine, state.state))) return Value(state.state);
    return Value("none");
}

// Menu(): the menu room's screens: the intro slide, the main menu, the hub with its carousel, the
// map, and the hand-over to the run.
ZVS_FUNCTION_OF(oAutoplay, Menu) {
    using namespace screens;
    Value offers = Call(fn<"array_create">, 0);
    const Value state = Global()[v<"MenuState">];
    const Value width = Screen[v<"Width">], height = Screen[v<"Height">];
    const bool done = Value(self[v<"End">]) != Value("");
    auto result = [&](const char* screen) { return Struct({{v<"Screen">, Value(screen)}, {v<"Offers">, offers}}); };
    if (state == Value(kIntro)) {
        offers.Push(Offer(*this, "skip", width / Value(2), height / Value(2), "anywhere", noone, noone));
        return result("intro");
    }
    if (state == Value(kMainMenu)) {
        const Value xs = oMenu[v<"btn_x">], ys = oMenu[v<"btn_y">], ws = oMenu[v<"btn_widths">], hs = oMenu[v<"btn_heights">];
        // The row rests once it has slid up into the view.
        if (Value(oMenu[v<"y">]) < Value(1)) offers.Push(Offer(*this, "play", xs[0] + ws[0] / Value(2), ys[0] + hs[0] / Value(2), "click", noone, noone));
        return result("main menu");
    }
    if (state == Value(kHubScreen)) {
        if (Value(oHub[v<"State">]) == Value(kShopPanel)) {
            // The sections, the rows in sight and the way back; after a few moves only back.
            offers.Push(BlockOffer(*this, "back", oShop[v<"btnBack">]));
            if (Value(self[v<"ShopMoves">]) >= Value(kShopMoves)) return result("shop");
            const Value sections = Value(oShop[v<"Section">]).Call(v<"GetArray">);
            for (int32_t i = 0; i < sections.Length(); ++i) offers.Push(BlockOffer(*this, Named("section", i).Chars(), sections[i]));
            const Value rows = Value(oShop[v<"ContentList">]).Call(v<"GetArray">);
            for (int32_t i = 0; i < rows.Length(); ++i) {
                const Value y = Value(rows[i])[v<"Y">];
                if (y > Value(oShop[v<"ContentTop">]) && y < Value(oShop[v<"ContentBottom">])) offers.Push(BlockOffer(*this, Named("row", i).Chars(), rows[i]));
            }
            return result("shop");
        }
        if (Value(oHub[v<"State">]) != Value(kOnHub)) return result("hub panel");
        if (done) return result("hub");
        const Value select = oHub[v<"Select">];
        // Before the run, one look into the shop may come first.
        if (select == noone && !Value(self[v<"ShopSeen">]).AsBool()) offers.Push(BlockOffer(*this, "shop", oHub[v<"shop_btn">]));
        if (select == noone) {
            const Value figures = Value(oHub[v<"ListHeroBtn">]).Call(v<"GetArray">);
            for (Value figure : figures.Elements()) {
                if (Value(figure[v<"Name">]) != Value(self[v<"Hero">])) continue;
                const Value x = figure[v<"X">];
                if (x > width * 0.15 && x < width * 0.85) offers.Push(BlockOffer(*this, "hero", figure));
                // The panorama dragged towards the figure, clear of the edges that scroll it.
                else if (x >= width * 0.85) offers.Push(Offer(*this, "scroll right", width * 0.8, height * 0.3, "scroll", noone, noone));
                else offers.Push(Offer(*this, "scroll left", width * 0.2, height * 0.3, "scroll", noone, noone));
            }
            return result("hub");
        }
        if (Value(select[v<"Name">]) != Value(self[v<"Hero">])) {
            offers.Push(BlockOffer(*this, "unselect", oHub[v<"btn_unselect">]));
            return result("hub");
        }
        offers.Push(BlockOffer(*this, "play", oHub[v<"btn_play">]));
        return result("hub");
    }
    if (state == Value(kMapScreen)) {
        if (Value(oHub[v<"State">]) != Value(kOnHub)) return result("map panel");
        const Value select = oMap[v<"Select">];
        if (done || (select != noone && Value(select[v<"Level">][v<"Name">]) != Value(self[v<"MapLevel">]))) {
            offers.Push(BlockOffer(*this, "back", select == noone ? Value(oMap[v<"btn_back">]) : Value(oMap[v<"btn_unselect">])));
            return result("map");
        }
        if (select == noone) {
            const Value titles = Value(oMap[v<"LevelBtnList">]).Call(v<"GetArray">);
            for (Value title : titles.Elements()) {
                if (Value(title[v<"Level">][v<"Name">]) != Value(self[v<"MapLevel">])) continue;
                offers.Push(Offer(*this, "level", title[v<"X">] + title[v<"Width">] / Value(2), title[v<"Y">], "click", title, Value(title[v<"GetPoint">])));
            }
            return result("map");
        }
        offers.Push(BlockOffer(*this, "play", oMap[v<"btn_play">]));
        return result("map");
    }
    if (state == Value(kRunStarting)) return result("run start");
    return result("menu");
}

// Fighting(): the cards of the hand that can be played now, the enemies the hero may take as its
// target when there is a choice, and waiting.
ZVS_FUNCTION_OF(oAutoplay, Fighting) {
    using namespace screens;
    Value offers = Call(fn<"array_create">, 0);
    if (Value(oHand[v<"CanUse">]).AsBool() && Value(oHand[v<"CanSelect">]).AsBool()) {
        const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
        for (int32_t i = 0; i < cards.Length(); ++i) {
            const Value card = cards[i];
            if (card.Call(v<"CanPlay">).AsBool()) offers.Push(Offer(*this, Named("card", i).Chars(), card[v<"X">], card[v<"Y">], "play", card, noone));
        }
    }
    const Value targets = Fight[v<"TargetSelector">][v<"TargetsFight">];
    if (targets.Call(v<"Length">) > Value(1)) {
        const Value all = targets.Call(v<"GetArray">);
        for (int32_t i = 0; i < all.Length(); ++i) {
            const Value enemy = all[i];
            if (enemy == Value(Fight[v<"Hero">][v<"Target">])) continue;
            const Value draw = enemy[v<"Draw">];
            offers.Push(Offer(*this, Named("target", i).Chars(), draw[v<"X">], Value(draw[v<"Y">]) - Value(kEnemyBoxHeight / 2), "click", enemy, noone));
        }
    }
    offers.Push(Offer(*this, "wait", 0, 0, "wait", noone, noone));
    return offers;
}

// Rewards(state): the screens between fights.
ZVS_FUNCTION_OF(oAutoplay, Rewards) {
    using namespace screens;
    Value offers = Call(fn<"array_create">, 0);
    const Value state = Arg(0);
    if (state == Value("GetNewCards") && Value(oCardGiver[v<"Active">]).AsBool() && Value(oCardBreak[v<"State">]) == Value("Cards")) {
        const Value fight = oCardBreak[v<"btnGet">];
        if (fight.Call(v<"Enable">).AsBool()) {
            // The plate's rectangle, which the button tests, from the plate's own origin.
            const Value plate = fight[v<"SpriteBack">];
            const Value x = Value(fight[v<"X">]) - Call(fn<"sprite_get_xoffset">, plate) + Call(fn<"sprite_get_width">, plate) / Value(2);
            offers.Push(Offer(*this, "fight", x, fight[v<"Y">], "click", fight, Value(fight[v<"GetPoint">])));
        } else {
            const Value items = Value(oCardGiver[v<"Cards">]).Call(v<"GetArray">);
            const Value picked = oCardGiver[v<"Selected">];
            for (int32_t i = 0; i < items.Length(); ++i) {
                const Value item = items[i];
                if (picked.Call(v<"Find">, item) != Value(-1)) continue;
                offers.Push(Offer(*this, Named("card", i).Chars(), item[v<"X">], item[v<"Y">], "click", item, Value(item[v<"GetPoint">])));
            }
        }
    }
    if (state == Value("GetNewArtifact") && Value(oArtifactGiver[v<"Active">]).AsBool()) {
        const Value picked = oArtifactGiver[v<"Selected">];
        if (picked.Call(v<"Length">) > Value(0)) {
            const Value next = oArtifactGiver[v<"btn_get">];
            if (Call(fn<"instance_exists">, next).AsBool()) offers.Push(Offer(*this, "next", next[v<"x">], next[v<"y">], "click", next, noone));
        } else {
            const Value items = Value(oArtifactGiver[v<"Artifacts">]).Call(v<"GetArray">);
            for (int32_t i = 0; i < items.Length(); ++i)
                offers.Push(Offer(*this, Named("artifact", i).Chars(), Value(items[i])[v<"X">], Value(items[i])[v<"Y">], "click", items[i], noone));
        }
    }
    if (state == Value("ChangeHero") && Value(oChangeHero[v<"Active">]).AsBool()) {
        if (Value(oChangeHero[v<"SelectedBtn">]) != noone) {
            offers.Push(BlockOffer(*this, "next", oChangeHero[v<"btn_play">]));
        } else {
            offers.Push(BlockOffer(*this, "keep", oChangeHero[v<"btn_current">]));
            const Value heroes = Value(oChangeHero[v<"ListBtnHero">]).Call(v<"GetArray">);
            for (int32_t i = 0; i < heroes.Length(); ++i)
                if (Call(m::oAutoplay::HeroWritten, Value(heroes[i])[v<"Content">]).AsBool()) offers.Push(BlockOffer(*this, Named("hero", i).Chars(), heroes[i]));
        }
    }
    if (state == Value("ChangePath") && Value(oChangePath[v<"Active">]).AsBool()) {
        const Value first = oChangePath[v<"path_first">], second = oChangePath[v<"path_second">];
        offers.Push(Offer(*this, "path 1", first[v<"X">] + first[v<"Width">] / Value(2), first[v<"Y">] - first[v<"Height">] / Value(2), "click", first,
                          Value(first[v<"GetPoint">])));
        offers.Push(Offer(*this, "path 2", second[v<"X">] + second[v<"Width">] / Value(2), second[v<"Y">] + second[v<"Height">] / Value(2), "click",
                          second, Value(second[v<"GetPoint">])));
    }
    // An event's answers once its page has grown to its size.
    if (state == Value("Neutral") && Value(oNeutral[v<"Active">]).AsBool() && Value(oNeutral[v<"scale">]) > Value(0.95)) {
        const Value answers = oNeutral[v<"choice">];
        const Value xs = oNeutral[v<"btnX">], ys = oNeutral[v<"btnY">], hs = oNeutral[v<"btnHeight">];
        for (int32_t i = 0; i < Value(oNeutral[v<"btnNum">]).AsInt32() && i < xs.Length(); ++i) {
            const Value answer = answers[i];
            if (Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool() && !answer.Call(v<"AvailableFunc">).AsBool()) continue;
            offers.Push(Offer(*this, Named("answer", i).Chars(), xs[i], ys[i] + hs[i] / Value(2), "click", answer, noone));
        }
    }
    return offers;
}

// Read(): the screen shown now and its offers, a struct {Screen, Offers}. A bubble of a lesson
// and the unlock fanfare stand over whatever is under them and come first.
ZVS_FUNCTION_OF(oAutoplay, Read) {
    using namespace screens;
    const Value width = Screen[v<"Width">];
    Value offers = Call(fn<"array_create">, 0);
    auto result = [&](const Value& screen) { return Struct({{v<"Screen">, screen}, {v<"Offers">, offers}}); };
    const Value room = g<"room">;
    if (room != Value(kMenuRoom) && room != Value(kRunRoom)) return result("start");
    if (Call(fn<"instance_exists">, oUnlocks).AsBool() && Value(oUnlocks[v<"Active">]).AsBool()) {
        offers.Push(Offer(*this, "on", width / Value(2), 20, "anywhere", noone, noone));
        return result("unlocks");
    }
    if (Global()[v<"GameState">] == Value(kDialogue)) {
        offers.Push(Offer(*this, "on", width / Value(2), 20, "anywhere", noone, noone));
        return result("dialogue");
    }
    if (room == Value(kMenuRoom)) return Call(m::oAutoplay::Menu);
    if (Call(fn<"instance_exists">, oWin).AsBool()) {
        const Value next = oWin[v<"btn_next">];
        // The button rests once it has risen to its place.
        if (Value(oWin[v<"State">]) == Value(4) && Call(fn<"abs">, next[v<"Y">] - Value(Screen[v<"Height">]) * 0.75) < Value(1))
            offers.Push(BlockOffer(*this, "next", next));
        return result("win");
    }
    if (Call(fn<"instance_exists">, oLose).AsBool()) {
        const Value back = oLose[v<"btn_back">];
        if (Value(oLose[v<"stage">]) == Value(3) && Call(fn<"abs">, back[v<"Y">] - Value(Screen[v<"Height">]) * 0.8) < Value(1))
            offers.Push(BlockOffer(*this, "back", back));
        return result("lose");
    }
    const Value state = Call(m::oAutoplay::RunState);
    if (state == Value("Fighting")) {
        const Value machine = Fight[v<"State">];
        if (Value(machine[v<"Current">]) == Value(machine[v<"Fighting">])) offers = Call(m::oAutoplay::Fighting);
        return result("fight");
    }
    offers = Call(m::oAutoplay::Rewards, state);
    for (const RunScreen& shown : kRunStates)
        if (state == Value(shown.state)) return result(shown.screen);
    return result("run");
}

}  // namespace autoplay_fixture
