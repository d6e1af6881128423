// The stream decoder when memory runs out: every allocation an open, a decode to the end, a seek
// and a decode after it make, failed in turn, ends the call it was made in with kOggOutOfMemory
// (or lets the work finish, when the failure came after its last allocation), never a crash; the
// decoder is then closed and answers every later call the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/stream/ogg_channel.h"
#include "runner/audio/stream/ogg_decoder.h"

namespace {

using audio_test::ReadFixture;

// What one decoder gave: the samples decoded, then those after a seek to frame 100, and the first
// error answered (0: none).
struct Decoded {
    std::vector<char> samples, afterSeek;
    long error = 0;
};

Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded out;
    OggMemSource source{bytes.data(), uint32_t(bytes.size()), 0};
    OggDecoder decoder;
    const int opened = decoder.Open(&source, OggMem_Callbacks());
    if (opened != 0) {
        out.error = opened;
        return out;
    }
    char buffer[4096];
    int bitstream = 0;
    long n;
    while ((n = decoder.Read(buffer, sizeof buffer, &bitstream)) > 0) out.samples.insert(out.samples.end(), buffer, buffer + n);
    if (n < 0) {
        out.error = n;
        return out;
    }
    if (const int sought = decoder.PcmSeek(100); sought != 0) {
        out.error = sought;
        return out;
    }
    while ((n = decoder.Read(buffer, sizeof buffer, &bitstream)) > 0) out.afterSeek.insert(out.afterSeek.end(), buffer, buffer + n);
    if (n < 0) out.error = n;
    // Once given up, nothing reaches the decoder's half-made state again.
    if (out.error == kOggOutOfMemory) {
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_EQ(decoder.Read(buffer, sizeof buffer, &bitstream), kOggOutOfMemory);
        EXPECT_EQ(decoder.PcmSeek(0), kOggOutOfMemory);
        EXPECT_EQ(decoder.Info(), nullptr);
    }
    return out;
}

TEST(OggDecoderTest, EveryAllocationThatFailsEndsItsCallAndTheDecoderIsGivenUp) {
    for (const char* name : {"mono_22k.ogg", "stereo_48k.ogg", "noise_8k.ogg"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty());
        const Decoded whole = Decode(bytes);
        ASSERT_EQ(whole.error, 0);
        ASSERT_FALSE(whole.samples.empty());
        int64_t failed = 0;
        for (int64_t k = 0;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
            OggHeap_FailAfter(k);
            const Decoded d = Decode(bytes);
            OggHeap_FailAfter(-1);
            if (d.error == 0) {
                // Past the last allocation: the same samples as with nothing failed.
                EXPECT_EQ(d.samples, whole.samples);
                EXPECT_EQ(d.afterSeek, whole.afterSeek);
                break;
            }
            ASSERT_EQ(d.error, kOggOutOfMemory);
            ++failed;
        }
        // The failures reached the decoder.
        EXPECT_GT(failed, 0);
    }
}

}  // namespace
