// An asset found by name gives a reference of its kind and index, or -1.
#include "runner/sprite/asset_reference.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runner/script/value/rvalue.h"

namespace asset_reference_test {

class AssetReferenceTest : public ::testing::Test {
protected:
    void TearDown() override { g_AssetFindByName = nullptr; }
};

TEST_F(AssetReferenceTest, AssetLookupByNameOfAnyKind) {
    RValue value;
    value.InitUndefined();
    EXPECT_FALSE(Asset_FindByNameAnyType("spr_none", &value));
    EXPECT_EQ(value.kind, VALUE_REAL);
    EXPECT_EQ(value.real, -1);
    g_AssetFindByName = [](const char* name, int32_t* type, int32_t* index) {
        if (std::strcmp(name, "snd_hit") != 0) return false;
        *type = 7, *index = 3;
        return true;
    };
    EXPECT_TRUE(Asset_FindByNameAnyType("snd_hit", &value));
    EXPECT_EQ(value.kind, VALUE_REF);
    EXPECT_EQ(value.bits, (uint64_t(7) << 32) | 3);
    EXPECT_FALSE(Asset_FindByNameAnyType("spr_none", &value));
    EXPECT_EQ(value.real, -1);
}

}  // namespace asset_reference_test
