// Buffer sounds over the game's own memory, and play queues with their finished-buffer events.
#include <gtest/gtest.h>

#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"

namespace {

using audio_test::AudioTest;
using audio_test::TakeLog;

class BufferQueueTest : public AudioTest {
protected:
    // Collects into a new vector; the tests keep the result and check it instead of asking twice.
    std::vector<QueueEvent> Events() {
        std::vector<QueueEvent> out;
        Audio_TakeQueueEvents(&out);
        return out;
    }
    // 16-bit mono bytes of 0.5 full scale.
    std::vector<uint8_t> HalfScale(int frames) { return audio_test::Bytes16(std::vector<int16_t>(frames, 16384)); }
};

TEST_F(BufferQueueTest, BufferSoundPlaysTheGameMemoryAndKnowsItsLength) {
    std::vector<uint8_t> memory(44100 * 4, 0);  // 44100 stereo 16-bit frames
    // The second argument is the game's own number for the buffer, the last the channel layout: 0
    // mono, 1 stereo, 2 "3D". 176400 bytes at 4 per stereo frame are 44100 frames, which is 1 s at
    // this rate.
    const int32_t id = Audio_CreateBufferSound(memory.data(), 7, 2, 44100, 0, static_cast<int32_t>(memory.size()), 1);
    EXPECT_EQ(id, kAudioBufferSoundBase);
    EXPECT_EQ(Audio_SoundLengthCore(id), 1.0f);
    EXPECT_EQ(Audio_GetTypeCore(id), 0);
    const int32_t mono3d = Audio_CreateBufferSound(memory.data(), 7, 1, 8000, 0, 800, 2);
    EXPECT_EQ(Audio_LookupSound(mono3d)->channels, 1);  // "3D" buffers are mono
}

TEST_F(BufferQueueTest, TwoSoundsOverOneBufferAndFreeingOne) {
    std::vector<uint8_t> memory = HalfScale(4800);
    const int32_t a = Audio_CreateBufferSound(memory.data(), 3, 2, 48000, 0, static_cast<int32_t>(memory.size()), 0);
    // Same memory and same buffer number, but a sound of its own, so either can be freed without
    // the other.
    const int32_t b = Audio_CreateBufferSound(memory.data(), 3, 2, 48000, 0, static_cast<int32_t>(memory.size()), 0);
    const int32_t voiceA = Play(a);
    const int32_t voiceB = Play(b);
    // Freeing returns the number of the game buffer the sound was made from, 3, and stops the
    // voices of that sound only. A second call finds no sound and returns -1.
    EXPECT_EQ(Audio_FreeBufferSoundCore(a), 3);
    EXPECT_FALSE(Audio_IsPlayingCore(voiceA));
    EXPECT_TRUE(Audio_IsPlayingCore(voiceB));
    EXPECT_EQ(Audio_FreeBufferSoundCore(a), -1);
    // The freed slot is the next buffer sound's.
    EXPECT_EQ(Audio_CreateBufferSound(memory.data(), 4, 2, 48000, 0, 2, 0), a);
}

TEST_F(BufferQueueTest, BadBufferDataIsRefusedAndLeavesNoSound) {
    std::vector<uint8_t> memory(3, 0);
    TakeLog();
    // A stereo 16-bit frame takes 4 bytes, so 3 bytes cannot be divided into frames. The sound
    // must be removed again after the failure, which the count below checks.
    EXPECT_EQ(Audio_CreateBufferSound(memory.data(), 1, 2, 48000, 0, 3, 1), -1);  // not whole frames
    EXPECT_EQ(TakeLog(),
              "OpenAL error: 40963 (Audio_CreateBufferSound(2))\n"
              "audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
    EXPECT_EQ(Audio_CountSounds(), 0);
}

TEST_F(BufferQueueTest, QueuedBuffersPlayInOrderAndAreEachReported) {
    // 1440 frames of 2 bytes are 2880 bytes, cut into three pieces of 960 bytes. Each piece is 480
    // frames, 10 ms at the queue's 48 kHz.
    std::vector<uint8_t> memory = HalfScale(3 * 480);
    const int32_t queue = Audio_CreatePlayQueueCore(2, 48000, 0, true);
    EXPECT_EQ(queue, kAudioQueueBase);
    int32_t voice = -1;
    // The pieces lie one after the other in one block, at 0, 960 and 1920, and carry the numbers
    // 10, 11 and 12 by which their events are recognised.
    for (int i = 0; i < 3; ++i) voice = Audio_QueueBufferSound(queue, memory.data(), 10 + i, i * 960, 960);
    EXPECT_GT(voice, 0);
    EXPECT_EQ(Audio_QueueEventCount(), 0);  // queuing does not start playback
    EXPECT_GT(Play(queue), 0);
    // Rendering uses up the samples and the tick that follows notices what has finished. Three
    // rounds cover the queued audio; the fourth lets the end of the last piece be seen.
    for (int block = 0; block < 4; ++block) {
        Render(480);
        Frame();
    }
    const std::vector<QueueEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].queueId, queue);
        EXPECT_EQ(events[i].bufferIndex, 10 + i);
        // False means the buffer was played to its end, not given up because the queue was freed.
        EXPECT_FALSE(events[i].shutdown);
    }
    // Played queues never report a playback end.
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    EXPECT_TRUE(ended.empty());
}

