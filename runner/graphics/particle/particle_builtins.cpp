/*
 * Exposes the particle engine to scripts: a routine validates its handles, converts the remaining
 * arguments and calls one ParticleType_, ParticleSystem_ or ParticleEmitter_ function. The helpers
 * at the top turn an argument into an index, raise the script error themselves and return false,
 * so a caller only has to stop. The macros stamp out routines that share the same opening checks.
 * BuildInfo describes a live system or an asset as nested structs. Nothing can be called by name
 * until Particle_RegisterFunctions has walked kRows.
 */
#include "runner/graphics/particle/particle_builtins.h"

#include <cmath>
#include <vector>

#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/particle/particle.h"
#include "runner/graphics/particle/particle_assets.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/gc/gc.h"
#include "runner/script/object/object_base.h"
#include "runner/script/object/struct_builder.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"

namespace particle_builtins_cpp {

// The script name of the built-in now running, so that shared helpers can name their caller in
// errors.
const char* Name() { return BuiltinEntry_GetName(g_CurrentBuiltin); }

// A handle of the wanted type inside the bound and naming a filled slot; false after the error.
bool Strict(RValue* args, int32_t n, uint32_t refType, int32_t bound, bool (*filled)(int32_t), int32_t* out) {
    *out = Arg_GetRef(args, n, refType, false);
    // The range is tested first, so filled is called only with an index inside the table.
    if (*out >= 0 && *out < bound && filled(*out)) return true;
    // n counts from 0 and the message from 1. The maximum shown is the table size, one past the
    // last index: with 4 slots, handle 4 fails as "requested 4 max is 4".
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d", Name(), n + 1,
                        RefType_Name(refType), *out, bound);
    return false;
}

// The table size is read anew on each call, so a type made a moment ago is already within the
// bound.
bool TypeArg(RValue* args, int32_t n, int32_t* out) {
    return Strict(args, n, REFTYPE_PARTICLE_TYPE, ParticleType_TableSize(), ParticleType_Exists, out);
}
bool SystemArg(RValue* args, int32_t n, int32_t* out) {
    return Strict(args, n, REFTYPE_PARTICLE_SYSTEM_INSTANCE, ParticleSystem_TableSize(), ParticleSystem_Exists, out);
}
bool SpriteArg(RValue* args, int32_t n, int32_t* out) {
    return Strict(args, n, REFTYPE_SPRITE, Sprite_Count(), Sprite_Exists, out);
}
// Emitter indices belong to one system, so the system has to be resolved before the emitter can be
// looked up.
bool EmitterArg(RValue* args, int32_t n, int32_t system, int32_t* out) {
    ParticleSystem* s = ParticleSystem_Get(system);
    *out = Arg_GetRef(args, n, REFTYPE_PARTICLE_EMITTER, false);
    // Used for the message alone; ParticleEmitter_Get decides whether the handle is good.
    const int32_t bound = s ? int32_t(s->emitters.size()) : 0;
    if (ParticleEmitter_Get(s, *out)) return true;
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d", Name(), n + 1,
                        RefType_Name(REFTYPE_PARTICLE_EMITTER), *out, bound);
    return false;
}
// Asks the asset table directly, so there is no bound to report.
bool AssetArg(RValue* args, int32_t n, int32_t* out) {
    *out = Arg_GetRef(args, n, REFTYPE_PARTICLE_SYSTEM_RESOURCE, false);
    if (ParticleSystemAsset_Exists(*out)) return true;
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d", Name(), n + 1,
                        RefType_Name(REFTYPE_PARTICLE_SYSTEM_RESOURCE), *out);
    return false;
}
// The system-creating built-ins' own words for a missing asset.
bool CreateAssetArg(RValue* args, int32_t n, int32_t* out) {
    *out = Arg_GetRef(args, n, REFTYPE_PARTICLE_SYSTEM_RESOURCE, false);
    if (ParticleSystemAsset_Exists(*out)) return true;
    Script_RuntimeError("%s particle system resource %d does not exist", Name(), *out);
    return false;
}
// Argument 0 is the system and argument 1 the emitter. The emitter is looked up only once the
// system has passed, so a bad call raises one error, not two.
bool SystemAndEmitter(RValue* args, int32_t* system, int32_t* emitter) {
    return SystemArg(args, 0, system) && EmitterArg(args, 1, *system, emitter);
}

