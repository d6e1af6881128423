// The script asset built-ins and asset_get_ids called by name: calling a built-in or a compiled
// script through a value, the argument windows of script_execute_ext and their errors, and the
// lists of asset references by kind.
#include <gtest/gtest.h>

#include "runner/script/code/code.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/asset_builtins.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/script_asset_builtins.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace script_asset_builtins_test {

// What the probe callee (built-in or script) last received.
std::vector<double>& Seen() {
    static std::vector<double> seen;
    return seen;
}
// The result tells the callee and the argument count apart: 102 means the built-in got two
// arguments, 202 the script.
void Record(RValue& result, int32_t argc, RValue* args) {
    Seen().clear();
    for (int32_t i = 0; i < argc; ++i) Seen().push_back(args[i].real);
    result.SetReal(100 + argc);
}
void F_Probe(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) { Record(result, argc, args); }
// A compiled script takes an array of pointers to its arguments and returns a reference to the
// result, while a built-in takes the values side by side and returns nothing. That is why it
// cannot share Record.
RValue& ProbeScript(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    Seen().clear();
    for (int32_t i = 0; i < argc; ++i) Seen().push_back(args[i]->real);
    result.SetReal(200 + argc);
    return result;
}

// Offers the same probe in two forms, a registered built-in and a compiled script, so that one
// test can call either through its number. Both write to the shared Seen list, which SetUp clears
// last.
class ScriptAssetBuiltinsTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        ScriptAsset_RegisterFunctions();
        Asset_RegisterFunctions();
        Function_Add("test_probe", F_Probe, -1, false);
        Function_Find("test_probe", &probe_);
        // The script is found below as "Probe", without the prefix used here. The function has to
        // be added before the link record is filled, because the scripts are then set up from that
        // record.
        CompiledCode_AddFunction("zvs_Script_Probe", reinterpret_cast<CompiledFunction>(&ProbeScript), nullptr);
        Code_FillLinkRecord(&record);
        Script_InitFromLinkRecord(&record);
        scriptId_ = Script_FindByName("Probe");
        // Linked to its compiled function, as the start-up's preparation does.
        g_CompiledCodePresent = true;
        // Script ids seen by scripts start at 100000, while Script_Get takes the plain index, so
        // the base is subtracted.
        ASSERT_TRUE(Script_Get(scriptId_ - 100000)->Prepare());
        Sprite_DeleteAll();
        Seen().clear();
    }
    void TearDown() override {
        Release();
        Script_Init();
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    RValue Array(std::vector<double> values) {
        RefArray* array = RefArray_NewSized(int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i) array->elements[i].InitReal(values[i]);
        RValue v;
        RValue_InitArray(&v, array);
        return Keep(v);
    }
    int32_t probe_ = -1, scriptId_ = -1;
};

TEST_F(ScriptAssetBuiltinsTest, ScriptExecutePassesTheRestToABuiltinOrAScript) {
    ASSERT_GE(scriptId_, 100000);
    // Both callees get the same call. The callee's own number is not passed on: only 4 and 5
    // arrive, and the result is 102 or 202.
    for (const int32_t callee : {probe_, scriptId_}) {
        SCOPED_TRACE(callee);
        const RValue r = Call("script_execute", {Num(callee), Num(4), Num(5)});
        EXPECT_EQ(r.real, (callee == probe_ ? 100 : 200) + 2);
        EXPECT_EQ(Seen(), (std::vector<double>{4, 5}));
    }
    // An id past the last script, a negative one and no argument at all end in the same error.
    EXPECT_EQ(Error("script_execute", {Num(scriptId_ + 1)}), "Trying to execute non-existing script.");
    EXPECT_EQ(Error("script_execute", {Num(-1)}), "Trying to execute non-existing script.");
    EXPECT_EQ(Error("script_execute", {}), "Trying to execute non-existing script.");
}

TEST_F(ScriptAssetBuiltinsTest, ScriptExecuteExtPassesAWindowOfTheArray) {
    const RValue five = Array({1, 2, 3, 4, 5});
    // After the array come the offset and the count. Offset 2 with count 1 passes just the 3;
    // offset 3 without a count passes the rest, 4 and 5.
    const struct {
        std::vector<RValue> args;
        std::vector<double> passed;
    } cases[] = {
        {{Num(probe_)}, {}},
        {{Num(probe_), five}, {1, 2, 3, 4, 5}},
        {{Num(probe_), five, Num(2), Num(1)}, {3}},
        {{Num(probe_), five, Num(3)}, {4, 5}},
        {{Num(probe_), five, Num(5)}, {}},  // offset at the length: nothing
        {{Num(probe_), five, Num(1), Num(-4)}, {}},  // a negative count: nothing
        {{Num(scriptId_), five, Num(1), Num(2)}, {2, 3}},
    };
    for (const auto& c : cases) {
        // A marker no case expects. Where nothing should be passed, an empty list then proves that
        // the callee ran without arguments, since a call that never happened would leave the -1.
        Seen() = {-1};
        Call("script_execute_ext", c.args);
        EXPECT_EQ(Seen(), c.passed) << c.args.size();
    }
    // An offset equal to the length is still accepted, as in the case with 5 above; 6 is the first
    // one refused for five elements.
    EXPECT_EQ(Error("script_execute_ext", {Num(probe_), five, Num(6)}), "array base offset 6 is out of range 0..5");
    EXPECT_EQ(Error("script_execute_ext", {Num(probe_), Num(5)}), "script_execute_ext : argument 2 is not an array");
    EXPECT_EQ(Error("script_execute_ext", {Num(99999), five}), "Trying to execute non-existing script.");
}

