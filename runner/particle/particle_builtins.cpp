/*
 * Exposes particle types, systems, emitters and assets to scripts as built-in functions. A handler
 * wraps its arguments in an ArgView, turns handles into checked indices through the argument
 * helpers, and passes plain values on to the particle core. The helpers raise the script error
 * themselves, so a handler that gets false or a negative layer simply stops. Information requests
 * take another path, through BuildInfo, which assembles nested structs from either a live system
 * or an asset. Particle_RegisterFunctions makes the whole table known to the script side.
 */
#include "runner/particle/particle_builtins.h"

#include <cmath>
#include <vector>

#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/struct_builder.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"

namespace particle_builtins_cpp {

// The name comes from the current entry and not from the handler, so one handler can serve two
// rows, such as part_type_color1 and part_type_colour1.
const char* Name() { return BuiltinEntry_GetName(g_CurrentBuiltin); }

// A handle of the wanted type inside the bound and naming a filled slot; false after the error.
bool Strict(const ArgView& a, int32_t n, uint32_t refType, int32_t bound, bool (*filled)(int32_t), int32_t* out) {
    *out = a.Ref(n, refType, false);
    // The range is tested before the slot, so filled is asked only about indices inside the table.
    // The index is stored in out even on failure, so callers may use it only after true.
    if (*out >= 0 && *out < bound && filled(*out)) return true;
    // Arguments are counted from 0 in the code and from 1 in the message. The figure printed as
    // the maximum is the table size: with four slots the highest usable handle is 3, yet the text
    // says 4.
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d", Name(), n + 1,
                        RefType_Name(refType), *out, bound);
    return false;
}

// The bound is the size of the table, empty slots included; ParticleType_Exists then rejects a
// slot that is not in use.
bool TypeArg(const ArgView& a, int32_t n, int32_t* out) {
    return Strict(a, n, REFTYPE_PARTICLE_TYPE, ParticleType_TableSize(), ParticleType_Exists, out);
}
bool SystemArg(const ArgView& a, int32_t n, int32_t* out) {
    return Strict(a, n, REFTYPE_PARTICLE_SYSTEM_INSTANCE, ParticleSystem_TableSize(), ParticleSystem_Exists, out);
}
bool SpriteArg(const ArgView& a, int32_t n, int32_t* out) {
    return Strict(a, n, REFTYPE_SPRITE, Sprite_Count(), Sprite_Exists, out);
}
// Emitters are numbered within their system, so there is no global table to pass to Strict and the
// lookup goes through the system. The system index should have been checked first, as
// SystemAndEmitter does.
bool EmitterArg(const ArgView& a, int32_t n, int32_t system, int32_t* out) {
    ParticleSystem* s = ParticleSystem_Get(system);
    *out = a.Ref(n, REFTYPE_PARTICLE_EMITTER, false);
    const int32_t bound = s ? int32_t(s->emitters.size()) : 0;
    if (ParticleEmitter_Get(s, *out)) return true;
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d", Name(), n + 1,
                        RefType_Name(REFTYPE_PARTICLE_EMITTER), *out, bound);
    return false;
}
// Asset indices come straight from the data file, so this one existence test covers both range and
// presence, and the message carries no maximum.
bool AssetArg(const ArgView& a, int32_t n, int32_t* out) {
    *out = a.Ref(n, REFTYPE_PARTICLE_SYSTEM_RESOURCE, false);
    if (ParticleSystemAsset_Exists(*out)) return true;
    Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d", Name(), n + 1,
                        RefType_Name(REFTYPE_PARTICLE_SYSTEM_RESOURCE), *out);
    return false;
}
// The system-creating built-ins' own words for a missing asset.
bool CreateAssetArg(const ArgView& a, int32_t n, int32_t* out) {
    *out = a.Ref(n, REFTYPE_PARTICLE_SYSTEM_RESOURCE, false);
    if (ParticleSystemAsset_Exists(*out)) return true;
    Script_RuntimeError("%s particle system resource %d does not exist", Name(), *out);
    return false;
}
bool SystemAndEmitter(const ArgView& a, int32_t* system, int32_t* emitter) {
    // The order matters: the emitter can be looked up only in a system that has passed its own
    // check. A bad system stops the test there, so one call raises one error and leaves emitter
    // unset.
    return SystemArg(a, 0, system) && EmitterArg(a, 1, *system, emitter);
}