// A layer named by a string (in the target room) or by id; -1 after the error.
int32_t LayerArgument(RValue* args, int32_t n) {
    // With no target room neither a name nor an id can match, and the call ends in the same error
    // as an unknown layer.
    CRoom* room = Layer_GetTargetRoom();
    if (args[n].Kind() == VALUE_STRING) {
        const char* name = Arg_GetString(args, n);
        if (CLayer* layer = room && name ? Layer_FindByName(room, name) : nullptr) return layer->id;
        Script_RuntimeError("%s invalid argument %d layer name (%s) does not exist", Name(), n + 1, name ? name : "");
        return -1;
    }
    // Whatever is not a string is taken as a numeric id.
    const int32_t id = Arg_GetInt32(args, n);
    if (CLayer* layer = room ? Layer_FindById(room, id) : nullptr) return layer->id;
    Script_RuntimeError("%s invalid argument %d layer ID (%d) does not exist", Name(), n + 1, id);
    return -1;
}

// Releases what result held before the reference overwrites it.
void SetHandle(RValue& result, uint32_t refType, int32_t index) {
    result.Free();
    result.InitRef(refType, uint32_t(index));
}

// A count argument of the emitters: truncated toward zero, passed on as a float.
float WholeNumber(RValue* args, int32_t n) { return std::trunc(Arg_GetFloat(args, n)); }

bool TimeUnit(RValue* args, int32_t n, int32_t* unit) {
    *unit = Arg_GetInt32(args, n);
    // Units 0 and 1 are accepted; the unsigned cast makes negative numbers fail the same test.
    if (uint32_t(*unit) <= 1) return true;
    Script_RuntimeError("%s invalid argument %d expecting a time source unit", Name(), n + 1);
    return false;
}

// --- the information structs ---

QZObjectBase* TypeInfo(int32_t index, const ParticleType& t) {
    // The member names are what scripts read, so renaming one breaks them even though the C++
    // still compiles.
    StructBuilder b;
    b.Number("ind", index);
    b.Number("sprite", t.sprite), b.Number("frame", t.frame);
    b.Flag("animate", t.animate), b.Flag("stretch", t.stretch), b.Flag("random", t.random);
    b.Number("shape", t.shape);
    b.Number("size_xmin", t.size_xmin), b.Number("size_xmax", t.size_xmax);
    b.Number("size_ymin", t.size_ymin), b.Number("size_ymax", t.size_ymax);
    b.Number("size_xincr", t.size_xincr), b.Number("size_yincr", t.size_yincr);
    b.Number("size_xwiggle", t.size_xwiggle), b.Number("size_ywiggle", t.size_ywiggle);
    b.Number("xscale", t.xscale), b.Number("yscale", t.yscale);
    b.Number("life_min", t.life_min), b.Number("life_max", t.life_max);
    b.Number("death_type", t.death_type), b.Number("death_number", t.death_number);
    b.Number("step_type", t.step_type), b.Number("step_number", t.step_number);
    b.Number("speed_min", t.speed_min), b.Number("speed_max", t.speed_max);
    b.Number("speed_incr", t.speed_incr), b.Number("speed_wiggle", t.speed_wiggle);
    b.Number("dir_min", t.dir_min), b.Number("dir_max", t.dir_max);
    b.Number("dir_incr", t.dir_incr), b.Number("dir_wiggle", t.dir_wiggle);
    b.Number("grav_amount", t.grav_amount), b.Number("grav_dir", t.grav_dir);
    b.Number("ang_min", t.ang_min), b.Number("ang_max", t.ang_max);
    b.Number("ang_incr", t.ang_incr), b.Number("ang_wiggle", t.ang_wiggle);
    b.Flag("ang_relative", t.ang_relative);
    // Script names count the colours from 1, the array from 0.
    b.Number("color1", t.colours[0]), b.Number("color2", t.colours[1]), b.Number("color3", t.colours[2]);
    b.Number("alpha1", t.alpha1), b.Number("alpha2", t.alpha2), b.Number("alpha3", t.alpha3);
    b.Flag("additive", t.additive);
    return b.Object();
}

