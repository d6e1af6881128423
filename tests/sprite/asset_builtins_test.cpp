// Assets looked up by name across kinds, and the tag built-ins called by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/asset_builtins.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/asset_tags.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace asset_builtins_test {

// Checks name lookup and the tag functions against a small set of assets: two objects from a
// replaced table and three sprites that name themselves "__newsprite0" to "__newsprite2". Lookups
// are made directly and through the built-ins, which BuiltinCaller calls by name. The asset tables
// and tags are global, so SetUp saves the object table before replacing it, and TearDown restores
// it and empties the rest.
class AssetBuiltinsTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        TagManager::Reset();
        Asset_RegisterFunctions();
        Tag_RegisterFunctions();
        saved_ = g_AssetTables[ASSET_OBJECT];
        // Objects: "oPlayer" at 0 and one sharing a sprite's name at 1.
        g_AssetTables[ASSET_OBJECT] = {[] { return 2; },
                                      [](int32_t i) -> const char* { return i == 0 ? "oPlayer" : "__newsprite1"; }};
        for (int i = 0; i < 3; ++i) Sprite_AddNew();
    }
    void TearDown() override {
        // Values kept by the calls are released first, while the runtime is still up.
        Release();
        g_AssetTables[ASSET_OBJECT] = saved_;
        TagManager::Reset();
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    // Builds an array argument for a built-in. Keep registers it for the Release in TearDown, so
    // callers do not free it.
    RValue Strings(std::vector<const char*> texts) {
        RValue v;
        RValue_InitArray(&v, RefArray_NewSized(int32_t(texts.size())));
        for (size_t i = 0; i < texts.size(); ++i) RValue_SetString(&v.arr->elements[i], texts[i]);
        return Keep(v);
    }
    // A value that is not an array gives an empty list, and an element that is not text shows as
    // "?" so that the count still fits.
    std::vector<std::string> Texts(const RValue& array) {
        std::vector<std::string> out;
        for (int32_t i = 0; array.Kind() == VALUE_ARRAY && i < array.arr->length; ++i) {
            const char* t = RValue_StringText(array.arr->elements[i]);
            out.push_back(t ? t : "?");
        }
        return out;
    }
    AssetTable saved_;
};

TEST_F(AssetBuiltinsTest, NamesResolveByKindOrderComparingTheTextsThemselves) {
    struct Case {
        const char* name;
        int32_t index, kind;
    } cases[] = {
        {"oPlayer", 0, ASSET_OBJECT},
        {"__newsprite2", 2, ASSET_SPRITE},
        {"__newsprite1", 1, ASSET_OBJECT},  // an object and a sprite named alike: the object
        {"__newsprite", -1, -1},
        {"__newsprite22", -1, -1},
    };
    // The last two cases are a shorter and a longer relative of an existing name. Neither may
    // match, so the whole text has to be compared.
    for (const Case& c : cases) {
        int32_t kind = -1;
        EXPECT_EQ(Asset_FindByName(c.name, &kind, true), c.index) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        const RValue r = Call("asset_get_index", {Str(c.name)});
        if (c.index < 0) {
            EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
            EXPECT_EQ(r.real, -1);
        } else {
            EXPECT_EQ(r.Kind(), uint32_t(VALUE_REF));
            // A reference holds its type in the upper 32 bits and the index in the lower:
            // "__newsprite2" gives REFTYPE_OBJECT + ASSET_SPRITE above and 2 below.
            EXPECT_EQ(uint32_t(r.bits >> 32), uint32_t(REFTYPE_OBJECT + c.kind));
            EXPECT_EQ(int32_t(uint32_t(r.bits)), c.index);
        }
        EXPECT_EQ(Number("asset_get_type", {Str(c.name)}), c.index < 0 ? -1 : c.kind) << c.name;
    }
    EXPECT_STREQ(Asset_GetName(2, ASSET_SPRITE), "__newsprite2");
    // An index past the end and a kind that does not exist both give null.
    EXPECT_EQ(Asset_GetName(7, ASSET_SPRITE), nullptr);
    EXPECT_EQ(Asset_GetName(0, 40), nullptr);
}

