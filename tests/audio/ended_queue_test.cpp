// The playback-ended queue: ends and stops matched to the voices started on each source, in order.
#include <gtest/gtest.h>

#include <vector>

#include "runner/audio/al/ended_queue.h"

namespace {

class EndedQueueTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        EndedQueue_Reset();
        EndedQueue_Output().clear();
    }
    static std::vector<EndedRecord> Take() {
        EndedQueue_Collect();
        std::vector<EndedRecord> out = EndedQueue_Output();
        EndedQueue_Output().clear();
        return out;
    }
    static void Ended(uint32_t name) { EndedQueue_AddEnded(&name, 1); }
};

TEST_F(EndedQueueTest, VoiceThatPlaysToItsEndIsReportedOnce) {
    EndedQueue_Register(5, 400001, 7);
    Ended(5);
    Ended(5);  // the mixer cannot report more ends than there were starts
    const std::vector<EndedRecord> out = Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].voiceId, 400001);
    EXPECT_EQ(out[0].soundId, 7);
    EXPECT_FALSE(out[0].stopped);
    EXPECT_TRUE(Take().empty());
}

TEST_F(EndedQueueTest, StopReportsTheVoiceAsStoppedOnlyOnce) {
    EndedQueue_Register(5, 400001, 7);
    EndedQueue_MarkStopped(5);
    EndedQueue_MarkStopped(5);
    Ended(5);  // the stop already accounts for this start
    const std::vector<EndedRecord> out = Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].stopped);
}

TEST_F(EndedQueueTest, ReusedSourceReportsItsVoicesInOrder) {
    EndedQueue_Register(5, 400001, 7);
    Ended(5);
    EndedQueue_Register(5, 400002, 8);
    Ended(5);
    const std::vector<EndedRecord> out = Take();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].voiceId, 400001);
    EXPECT_EQ(out[1].voiceId, 400002);
    EXPECT_FALSE(out[0].stopped || out[1].stopped);
}

TEST_F(EndedQueueTest, StartsWithoutAnEndAreReportedStoppedOnReset) {
    EndedQueue_Register(9, 400003, 1);
    EndedQueue_Register(2, 400004, 1);
    EXPECT_TRUE(Take().empty());
    EndedQueue_Reset();
    const std::vector<EndedRecord>& out = EndedQueue_Output();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].voiceId, 400004);  // ascending source names
    EXPECT_TRUE(out[0].stopped && out[1].stopped);
}

}  // namespace

namespace {

class DecoderEndedTest : public EndedQueueTest {};

TEST_F(DecoderEndedTest, StreamedVoiceEndsOnceWhenThePlayerSaysSo) {
    EndedQueue_Register(5, 400001, 7, true);
    Ended(5);  // the source starved: not the voice's end
    EXPECT_TRUE(Take().empty());
    EndedQueue_DecoderEnded(5);
    EndedQueue_DecoderEnded(5);
    Ended(5);
    const std::vector<EndedRecord> out = Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].stopped);
}

TEST_F(DecoderEndedTest, StoppedStreamIsNotReportedAgainWhenItsChannelEnds) {
    EndedQueue_Register(5, 400001, 7, true);
    EndedQueue_MarkStopped(5);
    EndedQueue_Register(5, 400002, 8, false);  // the slot is taken at once by another sound
    EndedQueue_DecoderEnded(5);                // the stopped stream's channel ends later
    Ended(5);                                  // then the new sound plays out
    const std::vector<EndedRecord> out = Take();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].voiceId, 400001);
    EXPECT_TRUE(out[0].stopped);
    EXPECT_EQ(out[1].voiceId, 400002);
    EXPECT_FALSE(out[1].stopped);
}

}  // namespace