TEST_F(BufferQueueTest, QueuePlaysOnlyOnceAtATime) {
    std::vector<uint8_t> memory = HalfScale(4800);
    const int32_t queue = Audio_CreatePlayQueueCore(2, 48000, 0, true);
    Audio_QueueBufferSound(queue, memory.data(), 1, 0, static_cast<int32_t>(memory.size()));
    EXPECT_GT(Play(queue), 0);
    TakeLog();
    // Refused while the first voice is still there: nothing has been rendered, so the queue cannot
    // have finished.
    EXPECT_EQ(Play(queue), -1);
    EXPECT_EQ(TakeLog(), "Warning: Can only play one instance of each audio queue.\n");
    // A queue can grow at any time and has no fixed length, which is reported as -1.
    EXPECT_EQ(Audio_SoundLengthCore(queue), -1.0f);
    Audio_SetTrackPositionCore(queue, 1.0f);
    EXPECT_EQ(TakeLog(), "Error: audio_sound_set_track_position not supported on sound queues.\n");
}

TEST_F(BufferQueueTest, FreeingAQueueReportsItsBuffersAsShutDown) {
    std::vector<uint8_t> memory = HalfScale(960);
    const int32_t queue = Audio_CreatePlayQueueCore(2, 48000, 0, true);
    // The queue is not played in this test: its buffers have to be reported even so, since the
    // events tell the game that it has its memory back.
    Audio_QueueBufferSound(queue, memory.data(), 5, 0, 960);
    Audio_QueueBufferSound(queue, memory.data(), 6, 960, 960);
    EXPECT_TRUE(Audio_FreePlayQueueCore(queue));
    const std::vector<QueueEvent> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bufferIndex, 5);
    EXPECT_EQ(events[1].bufferIndex, 6);
    // The flag sets these events apart from those of buffers that were played, and they come in
    // the order of queuing.
    EXPECT_TRUE(events[0].shutdown && events[1].shutdown);
    EXPECT_EQ(events[1].queueId, queue);
    EXPECT_EQ(Audio_CountSounds(), 0);  // the queue and both buffer sounds are gone
    // The queue no longer exists, so freeing it again only returns false, as does an id that was
    // not valid to begin with.
    EXPECT_FALSE(Audio_FreePlayQueueCore(queue));
    EXPECT_FALSE(Audio_FreePlayQueueCore(-5));
}

TEST_F(BufferQueueTest, QueueAfterAFadeStopGetsANewVoice) {
    // 19200 bytes, queued below as two halves of 9600.
    std::vector<uint8_t> memory = HalfScale(9600);
    const int32_t queue = Audio_CreatePlayQueueCore(2, 48000, 0, true);
    // Queuing returns the id of the voice that will play the queue, even before the queue is
    // started.
    const int32_t first = Audio_QueueBufferSound(queue, memory.data(), 1, 0, 9600);
    Play(queue);
    Audio_StopSoundCore(queue);
    // The stopped voice is not used again: the queue itself survives the stop, and the new buffer
    // gets a voice with a higher id.
    const int32_t second = Audio_QueueBufferSound(queue, memory.data(), 2, 9600, 9600);
    EXPECT_GT(second, first);
    TakeLog();
    // An id without a queue behind it gives -1 and a message that names the id.
    EXPECT_EQ(Audio_QueueBufferSound(199999, memory.data(), 3, 0, 2), -1);
    EXPECT_EQ(TakeLog(), "audio_queue_buffer_sound: Invalid queue id: 199999\n");
}

}  // namespace