TEST_F(ScriptAssetBuiltinsTest, ScriptNamesAndExistence) {
    // Copies the text into a std::string, so the comparison does not depend on how long the
    // returned value lives.
    const auto text = [&](RValue arg) { return std::string(RValue_StringText(Call("script_get_name", {arg}))); };
    EXPECT_EQ(text(Num(scriptId_)), "Probe");
    EXPECT_EQ(text(Num(probe_)), "test_probe");
    // A negative number and an unused one give different placeholder names, and neither raises an
    // error.
    EXPECT_EQ(text(Num(-1)), "<undefined>");
    EXPECT_EQ(text(Num(99999)), "<unknown>");
    EXPECT_EQ(Call("script_exists", {Num(scriptId_)}).real, 1);
    // The plain index counts as an existing script too, not only the id with 100000 added.
    EXPECT_EQ(Call("script_exists", {Num(scriptId_ - 100000)}).real, 1);
    EXPECT_EQ(Call("script_exists", {Num(scriptId_ + 1)}).real, 0);
    RValue sprite;
    // The index in this reference would be a valid script index, so only its sprite type can make
    // the answer 0.
    sprite.InitRef(REFTYPE_SPRITE, uint32_t(scriptId_ - 100000));
    EXPECT_EQ(Call("script_exists", {sprite}).real, 0) << "another kind of reference is no script";
}

TEST_F(ScriptAssetBuiltinsTest, AssetIdsListFilledSlotsUnderTheKindAsked) {
    for (int i = 0; i < 3; ++i) Sprite_AddNew();
    // Leaves a hole in the middle: the list must skip slot 1 and keep the number 2 for the last
    // sprite, not close the gap.
    Sprite_Delete(1);
    const auto ids = [&](int32_t kind) {
        const RValue r = Call("asset_get_ids", {Num(kind)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (int32_t i = 0; i < r.arr->length; ++i) {
            const RValue& e = r.arr->elements[i];
            EXPECT_EQ(e.Kind(), uint32_t(VALUE_REF));
            // A reference holds its type in the upper 32 bits and its index in the lower 32. The
            // cast through uint32_t cuts the type off before the index is taken.
            out.emplace_back(uint32_t(e.bits >> 32), int32_t(uint32_t(e.bits)));
        }
        return out;
    };
    using List = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(ids(ASSET_SPRITE), (List{{REFTYPE_SPRITE, 0}, {REFTYPE_SPRITE, 2}}));
    // Script references carry the full id with the 100000 base, whereas sprites are listed by
    // plain slot number.
    EXPECT_EQ(ids(ASSET_SCRIPT), (List{{REFTYPE_SCRIPT, scriptId_}}));
    // A kind without a list still gives an array, only an empty one; the helper checks the value's
    // kind before it reads the length.
    EXPECT_TRUE(ids(14).empty());
    EXPECT_TRUE(ids(-1).empty());

    // Backgrounds and tile sets: one array, listed under each kind's own type.
    const AssetTable saved = g_AssetTables[ASSET_BACKGROUND];
    g_AssetTables[ASSET_BACKGROUND] = {[] { return 3; },
                                       [](int32_t i) -> const char* { return i == 1 ? nullptr : "bg"; }};
    EXPECT_EQ(ids(ASSET_BACKGROUND), (List{{REFTYPE_BACKGROUND, 0}, {REFTYPE_BACKGROUND, 2}}));
    EXPECT_EQ(ids(ASSET_TILESET), (List{{REFTYPE_TILES, 0}, {REFTYPE_TILES, 2}}));
    // The table is global, so the saved entry goes back for the tests that follow.
    g_AssetTables[ASSET_BACKGROUND] = saved;
}

TEST_F(ScriptAssetBuiltinsTest, AScriptIsFoundByNameAsTheIdThatCallsIt) {
    int32_t kind = -1;
    // The lookup returns the id including the base, the same number script_execute accepts, and
    // writes the asset kind over the -1 set above.
    EXPECT_EQ(Asset_FindByName("Probe", &kind, true), scriptId_);
    EXPECT_STREQ(Asset_GetName(scriptId_, ASSET_SCRIPT), "Probe");
    EXPECT_EQ(kind, ASSET_SCRIPT);
}

}  // namespace script_asset_builtins_test
}  // namespace frame_test
