// The runner's own image table: its particle shapes decode as 64 x 64 textures, and a table whose
// entries point outside itself is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/graphics/texture.h"
#include "runner/graphics/embedded_data.h"

namespace embedded_data_test {
namespace {

// The table set is global, so it is unset after each test and the next starts without one.
class EmbeddedDataTest : public ::testing::Test {
protected:
    void TearDown() override {
        EmbeddedData_SetTable(nullptr, 0);
    }
};

TEST_F(EmbeddedDataTest, ParticleShapesDecodeAt64By64) {
    size_t size = 0;
    const uint8_t* table = EmbeddedData_BuiltinTable(&size);
    ASSERT_TRUE(EmbeddedData_SetTable(table, size));
    for (int32_t i = 1; i <= 14; ++i) {
        TextureImageInfo info{};
        DeviceTexture* t = EmbeddedData_Get(i, &info);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->width, 64) << i;
        EXPECT_EQ(t->height, 64) << i;
        // Each call to EmbeddedData_Get in this loop hands over a texture that the caller has to
        // delete.
        GR_Texture_Delete(t);
    }
    uint32_t blobSize = 0;
    const uint8_t* overlay = EmbeddedData_Blob(15, &blobSize);
    EXPECT_EQ(blobSize, 16u + 256u * 128u * 4u);
    EXPECT_TRUE(EmbeddedData_IsEmbedded(overlay));
    EXPECT_EQ(std::memcmp(EmbeddedData_Blob(16, &blobSize), "\x89PNG", 4), 0);
    // The blob count is itself the first index past the end, and both lookups answer it with null.
    EXPECT_EQ(EmbeddedData_Blob(kEmbeddedBlobs, &blobSize), nullptr);
    EXPECT_EQ(EmbeddedData_Get(kEmbeddedBlobs, nullptr), nullptr);
    const std::vector<uint8_t> elsewhere(8);
    EXPECT_FALSE(EmbeddedData_IsEmbedded(elsewhere.data()));
}

TEST_F(EmbeddedDataTest, TablesPointingOutsideThemselvesAreRefused) {
    size_t size = 0;
    const uint8_t* good = EmbeddedData_BuiltinTable(&size);
    std::vector<uint8_t> table(good, good + 64);
    table[0] = 200;  // more entries than the bytes hold
    EXPECT_FALSE(EmbeddedData_SetTable(table.data(), table.size()));
    // A count of one, then the words 100 and 12 for its entry. The whole table is 12 bytes long,
    // so that entry reaches past its end.
    std::vector<uint8_t> pastEnd = {1, 0, 0, 0, 100, 0, 0, 0, 12, 0, 0, 0};
    EXPECT_FALSE(EmbeddedData_SetTable(pastEnd.data(), pastEnd.size()));
    uint32_t blobSize = 0;
    // Neither refused table was kept, not even in part: with none set before, there is still no
    // blob 0 to find.
    EXPECT_EQ(EmbeddedData_Blob(0, &blobSize), nullptr);
}

}  // namespace
}  // namespace embedded_data_test