// A layer named by a string (in the target room) or by id; -1 after the error.
int32_t LayerArgument(const ArgView& a, int32_t n) {
    // Without a target room neither lookup is tried, and the call ends in the same error as for an
    // unknown layer.
    CRoom* room = Layer_GetTargetRoom();
    // The kind of the value decides the lookup. A string is always taken as a name, so "12" looks
    // for a layer called 12 and not for the layer with id 12.
    if (a.Kind(n) == VALUE_STRING) {
        const char* name = a.String(n);
        if (CLayer* layer = room && name ? Layer_FindByName(room, name) : nullptr) return layer->id;
        // A null name is printed as an empty text, because passing null for %s is undefined.
        Script_RuntimeError("%s invalid argument %d layer name (%s) does not exist", Name(), n + 1, name ? name : "");
        return -1;
    }
    const int32_t id = a.Int32(n);
    if (CLayer* layer = room ? Layer_FindById(room, id) : nullptr) return layer->id;
    Script_RuntimeError("%s invalid argument %d layer ID (%d) does not exist", Name(), n + 1, id);
    return -1;
}

void SetHandle(RValue& result, uint32_t refType, int32_t index) {
    // The old content is released before the slot is overwritten, since InitRef is about to
    // replace it.
    result.Free();
    result.InitRef(refType, uint32_t(index));
}

// A count argument of the emitters: truncated toward zero, passed on as a float.
float WholeNumber(const ArgView& a, int32_t n) { return std::trunc(a.Float(n)); }

bool TimeUnit(const ArgView& a, int32_t n, int32_t* unit) {
    *unit = a.Int32(n);
    // The unsigned cast folds both ends of the range into one test: -1 becomes 4294967295 and
    // fails, so only 0 and 1 pass.
    if (uint32_t(*unit) <= 1) return true;
    Script_RuntimeError("%s invalid argument %d expecting a time source unit", Name(), n + 1);
    return false;
}

// --- the information structs ---

QZObjectBase* TypeInfo(int32_t index, const ParticleType& t) {
    // The keys are the names scripts read, so renaming one breaks the scripts that use it. The
    // index has to be passed in because the type record is given here without its place in the
    // table.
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
    b.Number("color1", t.colours[0]), b.Number("color2", t.colours[1]), b.Number("color3", t.colours[2]);
    b.Number("alpha1", t.alpha1), b.Number("alpha2", t.alpha2), b.Number("alpha3", t.alpha3);
    b.Flag("additive", t.additive);
    return b.Object();
}

// Takes a live emitter and a template's emitter alike, which is why both kinds of information
// struct list their emitters with the same keys. The type is written out in full inside each
// emitter, so two emitters sharing a type each carry their own copy of its values.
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

// Fills result with one struct for either a live system or an asset, as instance says. After the
// first branch exactly one of s and asset is set, and the later code relies on that by testing s
// alone.
void BuildInfo(RValue& result, const ArgView& a, bool instance) {
    int32_t index = -1;
    const ParticleSystem* s = nullptr;
    const ParticleSystemAsset* asset = nullptr;
    if (instance) {
        // The helper runs first and has already raised the error when it returns false. Returning
        // here leaves result as it was.
        if (!SystemArg(a, 0, &index) || !(s = ParticleSystem_Get(index))) return;
    } else {
        if (!AssetArg(a, 0, &index) || !(asset = ParticleSystemAsset_Get(index))) return;
    }
    StructBuilder top;
    // The struct goes into result while still empty, so result already holds it when the nested
    // structs are created below.
    result.Free();
    result.InitObject(top.Object());
    std::vector<const ParticleEmitter*> emitters;
    if (s) {
        // A system keeps only the index of its asset. If that index names nothing, as for a system
        // not made from an asset, or the asset has no name, the text is empty.
        const ParticleSystemAsset* from = ParticleSystemAsset_Get(s->asset);
        top.Text("name", from && from->hasName ? from->name.c_str() : "");
        top.Number("xorigin", s->x), top.Number("yorigin", s->y);
        top.Flag("oldtonew", s->oldToNew), top.Flag("global_space", s->globalSpace);
        // The slot list may hold null pointers and emitters no longer in use; both are left out,
        // so a position in the reported list is not an emitter handle.
        for (const auto& e : s->emitters)
            if (e && e->exists) emitters.push_back(e.get());
    } else {
        top.Text("name", asset->name.c_str());
        top.Number("xorigin", asset->xorigin), top.Number("yorigin", asset->yorigin);
        // The same reading of drawOrder as in ParticleSystem_FillFromAsset: 0 means oldest first.
        // Both places have to change together, or an asset and a system made from it would report
        // different orders.
        top.Flag("oldtonew", asset->drawOrder == 0), top.Flag("global_space", asset->globalSpace);
        // An index without a template is passed over, so the list can be shorter than the asset's
        // own. The exists flag is not tested here because it is off in every template.
        for (int32_t k : asset->emitters)
            if (const ParticleEmitterTemplate* t = ParticleEmitterTemplate_Get(k)) emitters.push_back(&t->emitter);
    }
    // Sized once and then filled in place. With no emitters the vector is empty and the "emitters"
    // member is still written.
    std::vector<RValue> members(emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) members[i].InitObject(EmitterInfo(*emitters[i]));
    top.List("emitters", members);
}

