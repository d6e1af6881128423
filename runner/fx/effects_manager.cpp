/*
 * Makes running effects from definitions, attaches them to layers and calls their hooks.
 * CreateEffect gets a definition from FindShared, builds either a struct through a script
 * constructor or a FilterHost around a shader, and wraps it in an EffectInstance that the layer
 * holds as a value. Hooks are then found by member name on the inner object, so both sorts are
 * driven alike. The frame counter in g_EffectsManager, advanced by Effects_StepAll, keeps a shared
 * effect from stepping twice and ages the pooled surfaces. Init works once, until Reset or
 * Effects_ReleaseAllLayerFX clears its flag.
 */
#include "runner/fx/effects_manager.h"

#include <climits>
#include <cstring>

#include "runner/graphics/shader.h"
#include "runner/graphics/surface.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/platform/timing.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"

FxServices g_FxServices;
EffectsManager g_EffectsManager;

namespace effects_manager_cpp {

// Set on the effect object as int 0 or 1 beside the parameters. The code sets it with
// SetParameterFromData, which, unlike SetParameter, does not ask whether the definition lists the
// name.
constexpr const char* kSingleLayer = "zvAffectsSingleLayerOnly";

int32_t g_nextRunningId = 0;
QZObjectBase* g_filterHostPrototype = nullptr;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Stores a value in a named member, creating the member if needed; when no cell can be had the
// value is dropped silently. An object value also needs the write barrier, so that the collector
// learns of the new reference.
void SetMember(QZObjectBase* object, const char* name, const RValue& value) {
    RValue* cell = object->GetOrCreateNamedVariable(name);
    if (!cell) return;
    GCOwnerScope owner(object);
    cell->Assign(value);
    if (value.Kind() == VALUE_OBJECT && value.obj) GC_WriteBarrier(object, value.obj);
}

void SetMethod(QZObjectBase* object, const char* name, BuiltinRoutine routine, int32_t argc) {
    RValue method;
    method.InitObject(JS_NewFunctionObject(routine, argc, false));
    SetMember(object, name, method);
}

// One value of a raw block: float -> real, int -> int32, bool -> int32 0 or 1, sampler -> the
// index of the sprite of that name (-1 when none).
void ValueAt(RValue* out, int32_t kind, const void* values, int32_t i) {
    switch (kind) {
        case kEffectParamFloat: out->InitReal(static_cast<const float*>(values)[i]); break;
        case kEffectParamInt: out->InitInt32(static_cast<const int32_t*>(values)[i]); break;
        case kEffectParamBool: out->InitInt32(static_cast<const uint8_t*>(values)[i] ? 1 : 0); break;
        case kEffectParamSampler: {
            const char* name = static_cast<const char* const*>(values)[i];
            // The name is resolved when the member is set, so a sprite that gets this name later
            // does not change the stored index.
            out->InitInt32(name ? Sprite_Find(name) : -1);
            break;
        }
        default: out->InitUndefined(); break;
    }
}

// The raw block of a value block: a pointer to floats, int32s, bytes or text pointers.
const void* RawOf(const EffectValues& values, int32_t kind, std::vector<const char*>* texts) {
    switch (kind) {
        case kEffectParamFloat: return values.floats.data();
        case kEffectParamInt: return values.ints.data();
        case kEffectParamBool: return values.bools.data();
        // Texts need an array of pointers, which the caller's vector holds while the characters
        // stay in values. Both must outlive the use of the returned block.
        case kEffectParamSampler:
            texts->clear();
            for (const std::string& t : values.texts) texts->push_back(t.c_str());
            return texts->data();
        default: return nullptr;
    }
}

// Declared ahead because the routines made by the macro below call it. They differ only in the
// text they pass, which picks the branch.
void FilterHostRoutine(RValue& result, QZObjectBase* self, const char* which, int32_t argc, RValue* args);

#define FILTER_METHOD(NAME, TEXT) \
    BUILTIN(NAME) { FilterHostRoutine(result, self, TEXT, argc, args); }
FILTER_METHOD(FilterCleanup, "cleanup")
FILTER_METHOD(FilterStep, "step")
FILTER_METHOD(FilterLayerBegin, "layer_begin")
FILTER_METHOD(FilterLayerEnd, "layer_end")
FILTER_METHOD(FilterRoomStart, "room_start")
FILTER_METHOD(FilterRoomEnd, "room_end")
FILTER_METHOD(FilterDispose, "@@Dispose@@")
#undef FILTER_METHOD

FilterHost* AsFilterHost(QZObjectBase* self) {
    // The kind is tested before the cast, so a method called on some other object gives null and
    // the routine does nothing.
    return self && self->objectKind == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(self) : nullptr;
}

void FilterHostRoutine(RValue&, QZObjectBase* self, const char* which, int32_t argc, RValue* args) {
    FilterHost* host = AsFilterHost(self);
    if (!host) return;
    // "room_start" matches no branch, so that method exists but has no effect. The result is left
    // untouched in every case.
    if (std::strcmp(which, "step") == 0) {
        const int64_t now = Timing_Time();
        // A negative start time means the filter has not stepped yet. The first step only records
        // the start; if that was 1000, a later step at 1500 sets elapsed to 500.
        if (host->startTime < 0) host->startTime = now;
        else host->elapsed = now - host->startTime;
    } else if (std::strcmp(which, "cleanup") == 0 || std::strcmp(which, "@@Dispose@@") == 0) {
        host->tempSurface = -1;
    } else if (std::strcmp(which, "room_end") == 0) {
        if (host->tempSurface != -1) Surface_Free(host->tempSurface, false);
        host->tempSurface = -1;
    } else if (std::strcmp(which, "layer_begin") == 0 || std::strcmp(which, "layer_end") == 0) {
        (void)argc;
        (void)args;
        // "layer_" is six characters long, so index 6 is the 'b' of "begin" or the 'e' of "end".
        // The layer id argument is not used: the event comes from g_CurrentEvent, which
        // Effects_LayerDrawHook fills before the call.
        if (which[6] == 'b') host->BeginLayer(g_CurrentEvent.type, g_CurrentEvent.subtype);
        else host->ApplyFilter(g_CurrentEvent.type, g_CurrentEvent.subtype);
    }
}

// "@@Dispose@@" of an effect struct: its "cleanup" method, when it has one.
BUILTIN(StructDispose) {
    bool found = false;
    RValue* cleanup = Struct_GetMemberIfPresent(self, "cleanup", &found);
    if (!found || !cleanup) return;
    RValue ignored;
    ignored.InitUndefined();
    Method_CallIfMethodOnSelf(self, &ignored, *cleanup, 0, nullptr);
    ignored.Free();
}

BUILTIN(ToStringRoutine) {
    Struct_DefaultToString(result, self, other, argc, args);
}

template <class Fn>
void ForEachLayer(CRoom* room, Fn fn) {
    if (!room) return;
    // The next link is read after fn returns, so fn must not free the layer it is given.
    for (CLayer* layer = room->layerSet.first; layer; layer = layer->next) fn(layer);
}

template <class Fn>
void ForEachRoom(Fn fn) {
    // Goes through the rooms by index first, then through the room array, where a room may differ
    // from the one with the same index. The comparison keeps a room that is the same in both from
    // being visited twice.
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (CRoom* room = Room_FromIndex(i)) fn(room);
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        CRoom* live = RoomArray_Get(i);
        if (live && live != Room_FromIndex(i)) fn(live);
    }
}

}  // namespace effects_manager_cpp

