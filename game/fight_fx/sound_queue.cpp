// oSound: the sound-effect queue. Code asks for a sound with Play; the end step starts each
// distinct sound of the frame once, in the order of its first request, at the settings' volume.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;
using namespace objects;

namespace sound_queue {
constexpr int32_t kPriority = 5;
// The boom sound, whose first play unlocks an achievement on the store platform.
constexpr int32_t kBoomSound = 133;
}  // namespace sound_queue

ZVS_FUNCTION_OF(oSound, Play) { self[v<"Sounds">].Call(v<"Add">, Arg(0)); }

// CheckPlay(sound): whether a copy plays now (a request still queued does not count).
ZVS_FUNCTION_OF(oSound, CheckPlay) { return Call(fn<"audio_is_playing">, Arg(0)); }

ZVS_EVENT(oSound, Create, 0) {
    self[v<"Sounds">] = New(script<"List">);
    self[v<"Played">] = New(script<"List">);
    self[v<"Play">] = Method(m::oSound::Play);
    self[v<"CheckPlay">] = Method(m::oSound::CheckPlay);
}

// End Step: over the live list of requests; every entry, started or not, is marked played so that
// its later copies are passed over (and the store is asked about the boom sound once a frame).
ZVS_EVENT(oSound, Step, 2) {
    const Value sounds = self[v<"Sounds">];
    const Value played = self[v<"Played">];
    for (int32_t i = 0; i < sounds.Call(v<"Length">); ++i) {
        const Value sound = sounds.Call(v<"Find">, i);
        if (played.Call(v<"FindIndex">, sound) == -1 && sound != noone) {
            const Value voice = Call(fn<"audio_play_sound">, sound, sound_queue::kPriority, false);
            Call(fn<"audio_sound_gain">, voice, Meta[v<"SfxValume">], 0);
            if (sound == sound_queue::kBoomSound && !Call(fn<"steam_get_achievement">, "VINE_BOOM").AsBool())
                Call(fn<"steam_set_achievement">, "VINE_BOOM");
        }
        played.Call(v<"Add">, sound);
    }
    if (played.Call(v<"Length">) > 0) played.Call(v<"Clear">);
    sounds.Call(v<"Clear">);
}

}  // namespace fight_fx
