// oMap: the level map, where the chosen hero's level is picked and the run started. Its Create
// holds the map's fixed geometry (a level point and a title anchor for each title position, the
// dotted path leading to each), the back, unselect and "Play" buttons and the description,
// potion, clearance and tickets panels; Activate rebuilds the titles from the open levels each
// time the map is entered. The frame update is level_map_step.cpp, the drawing
// level_map_drawing.cpp.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace level_map {
struct Point {
    double x, y;
};
constexpr Point kLevelPos[] = {{72, 36},   {62, 118},  {61, 162},  {94, 234},  {172, 175}, {212, 142},
                               {214, 120}, {259, 96},  {207, 80},  {198, 54},  {226, 17},  {308, 21},
                               {338, 79},  {363, 99},  {330, 143}, {343, 182}, {363, 220}};
constexpr Point kTitlePos[] = {{55, 14},   {71, 111},  {70, 159},  {96, 220},  {181, 168}, {217, 135},
                               {219, 110}, {265, 91},  {209, 68},  {203, 47},  {234, 11},  {315, 15},
                               {343, 73},  {369, 93},  {337, 137}, {350, 178}, {370, 210}};
constexpr Point kPath1[] = {{19, 115}, {25, 111}, {33, 111}, {39, 116}, {46, 113}, {51, 108}, {60, 109}};
constexpr Point kPath2[] = {{57, 125}, {61, 131}, {69, 132}, {77, 135},  {84, 135}, {93, 138}, {101, 138},
                            {104, 131}, {94, 126}, {85, 126}, {77, 128}, {69, 137}, {64, 144}, {63, 152}};
// Three dots stand twice in a row here.
constexpr Point kPath3[] = {{52, 162}, {45, 164}, {42, 172}, {43, 181}, {43, 190}, {43, 198}, {43, 198}, {46, 206},
                            {46, 206}, {51, 212}, {58, 216}, {58, 216}, {65, 219}, {74, 221}, {84, 227}};
constexpr Point kPath4[] = {{102, 234}, {111, 235}, {120, 237}, {128, 236}, {130, 230}, {136, 213}, {130, 206}, {121, 203},
                            {113, 206}, {105, 207}, {99, 203},  {96, 196},  {100, 188}, {108, 184}, {117, 184}, {124, 187},
                            {131, 191}, {139, 195}, {147, 197}, {155, 196}, {161, 190}, {165, 182}};
constexpr Point kPath5[] = {{174, 165}, {177, 163}, {183, 163}, {193, 166}, {203, 165}, {211, 159}, {211, 150}};
constexpr Point kPath6[] = {{206, 135}, {206, 129}, {212, 126}};
constexpr Point kPath7[] = {{222, 103}, {227, 97}, {235, 93}, {244, 94}, {252, 98}};
// The later positions have no path on the picture yet: one dot left of it.
constexpr Point kPathAside[] = {{-50, 0}};
struct Path {
    const Point* dots;
    int32_t count;
};
#define PATH(table) {table, int32_t(sizeof(table) / sizeof(table[0]))}
constexpr Path kPaths[] = {{nullptr, 0},      PATH(kPath1),      PATH(kPath2),      PATH(kPath3),      PATH(kPath4),
                           PATH(kPath5),      PATH(kPath6),      PATH(kPath7),      PATH(kPathAside),  PATH(kPathAside),
                           PATH(kPathAside),  PATH(kPathAside),  PATH(kPathAside),  PATH(kPathAside),  PATH(kPathAside),
                           PATH(kPathAside),  PATH(kPathAside),  PATH(kPathAside)};
#undef PATH
constexpr int32_t kBoldColour = 4079684;
}  // namespace level_map

// A title's click (self is the title): its level becomes the chosen one.
ZVS_FUNCTION_OF(oMap, PickLevel) {
    self[v<"Owner">][v<"Select">] = Value(self);
    Meta.Call(v<"SetLevel">, self[v<"Level">]);
    oSound.Call(v<"Play">, kHeroPickSound);
}