// Serves live emitters and asset templates alike, since a template holds a ParticleEmitter of its
// own. The particle type is nested as a full struct.
QZObjectBase* EmitterInfo(const ParticleEmitter& e) {
    StructBuilder b;
    b.Text("name", e.name);
    b.Number("mode", e.mode);
    b.Number("number", e.number);
    b.Flag("relative", e.relative);
    b.Number("delay_min", e.delay_min), b.Number("delay_max", e.delay_max), b.Number("delay_unit", e.delay_unit);
    b.Number("interval_min", e.interval_min), b.Number("interval_max", e.interval_max);
    b.Number("interval_unit", e.interval_unit);
    b.Number("xmin", e.xmin), b.Number("xmax", e.xmax), b.Number("ymin", e.ymin), b.Number("ymax", e.ymax);
    b.Number("distribution", e.distribution), b.Number("shape", e.shape);
    b.Flag("enabled", e.enabled);
    // An emitter whose type names nothing reports no "parttype".
    if (const ParticleType* t = ParticleType_Get(e.type)) b.Struct("parttype", TypeInfo(e.type, *t));
    return b.Object();
}

// One builder for both sources: instance selects a live system, otherwise argument 0 names an
// asset. Exactly one of s and a is set once the checks have passed, and the later branch on s
// depends on that.
void BuildInfo(RValue& result, RValue* args, bool instance) {
    int32_t index = -1;
    const ParticleSystem* s = nullptr;
    const ParticleSystemAsset* a = nullptr;
    if (instance) {
        // The check and the lookup share one condition, so a failure returns before result is
        // touched.
        if (!SystemArg(args, 0, &index) || !(s = ParticleSystem_Get(index))) return;
    } else {
        if (!AssetArg(args, 0, &index) || !(a = ParticleSystemAsset_Get(index))) return;
    }
    StructBuilder top;
    // The struct is handed to result before it is filled, so result already refers to it while the
    // nested structs are being built.
    result.Free();
    result.InitObject(top.Object());
    // Borrowed pointers into the system or the templates, gathered so that both sources share the
    // loop below. They must not outlive this call.
    std::vector<const ParticleEmitter*> emitters;
    if (s) {
        // A live system has no name of its own here: it reports that of its asset, or an empty
        // string if the asset is not found or has none.
        const ParticleSystemAsset* from = ParticleSystemAsset_Get(s->asset);
        top.Text("name", from && from->hasName ? from->name.c_str() : "");
        top.Number("xorigin", s->x), top.Number("yorigin", s->y);
        top.Flag("oldtonew", s->oldToNew), top.Flag("global_space", s->globalSpace);
        // Empty slots are skipped, so a position in the list is not an emitter handle: with slots
        // 0 and 2 filled, emitter 2 appears at position 1.
        for (const auto& e : s->emitters)
            if (e && e->exists) emitters.push_back(e.get());
    } else {
        top.Text("name", a->name.c_str());
        top.Number("xorigin", a->xorigin), top.Number("yorigin", a->yorigin);
        // An asset stores its order as a number, where 0 means old to new; a live system keeps a
        // flag.
        top.Flag("oldtonew", a->drawOrder == 0), top.Flag("global_space", a->globalSpace);
        // The asset lists template ids, and an id that resolves to no template is left out.
        for (int32_t k : a->emitters)
            if (const ParticleEmitterTemplate* t = ParticleEmitterTemplate_Get(k)) emitters.push_back(&t->emitter);
    }
    // Sized up front, one value for each emitter found; with none the script gets an empty list.
    std::vector<RValue> members(emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) members[i].InitObject(EmitterInfo(*emitters[i]));
    top.List("emitters", members);
}

// The count here covers the argument slots a body works with and is separate from the count
// registered in kRows: F_PartTypeCreate has 1 here and 0 there.
#define PT_BUILTIN(name, count) PADDED_BUILTIN(name, count)

// --- types ---

PT_BUILTIN(F_PartTypeCreate, 1) { SetHandle(result, REFTYPE_PARTICLE_TYPE, ParticleType_Create()); }
PT_BUILTIN(F_PartTypeDestroy, 1) {
    int32_t t;
    // Destroying a type that is already gone raises the invalid reference error, as it no longer
    // passes TypeArg.
    if (TypeArg(args, 0, &t)) ParticleType_Destroy(t);
}
PT_BUILTIN(F_PartTypeExists, 1) {
    // A query must be able to answer no, so it skips TypeArg, which would raise an error for a
    // type that does not exist.
    result.SetReal(ParticleType_Exists(Arg_GetRef(args, 0, REFTYPE_PARTICLE_TYPE, true)) ? 1 : 0);
}
PT_BUILTIN(F_PartTypeClear, 1) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_Clear(t);
}
PT_BUILTIN(F_PartTypeShape, 2) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetShape(t, Arg_GetInt32(args, 1));
}
PT_BUILTIN(F_PartTypeSprite, 5) {
    int32_t t, sprite;
    // Both handles are checked before anything is set. The first bad one ends the call, and the
    // type keeps its old sprite.
    if (TypeArg(args, 0, &t) && SpriteArg(args, 1, &sprite))
        ParticleType_SetSprite(t, sprite, Arg_GetBool(args, 2), Arg_GetBool(args, 3), Arg_GetBool(args, 4));
}
PT_BUILTIN(F_PartTypeSubimage, 2) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetSubimage(t, Arg_GetInt32(args, 1));
}

