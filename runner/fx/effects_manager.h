// The effects manager: effect definitions by name, the effect objects scripts and layers hold
// (an EffectInstance wrapping a FilterHost for a shader filter, or a struct made by a constructor
// script), their parameters, the layer effects of every room, the per-frame step and room hooks,
// and the pool of temporary surfaces the filter passes borrow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/fx/effect_definition.h"
#include "runner/graphics/matrix.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"

class CInstance;

class CRoom;
struct CLayer;
struct ShaderRecord;

// What the effects need of modules that are filled in at start-up.
struct FxServices {
    // The shader asset of that name (first match), or null.
    const ShaderRecord* (*findShader)(const char* name) = nullptr;
    // Makes the shader (or none) pending and applies it; null: the device layer's current shader.
    void (*applyShader)(const ShaderRecord* shader) = nullptr;
    // The shader last applied; null: the device layer's current shader.
    const ShaderRecord* (*currentShader)() = nullptr;
};
extern FxServices g_FxServices;

// The object scripts hold for one effect (object kind 22).
class EffectInstance final : public QZObjectBase {
public:
    EffectInstance(QZObjectBase* effectObject, std::shared_ptr<const EffectDefinition> definition);
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    void DetachWeakRefs() override;

    void ApplyDefaults();
    // The parameter from raw values (count values of the kind); a parameter that is not declared
    // is set too (the single-layer flag is one).
    void SetParameterFromData(const char* name, int32_t kind, int32_t count, const void* values);
    // Copies the value into the member when the definition has that parameter.
    bool SetParameter(const char* name, const RValue& value);
    bool SetParameters(QZObjectBase* parameters);
    // The member of a known parameter, else null.
    RValue* GetParameter(const char* name);
    // A new "EffectParameterObject" struct, or false for an effect without parameters.
    bool GetParameters(RValue* result);
    void GetParameterNames(RValue* result);
    // A named member of the effect object, or null.
    RValue* GetSingleLayer(const char* member);

    QZObjectBase* effectObject;
    // Shared with the definition map: a definition replaced while effects use it lives on.
    std::shared_ptr<const EffectDefinition> definitionOwner;
    const EffectDefinition* definition;
    int32_t runningId;
    int32_t lastStepFrame = -1;
};

// The effect object of a filter (object kind 21): its shader and the uniform handles it writes.
class FilterHost final : public QZObjectBase {
public:
    FilterHost(const ShaderRecord* shader, std::shared_ptr<const EffectDefinition> definition);
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;

    void ResolveParameterUniforms();
    // The two halves of a layer's filter pass (nothing outside the normal draw event).
    void BeginLayer(int32_t eventType, int32_t eventSubtype);
    void ApplyFilter(int32_t eventType, int32_t eventSubtype);

    enum { kTime, kPTime, kSurfaceDimensions, kSurfaceTexelSize, kCamOffset, kPreMultiplyAlpha, kUniformCount };
    const ShaderRecord* shader;
    std::shared_ptr<const EffectDefinition> definitionOwner;
    const EffectDefinition* definition;
    int32_t tempSurface = -1;
    int64_t startTime = -1;
    int64_t elapsed = 0;
    int32_t uniforms[kUniformCount] = {-1, -1, -1, -1, -1, -1};
    std::vector<int32_t> paramHandles, paramDimensions, paramTexelSizes;
    GRMatrix savedWorld{}, savedView{}, savedProjection{};
};

struct TempSurface {
    int32_t width = 0, height = 0;
    int32_t surface = -1;
    int32_t lastRelease = -1;
    bool inUse = false;
};

class EffectsManager {
public:
    void AddDefinition(const char* name, std::unique_ptr<EffectDefinition> definition);
    EffectDefinition* FindDefinition(const char* name) { return FindShared(name).get(); }
    std::shared_ptr<EffectDefinition> FindShared(const char* name);
    EffectInstance* CreateEffect(const char* name);
    void Init();
    void CreateLayerEffect(CRoom* room, CLayer* layer);
    int32_t AcquireTempSurface(int32_t width, int32_t height);
    void ReleaseTempSurface(int32_t surface);
    // Frees the pool's surfaces that are gone or were released more than a frame ago.
    void SweepTempSurfaces();
    // Everything back to a fresh process (tests, relaunch).
    void Reset();

    std::unordered_map<std::string, std::shared_ptr<EffectDefinition>> definitions;
    CInstance* hiddenInstance = nullptr;
    std::vector<TempSurface> pool;
    int32_t frame = 0;
    bool initialised = false;
};
extern EffectsManager g_EffectsManager;

// Stores a layer's effect value (its collector proxy keeps an object reachable).
void Layer_SetFX(CLayer* layer, const RValue& value);
EffectInstance* EffectInstance_FromValue(const RValue& value);
QZObjectBase* Effects_GetFilterHost(const RValue& value);
// Calls the member of the effect object when it is a method.
void Effects_CallLayerHook(QZObjectBase* effectObject, const char* member, int32_t argc, RValue* args);
void Effects_CallRoomHook(const char* member, CRoom* room, bool visibleOnly);
void Effects_StepAll(CRoom* room);
void Effects_ReleaseAllLayerFX();
// The member when the object (not null) has it; found says whether it did.
RValue* Struct_GetMemberIfPresent(QZObjectBase* object, const char* name, bool* found);
// The hook room drawing calls around a layer ("layer_begin", "layer_end").
void Effects_LayerDrawHook(CLayer* layer, const char* hook, int32_t type, int32_t subtype);