using namespace effects_manager_cpp;

// --- EffectInstance ---

EffectInstance::EffectInstance(QZObjectBase* object, std::shared_ptr<const EffectDefinition> d)
    : QZObjectBase(0, VALUE_UNSET), effectObject(object), definitionOwner(std::move(d)), definition(definitionOwner.get()) {
    // EffectInstance_FromValue relies on this kind for its cast.
    objectKind = OBJECT_KIND_EFFECT_INSTANCE;
    GC_RegisterObject(this);
    runningId = g_nextRunningId;
    // Ids start again from 0 after INT32_MAX, which avoids signed overflow; they are therefore
    // unique only until the counter wraps.
    g_nextRunningId = g_nextRunningId == INT32_MAX ? 0 : g_nextRunningId + 1;
    // The initialiser list stored this pointer directly, so the barrier that SetMember would raise
    // is raised by hand.
    if (effectObject) GC_WriteBarrier(this, effectObject);
}

// effectObject is a plain C++ field that the base class cannot know of, so it is queued here.
// Without this the collector could free the effect while a layer still uses it. When the base
// returns false, nothing more is queued.
bool EffectInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    if (effectObject) GC_QueueForMarking(effectObject, false);
    return true;
}

// Only drops the pointer: the effect object is collected in its own right and is not owned here.
void EffectInstance::DetachWeakRefs() {
    effectObject = nullptr;
    QZObjectBase::DetachWeakRefs();
}