// Stamps out a setter that hands arguments 1 to 4 to core as floats. The padded count is 5 because
// argument 0 is the type.
#define PT_FOUR_FLOATS(name, core)                                                                     \
    PT_BUILTIN(name, 5) {                                                                              \
        int32_t t;                                                                                     \
        if (TypeArg(args, 0, &t))                                                                      \
            core(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4)); \
    }
PT_FOUR_FLOATS(F_PartTypeSize, ParticleType_SetSize)
PT_FOUR_FLOATS(F_PartTypeSizeX, ParticleType_SetSizeX)
PT_FOUR_FLOATS(F_PartTypeSizeY, ParticleType_SetSizeY)
PT_FOUR_FLOATS(F_PartTypeSpeed, ParticleType_SetSpeed)
PT_FOUR_FLOATS(F_PartTypeDirection, ParticleType_SetDirection)

PT_BUILTIN(F_PartTypeScale, 3) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetScale(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
PT_BUILTIN(F_PartTypeLife, 3) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetLife(t, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}
PT_BUILTIN(F_PartTypeStep, 3) {
    int32_t t;
    if (!TypeArg(args, 0, &t)) return;
    // Read into a local so that argument 1 is converted before argument 2; C++ does not fix the
    // order in which the arguments of one call are evaluated.
    const int32_t number = Arg_GetInt32(args, 1);
    // Argument 2 is converted to a type index but not looked up here, so only argument 0 has to
    // name an existing type.
    ParticleType_SetStep(t, number, Arg_GetRef(args, 2, REFTYPE_PARTICLE_TYPE, false));
}
PT_BUILTIN(F_PartTypeDeath, 3) {
    int32_t t;
    if (!TypeArg(args, 0, &t)) return;
    const int32_t number = Arg_GetInt32(args, 1);
    // As with the step setter, the second type is passed on without an existence check.
    ParticleType_SetDeath(t, number, Arg_GetRef(args, 2, REFTYPE_PARTICLE_TYPE, false));
}
PT_BUILTIN(F_PartTypeOrientation, 6) {
    int32_t t;
    // Five values follow the type: four floats, then a flag.
    if (TypeArg(args, 0, &t))
        ParticleType_SetOrientation(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                                    Arg_GetFloat(args, 4), Arg_GetBool(args, 5));
}
PT_BUILTIN(F_PartTypeGravity, 3) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetGravity(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
PT_BUILTIN(F_PartTypeColourMix, 3) {
    int32_t t;
    // Both colours are read as unsigned 32-bit numbers, so each is one packed value, not separate
    // channels.
    if (TypeArg(args, 0, &t)) ParticleType_SetColourMix(t, Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2));
}
PT_BUILTIN(F_PartTypeColourRGB, 7) {
    int32_t t;
    // Six separate integers, passed on in script order with no clamping at this level.
    if (TypeArg(args, 0, &t))
        ParticleType_SetColourRGB(t, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                  Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
}
PT_BUILTIN(F_PartTypeColourHSV, 7) {
    int32_t t;
    // Takes the same argument layout as the RGB form; only the setter differs.
    if (TypeArg(args, 0, &t))
        ParticleType_SetColourHSV(t, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                  Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
}
// The one, two and three colour forms go to different setters, so the choice of built-in, not the
// argument count, selects the form. The alpha built-ins further down are arranged the same way.
PT_BUILTIN(F_PartTypeColour1, 2) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetColour1(t, Arg_GetUInt32(args, 1));
}
PT_BUILTIN(F_PartTypeColour2, 3) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetColour2(t, Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2));
}
PT_BUILTIN(F_PartTypeColour3, 4) {
    int32_t t;
    if (TypeArg(args, 0, &t))
        ParticleType_SetColour3(t, Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2), Arg_GetUInt32(args, 3));
}
PT_BUILTIN(F_PartTypeAlpha1, 2) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetAlpha1(t, Arg_GetFloat(args, 1));
}
PT_BUILTIN(F_PartTypeAlpha2, 3) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetAlpha2(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
PT_BUILTIN(F_PartTypeAlpha3, 4) {
    int32_t t;
    if (TypeArg(args, 0, &t))
        ParticleType_SetAlpha3(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
PT_BUILTIN(F_PartTypeBlend, 2) {
    int32_t t;
    if (TypeArg(args, 0, &t)) ParticleType_SetBlend(t, Arg_GetBool(args, 1));
}

// --- assets ---

PT_BUILTIN(F_ParticleGetInfo, 1) {
    // A reference carries its type in the upper 32 bits. A live system's handle is described as an
    // instance; anything else, a plain number included, goes through the asset lookup, so 5 means
    // asset 5.
    const bool instance = args[0].Kind() == VALUE_REF &&
                          uint32_t(args[0].bits >> 32) == REFTYPE_PARTICLE_SYSTEM_INSTANCE;
    BuildInfo(result, args, instance);
}
PT_BUILTIN(F_ParticleExists, 1) {
    // Tests for an asset, not a live system; part_system_exists does the latter.
    result.SetBool(ParticleSystemAsset_Exists(Arg_GetRef(args, 0, REFTYPE_PARTICLE_SYSTEM_RESOURCE, true)));
}

// --- systems ---

PT_BUILTIN(F_PartSystemCreate, 1) {
    int32_t made;
    // Decided by argc, because an asset left out must not be mistaken for a bad one. Both paths
    // pass -1 for the layer and true for persistence.
    if (argc < 1) {
        made = ParticleSystem_Create(-1, true);
    } else {
        int32_t asset;
        // Returns before anything is created, so a missing asset leaves no empty system behind.
        if (!CreateAssetArg(args, 0, &asset)) return;
        made = ParticleSystem_CreateFromAsset(asset, -1, true, nullptr);
    }
    SetHandle(result, REFTYPE_PARTICLE_SYSTEM_INSTANCE, made);
}
PT_BUILTIN(F_PartSystemCreateLayer, 3) {
    // LayerArgument has already raised the error when it returns -1.
    const int32_t layer = LayerArgument(args, 0);
    if (layer < 0) return;
    // Left out, this is false, while part_system_create passes true. argc is tested first so the
    // default does not depend on reading an absent argument.
    const bool persistent = argc >= 2 && Arg_GetBool(args, 1);
    int32_t made;
    // The asset comes third, so a script that wants one must also give the persistent flag.
    if (argc >= 3) {
        int32_t asset;
        if (!CreateAssetArg(args, 2, &asset)) return;
        made = ParticleSystem_CreateFromAsset(asset, layer, persistent, nullptr);
    } else {
        made = ParticleSystem_Create(layer, persistent);
    }
    SetHandle(result, REFTYPE_PARTICLE_SYSTEM_INSTANCE, made);
}
PT_BUILTIN(F_PartSystemDestroy, 1) {
    // Goes straight to the engine without SystemArg, so this layer raises no invalid reference
    // error for a system that is already gone.
    ParticleSystem_Destroy(Arg_GetRef(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, false));
}
PT_BUILTIN(F_PartSystemExists, 1) {
    // Skips SystemArg for the same reason as part_type_exists: a missing system is an answer of 0,
    // not an error.
    result.SetReal(ParticleSystem_Exists(Arg_GetRef(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, true)) ? 1 : 0);
}

// Wraps a body that may use s, a system index already checked; on failure it returns with result
// untouched. Commas in the body must sit inside parentheses, since the preprocessor would
// otherwise split it into further macro arguments, and braces do not protect them.
#define PS_BUILTIN(name, count, body) \
    PT_BUILTIN(name, count) {         \
        int32_t s;                    \
        if (!SystemArg(args, 0, &s)) return; \
        body;                         \
    }
// These run once argument 0 has passed. part_system_layer can still fail at its second argument,
// in which case the system keeps its present layer.
PS_BUILTIN(F_PartSystemClear, 1, ParticleSystem_Clear(s, true))
PS_BUILTIN(F_PartSystemDrawOrder, 2, ParticleSystem_SetDrawOrder(s, Arg_GetBool(args, 1)))
PS_BUILTIN(F_PartSystemDepth, 2, ParticleSystem_SetDepth(s, Arg_GetFloat(args, 1)))
PS_BUILTIN(F_PartSystemColour, 3, ParticleSystem_SetColour(s, Arg_GetUInt32(args, 1), Arg_GetFloat(args, 2)))
PS_BUILTIN(F_PartSystemPosition, 3, ParticleSystem_SetPosition(s, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)))
PS_BUILTIN(F_PartSystemAngle, 2, ParticleSystem_SetAngle(s, Arg_GetFloat(args, 1)))
PS_BUILTIN(F_PartSystemAutomaticUpdate, 2, ParticleSystem_SetAutoUpdate(s, Arg_GetBool(args, 1)))
PS_BUILTIN(F_PartSystemAutomaticDraw, 2, ParticleSystem_SetAutoDraw(s, Arg_GetBool(args, 1)))
PS_BUILTIN(F_PartSystemUpdate, 1, ParticleSystem_Update(s))
PS_BUILTIN(F_PartSystemDrawit, 1, ParticleSystem_Draw(s, 0xFFFFFF, 1.0f))
PS_BUILTIN(F_PartSystemGetLayer, 1, result.SetReal(ParticleSystem_GetLayer(s)))
PS_BUILTIN(F_PartSystemGlobalSpace, 2, ParticleSystem_SetGlobalSpace(s, Arg_GetBool(args, 1)))
PS_BUILTIN(F_PartSystemLayer, 2, {
    const int32_t layer = LayerArgument(args, 1);
    if (layer >= 0) ParticleSystem_SetLayer(s, layer);
})
PT_BUILTIN(F_PartSystemGetInfo, 1) { BuildInfo(result, args, true); }

// --- particles ---

PT_BUILTIN(F_PartParticlesCreate, 5) {
    int32_t s, t;
    // The type sits at argument 3, after the position, and both handles are checked before any
    // particle is made.
    if (SystemArg(args, 0, &s) && TypeArg(args, 3, &t))
        ParticleSystem_CreateTypeParticles(s, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), t, Arg_GetInt32(args, 4));
}
PT_BUILTIN(F_PartParticlesCreateColour, 6) {
    int32_t s, t;
    // The colour takes argument 4 here, which moves the number of particles to argument 5.
    if (SystemArg(args, 0, &s) && TypeArg(args, 3, &t))
        ParticleSystem_CreateParticles(s, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), t, Arg_GetUInt32(args, 4),
                                       Arg_GetInt32(args, 5));
}
PT_BUILTIN(F_PartParticlesBurst, 4) {
    int32_t s, asset;
    // Argument 3 is a particle system asset, not a type, so it is checked with AssetArg.
    if (SystemArg(args, 0, &s) && AssetArg(args, 3, &asset))
        ParticleSystem_BurstAsset(s, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), asset);
}
PS_BUILTIN(F_PartParticlesClear, 1, ParticleSystem_ClearParticles(s))
PS_BUILTIN(F_PartParticlesCount, 1, result.SetReal(ParticleSystem_CountParticles(s)))

