// StructCardPlayAnimation: a sprite animation played over a card. "Play" (a card played from the
// hand): the card flashes white for about 5 steps, then the animation plays in its place.
// "Unexhaust" (a card back from exhaust): the animation plays, then the card shows for 30 steps
// and fades out. It registers with the foreground drawer, which updates (while the game runs) and
// draws it, and takes itself out when done.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace card_play_animation {
constexpr int32_t kWhiteShader = 2;
constexpr int32_t kWhite = 16777215;
constexpr double kFlashSteps = 5;
constexpr double kShowSteps = 30;
}  // namespace card_play_animation

// function StructCardPlayAnimation(target, sprite, type = "Play") constructor
ZVS_CONSTRUCTOR(StructCardPlayAnimation) {
    const Value type = Arg(2);
    self[v<"Sprite">] = Arg(1);
    self[v<"Target">] = Arg(0);
    self[v<"Type">] = type.IsUndefined() ? Value(text<"Play">) : type;
    self[v<"Scale">] = self[v<"Target">][v<"Scale">];
    self[v<"ImageIndex">] = 0;
    self[v<"SpeedCoef">] = 1;
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    oDrawForeground[v<"ListUpdate">].Call(v<"Add">, Value(self));
    self[v<"time">] = 0;
}

// The animation's frames advance at the sprite's own speed (frames a second) scaled by the time
// coefficient; "Play" waits out its flash first, "Unexhaust" waits and fades after the frames.
ZVS_METHOD(StructCardPlayAnimation, Update) {
    const Value tc = Global()[v<"TimeCoefficient">];
    const Value frames = Call(fn<"sprite_get_number">, self[v<"Sprite">]);
    auto advance = [&] {
        self[v<"ImageIndex">] += Call(fn<"sprite_get_speed">, self[v<"Sprite">]) * tc * self[v<"SpeedCoef">] / Value(60);
    };
    if (self[v<"Type">] == text<"Play">) {
        self[v<"time">] += tc;
        if (self[v<"time">] > Value(card_play_animation::kFlashSteps)) {
            advance();
            if (self[v<"ImageIndex">] >= frames) self.Call(v<"End">);
        }
        return;
    }
    if (self[v<"Type">] == text<"Unexhaust">) {
        advance();
        if (self[v<"ImageIndex">] >= frames) {
            self[v<"time">] += tc;
            if (self[v<"time">] > Value(card_play_animation::kShowSteps)) {
                Value target = self[v<"Target">];
                target[v<"Alpha">] = Call(script<"approach">, target[v<"Alpha">], 0.025, 0);
                if (target[v<"Alpha">] == Value(0)) self.Call(v<"End">);
            }
        }
    }
}

ZVS_METHOD(StructCardPlayAnimation, Draw) {
    const Value target = self[v<"Target">];
    if (self[v<"Type">] == text<"Play">) {
        if (self[v<"time">] <= Value(card_play_animation::kFlashSteps)) {
            Call(fn<"shader_set">, card_play_animation::kWhiteShader);
            target.Call(v<"DrawGui">);
            Call(fn<"shader_reset">);
        } else {
            self.Call(v<"DrawAnimation">);
        }
        return;
    }
    if (self[v<"Type">] == text<"Unexhaust">) {
        if (self[v<"time">] == Value(0))
            self.Call(v<"DrawAnimation">);
        else
            target.Call(v<"DrawGui">);
    }
}

// Over the card where it is now and turned as it is, at the card's scale when the animation began.
ZVS_METHOD(StructCardPlayAnimation, DrawAnimation) {
    const Value target = self[v<"Target">];
    self[v<"x">] = target[v<"X">];
    self[v<"y">] = target[v<"Y">];
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"ImageIndex">], self[v<"x">], self[v<"y">], self[v<"Scale">], self[v<"Scale">],
         target[v<"Direction">], card_play_animation::kWhite, 1);
}

ZVS_METHOD(StructCardPlayAnimation, End) {
    oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self));
    oDrawForeground[v<"ListUpdate">].Call(v<"Remove">, Value(self));
}

}  // namespace ui
