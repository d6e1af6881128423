// The recording device's own record of a frame's draws: each draw keeps exactly the vertices it
// was given, frame after frame, in a buffer of its own or in the frame's one buffer (the runner's
// frame hashes), whatever the frames before held.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/vertex_builder.h"

namespace recording_device_test {

// The bytes of count vertices in the coloured format, each byte its own mark.
std::vector<uint8_t> MarkedVertices(size_t count, uint8_t mark) {
    std::vector<uint8_t> bytes(count * kFormatColour);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(mark + i);
    return bytes;
}

TEST(RecordingDeviceDraws, EachFrameKeepsExactlyTheVerticesOfItsOwnDraws) {
    // The draws' vertex counts frame by frame: a draw smaller and larger than the one before it
    // in its place, a frame of more draws and one of fewer, a frame far smaller than the last.
    const std::vector<std::vector<size_t>> frames = {
        {64, 8, 300}, {16, 40, 300, 5}, {1, 20000}, {20000, 3}, {10, 10, 10, 10, 10}, {0, 64}};
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "in the frame's buffer" : "in each draw's own");
        RecordingDevice device;
        device.poolVertices = pooled;
        uint8_t mark = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            std::vector<std::vector<uint8_t>> given;
            for (size_t count : frames[f]) {
                given.push_back(MarkedVertices(count, mark += 7));
                device.Draw(kPrimTriangleList, kPairColour, kFormatColour, given.back().data(), int32_t(count));
            }
            ASSERT_EQ(device.draws.size(), given.size()) << "frame " << f;
            for (size_t i = 0; i < given.size(); ++i) {
                size_t size = 0;
                const uint8_t* kept = device.VerticesOf(device.draws[i], &size);
                EXPECT_EQ(std::vector<uint8_t>(kept, kept + size), given[i]) << "frame " << f << ", draw " << i;
                EXPECT_EQ(device.draws[i].vertices.empty(), pooled || given[i].empty()) << "frame " << f << ", draw " << i;
            }
            device.ClearLog();
            EXPECT_TRUE(device.draws.empty());
        }
    }
}

}  // namespace recording_device_test
