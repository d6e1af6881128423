// The world of the effect tests: the built-ins world (a running room, calls by name) with the
// effect rows registered, the effects manager emptied, and a shader table of one filter shader
// ("blur_shader") found through the effects' seam.
#pragma once

#include <string>
#include <vector>

#include "runner/fx/effects_manager.h"
#include "runner/fx/fx_builtins.h"
#include "runner/graphics/shader.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/support/builtin_call.h"

namespace fx_test {

using namespace builtins_test;

inline ShaderRecord& BlurShader() {
    static ShaderRecord record;
    record.name = "blur_shader";
    return record;
}

class FxWorld : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        savedFx_ = g_FxServices;
        g_EffectsManager.Reset();
        // The test's shaders are not in the shader table: they are made current directly.
        g_FxServices = FxServices{};
        g_FxServices.findShader = [](const char* name) -> const ShaderRecord* {
            return std::string(name) == "blur_shader" ? &BlurShader() : nullptr;
        };
        Effect_RegisterFunctions(true);
        Layer_InitPools();
    }
    void TearDown() override {
        g_EffectsManager.Reset();
        g_FxServices = savedFx_;
        BuiltinsWorld::TearDown();
    }

    static std::string Text(const RValue& v) {
        const char* t = v.Kind() == VALUE_STRING ? RValue_StringText(v) : nullptr;
        return t ? t : "<not a string>";
    }
    // A definition parsed from JSON, added under its key.
    static void Define(const char* key, const char* json) {
        auto d = std::make_unique<EffectDefinition>();
        EffectDefinition_Parse(d.get(), json);
        g_EffectsManager.AddDefinition(key, std::move(d));
    }
    // A filter with two parameters: a float vector of 4 (default 1, 0.5) and an int.
    static void DefineBlur() {
        Define("blur", R"({"name":"blur","displayname":"Blur","type":"filter","parameters":[
            {"name":"g_Tint","type":"float","elements":4,"default":[1,0.5]},
            {"name":"g_Radius","type":"int","elements":1,"default":3}]})");
    }
    FxServices savedFx_;
};

}  // namespace fx_test