// --- types ---

BUILTIN(F_PartTypeCreate) { SetHandle(result, REFTYPE_PARTICLE_TYPE, ParticleType_Create()); }
BUILTIN(F_PartTypeDestroy) {
    ArgView a(argc, args);
    int32_t t;
    // The pattern of most handlers here: the helper reports a bad handle, and the handler then
    // ends without touching the core or result.
    if (TypeArg(a, 0, &t)) ParticleType_Destroy(t);
}
BUILTIN(F_PartTypeExists) {
    ArgView a(argc, args);
    // Goes around TypeArg on purpose of the question: a handle that names nothing is an answer, 0,
    // and not an error.
    result.SetReal(ParticleType_Exists(a.Ref(0, REFTYPE_PARTICLE_TYPE, true)) ? 1 : 0);
}
BUILTIN(F_PartTypeClear) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_Clear(t);
}
BUILTIN(F_PartTypeShape) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetShape(t, a.Int32(1));
}
BUILTIN(F_PartTypeSprite) {
    ArgView a(argc, args);
    int32_t t, sprite;
    // Both handles are checked before the core is called, so a bad sprite leaves the type
    // unchanged. The type comes first and its error wins when both are bad.
    if (TypeArg(a, 0, &t) && SpriteArg(a, 1, &sprite))
        ParticleType_SetSprite(t, sprite, a.Bool(2), a.Bool(3), a.Bool(4));
}
BUILTIN(F_PartTypeSubimage) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetSubimage(t, a.Int32(1));
}

// Defines one handler for each setter that takes a type and four floats. The floats pass through
// in script order, so the core function must take them in that same order.
#define PT_FOUR_FLOATS(name, core)                                                    \
    BUILTIN(name) {                                                                   \
        ArgView a(argc, args);                                                        \
        int32_t t;                                                                    \
        if (TypeArg(a, 0, &t)) core(t, a.Float(1), a.Float(2), a.Float(3), a.Float(4)); \
    }
PT_FOUR_FLOATS(F_PartTypeSize, ParticleType_SetSize)
PT_FOUR_FLOATS(F_PartTypeSizeX, ParticleType_SetSizeX)
PT_FOUR_FLOATS(F_PartTypeSizeY, ParticleType_SetSizeY)
PT_FOUR_FLOATS(F_PartTypeSpeed, ParticleType_SetSpeed)
PT_FOUR_FLOATS(F_PartTypeDirection, ParticleType_SetDirection)
#undef PT_FOUR_FLOATS