// Activate(): a title for each open level, in catalogue order; once the dark tutorial leads the
// catalogue it stands alone until the player has chosen to play it.
ZVS_FUNCTION_OF(oMap, Activate) {
    const Value titles = self[v<"LevelBtnList">];
    titles.Call(v<"Clear">);
    const Value levels = Meta[v<"Levels">];
    levels.Call(v<"CheckOpen">);
    levels.Call(v<"UpdateTutorial">);
    const Value dark = levels[v<"DarkTutorial">];
    for (int32_t i = 0; i < Value(levels[v<"All">]).Call(v<"Length">).AsInt32(); ++i) {
        const Value title = New(script<"StructBlock">);
        const Value all = levels[v<"All">];
        const Value entry = all.Call(v<"Find">, i);
        if (Value(entry[v<"Available">]) != kUnlocked) continue;
        if (all.Call(v<"Find">, 0) == dark && entry != dark && !Meta[v<"PlayDark">].AsBool()) continue;
        title[v<"Text">] = Value(entry[v<"Name">]);
        title[v<"ExtraX">] = 0;
        title[v<"ExtraY">] = 0;
        title[v<"Placed">] = false;
        title[v<"ShiftX">] = 0;
        title[v<"ShiftY">] = 0;
        title[v<"Level">] = entry;
        title[v<"GamepadKey">] = kCross;
        title[v<"Num">] = i;
        title[v<"ClickFunc">] = Method(m::oMap::PickLevel, title.Object());
        titles.Call(v<"Add">, title);
    }
    self[v<"map_index">] = titles.Call(v<"Length">) - Value(2);
}

// The back button under the pointer, unless the unselect button, drawn over it where the two
// pass each other at the corner, is: a press there is the unselect button's.
ZVS_FUNCTION_OF(oMap, BackGetPoint) {
    if (Value(self[v<"Owner">][v<"btn_unselect">]).Call(v<"GetPoint">).AsBool()) return Value(false);
    return Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), self.Call(v<"GetLeft">), self.Call(v<"GetTop">),
                self.Call(v<"GetRight">), self.Call(v<"GetBottom">));
}
ZVS_FUNCTION_OF(oMap, Back) {
    Global()[v<"MenuState">] = Call(fn<"int64">, kHubScreen);
    oHub.Call(v<"Init">);
}
ZVS_FUNCTION_OF(oMap, Unselect) { self[v<"Select">] = noone; }
// The potion slot answers the press itself: the shop opens over the map at its potions.
ZVS_FUNCTION_OF(oMap, OpenPotions) {
    oHub[v<"State">] = kShopPanel;
    oShop.Call(v<"SetSection">, 2);
}
ZVS_FUNCTION_OF(oMap, PlayHover) {
    self[v<"Index">] = 1;
    self[v<"Scale">] = 1.05;
}
ZVS_FUNCTION_OF(oMap, PlayPressed) {
    self[v<"Index">] = 2;
    self[v<"Scale">] = 0.95;
}
// "Play": the chosen hero and level are in the meta object already; the transition takes over.
ZVS_FUNCTION_OF(oMap, Play) {
    oSound.Call(v<"Play">, kModeSound);
    Global()[v<"MenuState">] = Call(fn<"int64">, kRunStarting);
}