void EffectInstance::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// Same order as Free, except that FreeVariables is handed the release list. The object is gone
// after the last line, so nothing may touch it then.
void EffectInstance::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, list);
    delete this;
}

// Parameters with no name or no default are skipped, which leaves such a member as the constructor
// made it, or absent.
void EffectInstance::ApplyDefaults() {
    if (!definition) return;
    std::vector<const char*> texts;
    for (const EffectParameter& p : definition->parameters) {
        if (p.name.empty() || !p.defaults) continue;
        // ReadValues sized the block with the same Count(), so the read stays inside it. The
        // vector of text pointers is refilled for each sampler and has to last until this call
        // returns.
        SetParameterFromData(p.name.c_str(), p.kind, p.Count(), RawOf(*p.defaults, p.kind, &texts));
    }
}

void EffectInstance::SetParameterFromData(const char* name, int32_t kind, int32_t count, const void* values) {
    // A block without values (no elements) has nothing to read: the member is left alone.
    if (!effectObject || !name || !values || count < 1) return;
    RValue value;
    // One value becomes a plain member, two or more become a flat array: elements 3 gives an array
    // of 3, and elements 2 with arraysize 3 gives one array of 6, not nested ones.
    if (count < 2) {
        ValueAt(&value, kind, values, 0);
    } else {
        RefArray* array = RefArray_NewSized(count);
        for (int32_t i = 0; i < count; ++i) ValueAt(&array->elements[i], kind, values, i);
        RValue_InitArray(&value, array);
    }
    SetMember(effectObject, name, value);
    value.Free();
}

// Only names listed in the definition are accepted. The value is stored as given, whatever its
// kind.
bool EffectInstance::SetParameter(const char* name, const RValue& value) {
    if (!effectObject || !definition || !definition->Find(name)) return false;
    SetMember(effectObject, name, value);
    return true;
}

// Walks the definition rather than the given struct: members it does not list are ignored, and
// listed ones missing from the struct keep their present value. True means that there were
// parameters to look for, not that one was set.
bool EffectInstance::SetParameters(QZObjectBase* parameters) {
    if (!parameters || !definition || definition->parameters.empty()) return false;
    for (const EffectParameter& p : definition->parameters) {
        bool found = false;
        RValue* member = Struct_GetMemberIfPresent(parameters, p.name.c_str(), &found);
        if (found && member) SetParameter(p.name.c_str(), *member);
    }
    return true;
}

// The pointer is to the effect object's own cell, not to a copy, so take a copy before running
// script that may change the object. A listed parameter whose member is absent also gives null.
RValue* EffectInstance::GetParameter(const char* name) {
    if (!definition || !definition->Find(name)) return nullptr;
    bool found = false;
    return Struct_GetMemberIfPresent(effectObject, name, &found);
}

