// oQuestControl: what a run did for the quests, shown at its end. At the run room's start it
// notes the quests tracked in the run and their progress; when the victory or death screen
// reaches its quest phase, a column of panels slides in, one per quest that progressed (the
// completed first), each counter climbs to the quest's progress, a completed quest flashes,
// shakes and grows and is awarded (its unlock banners shown before the next panel moves), then
// the column slides out and the calling screen goes on. The hub awards through it what was
// completed elsewhere.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace quest_popups_cpp {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kIconFrameSprite = 423;
constexpr int32_t kTextPanelSprite = 904;
constexpr int32_t kFillSprite = 1206;
constexpr int32_t kFlashSprite = 592;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kNoNumber = -4;
constexpr int32_t kSlideDivisor = 10;
constexpr int32_t kCountDivisor = 20;
constexpr int32_t kAfterLast = 90;
constexpr int32_t kAwardAfter = 40;
constexpr int32_t kNextAfter = 10;
constexpr double kPulse = 1.1;
constexpr double kGrowth = 1.5;
constexpr double kShake = 4;

// ceil(approach_smooth(value, target, divisor)).
template <class F>
Value SmoothUp(F& f, const Value& value, const Value& target, int32_t divisor) {
    return f.Call(fn<"ceil">, f.Call(script<"approach_smooth">, value, target, divisor));
}
}  // namespace quest_popups_cpp

// The completed quests first (the runtime's sort keeps no order within each group).
ZVS_FUNCTION_OF(oQuestControl, CompletedFirst) {
    return Value(Value(Arg(1)[v<"Content">][v<"Completed">]).AsBool() ? 1 : 0) -
           Value(Value(Arg(0)[v<"Content">][v<"Completed">]).AsBool() ? 1 : 0);
}

ZVS_FUNCTION_OF(oQuestControl, Activate) {
    self[v<"Active">] = true;
    self[v<"State">] = 0;
    self[v<"blockX">] = -Value(Screen[v<"Width">]);
    self[v<"blockY">] = Value(Screen[v<"Height">]) * 0.2;
    self[v<"TargetProgress">] = 0;
    const Value panels = self[v<"ProgressList">], awards = self[v<"AwardList">];
    panels.Call(v<"Clear">);
    awards.Call(v<"Clear">);
    const Value quests = Value(self[v<"QuestList">]).Call(v<"GetArray">);
    for (Value quest : quests.Elements())
        if (Value(quest[v<"Completed">]).AsBool()) awards.Call(v<"Add">, quest);
    for (Value quest : quests.Elements()) {
        if (!(Value(quest[v<"NumCurrent">]) > Value(quest[v<"num_current_start">]))) continue;
        const Value panel = New(script<"StructBlock">);
        panel[v<"Content">] = quest;
        panel[v<"Width">] = Value(Screen[v<"Width">]) / 2;
        panel[v<"Height">] = Call(fn<"sprite_get_height">, quest[v<"Sprite">]);
        panel[v<"X">] = self[v<"blockX">];
        panel[v<"Y">] = self[v<"blockY">];
        panels.Call(v<"Add">, panel);
    }
    panels.Call(v<"Sort">, Method(m::oQuestControl::CompletedFirst));
    if (panels.Call(v<"Length">) == Value(0)) self.Call(v<"End">);
}

// End(): inactive; in the run room the calling screen moves on to its next phase.
ZVS_FUNCTION_OF(oQuestControl, End) {
    self[v<"Active">] = false;
    if (Value(g<"room">) != Value(quest_popups_cpp::kRunRoom)) return;
    if (Call(fn<"instance_exists">, oWin).AsBool()) oWin[v<"State">] += 1;
    if (Call(fn<"instance_exists">, oLose).AsBool()) oLose[v<"stage">] += 1;
}

// UpdateQuests(): the hub's pass: each shown quest updates and checks its goal; a completed
// quest not yet awarded is awarded and its banners shown.
ZVS_FUNCTION_OF(oQuestControl, UpdateQuests) {
    const Value quests = Value(Meta[v<"Quests">][v<"All">]).Call(v<"GetArray">);
    for (Value quest : quests.Elements()) {
        if (quest.Call(v<"ShowFunc">).AsBool()) {
            quest.Call(v<"HubFunc">);
            quest.Call(v<"CheckAward">);
        }
        if (Value(quest[v<"Completed">]).AsBool() && !quest.Call(v<"IsAwarded">).AsBool()) {
            quest.Call(v<"Award">);
            oUnlocks.Call(v<"Activate">);
        }
    }
}