ZVS_EVENT(oMap, Create, 0) {
    using namespace level_map;
    self[v<"spr_point">] = Sprite(*this, "sMapPoint");
    Value levelPos = Call(fn<"array_create">, 0), titlePos = Call(fn<"array_create">, 0), paths = Call(fn<"array_create">, 0);
    for (const Point& p : kLevelPos) levelPos.Push(New(script<"Vector">, p.x, p.y));
    for (const Point& p : kTitlePos) titlePos.Push(New(script<"Vector">, p.x, p.y));
    for (const Path& path : kPaths) {
        Value dots = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < path.count; ++i) dots.Push(New(script<"Vector">, path.dots[i].x, path.dots[i].y));
        paths.Push(dots);
    }
    self[v<"array_level_pos">] = levelPos;
    self[v<"array_titles_pos">] = titlePos;
    self[v<"array_point">] = paths;
    self[v<"LevelBtnList">] = New(script<"List">);
    self[v<"Activate">] = Method(m::oMap::Activate);
    self[v<"title_scale">] = 0.225;
    self[v<"title_col">] = kWhite;
    self[v<"title_point_col">] = 13426943;
    self[v<"title_click_col">] = 7515135;
    self[v<"title_bold_col">] = 6960640;
    self[v<"map_x">] = 0;
    self[v<"map_y">] = 0;
    self[v<"map_x_smooth">] = Value(self[v<"map_x">]);
    self[v<"map_y_smooth">] = Value(self[v<"map_y">]);
    self[v<"map_index">] = 0;
    self[v<"eye_index">] = 0;
    Call(script<"panel_screen_margins">);
    self[v<"Point">] = noone;
    self[v<"Select">] = noone;
    self[v<"zooming">] = 1;
    self[v<"zooming_x">] = 0;
    self[v<"zooming_y">] = 0;
    const Value back = New(script<"StructIconBtn">, Sprite(*this, "sMapBack"), 0);
    back[v<"Indexed">] = true;
    back[v<"GamepadKey">] = kCircle;
    back[v<"ClickFunc">] = Method(m::oMap::Back);
    back[v<"GetPoint">] = Method(m::oMap::BackGetPoint, back.Object());
    back[v<"SetX">] = Screen[v<"X">] + self[v<"littleMargin">] + back[v<"Width">] / Value(2);
    back[v<"Y">] = Screen[v<"Y">] + self[v<"littleMargin">] + back[v<"Height">] / Value(2);
    self[v<"btn_back">] = back;
    const Value unselect = New(script<"StructIconBtn">, Sprite(*this, "sHubUnselect"), 0);
    unselect[v<"Indexed">] = true;
    unselect[v<"GamepadKey">] = kCircle;
    unselect[v<"ClickFunc">] = Method(m::oMap::Unselect);
    unselect[v<"SetX">] = Screen[v<"X">] - self[v<"bigMargin">];
    self[v<"btn_unselect">] = unselect;
    const Value panel = Sprite(*this, "sMapPanel");
    const Value desc = New(script<"StructBlock">);
    desc[v<"Sprite">] = Sprite(*this, "sMapDescPanel");
    desc[v<"FontScale">] = 0.15;
    desc[v<"X">] = Screen[v<"Width">] * 1.5;
    self[v<"desc_block">] = desc;
    self[v<"point_feature">] = noone;
    self[v<"potionSize">] = 48;
    const Value potions = New(script<"StructBlock">);
    potions[v<"Sprite">] = panel;
    potions[v<"Click">] = Method(m::oMap::OpenPotions);
    potions[v<"X">] = -200;
    self[v<"potion_block">] = potions;
    self[v<"spr_dot">] = Sprite(*this, "sMapDotClearedChosen");
    self[v<"spr_dot_width">] = Call(fn<"sprite_get_width">, self[v<"spr_dot">]);
    self[v<"spr_dot_height">] = Call(fn<"sprite_get_height">, self[v<"spr_dot">]);
    const Value clearance = New(script<"StructBlock">);
    clearance[v<"Sprite">] = panel;
    clearance[v<"Y">] = Screen[v<"Height">] * 1.5;
    self[v<"level_clearence_block">] = clearance;
    const Value tickets = New(script<"StructBlock">);
    tickets[v<"Sprite">] = panel;
    tickets[v<"FontScale">] = 0.3;
    tickets[v<"Y">] = Screen[v<"Height">] * 1.5;
    self[v<"tickets_block">] = tickets;
    const Value play = New(script<"StructBlock">);
    play[v<"Sprite">] = Sprite(*this, "sTextButtonFrame");
    play[v<"FontScale">] = 0.3;
    play[v<"Text">] = "Play";
    play[v<"ColorBold">] = kBoldColour;
    play[v<"GamepadKey">] = kCross;
    play[v<"X">] = Screen[v<"Width">] * 1.5;
    play[v<"Hover">] = Method(m::oMap::PlayHover, play.Object());
    play[v<"Pressed">] = Method(m::oMap::PlayPressed, play.Object());
    play[v<"ClickFunc">] = Method(m::oMap::Play, play.Object());
    self[v<"btn_play">] = play;
    self.Call(v<"Activate">);
}

}  // namespace hub