// Builds a new struct with the present values of the listed parameters, leaving out those with no
// member. When it returns false the result has not been touched.
bool EffectInstance::GetParameters(RValue* result) {
    if (!definition || definition->parameters.empty()) return false;
    JS_NewObject(result);
    QZObjectBase* made = result->obj;
    made->className = "EffectParameterObject";
    QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
    prototype->className = "[[EffectParameterObject]]";
    SetMethod(prototype, "toString", ToStringRoutine, 0);
    made->prototype = prototype;
    // The prototype is set as a plain field, without SetMember, so the new reference is reported
    // by hand.
    GC_WriteBarrier(made, prototype);
    for (const EffectParameter& p : definition->parameters) {
        bool found = false;
        RValue* member = Struct_GetMemberIfPresent(effectObject, p.name.c_str(), &found);
        if (found && member) SetMember(made, p.name.c_str(), *member);
    }
    return true;
}

// Names come in definition order; without a definition the array is empty. The result must hold an
// initialised value, since it is freed before the array replaces it.
void EffectInstance::GetParameterNames(RValue* result) {
    const int32_t n = definition ? int32_t(definition->parameters.size()) : 0;
    RefArray* array = RefArray_NewSized(n);
    for (int32_t i = 0; i < n; ++i)
        RValue_InitString(&array->elements[i], definition->parameters[size_t(i)].name.c_str());
    result->Free();
    RValue_InitArray(result, array);
}

// The name is not checked against the definition, because the single-layer flag is set on the
// object without being one of its parameters.
RValue* EffectInstance::GetSingleLayer(const char* member) {
    bool found = false;
    return Struct_GetMemberIfPresent(effectObject, member, &found);
}

// --- FilterHost ---