BUILTIN(F_PartTypeScale) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetScale(t, a.Float(1), a.Float(2));
}
BUILTIN(F_PartTypeLife) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetLife(t, a.Int32(1), a.Int32(2));
}
BUILTIN(F_PartTypeStep) {
    ArgView a(argc, args);
    int32_t t;
    if (!TypeArg(a, 0, &t)) return;
    // Read in a statement of its own because C++ does not fix the order in which call arguments
    // are evaluated; this way argument 1 is converted before argument 2.
    const int32_t number = a.Int32(1);
    // The second type is read without TypeArg, so a handle naming no type raises no error from
    // that check and goes on to the setter.
    ParticleType_SetStep(t, number, a.Ref(2, REFTYPE_PARTICLE_TYPE, false));
}
BUILTIN(F_PartTypeDeath) {
    ArgView a(argc, args);
    int32_t t;
    if (!TypeArg(a, 0, &t)) return;
    // Taken out of the call for the same reason as in F_PartTypeStep, to keep the conversions in
    // argument order.
    const int32_t number = a.Int32(1);
    ParticleType_SetDeath(t, number, a.Ref(2, REFTYPE_PARTICLE_TYPE, false));
}
BUILTIN(F_PartTypeOrientation) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t))
        ParticleType_SetOrientation(t, a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Bool(5));
}
BUILTIN(F_PartTypeGravity) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetGravity(t, a.Float(1), a.Float(2));
}
BUILTIN(F_PartTypeColourMix) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetColourMix(t, a.UInt32(1), a.UInt32(2));
}
BUILTIN(F_PartTypeColourRGB) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t))
        ParticleType_SetColourRGB(t, a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5), a.Int32(6));
}
BUILTIN(F_PartTypeColourHSV) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t))
        ParticleType_SetColourHSV(t, a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5), a.Int32(6));
}
BUILTIN(F_PartTypeColour1) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetColour1(t, a.UInt32(1));
}
BUILTIN(F_PartTypeColour2) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetColour2(t, a.UInt32(1), a.UInt32(2));
}
BUILTIN(F_PartTypeColour3) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetColour3(t, a.UInt32(1), a.UInt32(2), a.UInt32(3));
}
BUILTIN(F_PartTypeAlpha1) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetAlpha1(t, a.Float(1));
}
BUILTIN(F_PartTypeAlpha2) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetAlpha2(t, a.Float(1), a.Float(2));
}
BUILTIN(F_PartTypeAlpha3) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetAlpha3(t, a.Float(1), a.Float(2), a.Float(3));
}
BUILTIN(F_PartTypeBlend) {
    ArgView a(argc, args);
    int32_t t;
    if (TypeArg(a, 0, &t)) ParticleType_SetBlend(t, a.Bool(1));
}

// --- assets ---

BUILTIN(F_ParticleGetInfo) {
    ArgView a(argc, args);
    // The upper 32 bits of a reference hold its type, and they are read only once the value is
    // known to be a reference. Anything else is treated as an asset: a plain 3 means asset 3 even
    // when a system 3 exists.
    const bool instance = a.Kind(0) == VALUE_REF && uint32_t(a[0].bits >> 32) == REFTYPE_PARTICLE_SYSTEM_INSTANCE;
    BuildInfo(result, a, instance);
}
BUILTIN(F_ParticleExists) {
    ArgView a(argc, args);
    // Answers with a boolean, while the exists routines for types, systems and emitters answer
    // with the number 1 or 0.
    result.SetBool(ParticleSystemAsset_Exists(a.Ref(0, REFTYPE_PARTICLE_SYSTEM_RESOURCE, true)));
}

// --- systems ---

BUILTIN(F_PartSystemCreate) {
    ArgView a(argc, args);
    int32_t made;
    // The argument is optional, so its presence is tested before it is read. Both branches pass -1
    // where part_system_create_layer passes a layer id, and both make the system persistent.
    if (!a.Has(0)) {
        made = ParticleSystem_Create(-1, true);
    } else {
        int32_t asset;
        // Checked before anything is created, so a missing asset leaves no system behind.
        if (!CreateAssetArg(a, 0, &asset)) return;
        made = ParticleSystem_CreateFromAsset(asset, -1, true, nullptr);
    }
    SetHandle(result, REFTYPE_PARTICLE_SYSTEM_INSTANCE, made);
}
BUILTIN(F_PartSystemCreateLayer) {
    ArgView a(argc, args);
    const int32_t layer = LayerArgument(a, 0);
    if (layer < 0) return;
    // Left out, the flag counts as false, unlike in part_system_create, which passes true. The
    // test for presence comes first so that an absent argument is never read.
    const bool persistent = a.Has(1) && a.Bool(1);
    int32_t made;
    if (a.Has(2)) {
        int32_t asset;
        // By now the layer has passed its check, so a call with both a bad layer and a bad asset
        // reports the layer.
        if (!CreateAssetArg(a, 2, &asset)) return;
        made = ParticleSystem_CreateFromAsset(asset, layer, persistent, nullptr);
    } else {
        made = ParticleSystem_Create(layer, persistent);
    }
    SetHandle(result, REFTYPE_PARTICLE_SYSTEM_INSTANCE, made);
}
BUILTIN(F_PartSystemDestroy) {
    ArgView a(argc, args);
    // The handle goes to the core without SystemArg, so destroying a system that is already gone
    // raises no error from that check.
    ParticleSystem_Destroy(a.Ref(0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, false));
}
BUILTIN(F_PartSystemExists) {
    ArgView a(argc, args);
    result.SetReal(ParticleSystem_Exists(a.Ref(0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, true)) ? 1 : 0);
}