// --- emitters ---

PS_BUILTIN(F_PartEmitterCreate, 1, SetHandle(result, REFTYPE_PARTICLE_EMITTER, ParticleEmitter_Create(s)))
PT_BUILTIN(F_PartEmitterDestroy, 2) {
    // Both handles are passed on unchecked, so neither SystemArg nor EmitterArg can raise an error
    // here, unlike in the other emitter built-ins that change something.
    const int32_t s = Arg_GetRef(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, false);
    ParticleEmitter_Destroy(s, Arg_GetRef(args, 1, REFTYPE_PARTICLE_EMITTER, false));
}
PS_BUILTIN(F_PartEmitterDestroyAll, 1, ParticleEmitter_DestroyAll(s))
PT_BUILTIN(F_PartEmitterExists, 2) {
    // Either handle may be stale: the pair is only asked about, and the answer is 1 or 0.
    const int32_t s = Arg_GetRef(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, true);
    const int32_t e = Arg_GetRef(args, 1, REFTYPE_PARTICLE_EMITTER, true);
    result.SetReal(ParticleEmitter_Exists(s, e) ? 1 : 0);
}

// Like PS_BUILTIN, but the body gets a checked system s and a checked emitter e, so its own
// arguments start at 2. The rule about commas in the body holds here too.
#define PE_BUILTIN(name, count, body)                    \
    PT_BUILTIN(name, count) {                            \
        int32_t s, e;                                    \
        if (!SystemAndEmitter(args, &s, &e)) return;     \
        body;                                            \
    }