FilterHost::FilterHost(const ShaderRecord* s, std::shared_ptr<const EffectDefinition> d)
    : QZObjectBase(0, VALUE_UNSET), shader(s), definitionOwner(std::move(d)), definition(definitionOwner.get()) {
    objectKind = OBJECT_KIND_FILTER_HOST;
    GC_RegisterObject(this);
    InitNativeClass(&g_filterHostPrototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
    // The methods are ordinary members under the names that the hook callers look up, so a filter
    // answers the same calls as a script effect.
    SetMethod(this, "cleanup", FilterCleanup, 0);
    SetMethod(this, "step", FilterStep, 0);
    SetMethod(this, "layer_begin", FilterLayerBegin, 1);
    SetMethod(this, "layer_end", FilterLayerEnd, 1);
    SetMethod(this, "room_start", FilterRoomStart, 0);
    SetMethod(this, "room_end", FilterRoomEnd, 0);
    SetMethod(this, "@@Dispose@@", FilterDispose, 0);
    savedWorld = savedView = savedProjection = Matrix_Identity();
    if (!shader) return;
    // The order here is the index order of uniforms, so it has to stay in step with the constants
    // that index that array.
    static const char* const kNames[kUniformCount] = {"zv_vTime",           "zv_pTime",
                                                      "zv_pSurfaceDimensions", "zv_pSurfaceTexelSize",
                                                      "zv_pCamOffset",      "zv_pPreMultiplyAlpha"};
    for (int32_t i = 0; i < kUniformCount; ++i) uniforms[i] = Shader_GetUniform(shader, kNames[i]);
    ResolveParameterUniforms();
}

void FilterHost::ResolveParameterUniforms() {
    // The three vectors run parallel to the definition's parameters, and -1 marks a slot with
    // nothing resolved. They get their full length even without a shader.
    const size_t n = definition ? definition->parameters.size() : 0;
    paramHandles.assign(n, -1);
    paramDimensions.assign(n, -1);
    paramTexelSizes.assign(n, -1);
    if (!shader) return;
    for (size_t i = 0; i < n; ++i) {
        const EffectParameter& p = definition->parameters[i];
        if (p.kind == kEffectParamSampler) {
            // The meaning of a handle depends on the parameter's kind: a sampler index here, a
            // uniform in the other branch. A sampler "noise" also looks for the uniforms
            // "noiseDimensions" and "noiseTexelSize".
            paramHandles[i] = Shader_GetSamplerIndex(shader, p.name.c_str());
            paramDimensions[i] = Shader_GetUniform(shader, (p.name + "Dimensions").c_str());
            paramTexelSizes[i] = Shader_GetUniform(shader, (p.name + "TexelSize").c_str());
        } else {
            paramHandles[i] = Shader_GetUniform(shader, p.name.c_str());
        }
    }
}

void FilterHost::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

void FilterHost::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// --- the manager ---

void EffectsManager::AddDefinition(const char* name, std::unique_ptr<EffectDefinition> definition) {
    // A definition already under this name is replaced. Effects made from the old one keep it
    // alive through their own shared pointer. A null name is filed under "".
    definitions[name ? name : ""] = std::shared_ptr<EffectDefinition>(std::move(definition));
}

// Looks first at the known definitions, then for a global text, and last makes one up from the
// name, so the result is never null. Whatever is found is stored, so a global "_info" text set
// after the first lookup goes unread while the entry remains.
std::shared_ptr<EffectDefinition> EffectsManager::FindShared(const char* name) {
    const std::string key = name ? name : "";
    if (auto it = definitions.find(key); it != definitions.end()) return it->second;
    const int32_t id = Variable_FindId((key + "_info").c_str());
    RValue* info = id >= 0 ? GlobalStruct_Get()->FindVariable(id) : nullptr;
    if (info && info->Kind() != VALUE_UNSET) {
        const char* text = RValue_StringText(*info);
        DebugConsole_Output("Info string found for filter/effect \"%s\":\n%s\n", key.c_str(), text ? text : "");
        auto parsed = std::make_shared<EffectDefinition>();
        // Stored before parsing, so if the parse raises an error the entry remains, and the next
        // lookup returns it as it stands without reading the text again.
        definitions[key] = parsed;
        EffectDefinition_Parse(parsed.get(), text ? text : "");
        return parsed;
    }
    auto made = std::make_shared<EffectDefinition>();
    made->name = made->displayName = key;
    // "_effect_rain" is taken as an effect whose script has that same name; "_filter_fog" becomes
    // a filter with the shader "_filter_fog_shader".
    if (StartsWith(key.c_str(), "effect_") || StartsWith(key.c_str(), "_effect_")) {
        made->type = kEffectTypeEffect;
        made->shaderName = key;
    } else {
        made->type = kEffectTypeFilter;
        made->shaderName = key + "_shader";
    }
    definitions[key] = made;
    return made;
}

// Returns null when the script or shader is not found, when the constructor yields no object, or
// when the definition has no usable type. Callers have to expect that.
EffectInstance* EffectsManager::CreateEffect(const char* name) {
    const std::shared_ptr<EffectDefinition> d = FindShared(name);
    RValue object;
    object.InitUndefined();
    if (d->type == kEffectTypeEffect) {
        const int32_t script = Script_FindByName(d->shaderName.c_str());
        if (script < 0) return nullptr;
        // Constructors run with this instance as self and other. It is made on first need and
        // shared by later effects, also after a release has set it to null.
        if (!hiddenInstance) {
            hiddenInstance = Instance_MakeScriptSelf();
            if (hiddenInstance) ObjectContainer_Add(hiddenInstance);
        }
        RValue constructor;
        constructor.InitReal(script);
        F_NewZVSObject(object, hiddenInstance, hiddenInstance, 1, &constructor);
        if (object.Kind() != VALUE_OBJECT || !object.obj) {
            object.Free();
            return nullptr;
        }
        // Added once the constructor has run, so that disposing of the struct leads to its
        // "cleanup" method.
        SetMethod(object.obj, "@@Dispose@@", StructDispose, 0);
    } else if (d->type == kEffectTypeFilter) {
        // Until the findShader service is set no filter can be made, while script effects still
        // can.
        const ShaderRecord* shader = g_FxServices.findShader ? g_FxServices.findShader(d->shaderName.c_str()) : nullptr;
        if (!shader) return nullptr;
        object.InitObject(new FilterHost(shader, d));
    } else {
        return nullptr;
    }
    // The instance keeps the object as a plain pointer and marks it for the collector, so the
    // local value can be let go.
    auto* instance = new EffectInstance(object.obj, d);
    object.Free();
    // Runs after the constructor, so a definition's default replaces what the constructor gave a
    // member of the same name.
    instance->ApplyDefaults();
    const int32_t off = 0;
    instance->SetParameterFromData(kSingleLayer, kEffectParamInt, 1, &off);
    return instance;
}

void EffectsManager::Init() {
    if (initialised) return;
    initialised = true;
    if (!hiddenInstance) {
        hiddenInstance = Instance_MakeScriptSelf();
        if (hiddenInstance) ObjectContainer_Add(hiddenInstance);
    }
    ForEachRoom([this](CRoom* room) {
        ForEachLayer(room, [this, room](CLayer* layer) {
            // A layer "filter_fog" with no effect record looks up "_filter_fog". The result is not
            // used here; CreateLayerEffect builds the same underscored name if it goes on to make
            // the effect.
            if (!layer->effectInfo &&
                (StartsWith(layer->name.c_str(), "effect_") || StartsWith(layer->name.c_str(), "filter_")))
                FindDefinition(("_" + layer->name).c_str());
            CreateLayerEffect(room, layer);
        });
    });
}

void EffectsManager::CreateLayerEffect(CRoom* room, CLayer* layer) {
    if (!layer) return;
    RValue value;
    // An effect record takes precedence over the layer's name: once there is one, the function
    // returns without trying the name, even if no effect could be made.
    if (layer->effectInfo) {
        const LayerEffectInfo& info = *layer->effectInfo;
        if (!info.effectName) return;
        EffectInstance* made = CreateEffect(info.effectName.get());
        if (!made) return;
        value.InitObject(made);
        // The layer gets the effect before its parameters are set. The writes below go to the same
        // object, so the layer sees them.
        Layer_SetFX(layer, value);
        if (room) room->AddFxLayerId(layer->id);
        for (const LayerEffectParam& p : info.params) {
            if (!p.name) continue;
            std::vector<const char*> texts;
            const void* raw = nullptr;
            switch (p.kind) {
                case LayerEffectParam::kReal: raw = p.reals.data(); break;
                case LayerEffectParam::kInt: raw = p.ints.data(); break;
                case LayerEffectParam::kBool: raw = p.bools.data(); break;
                case LayerEffectParam::kText:
                    for (const auto& t : p.texts) texts.push_back(t.get());
                    raw = texts.data();
                    break;
                default: break;
            }
            // The raw blocks hold what they hold, whatever the record's count says.
            int32_t count = p.count;
            const size_t held = p.kind == LayerEffectParam::kReal   ? p.reals.size()
                                : p.kind == LayerEffectParam::kInt  ? p.ints.size()
                                : p.kind == LayerEffectParam::kBool ? p.bools.size()
                                                                    : texts.size();
            // With three values held, a count of 4 or -1 becomes 3 and a count of 2 stays 2. An
            // unknown kind holds nothing, so its count becomes 0 and the member is left alone.
            if (count < 0 || size_t(count) > held) count = int32_t(held);
            // The record's kind is passed on as an EffectParamKind, so both numberings have to
            // agree. These values overwrite the defaults set by CreateEffect.
            made->SetParameterFromData(p.name.get(), p.kind, count, raw);
        }
        const int32_t single = info.appliesToLayer ? 1 : 0;
        made->SetParameterFromData(kSingleLayer, kEffectParamInt, 1, &single);
        return;
    }
    const char* name = layer->name.c_str();
    // A layer that already has an effect keeps it; only an undefined one is filled from the name.
    if (!(StartsWith(name, "effect_") || StartsWith(name, "filter_")) || layer->effect.Kind() != VALUE_UNDEFINED) return;
    EffectInstance* made = CreateEffect(("_" + layer->name).c_str());
    if (!made) return;
    value.InitObject(made);
    Layer_SetFX(layer, value);
    if (room) room->AddFxLayerId(layer->id);
    const int32_t off = 0;
    made->SetParameterFromData(kSingleLayer, kEffectParamInt, 1, &off);
}

// Hands out a free pooled surface of exactly this size, or makes one. Surface_Exists is asked
// because a surface can be freed without the pool knowing. Each surface taken must go back through
// ReleaseTempSurface, since the sweep leaves one in use alone while it exists.
int32_t EffectsManager::AcquireTempSurface(int32_t width, int32_t height) {
    for (TempSurface& t : pool) {
        if (!t.inUse && t.width == width && t.height == height && Surface_Exists(t.surface)) {
            t.inUse = true;
            return t.surface;
        }
    }
    TempSurface made;
    made.width = width;
    made.height = height;
    made.surface = Surface_Create(width, height, -1, 6);
    made.inUse = true;
    pool.push_back(made);
    return made.surface;
}

void EffectsManager::ReleaseTempSurface(int32_t surface) {
    for (TempSurface& t : pool) {
        // An unknown surface, or one already released, is ignored, so a second release does not
        // renew its age.
        if (t.surface != surface || !t.inUse) continue;
        t.inUse = false;
        t.lastRelease = frame;
        return;
    }
}

void EffectsManager::SweepTempSurfaces() {
    for (size_t i = 0; i < pool.size();) {
        TempSurface& t = pool[i];
        const bool gone = !Surface_Exists(t.surface);
        // A surface released in frame 10 survives the sweep of frame 11 (11 - 10 = 1) and is freed
        // in frame 12. That gives an effect drawn each frame the chance to reuse it. Entries whose
        // surface no longer exists go at once, in use or not.
        if (gone || (!t.inUse && frame - t.lastRelease > 1)) {
            if (!gone) Surface_Free(t.surface, false);
            // The last entry moves into the gap, so i stays where it is and that entry is examined
            // next.
            t = pool.back();
            pool.pop_back();
        } else {
            ++i;
        }
    }
}

void EffectsManager::Reset() {
    // Effects still running keep their definitions through their own shared pointers.
    definitions.clear();
    // Let go through the instances' own release, on this thread, so that the collector freeing it
    // later on its thread touches none of the runner's lists.
    if (hiddenInstance) Instance_Free(hiddenInstance);
    hiddenInstance = nullptr;
    pool.clear();
    frame = 0;
    initialised = false;
}

// --- layers, hooks and the frame ---

void Layer_SetFX(CLayer* layer, const RValue& value) {
    if (layer) CLayer_SetEffect(layer, value);
}

EffectInstance* EffectInstance_FromValue(const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || !value.obj || value.obj->objectKind != OBJECT_KIND_EFFECT_INSTANCE)
        return nullptr;
    return static_cast<EffectInstance*>(value.obj);
}

