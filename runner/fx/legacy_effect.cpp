/*
 * Turns an effect kind, a size and a colour into a burst of particles. The built-ins pick a
 * particle system, either one of the two shared ones or one kept by a layer, and
 * LegacyEffect_Create makes sure the shared systems and types exist before Build sets up a type
 * and creates its particles. The particle engine is reached only through the function pointers in
 * g_LegacyEffectParticles, and the ids live in g_LegacyEffects. Types are shared between calls and
 * set up again for each burst, with most speeds and lifetimes scaled to the frame rate.
 */
#include "runner/fx/legacy_effect.h"

#include <cmath>

#include "runner/instance/host_services.h"
#include "runner/platform/random.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"

LegacyEffectParticles g_LegacyEffectParticles;
LegacyEffectState g_LegacyEffects;

namespace legacy_effect_cpp {

// Reads the table on each call, so routines that are filled in later are picked up.
const LegacyEffectParticles& P() { return g_LegacyEffectParticles; }

// The function Shape below hides this enum's name, which is why the values travel as plain
// int32_t.
enum Shape : int32_t { kLine = 3, kStar = 4, kRing = 6, kFlare = 8, kSpark = 9, kExplosion = 10, kSnow = 13 };

// Indices into the internal types, in their creation order.
enum : int32_t {
    // Each base is followed by one type per size, except that an explosion takes two per size and
    // rain and snow one each. That is 6 + 9 * 3 + 2 = 35 types, so the array in the state must
    // hold at least that many.
    kExplosionTypes = 0,  // small burst, small smoke, medium burst, medium smoke, large burst, large smoke
    kRingTypes = 6,
    kEllipseTypes = 9,
    kFireworkTypes = 12,
    kSmokeTypes = 15,
    kRisingSmokeTypes = 18,
    kStarTypes = 21,
    kSparkTypes = 24,
    kFlareTypes = 27,
    kCloudTypes = 30,
    kRainType = 33,
    kSnowType = 34,
};

// In the default rounding mode halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes
// 14.
int32_t Nearest(float value) { return int32_t(std::nearbyint(value)); }

// Every setter forwards when the engine gave it, so a missing routine is no crash.
void Shape(int32_t t, int32_t s) { if (P().typeShape) P().typeShape(t, s); }
void Size(int32_t t, float a, float b, float c, float d) { if (P().typeSize) P().typeSize(t, a, b, c, d); }
void Scale(int32_t t, float x, float y) { if (P().typeScale) P().typeScale(t, x, y); }
void Orientation(int32_t t, float a, float b, float c, float d, bool r) {
    if (P().typeOrientation) P().typeOrientation(t, a, b, c, d, r);
}
void Direction(int32_t t, float a, float b, float c, float d) { if (P().typeDirection) P().typeDirection(t, a, b, c, d); }
void Speed(int32_t t, float a, float b, float c, float d) { if (P().typeSpeed) P().typeSpeed(t, a, b, c, d); }
void Gravity(int32_t t, float a, float d) { if (P().typeGravity) P().typeGravity(t, a, d); }
void Alpha1(int32_t t, float a) { if (P().typeAlpha1) P().typeAlpha1(t, a); }
void Alpha2(int32_t t, float a, float b) { if (P().typeAlpha2) P().typeAlpha2(t, a, b); }
void Alpha3(int32_t t, float a, float b, float c) { if (P().typeAlpha3) P().typeAlpha3(t, a, b, c); }
void LifeRaw(int32_t t, int32_t a, int32_t b) { if (P().typeLife) P().typeLife(t, a, b); }
// Lifetimes are divided by the scale that speeds are multiplied by, so the distance covered stays
// the same: at e = 0.5 a life of 10 to 15 steps becomes 20 to 30. e must not be 0.
void Life(int32_t t, float a, float b, float e) { LifeRaw(t, Nearest(a / e), Nearest(b / e)); }
void Create(int32_t system, float x, float y, int32_t t, int32_t n, uint32_t colour) {
    if (P().createParticles) P().createParticles(system, x, y, t, n, colour);
}

// Without the engine's routine no system counts as existing, so the callers go on to ask for a new
// one.
bool SystemExists(int32_t system) { return system >= 0 && P().systemExists && P().systemExists(system); }

// Gives -1 when the engine has no such routine, which SystemExists rejects later.
int32_t MakeSystem(int32_t layerId, bool persistent) { return P().systemCreate ? P().systemCreate(layerId, persistent) : -1; }

// Any size other than 0 and 2, negative ones included, counts as medium. This keeps the index
// inside the three-entry tables in Build.
int32_t Pick(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// n particles of kinds 4 and 5, each somewhere in a square of side 2r around the point.
void PlacedSmoke(int32_t system, float x, float y, int32_t t, int32_t n, float r, uint32_t colour) {
    // The offsets are whole numbers: r = 15 gives a spread of 30 and positions that start at the
    // point minus 15. The y value is drawn from the random sequence before x, so swapping the two
    // lines would change the pattern for a given seed.
    const int32_t spread = int32_t(2 * r);
    for (int32_t i = 0; i < n; ++i) {
        const float y2 = y - r + float(Random_Int(spread));
        const float x2 = x - r + float(Random_Int(spread));
        Create(system, x2, y2, t, 1, colour);
    }
}

// A kind outside 0 to 11 creates nothing. In the tables, index s is small, medium or large; e is
// the frame rate scale.
void Build(int32_t system, int32_t kind, float x, float y, int32_t size, uint32_t colour) {
    const float e = LegacyEffect_SpeedScale();
    const int32_t s = Pick(size);
    const int32_t* types = g_LegacyEffects.types;
    switch (kind) {
        case 0: {  // explosion
            const float scale[] = {0.1f, 0.3f, 0.4f}, growth[] = {0.05f, 0.1f, 0.2f}, speed[] = {2, 4, 7},
                        slow[] = {0.1f, 0.18f, 0.2f}, lifeA[] = {10, 12, 15}, lifeB[] = {15, 17, 20};
            // Two types per size lie side by side: medium, with s = 1, uses entries 2 and 3.
            const int32_t burst = types[kExplosionTypes + 2 * s], smoke = types[kExplosionTypes + 2 * s + 1];
            Shape(burst, kExplosion);
            Size(burst, scale[s], scale[s], growth[s] * e, 0);
            Orientation(burst, 0, 360, 0, 0, false);
            Direction(burst, 0, 360, 0, 0);
            Speed(burst, speed[s] * e, speed[s] * e, -slow[s] * e, 0);
            Alpha2(burst, 0.6f, 0);
            Life(burst, lifeA[s], lifeB[s], e);
            Create(system, x, y, burst, 20, colour);
            Shape(smoke, kExplosion);
            // The smoke grows twice as fast as the burst and gets no speed, so it spreads behind
            // the flying particles.
            Size(smoke, scale[s], scale[s], 2 * growth[s] * e, 0);
            Orientation(smoke, 0, 360, 0, 0, false);
            Alpha2(smoke, 0.8f, 0);
            // The smoke has one fixed lifetime, the longest a burst particle can have: 17 steps
            // for medium at e = 1.
            const int32_t l = Nearest(lifeB[s] / e);
            LifeRaw(smoke, l, l);
            // One particle with colour 0; the caller's colour applies to the burst alone.
            Create(system, x, y, smoke, 1, 0);
            break;
        }
        case 1:
        case 2: {  // ring, ellipse
            const float ring[] = {0.15f, 0.25f, 0.4f}, ellipse[] = {0.2f, 0.35f, 0.6f};
            const float lifeA[] = {10, 13, 18}, lifeB[] = {12, 15, 20};
            const int32_t t = types[(kind == 1 ? kRingTypes : kEllipseTypes) + s];
            Shape(t, kRing);
            Alpha2(t, 1, 0);
            // The ring starts at size 0 and only grows. Scale and lifetime cancel out: a medium
            // ring that lives 13 steps reaches 0.25 * 13 = 3.25 at e = 1, and 0.125 * 26 gives the
            // same at e = 0.5.
            Size(t, 0, 0, (kind == 1 ? ring[s] : ellipse[s]) * e, 0);
            // An ellipse is the ring shape at half height.
            if (kind == 2) Scale(t, 1, 0.5f);
            Life(t, lifeA[s], lifeB[s], e);
            Create(system, x, y, t, 1, colour);
            break;
        }
        case 3: {  // firework: the middle type serves every size
            const float top[] = {3, 6, 8}, lifeA[] = {15, 20, 30}, lifeB[] = {25, 30, 40}, gravity[] = {0.1f, 0.15f, 0.17f};
            const int32_t count[] = {75, 150, 250};
            // Since the type is shared, a large firework overwrites the settings that a small one
            // left. The sizes differ only in speed, lifetime, gravity and count.
            const int32_t t = types[kFireworkTypes + 1];
            Shape(t, kFlare);
            Size(t, 0.1f, 0.2f, 0, 0);
            Speed(t, 0.5f * e, top[s] * e, 0, 0);
            Direction(t, 0, 360, 0, 0);
            Alpha2(t, 1, 0.4f);
            Life(t, lifeA[s], lifeB[s], e);
            // Angles run counter-clockwise from the right, so 270 pulls downward.
            Gravity(t, gravity[s] * e, 270);
            Create(system, x, y, t, count[s], colour);
            break;
        }
        case 4:
        case 5: {  // smoke, rising smoke
            const float minSize[] = {0.2f, 0.4f, 0.4f}, maxSize[] = {0.4f, 0.7f, 1}, life[] = {25, 30, 50},
                        spread[] = {5, 15, 30}, minSpeed[] = {3, 5, 6}, maxSpeed[] = {4, 6, 7};
            const int32_t count[] = {6, 11, 16};
            const int32_t t = types[(kind == 4 ? kSmokeTypes : kRisingSmokeTypes) + s];
            Shape(t, kExplosion);
            Size(t, minSize[s], maxSize[s], -0.01f * e, 0);
            Alpha2(t, 0.4f, 0);
            // Rising smoke is plain smoke with a speed straight up; kind 4 sets neither speed nor
            // direction.
            if (kind == 5) {
                Speed(t, minSpeed[s] * e, maxSpeed[s] * e, 0, 0);
                Direction(t, 90, 90, 0, 0);
            }
            Life(t, life[s], life[s], e);
            PlacedSmoke(system, x, y, t, count[s], spread[s], colour);
            break;
        }
        case 6: {  // star (the small star's minimum is above its maximum, as it always was)
            const float minSize[] = {0.4f, 0.75f, 1.2f}, maxSize[] = {0.3f, 0.75f, 1.2f}, shrink[] = {0.02f, 0.03f, 0.04f},
                        life[] = {20, 25, 30};
            const int32_t t = types[kStarTypes + s];
            Shape(t, kStar);
            // Medium and large stars shrink to 0 just as their life ends: 0.75 - 25 * 0.03 and 1.2
            // - 30 * 0.04.
            Size(t, minSize[s], maxSize[s], -shrink[s] * e, 0);
            Orientation(t, 0, 360, 0, 0, false);
            Life(t, life[s], life[s], e);
            Create(system, x, y, t, 1, colour);
            break;
        }
        case 7:
        case 8: {  // spark, flare
            const float scale[] = {0.4f, 0.75f, 1.2f}, shrink[] = {0.02f, 0.03f, 0.04f}, life[] = {20, 25, 30};
            const int32_t t = types[(kind == 7 ? kSparkTypes : kFlareTypes) + s];
            Shape(t, kind == 7 ? kSpark : kFlare);
            // All three sizes reach 0 at the end of their life: 0.4 - 20 * 0.02, 0.75 - 25 * 0.03
            // and 1.2 - 30 * 0.04. Shrink and life have to be changed together to keep this.
            Size(t, scale[s], scale[s], -shrink[s] * e, 0);
            Orientation(t, 0, 360, 0, 0, false);
            Life(t, life[s], life[s], e);
            Create(system, x, y, t, 1, colour);
            break;
        }
        case 9: {  // cloud
            const float scale[] = {2, 4, 8};
            const int32_t t = types[kCloudTypes + s];
            Shape(t, kExplosion);
            Size(t, scale[s], scale[s], 0, 0);
            Scale(t, 1, 0.5f);
            // Fades in from nothing to 0.3 and out again.
            Alpha3(t, 0, 0.3f, 0);
            // A fixed 100 steps, not divided by e, so a cloud lasts a shorter time at a higher
            // frame rate.
            LifeRaw(t, 100, 100);
            Create(system, x, y, t, 1, colour);
            break;
        }
        case 10:
        case 11: {  // rain, snow: over the whole room, not at the point
            const CRoom* room = Room_Current();
            // The particles are placed by the room's size, so without a current room nothing is
            // created.
            if (!room) break;
            // Keeps the float's rounded value while the product is computed in double; writing 1.2
            // would shift the results slightly.
            const double wide = double(1.2f);
            const int32_t t = types[kind == 10 ? kRainType : kSnowType];
            if (kind == 10) {
                const int32_t count[] = {2, 5, 9};
                Shape(t, kLine);
                Size(t, 0.2f, 0.3f, 0, 0);
                Orientation(t, 0, 0, 0, 0, true);
                Speed(t, 7 * e, 7 * e, 0, 0);
                // 260 is a little left of straight down. The start positions therefore reach 1.2
                // room widths to the right, so that drops also drift into the right-hand part.
                Direction(t, 260, 260, 0, 0);
                Alpha1(t, 0.4f);
                // At 7 pixels a step a room 700 high gives 140 steps, or 980 pixels of travel:
                // enough to cross the room from above its top edge.
                const int32_t l = Nearest(float(room->height) * 0.2f / e);
                LifeRaw(t, l, l);
                for (int32_t i = 0; i < count[s]; ++i) {
                    const float x2 = float(double(room->width) * (Random_Real(1) * wide));
                    // Starts 10 to 30 pixels above the top edge, so drops do not appear in view.
                    const float y2 = float(Random_Real(20) - 30);
                    Create(system, x2, y2, t, 1, colour);
                }
            } else {
                const int32_t count[] = {1, 3, 7};
                Shape(t, kSnow);
                Size(t, 0.1f, 0.25f, 0, 0);
                Alpha1(t, 0.6f);
                Orientation(t, 0, 360, 0, 0, false);
                Speed(t, 2.5f * e, 3 * e, 0, 0);
                Direction(t, 240, 300, 0, 20);
                // Snow is slower and lives longer: 700 high gives 350 steps, which at 2.5 to 3
                // pixels is 875 to 1050 pixels of travel.
                const int32_t l = Nearest(float(room->height) * 0.5f / e);
                LifeRaw(t, l, l);
                for (int32_t i = 0; i < count[s]; ++i) {
                    // Flakes drift to both sides, so the range begins left of the room: for a
                    // width of 1000 it runs from -60 to 1140.
                    const float x2 = float(double(room->width) * (Random_Real(1) * wide) - 60);
                    const float y2 = float(Random_Real(20) - 30);
                    Create(system, x2, y2, t, 1, colour);
                }
            }
            break;
        }
        default: break;
    }
}

// The layer's own effect system, made (not persistent) when it has none.
int32_t LayerSystem(CLayer* layer) {
    // The id is kept on the layer and reused; a system that no longer exists is replaced by a new
    // one.
    if (!SystemExists(layer->effectSystem)) layer->effectSystem = MakeSystem(layer->id, false);
    return layer->effectSystem;
}

}  // namespace legacy_effect_cpp

using namespace legacy_effect_cpp;

void LegacyEffect_Init() {
    // Can be called any number of times, since each part is made only when it is missing.
    // LegacyEffect_Create relies on this and calls it for every effect.
    LegacyEffectState& s = g_LegacyEffects;
    const bool v2 = host::Version2();
    if (!SystemExists(s.below)) {
        s.below = MakeSystem(-1, true);
        // A larger depth is drawn further back, so this system lies behind and the one below, with
        // a negative depth, in front.
        if (P().systemSetDepth) P().systemSetDepth(s.below, v2 ? 50.0f : 100000.0f);
    }
    if (!SystemExists(s.above)) {
        s.above = MakeSystem(-1, true);
        if (P().systemSetDepth) P().systemSetDepth(s.above, v2 ? -15000.0f : -100000.0f);
    }
    // Types have their own flag, apart from the systems, so after LegacyEffect_ForgetTypes a new
    // set is made while existing systems stay.
    if (s.typesMade) return;
    s.typesMade = true;
    for (int32_t& t : s.types) t = P().typeCreate ? P().typeCreate() : -1;
}

void LegacyEffect_Create(int32_t system, int32_t kind, float x, float y, int32_t size, uint32_t colour) {
    LegacyEffect_Init();
    Build(system, kind, x, y, size, colour);
}

float LegacyEffect_SpeedScale() {
    float target = 0;
    if (host::Version2()) {
        target = float(int32_t(host::ClockFPS()));
    } else {
        const CRoom* room = Room_Current();
        // Without a room there is no target speed, and effects run unscaled.
        if (!room) return 1.0f;
        target = float(room->speed);
    }
    const float fps = float(host::FramesPerSecond());
    // Above 30 frames per second the scale brings motion back to the pace of 30. If the game keeps
    // up, the target is used, which is steadier than the measured rate: 60 and 60 give 30 / 60 =
    // 0.5. If it falls behind by a factor of 1.2 or more, the measured rate counts: 60 and 40 give
    // 30 / 40 = 0.75. The test also keeps zero out of the division.
    if (target > 30 && fps > 30) return target / fps < 1.2f ? 30.0f / target : 30.0f / fps;
    return 1.0f;
}

void LegacyEffect_ClearSystems() {
    // Clears the two shared systems only; particles in the systems of layers stay.
    if (!P().systemClearParticles) return;
    P().systemClearParticles(g_LegacyEffects.below);
    P().systemClearParticles(g_LegacyEffects.above);
}

// Only the flag is cleared. The old ids stay in the array until the next LegacyEffect_Init
// overwrites them, and no type is destroyed here.
void LegacyEffect_ForgetTypes() { g_LegacyEffects.typesMade = false; }

// Puts the ids and the flag back to their defaults without destroying any system or type.
void LegacyEffect_Reset() { g_LegacyEffects = LegacyEffectState(); }

// --- built-ins ---

BUILTIN(F_EffectCreateBelow) {
    ArgView a(argc, args);
    // The system id is read as an argument before LegacyEffect_Create runs its own init, so the
    // system has to be made here or the first effect would go to -1.
    if (g_LegacyEffects.below == -1) LegacyEffect_Init();
    LegacyEffect_Create(g_LegacyEffects.below, a.Int32(0), float(a.Real(1)), float(a.Real(2)), a.Int32(3),
                        uint32_t(a.Int32(4)));
}

BUILTIN(F_EffectCreateAbove) {
    ArgView a(argc, args);
    if (g_LegacyEffects.above == -1) LegacyEffect_Init();
    LegacyEffect_Create(g_LegacyEffects.above, a.Int32(0), float(a.Real(1)), float(a.Real(2)), a.Int32(3),
                        uint32_t(a.Int32(4)));
}

BUILTIN(F_EffectCreateDepth) {
    ArgView a(argc, args);
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    const int32_t depth = a.Int32(0);
    // The effect goes to a layer at that depth, and one is created when none is found. Unlike
    // effect_create_layer, this ends silently when there is no room or layer.
    CLayer* layer = Layer_FindAtDepth(room, depth, true);
    if (!layer) layer = Layer_CreateAutomatic(room, depth);
    if (!layer) return;
    LegacyEffect_Create(LayerSystem(layer), a.Int32(1), float(a.Real(2)), float(a.Real(3)), a.Int32(4),
                        uint32_t(a.Int32(5)));
}

BUILTIN(F_EffectCreateLayer) {
    ArgView a(argc, args);
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = nullptr;
    if (room) {
        if (a.Kind(0) == VALUE_STRING) layer = Layer_FindByName(room, a.String(0));
        else layer = Layer_FindById(room, a.Int32(0));
    }
    // Also reached when there is no target room, so that case raises the same error.
    if (!layer) {
        Script_RuntimeErrorText("Specified layer does not exist");
        return;
    }
    LegacyEffect_Create(LayerSystem(layer), a.Int32(1), float(a.Real(2)), float(a.Real(3)), a.Int32(4),
                        uint32_t(a.Int32(5)));
}

BUILTIN(F_EffectClear) { LegacyEffect_ClearSystems(); }

void LegacyEffect_RegisterFunctions() {
    // The functions do not check the count themselves: five arguments are kind, x, y, size and
    // colour, and the sixth is the layer or depth in front of them.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"effect_create_below", F_EffectCreateBelow, 5},
        {"effect_create_above", F_EffectCreateAbove, 5},
        {"effect_create_layer", F_EffectCreateLayer, 6},
        {"effect_create_depth", F_EffectCreateDepth, 6},
        {"effect_clear", F_EffectClear, 0},
    };
    Builtins_Register(kRows);
}