// A routine whose first argument must name a system (s in the body).
#define ON_SYSTEM(name, body)             \
    BUILTIN(name) {                       \
        ArgView a(argc, args);            \
        int32_t s;                        \
        if (!SystemArg(a, 0, &s)) return; \
        body;                             \
    }
// Bodies see a and s. The preprocessor splits macro arguments at commas outside parentheses, and
// braces do not protect them, so a body may not declare two variables in one statement, as in
// int32_t x, y.
ON_SYSTEM(F_PartSystemClear, ParticleSystem_Clear(s, true))
ON_SYSTEM(F_PartSystemDrawOrder, ParticleSystem_SetDrawOrder(s, a.Bool(1)))
ON_SYSTEM(F_PartSystemDepth, ParticleSystem_SetDepth(s, a.Float(1)))
ON_SYSTEM(F_PartSystemColour, ParticleSystem_SetColour(s, a.UInt32(1), a.Float(2)))
ON_SYSTEM(F_PartSystemPosition, ParticleSystem_SetPosition(s, a.Float(1), a.Float(2)))
ON_SYSTEM(F_PartSystemAngle, ParticleSystem_SetAngle(s, a.Float(1)))
ON_SYSTEM(F_PartSystemAutomaticUpdate, ParticleSystem_SetAutoUpdate(s, a.Bool(1)))
ON_SYSTEM(F_PartSystemAutomaticDraw, ParticleSystem_SetAutoDraw(s, a.Bool(1)))
ON_SYSTEM(F_PartSystemUpdate, ParticleSystem_Update(s))
ON_SYSTEM(F_PartSystemDrawit, ParticleSystem_Draw(s, 0xFFFFFF, 1.0f))
ON_SYSTEM(F_PartSystemGetLayer, result.SetReal(ParticleSystem_GetLayer(s)))
ON_SYSTEM(F_PartSystemGlobalSpace, ParticleSystem_SetGlobalSpace(s, a.Bool(1)))
ON_SYSTEM(F_PartSystemLayer, {
    const int32_t layer = LayerArgument(a, 1);
    if (layer >= 0) ParticleSystem_SetLayer(s, layer);
})
BUILTIN(F_PartSystemGetInfo) { BuildInfo(result, ArgView(argc, args), true); }

// --- particles ---

BUILTIN(F_PartParticlesCreate) {
    ArgView a(argc, args);
    int32_t s, t;
    // The number of particles is argument 4 here. In the colour variant below the colour takes
    // that place and the number moves to 5.
    if (SystemArg(a, 0, &s) && TypeArg(a, 3, &t))
        ParticleSystem_CreateTypeParticles(s, a.Float(1), a.Float(2), t, a.Int32(4));
}
BUILTIN(F_PartParticlesCreateColour) {
    ArgView a(argc, args);
    int32_t s, t;
    if (SystemArg(a, 0, &s) && TypeArg(a, 3, &t))
        ParticleSystem_CreateParticles(s, a.Float(1), a.Float(2), t, a.UInt32(4), a.Int32(5));
}
BUILTIN(F_PartParticlesBurst) {
    ArgView a(argc, args);
    int32_t s, asset;
    // Argument 3 names an asset and not a particle type, so it needs AssetArg where the two
    // routines above use TypeArg.
    if (SystemArg(a, 0, &s) && AssetArg(a, 3, &asset))
        ParticleSystem_BurstAsset(s, a.Float(1), a.Float(2), asset);
}
ON_SYSTEM(F_PartParticlesClear, ParticleSystem_ClearParticles(s))
ON_SYSTEM(F_PartParticlesCount, result.SetReal(ParticleSystem_CountParticles(s)))