// Some bodies below check one more argument before they act. Burst and stream need an existing
// type and truncate their number, so 2.7 is passed as 2 and -2.7 as -2. Delay and interval test
// the unit, argument 4, before they pass on the two times, so a bad unit leaves the emitter's
// timing unchanged.
PE_BUILTIN(F_PartEmitterEnable, 3, ParticleEmitter_Enable(s, e, Arg_GetBool(args, 2)))
PE_BUILTIN(F_PartEmitterClear, 2, ParticleEmitter_Clear(s, e))
PE_BUILTIN(F_PartEmitterRegion, 8,
           ParticleEmitter_SetRegion(s, e, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                     Arg_GetFloat(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7)))
PE_BUILTIN(F_PartEmitterBurst, 4, {
    int32_t t;
    if (TypeArg(args, 2, &t)) ParticleEmitter_Burst(s, e, t, WholeNumber(args, 3));
})
PE_BUILTIN(F_PartEmitterStream, 4, {
    int32_t t;
    if (TypeArg(args, 2, &t)) ParticleEmitter_SetStream(s, e, t, WholeNumber(args, 3));
})
PE_BUILTIN(F_PartEmitterDelay, 5, {
    int32_t unit;
    if (TimeUnit(args, 4, &unit)) ParticleEmitter_SetDelay(s, e, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), unit);
})
PE_BUILTIN(F_PartEmitterInterval, 5, {
    int32_t unit;
    if (TimeUnit(args, 4, &unit))
        ParticleEmitter_SetInterval(s, e, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), unit);
})
PE_BUILTIN(F_PartEmitterRelative, 3, ParticleEmitter_SetRelative(s, e, Arg_GetBool(args, 2)))