// Gives the inner object of either sort of effect, so a caller that needs a real FilterHost has to
// check its objectKind.
QZObjectBase* Effects_GetFilterHost(const RValue& value) {
    EffectInstance* instance = EffectInstance_FromValue(value);
    return instance ? instance->effectObject : nullptr;
}

// Looks without creating. A name with no variable id, or a cell that is unset, counts as absent,
// whereas a member holding undefined counts as present. found is true exactly when the returned
// pointer is not null.
RValue* Struct_GetMemberIfPresent(QZObjectBase* object, const char* name, bool* found) {
    *found = false;
    if (!object || !name) return nullptr;
    const int32_t id = Variable_FindId(name);
    RValue* cell = id >= 0 ? object->FindVariable(id) : nullptr;
    if (!cell || cell->Kind() == VALUE_UNSET) return nullptr;
    *found = true;
    return cell;
}

void Effects_CallLayerHook(QZObjectBase* effectObject, const char* member, int32_t argc, RValue* args) {
    bool found = false;
    RValue* method = Struct_GetMemberIfPresent(effectObject, member, &found);
    // Hooks are optional: an effect without this member is simply not called.
    if (!found || !method) return;
    RValue callee, result;
    callee.InitUndefined();
    callee.Assign(*method);  // the call may replace the member
    result.InitUndefined();
    Method_CallIfMethodOnSelf(effectObject, &result, callee, argc, args);
    result.Free();
    callee.Free();
}