// --- emitters ---

ON_SYSTEM(F_PartEmitterCreate, SetHandle(result, REFTYPE_PARTICLE_EMITTER, ParticleEmitter_Create(s)))
BUILTIN(F_PartEmitterDestroy) {
    ArgView a(argc, args);
    // Neither handle is checked here, so a missing system or emitter raises no error from the
    // helpers. The system is read first, in its own statement, to keep the argument order.
    const int32_t s = a.Ref(0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, false);
    ParticleEmitter_Destroy(s, a.Ref(1, REFTYPE_PARTICLE_EMITTER, false));
}
ON_SYSTEM(F_PartEmitterDestroyAll, ParticleEmitter_DestroyAll(s))
BUILTIN(F_PartEmitterExists) {
    ArgView a(argc, args);
    // Both handles are needed, since emitter 0 of one system and emitter 0 of another are
    // different emitters.
    const int32_t s = a.Ref(0, REFTYPE_PARTICLE_SYSTEM_INSTANCE, true);
    const int32_t e = a.Ref(1, REFTYPE_PARTICLE_EMITTER, true);
    result.SetReal(ParticleEmitter_Exists(s, e) ? 1 : 0);
}

// A routine whose first two arguments must name a system and one of its emitters (s and e).
#define ON_EMITTER(name, body)                    \
    BUILTIN(name) {                               \
        ArgView a(argc, args);                    \
        int32_t s, e;                             \
        if (!SystemAndEmitter(a, &s, &e)) return; \
        body;                                     \
    }
// Bodies see a, s and e, and their own arguments start at index 2; the comma rule of ON_SYSTEM
// holds here too. Burst and stream pass their count through WholeNumber, so 2.9 becomes 2.0 and
// -2.9 becomes -2.0. Delay and interval check the unit, argument 4, before the core is called, so
// a bad unit changes nothing.
ON_EMITTER(F_PartEmitterEnable, ParticleEmitter_Enable(s, e, a.Bool(2)))
ON_EMITTER(F_PartEmitterClear, ParticleEmitter_Clear(s, e))
ON_EMITTER(F_PartEmitterRegion,
          ParticleEmitter_SetRegion(s, e, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Int32(6), a.Int32(7)))
ON_EMITTER(F_PartEmitterBurst, {
    int32_t t;
    if (TypeArg(a, 2, &t)) ParticleEmitter_Burst(s, e, t, WholeNumber(a, 3));
})
ON_EMITTER(F_PartEmitterStream, {
    int32_t t;
    if (TypeArg(a, 2, &t)) ParticleEmitter_SetStream(s, e, t, WholeNumber(a, 3));
})
ON_EMITTER(F_PartEmitterDelay, {
    int32_t unit;
    if (TimeUnit(a, 4, &unit)) ParticleEmitter_SetDelay(s, e, a.Float(2), a.Float(3), unit);
})
ON_EMITTER(F_PartEmitterInterval, {
    int32_t unit;
    if (TimeUnit(a, 4, &unit))
        ParticleEmitter_SetInterval(s, e, a.Float(2), a.Float(3), unit);
})
ON_EMITTER(F_PartEmitterRelative, ParticleEmitter_SetRelative(s, e, a.Bool(2)))
#undef ON_EMITTER
#undef ON_SYSTEM

constexpr BuiltinFunctionEntry kRows[] = {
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

// Optional hook that adds further functions. It has to be set before Particle_RegisterFunctions
// runs, because it is read only there; null means there is nothing to add.
void (*g_ParticleLegacyEffectRegistrar)() = nullptr;

void Particle_RegisterFunctions() {
    using namespace particle_builtins_cpp;
    // The last column of a row must agree with the indices its handler reads: part_emitter_region
    // has 8 and reads 0 to 7. The two rows with -1 belong to the handlers that test for optional
    // arguments with Has.
    Builtins_Register(kRows);
    // Runs after the table, so the functions above are already registered when the hook is called.
    if (g_ParticleLegacyEffectRegistrar) g_ParticleLegacyEffectRegistrar();
}