ZVS_EVENT(oQuestControl, Create, 0) {
    self[v<"QuestList">] = New(script<"List">);
    self[v<"ProgressList">] = New(script<"List">);
    self[v<"AwardList">] = New(script<"List">);
    self[v<"TargetProgress">] = 0;
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = Value(self[v<"littleMargin">]) * 2;
    self[v<"titleScale">] = 0.3;
    self[v<"descScale">] = 0.2;
    self[v<"descCol">] = 4406584;
    self[v<"time">] = 0;
    self[v<"Active">] = false;
    self[v<"State">] = 0;
    self[v<"blockX">] = 0;
    self[v<"blockY">] = 0;
    self[v<"block_bottom">] = 0;
    self[v<"questCompleting">] = false;
    self[v<"alpha_white">] = 0;
    self[v<"shake_range">] = 0;
    self[v<"Activate">] = Method(m::oQuestControl::Activate);
    self[v<"End">] = Method(m::oQuestControl::End);
    self[v<"UpdateQuests">] = Method(m::oQuestControl::UpdateQuests);
}

// Room start: in the run room, the quests this run tracks, their tracking set up and their
// progress at the start noted.
ZVS_EVENT(oQuestControl, Other, 4) {
    if (Value(g<"room">) != Value(quest_popups_cpp::kRunRoom)) return;
    const Value tracked = self[v<"QuestList">];
    tracked.Call(v<"Clear">);
    const Value quests = Value(Meta[v<"Quests">][v<"All">]).Call(v<"GetArray">);
    for (Value quest : quests.Elements())
        if (quest.Call(v<"ShowFunc">).AsBool() && quest.Call(v<"ActivateCheckFunc">).AsBool() && !quest.Call(v<"IsAwarded">).AsBool())
            tracked.Call(v<"Add">, quest);
    for (Value quest : Value(tracked.Call(v<"GetArray">)).Elements()) {
        quest.Call(v<"CompleteFunc">);
        quest[v<"num_current_start">] = quest[v<"NumCurrent">];
    }
}

namespace quest_popups_cpp {
// Phase 1 for the panel being animated: the counter climbs; once caught up a completed quest's
// effect plays and the quest is awarded; then the next panel.
template <class F>
void CountAndAward(F& f) {
    Obj self = f.self;
    const Value panels = self[v<"ProgressList">];
    const Value panel = panels.Call(v<"Find">, self[v<"TargetProgress">]);
    const Value quest = panel[v<"Content">];
    quest[v<"num_current_start">] = SmoothUp(f, quest[v<"num_current_start">], quest[v<"NumCurrent">], kCountDivisor);
    if (Value(quest[v<"num_current_start">]) < Value(quest[v<"NumCurrent">])) {
        if (Value(panel[v<"Scale">]) == Value(1)) panel[v<"Scale">] = kPulse;
    } else {
        const Value awards = self[v<"AwardList">];
        if (awards.Call(v<"FindIndex">, quest) != Value(-1) && !Value(self[v<"questCompleting">]).AsBool()) {
            self[v<"questCompleting">] = true;
            awards.Call(v<"Remove">, quest);
        }
        self[v<"time">] += 1;
    }
    if (Value(self[v<"questCompleting">]).AsBool()) {
        self[v<"alpha_white">] = f.Call(script<"approach">, self[v<"alpha_white">], 0.05, 1);
        self[v<"shake_range">] = f.Call(script<"approach">, self[v<"shake_range">], 0.1, kShake);
        panel[v<"Scale">] = f.Call(script<"approach">, panel[v<"Scale">], 0.1, kGrowth);
        if (Value(self[v<"time">]) > Value(kAwardAfter)) {
            quest.Call(v<"Award">);
            oUnlocks.Call(v<"Activate">);
            self[v<"questCompleting">] = false;
            self[v<"alpha_white">] = 0;
            self[v<"shake_range">] = 0;
            self[v<"time">] = 0;
        }
    } else if (Value(self[v<"time">]) > Value(kNextAfter)) {
        self[v<"time">] = 0;
        self[v<"TargetProgress">] += 1;
        if (Value(self[v<"block_bottom">]) > Value(Screen[v<"Height">]))
            self[v<"blockY">] -= panel.Call(v<"GetHeight">) + Value(self[v<"smallMargin">]);
    }
}
}  // namespace quest_popups_cpp

