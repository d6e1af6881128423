// An asset found by name, of any kind, gives a reference of its kind and index, or -1.
#include "runner/sprite/asset_reference.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runner/script/value/rvalue.h"
#include "runner/sprite/asset_lookup.h"

namespace asset_reference_test {

class AssetReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_AssetTables[ASSET_FONT];
        // Fonts: "fnt_main" at 3 of 4.
        g_AssetTables[ASSET_FONT] = {[] { return 4; },
                                    [](int32_t i) -> const char* { return i == 3 ? "fnt_main" : nullptr; }};
    }
    void TearDown() override { g_AssetTables[ASSET_FONT] = saved_; }
    AssetTable saved_;
};

TEST_F(AssetReferenceTest, AssetLookupByNameOfAnyKind) {
    RValue value;
    value.InitUndefined();
    EXPECT_FALSE(Asset_FindByNameAnyType("spr_none", &value));
    EXPECT_EQ(value.kind, VALUE_REAL);
    EXPECT_EQ(value.real, -1);
    EXPECT_TRUE(Asset_FindByNameAnyType("fnt_main", &value));
    EXPECT_EQ(value.kind, VALUE_REF);
    EXPECT_EQ(value.bits, ((uint64_t(REFTYPE_OBJECT) + ASSET_FONT) << 32) | 3);
    EXPECT_FALSE(Asset_FindByNameAnyType("spr_none", &value));
    EXPECT_EQ(value.real, -1);
}

}  // namespace asset_reference_test
