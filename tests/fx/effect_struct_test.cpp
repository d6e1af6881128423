// Effects driven by a constructor script: the struct it builds becomes the effect object, with
// the definition's defaults and a dispose hook that runs the struct's own clean-up.
#include <gtest/gtest.h>

#include "runner/script/code/compiled_code.h"
#include "runner/script/code/script.h"
#include "runner/script/value/js_protocol.h"
#include "tests/fx/fx_fixture.h"

namespace fx_test {
namespace effect_struct_test {

// The clean-up is a plain function that cannot capture anything, so its count lives in a
// function-local static, which SetUp sets back to 0.
int& Cleanups() {
    static int count = 0;
    return count;
}
void Cleanup(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++Cleanups(); }

// function effect_ripple() constructor { made = 1; cleanup = function() { ... }; }
RValue& RippleConstructor(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // The struct under construction arrives as self; both members are written straight onto it,
    // and the result is handed back untouched.
    RValue made;
    made.InitReal(1);
    *self->GetOrCreateNamedVariable("made") = made;
    RValue cleanup;
    cleanup.InitObject(JS_NewFunctionObject(Cleanup, 0, false));
    *self->GetOrCreateNamedVariable("cleanup") = cleanup;
    return result;
}

class EffectStructs : public FxWorld {
protected:
    void SetUp() override {
        FxWorld::SetUp();
        // The function is registered before the link record is filled and the scripts are made
        // from it. The script is then found by the name without the "zvs_Script_" prefix, which is
        // also the effect's name.
        CompiledCode_AddFunction("zvs_Script_effect_ripple", reinterpret_cast<CompiledFunction>(&RippleConstructor),
                                 nullptr);
        Code_FillLinkRecord(&record);
        Script_InitFromLinkRecord(&record);
        const int32_t id = Script_FindByName("effect_ripple");
        ASSERT_GE(id, 100000);
        g_CompiledCodePresent = true;
        // Script ids start at 100000 while Script_Get takes the plain index, so id 100003 would be
        // index 3.
        CScript* script = Script_Get(id - 100000);
        ASSERT_TRUE(script->Prepare());
        // The top bit marks the constructor. The value goes through uint32_t because 0x80000000
        // does not fit a signed 32-bit integer.
        script->codeIndex = int32_t(uint32_t(script->codeIndex) | 0x80000000u);  // a constructor
        Cleanups() = 0;
    }
    void TearDown() override {
        // The effects go before the script table is set up anew.
        Release();
        g_EffectsManager.Reset();
        Script_Init();
        FxWorld::TearDown();
    }
};

TEST_F(EffectStructs, TheConstructorsStructIsTheEffectObject) {
    Define("effect_ripple", R"({"name":"effect_ripple","type":"effect","parameters":[
        {"name":"speed","type":"float","elements":1,"default":2.5}]})");
    const RValue fx = Call("fx_create", {Str("effect_ripple")});
    EffectInstance* instance = EffectInstance_FromValue(fx);
    ASSERT_NE(instance, nullptr);
    QZObjectBase* object = instance->effectObject;
    ASSERT_NE(object, nullptr);
    bool found = false;
    // Only the constructor sets "made", so finding it shows that the effect object is the struct
    // it built.
    const RValue* made = Struct_GetMemberIfPresent(object, "made", &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(made->AsReal(), 1);
    // The constructor never sets "speed"; the 2.5 comes from the definition's default.
    EXPECT_EQ(Number("fx_get_parameter", {fx, Str("speed")}), 2.5);
    EXPECT_EQ(Number("fx_get_single_layer", {fx}), 0);
    EXPECT_NE(g_EffectsManager.hiddenInstance, nullptr) << "constructors run with the hidden instance";

    // Its dispose hook runs its own clean-up.
    RValue* dispose = Struct_GetMemberIfPresent(object, "@@Dispose@@", &found);
    ASSERT_TRUE(found);
    RValue ignored;
    ignored.InitUndefined();
    // The hook is called by hand, so the clean-up can be counted while the effect is still alive.
    EXPECT_EQ(Method_CallIfMethodOnSelf(object, &ignored, *dispose, 0, nullptr), 0);
    EXPECT_EQ(Cleanups(), 1);
}

}  // namespace effect_struct_test
}  // namespace fx_test