void Effects_CallRoomHook(const char* member, CRoom* room, bool visibleOnly) {
    // A null room stands for the current one; if there is none either, nothing is visited.
    if (!room) room = Room_Current();
    ForEachLayer(room, [&](CLayer* layer) {
        if (visibleOnly && !layer->visible) return;
        if (EffectInstance* instance = EffectInstance_FromValue(layer->effect))
            Effects_CallLayerHook(instance->effectObject, member, 0, nullptr);
    });
}

void Effects_StepAll(CRoom* room) {
    if (!room) room = Room_Current();
    EffectsManager& m = g_EffectsManager;
    ForEachLayer(room, [&](CLayer* layer) {
        // A change of the requested state takes hold only here, for hidden layers too, so it waits
        // for the next step.
        layer->effectActive = layer->effectRequested;
        if (!layer->visible || !layer->effectActive) return;
        EffectInstance* instance = EffectInstance_FromValue(layer->effect);
        // One effect may sit on several layers; the frame stamp makes it step once per frame. It
        // is written before the call, so a step that leads back here does not run the same effect
        // again.
        if (!instance || instance->lastStepFrame == m.frame) return;
        instance->lastStepFrame = m.frame;
        Effects_CallLayerHook(instance->effectObject, "step", 0, nullptr);
    });
    // Sweeps with the number of the frame just stepped, then advances it. Swapping the two would
    // free released surfaces one step sooner.
    m.SweepTempSurfaces();
    ++m.frame;
}