struct Row {
    const char* name;
    BuiltinRoutine routine;
    // The argument count given to Function_Add. It is -1 for the two creating built-ins that look
    // at argc themselves because their arguments are optional.
    int32_t count;
};

// A routine defined above is unreachable by name until it has a row here. The color and colour
// spellings are separate rows that share one routine, so a change to either must keep the pair in
// step.
const Row kRows[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_subimage", F_PartTypeSubimage, 2},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_size_x", F_PartTypeSizeX, 5},
    {"part_type_size_y", F_PartTypeSizeY, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColourMix, 3},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7},
    {"part_type_color1", F_PartTypeColour1, 2},
    {"part_type_color2", F_PartTypeColour2, 3},
    {"part_type_color3", F_PartTypeColour3, 4},
    {"part_type_colour_mix", F_PartTypeColourMix, 3},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7},
    {"part_type_colour1", F_PartTypeColour1, 2},
    {"part_type_colour2", F_PartTypeColour2, 3},
    {"part_type_colour3", F_PartTypeColour3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"particle_get_info", F_ParticleGetInfo, 1},
    {"particle_exists", F_ParticleExists, 1},
    {"part_system_create", F_PartSystemCreate, -1},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_color", F_PartSystemColour, 3},
    {"part_system_colour", F_PartSystemColour, 3},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_angle", F_PartSystemAngle, 2},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_system_create_layer", F_PartSystemCreateLayer, -1},
    {"part_system_get_layer", F_PartSystemGetLayer, 1},
    {"part_system_layer", F_PartSystemLayer, 2},
    {"part_system_global_space", F_PartSystemGlobalSpace, 2},
    {"part_system_get_info", F_PartSystemGetInfo, 1},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6},
    {"part_particles_burst", F_PartParticlesBurst, 4},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_enable", F_PartEmitterEnable, 3},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"part_emitter_delay", F_PartEmitterDelay, 5},
    {"part_emitter_interval", F_PartEmitterInterval, 5},
    {"part_emitter_relative", F_PartEmitterRelative, 3},
};

}  // namespace particle_builtins_cpp

// An optional hook, null by default. It has to be set before Particle_RegisterFunctions runs, as
// it is consulted only there.
void (*g_ParticleLegacyEffectRegistrar)() = nullptr;

void Particle_RegisterFunctions() {
    using namespace particle_builtins_cpp;
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
    // Called after the table has been registered, and skipped when no hook is set.
    if (g_ParticleLegacyEffectRegistrar) g_ParticleLegacyEffectRegistrar();
}