ZVS_EVENT(oQuestControl, Step, 0) {
    using namespace quest_popups_cpp;
    if (!Value(self[v<"Active">]).AsBool()) return;
    const Value panels = self[v<"ProgressList">];
    if (Value(self[v<"State">]) == Value(0)) {
        self[v<"blockX">] = SmoothUp(*this, self[v<"blockX">], Screen[v<"CenterX">], kSlideDivisor);
        if (Value(self[v<"blockX">]) >= Value(Screen[v<"CenterX">])) {
            self[v<"State">] = 1;
            self[v<"questCompleting">] = false;
            self[v<"alpha_white">] = 0;
            self[v<"shake_range">] = 0;
            self[v<"time">] = 0;
        }
    }
    if (Value(self[v<"State">]) == Value(1)) {
        if (Value(oUnlocks[v<"Unlocks">]).Call(v<"Length">) != Value(0)) {
            oUnlocks.Call(v<"Activate">);
        } else if (Value(self[v<"TargetProgress">]) >= panels.Call(v<"Length">)) {
            self[v<"time">] += 1;
            if (Value(self[v<"time">]) > Value(kAfterLast)) self[v<"State">] = 2;
        } else {
            CountAndAward(*this);
        }
    }
    if (Value(self[v<"State">]) == Value(2)) {
        const Value width = Screen[v<"Width">];
        self[v<"blockX">] = SmoothUp(*this, self[v<"blockX">], width * 1.5, kSlideDivisor);
        if (Value(self[v<"blockX">]) >= Call(fn<"ceil">, width * 1.4)) self[v<"State">] = 3;
    }
    if (Value(self[v<"State">]) == Value(3) && Value(oUnlocks[v<"Unlocks">]).Call(v<"Length">) == Value(0)) self.Call(v<"End">);
    // The layout: the column from blockY down, each panel easing back to its size, the one
    // completing shaken.
    Value offset = 0;
    const Value all = panels.Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i) {
        const Value panel = all[i];
        panel[v<"X">] = self[v<"blockX">];
        panel[v<"Y">] = Value(self[v<"blockY">]) + offset;
        panel[v<"Scale">] = Call(script<"approach">, panel[v<"Scale">], 0.01, 1);
        if (Value(self[v<"questCompleting">]).AsBool() && Value(i) == Value(self[v<"TargetProgress">])) {
            const Value range = self[v<"shake_range">];
            panel[v<"X">] = Value(self[v<"blockX">]) + Call(fn<"random_range">, -range, range);
        }
        offset = offset + panel.Call(v<"GetHeight">) + Value(self[v<"smallMargin">]);
    }
    self[v<"block_bottom">] = Value(self[v<"blockY">]) + offset;
}

// Each panel: the icon in its frame, the text panel with its progress fill, the quest's icon
// (with its number), its text and its counter, and the flash over the panel completing.
ZVS_EVENT(oQuestControl, Draw, 0) {
    using namespace quest_popups_cpp;
    if (!Value(self[v<"Active">]).AsBool()) return;
    const Value all = Value(self[v<"ProgressList">]).Call(v<"GetArray">);
    const Value titleScale = self[v<"titleScale">], descCol = self[v<"descCol">];
    for (int32_t i = 0; i < all.Length(); ++i) {
        const Value panel = all[i];
        const Value quest = panel[v<"Content">];
        const Value sprite = quest[v<"Sprite">];
        const Value frame = Call(fn<"min">, quest[v<"Index">], Call(fn<"sprite_get_number">, sprite) - Value(1));
        const Value scale = panel[v<"Scale">];
        const Value w = Call(fn<"sprite_get_width">, sprite) * scale;
        const Value left = panel.Call(v<"GetLeft">), top = panel.Call(v<"GetTop">);
        const Value width = panel.Call(v<"GetWidth">), height = panel.Call(v<"GetHeight">);
        const Value textLeft = left + w + Value(self[v<"littleMargin">]);
        const Value textWidth = width - w - Value(self[v<"littleMargin">]);
        Call(fn<"draw_sprite_stretched">, kIconFrameSprite, 0, left, top, w, height);
        Call(fn<"draw_sprite_stretched">, kTextPanelSprite, 0, textLeft, top, textWidth, height);
        Call(fn<"draw_sprite_stretched">, kFillSprite, 0, textLeft, top,
             textWidth * (Value(quest[v<"num_current_start">]) / Value(quest[v<"NumGoal">])), height);
        const Value cx = left + w / Value(2);
        Call(fn<"draw_sprite_ext">, sprite, frame, cx, panel[v<"Y">], scale, scale, 0, kWhite, 1);
        const Value words = Call(script<"string_set_width">, quest.Call(v<"Text">), titleScale, Value(panel[v<"Width">]) - w);
        const Value tx = cx + w / Value(2) + Value(self[v<"smallMargin">]);
        const Value counter = Value(quest[v<"num_current_start">]).String() + Value("/") + Value(quest[v<"NumGoal">]).String();
        const Value counterY = top + Call(fn<"string_height">, words) * titleScale;
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 0);
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        if (Value(quest[v<"ShowNum">]) != Value(kNoNumber))
            Call(script<"draw_text_bold_bottom">, cx, panel[v<"Y">], quest[v<"ShowNum">], titleScale, 0, kWhite, descCol, 1);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_valign">, 0);
        Call(script<"draw_text_bold_bottom">, tx, top, words, titleScale, 0, kWhite, descCol, 1);
        Call(fn<"draw_text_transformed_color">, tx, counterY, counter, self[v<"descScale">], self[v<"descScale">], 0, descCol, descCol,
             descCol, descCol, 1);
        if (Value(self[v<"questCompleting">]).AsBool() && Value(i) == Value(self[v<"TargetProgress">]))
            Call(fn<"draw_sprite_stretched_ext">, kFlashSprite, 0, left, top, width, height, kWhite, self[v<"alpha_white">]);
    }
}

}  // namespace run