void Effects_ReleaseAllLayerFX() {
    RValue none;
    none.InitUndefined();
    // Takes the effects off the layers of every room before the shared instance and the surfaces
    // go. The definitions stay, unlike in Reset, so a restart need not read them again.
    ForEachRoom([&](CRoom* room) { ForEachLayer(room, [&](CLayer* layer) { Layer_SetFX(layer, none); }); });
    EffectsManager& m = g_EffectsManager;
    if (m.hiddenInstance) Instance_Free(m.hiddenInstance);
    m.hiddenInstance = nullptr;
    for (const TempSurface& t : m.pool)
        if (Surface_Exists(t.surface)) Surface_Free(t.surface, false);
    m.pool.clear();
    // A restarted game's start gives the layers their effects again.
    m.initialised = false;
}

void Effects_LayerDrawHook(CLayer* layer, const char* hook, int32_t type, int32_t subtype) {
    if (!layer) return;
    EffectInstance* instance = EffectInstance_FromValue(layer->effect);
    // An instance whose references were detached has no inner object, and so nothing to call.
    if (!instance || !instance->effectObject) return;
    RValue id;
    // The hook receives the layer's id as a real, its only argument.
    id.InitReal(layer->id);
    // The current event names the layer and the draw event while its hooks run (a filter acts in
    // the normal draw event only).
    const CurrentEvent saved = g_CurrentEvent;
    g_CurrentEvent = {type, subtype, layer->id};
    Effects_CallLayerHook(instance->effectObject, hook, 1, &id);
    g_CurrentEvent = saved;
}
