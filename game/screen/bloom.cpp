// oBloom: the glow of highlighted cards, artifacts and gear. Subscribers draw their glow sources
// into a surface each frame, which goes back over the scene through the bloom shader (a blur);
// BloomScale widens the blur for a pulse that eases back by a twentieth a step.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace bloom {
constexpr int32_t kBloomShader = 6;
constexpr int32_t kWhite = 16777215;
}  // namespace bloom

ZVS_FUNCTION_OF(oBloom, BloomScaleSet) { self[v<"BloomScale">] = Arg(0); }

ZVS_EVENT(oBloom, Create, 0) {
    self[v<"BloomList">] = New(script<"List">);
    self[v<"surface_bloom">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
    self[v<"BloomScaleInit">] = 3;
    self[v<"BloomScale">] = self[v<"BloomScaleInit">];
    self[v<"BloomIntensityInit">] = 1;
    self[v<"bloomIntensity">] = Call(fn<"shader_get_uniform">, bloom::kBloomShader, text<"intensity">);
    self[v<"bloomblurSize">] = Call(fn<"shader_get_uniform">, bloom::kBloomShader, text<"blurSize">);
    self[v<"BloomScaleSet">] = Method(m::oBloom::BloomScaleSet);
}

ZVS_EVENT(oBloom, Step, 0) {
    self[v<"BloomScale">] += (self[v<"BloomScaleInit">] - self[v<"BloomScale">]) / Value(20);
}

// With shaders off the glow sources are drawn straight into the scene, unblurred.
ZVS_EVENT(oBloom, Draw, 0) {
    const Value list = self[v<"BloomList">];
    if (list.Call(v<"Length">) == 0) return;
    const bool shaders = Meta[v<"ShaderOn">].AsBool();
    if (shaders) {
        if (!Call(fn<"surface_exists">, self[v<"surface_bloom">]).AsBool())
            self[v<"surface_bloom">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
        Call(fn<"surface_set_target">, self[v<"surface_bloom">]);
        Call(fn<"draw_clear_alpha">, bloom::kWhite, 0);
    }
    for (int32_t i = 0; i < list.Call(v<"Length">); ++i) list.Call(v<"Find">, i).Call(v<"DrawBloom">);
    if (shaders) {
        Call(fn<"surface_reset_target">);
        Call(fn<"shader_set">, bloom::kBloomShader);
        Call(fn<"shader_set_uniform_f">, self[v<"bloomIntensity">], self[v<"BloomIntensityInit">]);
        Call(fn<"shader_set_uniform_f">, self[v<"bloomblurSize">], self[v<"BloomScale">] * 0.001);
        Call(fn<"draw_surface">, self[v<"surface_bloom">], 0, 0);
        Call(fn<"shader_reset">);
    }
}

// Room End: the next run room gets a new instance with its own surface.
ZVS_EVENT(oBloom, Other, 5) { Call(fn<"surface_free">, self[v<"surface_bloom">]); }

}  // namespace game_screen