// A kind that tells its changes is looked up through an index of its names: the first of a
// repeated name wins, and every change of the table shows in the next lookup.
TEST_F(AssetBuiltinsTest, IndexedNamesFollowTheirTablesChanges) {
    // Static because the table's functions are lambdas without captures and can reach nothing
    // local.
    static std::vector<std::string> names;
    static uint32_t version = 0;
    names = {"oA", "oB", "oA"};
    // The fourth entry reports a version. The table must raise it when a name changes in place,
    // since the count alone would not show that. An empty name stands for a removed asset and is
    // given out as null.
    g_AssetTables[ASSET_OBJECT] = {[] { return int32_t(names.size()); },
                                  [](int32_t i) { return names[size_t(i)].empty() ? nullptr : names[size_t(i)].c_str(); },
                                  nullptr, [] { return version; }};
    // Gives "kind:index", so one text checks both.
    auto find = [](const char* name) {
        int32_t kind = -1;
        const int32_t index = Asset_FindByName(name, &kind, true);
        return index < 0 ? std::string("none") : std::to_string(kind) + ":" + std::to_string(index);
    };
    struct Step {
        std::function<void()> change;
        const char* name;
        const char* found;
    };
    // The steps build on each other, and each lookup leaves an index that the next change must
    // outdate. After the second step the names are "", "oB", "oA", so "oA" is at 2; renaming index
    // 1 puts an earlier "oA" in front of it. Once all sprites are deleted, numbering starts again
    // at 0, so two new ones bring "__newsprite1" back.
    const Step steps[] = {
        {[] {}, "oA", "0:0"},
        {[] { names[0].clear(), ++version; }, "oA", "0:2"},   // the first of the name removed
        {[] { names[1] = "oA", ++version; }, "oA", "0:1"},    // renamed into the name
        {[] { names.push_back("oC"); }, "oC", "0:3"},         // added: the count tells
        {[] {}, "__newsprite3", "none"},
        {[] { Sprite_AddNew(); }, "__newsprite3", "1:3"},
        {[] { Sprite_Delete(3); }, "__newsprite3", "none"},
        {[] { Sprite_DeleteAll(); }, "__newsprite1", "none"},
        {[] { Sprite_AddNew(), Sprite_AddNew(); }, "__newsprite1", "1:1"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(find(step.name), step.found) << step.name;
    }
}

TEST_F(AssetBuiltinsTest, TagsAddedByNameAreQueriedAndListed) {
    // The result tells whether anything changed. The doubled "boss" is stored once, and the same
    // call again adds nothing and gives 0.
    EXPECT_EQ(Number("asset_add_tags", {Str("__newsprite2"), Strings({"boss", "boss"})}), 1);
    EXPECT_EQ(Number("asset_add_tags", {Str("__newsprite2"), Strings({"boss", "boss"})}), 0);
    // A numeric index does not say which kind it means, so the kind follows as a third argument.
    EXPECT_EQ(Number("asset_add_tags", {Num(0), Str("boss"), Num(ASSET_SPRITE)}), 1);
    EXPECT_EQ(Number("asset_has_tags", {Str("__newsprite2"), Strings({"boss", "never"})}), 0);
    EXPECT_EQ(Number("asset_has_any_tag", {Str("__newsprite2"), Strings({"boss", "never"})}), 1);
    EXPECT_EQ(Texts(Call("asset_get_tags", {Str("__newsprite2")})), std::vector<std::string>{"boss"});
    // Assets come in the order they were tagged: sprite 2 first, then sprite 0.
    EXPECT_EQ(Texts(Call("tag_get_assets", {Str("boss")})), (std::vector<std::string>{"__newsprite2", "__newsprite0"}));
    Sprite_Delete(0);
    EXPECT_EQ(Texts(Call("tag_get_assets", {Str("boss")})), std::vector<std::string>{"__newsprite2"})
        << "a deleted asset's name is skipped";
    const RValue ids = Call("tag_get_asset_ids", {Str("boss"), Num(ASSET_SPRITE)});
    ASSERT_EQ(ids.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(ids.arr->length, 2) << "ids are not checked for existence";
    EXPECT_EQ(Number("asset_clear_tags", {Str("__newsprite2")}), 1);
    // Clearing leaves an asset that answers with an empty array.
    EXPECT_TRUE(Texts(Call("asset_get_tags", {Str("__newsprite2")})).empty());
}

TEST_F(AssetBuiltinsTest, CountsTypesAndTagListsAreChecked) {
    // Wrong counts and a missing type raise an error, while a tag argument of the wrong type,
    // further down, only prints a message and gives 0.
    EXPECT_EQ(Error("asset_add_tags", {Num(0), Str("x")}), "asset_add_tags() - asset type argument is required");
    EXPECT_EQ(Error("asset_add_tags", {Num(0)}), "asset_add_tags() - wrong number of arguments");
    EXPECT_EQ(Error("asset_clear_tags", {Num(0)}), "asset_clear_tags() - asset type argument is required");
    EXPECT_EQ(Error("tag_get_assets", {}), "tag_get_assets() - wrong number of arguments");
    ConsoleText().clear();
    EXPECT_EQ(Number("asset_add_tags", {Str("__newsprite1"), Num(5)}), 0);
    EXPECT_NE(ConsoleText().find("asset_add_tags: parameter 2 should be string or array of strings\n"), std::string::npos);
    EXPECT_EQ(Number("asset_add_tags", {Str("nothing"), Str("x")}), 0) << "an unknown name has no asset";
}

}  // namespace asset_builtins_test
}  // namespace frame_test
