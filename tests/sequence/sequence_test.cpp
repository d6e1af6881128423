// Sequences: the loop modes, the manager's slots, the "SEQN" reader on chunks written by the
// builder (hostile records refused whole), and playback: the head, the evaluated nodes, and the
// messages and moments an instance passes, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/datafile/data_file.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/game_state.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sprite/asset_lookup.h"
#include "tests/instance/chunk_image.h"
#include "tests/sequence/curve_world.h"
#include "tools/datafile/sequence_chunks.h"

namespace frame_test {
namespace sequence_test {

// Builds sequences in memory, loads them as a "SEQN" chunk and checks what the manager, the reader
// and the playback make of them. The usual path is Demo or a hand-made SeqnSequence, then Image,
// ReadChunk with Sequence_Load, Sequence_Prepare to bind script names to functions, and
// SequenceInstance_Update to move the head. Two native functions registered under script names
// write to this shared log, and the playback test adds its messages to it, so one list shows the
// order of events. The log outlives a test, which is why SetUp empties it.
std::vector<std::string>& SeqLog() {
    static std::vector<std::string> events;
    return events;
}

// Runs as a script function with the playing instance as self, which the cast relies on. The head
// is cut to a whole number, so the entry tells where the head stood when the moment ran.
void MomentA(RValue&, QZObjectBase* self, QZObjectBase*, int32_t, RValue*) {
    const auto* instance = static_cast<CSequenceInstance*>(self);
    SeqLog().push_back("moment " + std::to_string(int(instance->headPosition)));
}

// Logs the instance's own index, not that of its sequence.
void OnCreate(RValue&, QZObjectBase* self, QZObjectBase*, int32_t, RValue*) {
    SeqLog().push_back("create " + std::to_string(static_cast<CSequenceInstance*>(self)->index));
}

class SequenceTest : public CurveWorld {
protected:
    // The base world is set up first. The functions have to be registered before a test calls
    // Sequence_Prepare, as that is where the names used in Demo are looked up.
    void SetUp() override {
        CurveWorld::SetUp();
        SeqLog().clear();
        Function_Add("seq_moment_a", MomentA, 0, false);
        Function_Add("seq_on_create", OnCreate, 0, false);
    }
    // Undoes the setup in reverse: the data a test loaded is released before the base world goes.
    void TearDown() override {
        DataFile_Release();
        CurveWorld::TearDown();
    }

    // Each value gets a channel of its own, numbered by its place: {0, 10} puts 0 on channel 0 and
    // 10 on channel 1, which a position track reads as x and y.
    static SeqnKeyframe Real(float time, float length, std::vector<float> values) {
        SeqnKeyframe k{time, length, false, false, {}};
        for (size_t c = 0; c < values.size(); ++c) {
            SeqnKey key;
            key.channel = int32_t(c);
            key.value = values[c];
            k.channels.push_back(key);
        }
        return k;
    }
    // The word has alpha in the top byte and red in the lowest, so 0xFF0000FF is opaque red and
    // 0xFFFF0000 opaque blue. The one key stays on the default channel.
    static SeqnKeyframe Colour(float time, uint32_t colour) {
        SeqnKey key;
        key.colour = colour;
        return SeqnKeyframe{time, 1, false, false, {key}};
    }
    // Holds one asset index for the given number of frames.
    static SeqnKeyframe Asset(float time, float length, int32_t asset) {
        SeqnKey key;
        key.asset = asset;
        return SeqnKeyframe{time, length, false, false, {key}};
    }

    // A sprite moving from (0, 10) to (60, 40) over frames 0 to 30 while its colour goes from
    // opaque red to opaque blue over the 60 frames; messages at 5 and 10, a moment at 7.
    static SeqnSequence Demo() {
        SeqnSequence s;
        s.name = "seqDemo";
        s.length = 60;
        // The tests update at 60 steps a second as well, so one update moves the head by exactly
        // one frame and a step number can be read as a head position.
        s.playbackSpeed = 60;
        s.loopmode = SEQUENCE_PLAY_ONCE;
        SeqnTrack position{"GMRealTrack", "position", PARAM_POSITION};
        // Between the two keys the values are interpolated: x gains 60/30 = 2 a frame and y gains
        // 30/30 = 1. After frame 30 the last key's values stay.
        position.keyframes = {Real(0, 1, {0, 10}), Real(30, 1, {60, 40})};
        SeqnTrack colour{"GMColourTrack", "blend_multiply", PARAM_COLOUR_MULTIPLY};
        colour.keyframes = {Colour(0, 0xFF0000FFu), Colour(60, 0xFFFF0000u)};
        SeqnTrack sprite{"GMGraphicTrack", "sprite"};
        sprite.subTracks = {position, colour};
        sprite.keyframes = {Asset(0, 60, 0)};
        s.tracks = {sprite};
        // The first keyframe carries two texts and so yields two messages, the second yields one.
        s.messages = {{5, 0, {{0, {"hello", "world"}}}}, {10, 0, {{0, {"later"}}}}};
        s.moments = {{7, 0, {{0, {"seq_moment_a"}}}}};
        // Index 0 is the create event. Index 9 names no event and is there to show that
        // preparation passes over it.
        s.bindings = {{0, "seq_on_create"}, {9, "seq_on_create"}};
        return s;
    }
    // The general header chunk goes in before the sequences, and the result is a complete data
    // image that ReadChunk can search.
    static std::vector<uint8_t> Image(const std::vector<SeqnSequence>& sequences) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteSeqn(b, sequences);
        return b.Build();
    }
};

TEST_F(SequenceTest, LoopModesWrapTheHead) {
    // Each row gives head and direction before and after a length of 10. Loop adds or removes
    // whole lengths: -2.5 becomes 7.5 and 25 becomes 5. Ping-pong folds the head back: 12 becomes
    // 20 - 12 = 8 going backwards, while 20 holds an even two lengths and becomes 0 going
    // forwards. From 35, three lengths and 5 over, the fold gives 10 - 5 = 5, and the speed of 0.5
    // in the direction is replaced by -1. Play-once finishes only at the end it is moving towards,
    // so 10.5 going backwards is cut to 10 without finishing.
    const struct {
        int32_t mode;
        float head, direction;
        float head2, direction2;
        bool finished, wrapped;
    } cases[] = {
        {SEQUENCE_PLAY_ONCE, 10.5f, 1, 10, 1, true, true},     {SEQUENCE_PLAY_ONCE, 10, 1, 10, 1, true, true},
        {SEQUENCE_PLAY_ONCE, 10.5f, -1, 10, -1, false, false}, {SEQUENCE_PLAY_ONCE, 0, 1, 0, 1, false, false},
        {SEQUENCE_PLAY_ONCE, -0.25f, -1, 0, -1, true, true},   {SEQUENCE_LOOP, 10, 1, 0, 1, false, true},
        {SEQUENCE_LOOP, -2.5f, 1, 7.5f, 1, false, true},       {SEQUENCE_LOOP, 25, 1, 5, 1, false, true},
        {SEQUENCE_LOOP, 9.99f, 1, 9.99f, 1, false, false},     {SEQUENCE_PINGPONG, 12, 1, 8, -1, false, true},
        {SEQUENCE_PINGPONG, 10, 1, 10, -1, false, true},       {SEQUENCE_PINGPONG, -3, -1, 3, 1, false, true},
        {SEQUENCE_PINGPONG, 20, 1, 0, 1, false, true},         {SEQUENCE_PINGPONG, 35, 0.5f, 5, -1, false, true},
    };
    CSequence* s = Sequence_New();
    s->length = 10;
    for (const auto& c : cases) {
        s->loopmode = c.mode;
        float head = c.head, direction = c.direction;
        bool finished = false, wrapped = false;
        s->WrapHeadPosition(&head, &direction, &finished, &wrapped);
        EXPECT_FLOAT_EQ(head, c.head2) << c.mode << " " << c.head;
        EXPECT_EQ(direction, c.direction2) << c.mode << " " << c.head;
        EXPECT_EQ(finished, c.finished) << c.mode << " " << c.head;
        EXPECT_EQ(wrapped, c.wrapped) << c.mode << " " << c.head;
    }
    // A ping-pong head far past a tiny length: the whole lengths it holds are too many to count
    // (their parity is even), or it is no number at all once wrapped.
    s->loopmode = SEQUENCE_PINGPONG;
    // 1.65e38 divided by 0.001 is about 1.65e41, beyond the largest float of about 3.4e38, so the
    // count of whole lengths cannot be held as a finite float, let alone an integer.
    s->length = 0.001f;
    for (const float far : {1.65e38f, -1.65e38f, INFINITY}) {
        // The direction starts backwards, so the expected 1 has to be written by the call.
        float head = far, direction = -1;
        bool finished = false, wrapped = false;
        s->WrapHeadPosition(&head, &direction, &finished, &wrapped);
        EXPECT_EQ(direction, 1) << far;
        EXPECT_TRUE(wrapped) << far;
        EXPECT_FALSE(finished) << far;
        // NaN fails every comparison, so the infinite head needs a check of its own.
        if (std::isinf(far)) {
            EXPECT_TRUE(std::isnan(head));
        } else {
            EXPECT_TRUE(head >= 0 && head < s->length) << head;
        }
    }
}

// The head's wrap and a nested sequence's are one: for every length a data file can hold
// (negative, tiny, zero, NaN, infinite) and heads on both sides, the nested wrap gives the head's
// position and turn, the position is a number for a length that is one, within the length when
// it is a positive finite one, and nothing overflows (the sanitized build checks the conversions).
TEST_F(SequenceTest, EveryLengthADataFileCanHoldWrapsTheHeadAndANestedHeadAlike) {
    // Besides the values that are no usable length, 1e-30 makes the quotient with a large head
    // overflow, and 3.4e38 is so near the largest float that twice the length would be infinite.
    const float lengths[] = {10, 1e-30f, -1e-30f, -5, 0, NAN, INFINITY, -INFINITY, 3.4e38f};
    const float heads[] = {-3, 0.5f, 12, 1e30f, -1e30f, 3.4e38f, -3.4e38f};
    CSequence* s = Sequence_New();
    for (const int32_t mode : {SEQUENCE_PLAY_ONCE, SEQUENCE_LOOP, SEQUENCE_PINGPONG}) {
        s->loopmode = mode;
        for (const float length : lengths) {
            s->length = length;
            for (const float start : heads) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " length " << length << " head " << start);
                // The head is a copy because the call changes it in place, while the nested wrap
                // takes the start by value and returns its result.
                float head = start, direction = 1;
                bool finished = false, wrapped = false;
                s->WrapHeadPosition(&head, &direction, &finished, &wrapped);
                float nestedDirection = 1;
                const float nested = Sequence_WrapLocalHead(start, mode, length, &nestedDirection);
                // NaN is not equal to itself, so two NaN results are accepted as agreeing in a
                // clause of their own.
                EXPECT_TRUE(nested == head || (std::isnan(nested) && std::isnan(head))) << nested << " " << head;
                EXPECT_EQ(nestedDirection, direction);
                const bool usable = length > 0 && std::isfinite(length);
                // Only a NaN length may turn the head into NaN; infinite, zero and negative
                // lengths have to leave a number.
                if (!std::isnan(length)) {
                    EXPECT_FALSE(std::isnan(head));
                }
                // The length itself is included because play-once stops on it. The ping-pong
                // branch below writes !(start < length) rather than start >= length, since the
                // first is also true for a NaN length.
                if (usable) {
                    EXPECT_TRUE(head >= 0 && head <= length) << head;
                } else if (mode == SEQUENCE_PINGPONG && (start < 0 || !(start < length))) {
                    // A length that is no positive finite number wraps nothing: a ping-pong head
                    // is only made positive.
                    EXPECT_EQ(head, std::fabs(start));
                } else if (mode == SEQUENCE_LOOP) {
                    // Loop has no whole length to add or remove here, so the head comes back
                    // untouched.
                    EXPECT_EQ(head, start);
                }
            }
        }
    }
}

TEST_F(SequenceTest, FreedSlotsAreTakenAgainLowestFirst) {
    CSequence* a = Sequence_New();
    CSequence* b = Sequence_New();
    Sequence_New();
    EXPECT_EQ(std::vector<int32_t>({a->index, b->index}), std::vector<int32_t>({0, 1}));
    // Three sequences are held but there are four slots: the slot count is room and not a number
    // of sequences, so it stays at 4 when a freed slot is filled again.
    EXPECT_EQ(Sequence_SlotCount(), 4);
    Sequence_Free(b);
    // The second call finds the sequence no longer listed and must leave the count at 2.
    Sequence_Free(b);
    EXPECT_EQ(Sequence_Count(), 2) << "freeing twice counts once";
    EXPECT_FALSE(Sequence_IsKnownObject(b));
    // Slot 1 is the lowest free one and is taken before slot 3.
    EXPECT_EQ(Sequence_New()->index, 1);
    EXPECT_EQ(Sequence_SlotCount(), 4);
    a->name = "Walk";
    // Writing the fields directly bypasses the name property, so the flag that marks the name as
    // given has to be set too.
    a->hasName = true;
    EXPECT_EQ(Sequence_FindByName("Walk"), a);
    EXPECT_EQ(Sequence_FindByName("walk"), nullptr) << "names compare with letter case";
    // The asset lookups of the runner find sequences by name and list their filled slots.
    int32_t kind = -1;
    EXPECT_EQ(Asset_FindByName("Walk", &kind, true), 0);
    EXPECT_EQ(kind, ASSET_SEQUENCE);
    EXPECT_STREQ(Asset_GetName(0, ASSET_SEQUENCE), "Walk");
    std::vector<int32_t> ids;
    Asset_ListIds(ASSET_SEQUENCE, &ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2}));
    // The empty name finds a sequence named so, never one without a name.
    EXPECT_EQ(Asset_FindByName("", &kind, true), -1);
    CSequence* c = Sequence_FromIndex(2);
    c->hasName = true;
    EXPECT_EQ(Asset_FindByName("", &kind, true), 2);
    // A sequence held in a slot past the count of those held is still listed.
    Sequence_Free(a);
    Sequence_Free(Sequence_FromIndex(1));
    ASSERT_EQ(Sequence_Count(), 1);
    Asset_ListIds(ASSET_SEQUENCE, &ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{2}));
}

TEST_F(SequenceTest, TheChunkLoadsSettingsTracksKeyframesAndEvents) {
    SeqnSequence demo = Demo();
    demo.xorigin = 12;
    // A message just short of the end moves to the end; a second keyframe at 5 is dropped.
    demo.messages.push_back({59.9999f, 3, {{0, {"end"}}}});
    demo.messages.push_back({5, 0, {{0, {"dropped"}}}});
    SeqnTrack a{"GMGroupTrack", "a"}, b{"GMGroupTrack", "b"}, c{"GMGroupTrack", "c"};
    // The value 5 of the first tag returns as the linked track's id, and the second tag returns as
    // the disable flag.
    c.tags = {{0, 5}, {2, 0}, {7, 0}};
    demo.tracks.insert(demo.tracks.end(), {a, b, c});
    // The second entry is written without a record. It still takes a slot, so the count is 2.
    std::vector<uint8_t> image = Image({demo, SeqnSequence{false}});
    ASSERT_TRUE(ReadChunk(image, "SEQN", Sequence_Load));
    ASSERT_EQ(Sequence_Count(), 2);
    const CSequence* s = Sequence_FromIndex(0);
    EXPECT_STREQ(s->Name(), "seqDemo");
    EXPECT_TRUE(s->fromGameData);
    EXPECT_EQ(s->xorigin, 12);
    EXPECT_EQ(s->length, 60);
    std::vector<std::string> order;
    for (const CSequenceBaseTrack* t = s->firstTrack; t; t = t->next) order.push_back(t->name);
    // The tracks are written as sprite, a, b, c and each is put in front of those before it, which
    // reverses them.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a", "sprite"})) << "each track read goes to the front";
    const CSequenceBaseTrack* c0 = s->firstTrack;
    EXPECT_TRUE(c0->tagLink && c0->tagDisable && !c0->tagInvisible);
    EXPECT_EQ(c0->linkedTrackId, 5);
    // The sprite was written first and therefore ends up last. Its sub-tracks are reversed in the
    // same way: the colour, written second, is the first child.
    const CSequenceBaseTrack* sprite = s->lastTrack;
    EXPECT_EQ(sprite->type, TRACK_GRAPHIC);
    EXPECT_EQ(sprite->firstChild->type, TRACK_COLOUR);
    EXPECT_EQ(sprite->firstChild->subType, PARAM_COLOUR_MULTIPLY);
    // The sprite takes its id, then the position track, read next, takes the following one and
    // ends up as the last child.
    EXPECT_EQ(sprite->id + 1, sprite->lastChild->id) << "parents are numbered before their sub-tracks";
    // Five keyframes would be one too many to expect: of the four written, the second one at 5 is
    // dropped, which leaves 5, 10 and the one moved to 60.
    ASSERT_EQ(s->messageEvents->GetKeyCount(), 3);
    EXPECT_EQ(s->messageEvents->keys[2]->time, 60);
    EXPECT_EQ(s->messageEvents->keys[2]->length, 0) << "event keyframes last no time";
    EXPECT_EQ(s->messageEvents->keys[0]->FirstKey()->messages.size(), 2u);
    // Both bindings are kept as loaded, including the one with index 9; it is preparation that
    // tells them apart.
    EXPECT_EQ(s->eventBindings.size(), 2u);
    const CSequence* empty = Sequence_FromIndex(1);
    EXPECT_EQ(empty->playbackSpeed, 30) << "an entry without a record keeps the defaults";
    EXPECT_EQ(empty->firstTrack, nullptr);

    // Before this step the moment holds a function name as text; after it the key has an event
    // variable holding an object, the form in which playback runs it.
    ASSERT_TRUE(Sequence_Prepare());
    const CTrackKey* moment = s->momentEvents->keys[0]->FirstKey();
    EXPECT_FALSE(moment->hasText) << "preparation bound and dropped the name";
    RValue* event = const_cast<CTrackKey*>(moment)->GetKnownNamedVariable("event");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Kind(), uint32_t(VALUE_OBJECT));
    RValue* create = const_cast<CSequence*>(s)->GetKnownNamedVariable("event_create");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(const_cast<CSequence*>(s)->GetKnownNamedVariable("event_step")->Kind(), uint32_t(VALUE_REAL))
        << "an event index outside 0..6 binds nothing";
}

TEST_F(SequenceTest, HostileRecordsAreRefusedWhole) {
    const std::vector<uint8_t> good = Image({Demo()});
    const auto [body, length] = FindChunk(good, "SEQN");
    // The chunk body starts with one word, then the count at 4 and the offset of the first record
    // at 8.
    const uint32_t record = ReadWord(good, body + 8);
    // The first message keyframe's channel count, and the first track's model name.
    const uint32_t messageCount = record + 32;
    const uint32_t firstChannels = messageCount + 4 + 16;
    // Skips the message count and two keyframes of 20 bytes each plus their channels. A channel is
    // a 4-byte number, a 4-byte text count and 4 bytes a text, so the first keyframe takes 36
    // bytes and the second 32. With the count's 4 bytes that is 72 past messageCount. A change to
    // the messages in Demo moves this position.
    const uint32_t trackCountAt = messageCount + 4 + (20 + 4 + 4 + 8) + (20 + 4 + 4 + 4);
    const uint32_t model = trackCountAt + 4;
    // A case changes one word of an image that is otherwise valid, so the refusal can come from
    // that word alone. The values near the top of the 32-bit range would wrap round if a size were
    // added to them before the comparison.
    const struct {
        const char* what;
        uint32_t at, value;
        const char* message;
    } cases[] = {
        {"a sequence count past the chunk", body + 4, 1000, "SEQN: sequence count 1000 does not fit the chunk\n"},
        {"a record past the end", body + 8, 0xFFFFFF00u, "SEQN: sequence 0 runs past the end of the game data\n"},
        {"a name outside the data", record, 0xFFFFFFF0u, "SEQN: sequence 0 names a text outside the game data\n"},
        {"a channel count past the data", firstChannels, 0x10000000u,
         "SEQN: sequence 0 lists more entries than the game data holds\n"},
        {"a track of no known kind", model, 0, "SEQN: sequence 0 has a track of an unknown kind\n"},
        {"a track count past the data", trackCountAt, 0x7FFFFFFFu,
         "SEQN: sequence 0 lists more entries than the game data holds\n"},
    };
    for (const auto& c : cases) {
        // Every case starts again from the unchanged image, so the damage does not add up.
        std::vector<uint8_t> image = good;
        WriteWord(image, c.at, c.value);
        ConsoleText().clear();
        EXPECT_FALSE(ReadChunk(image, "SEQN", Sequence_Load)) << c.what;
        const std::string text = ConsoleText();
        // Only the end of the console text is compared, so lines printed earlier do not matter.
        // The min keeps the start of the substring at 0 when the text is shorter than the message;
        // otherwise the unsigned subtraction would wrap.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::strlen(c.message))), c.message) << c.what;
        // A refused chunk leaves no sequence behind, not even those read before the faulty word.
        EXPECT_EQ(Sequence_Count(), 0) << c.what;
        EXPECT_EQ(AnimCurve_LiveCount(), 0) << c.what;
        DataFile_Release();
    }
}

TEST_F(SequenceTest, PlaybackMovesTheHeadEvaluatesNodesAndQueuesEventsOnce) {
    SpritesUpTo(0);
    std::vector<uint8_t> image = Image({Demo()});
    ASSERT_TRUE(ReadChunk(image, "SEQN", Sequence_Load));
    Sequence_Prepare();
    CSequenceInstance* inst = SequenceInstance_New();
    inst->sequence = 0;
    // Runs the script bound to event index 0, the create event. The 0 in the log is the instance's
    // index.
    Sequence_RunEventScript(inst, 0, 0);
    EXPECT_EQ(SeqLog(), std::vector<std::string>{"create 0"});
    // Drops the create entry so that the list compared at the end holds playback events alone.
    SeqLog().clear();
    SequenceElementView element;
    element.id = 77;
    // The view refers to its instance by index, and the update finds the instance through it.
    element.instanceIndex = inst->index;
    element.x = 100;
    element.y = 200;
    std::vector<std::string> messages;
    // Captures nothing and receives the list through the context pointer. The event data map has
    // to exist while a message is being delivered, so it is looked up inside the callback.
    auto onMessage = [](void* context) {
        const CDS_Map* map = DsMap_Get(g_GameVariables.eventDataMap);
        ASSERT_NE(map, nullptr);
        static_cast<std::vector<std::string>*>(context)->push_back("message");
    };
    // At step 1 x is 2 and y is 11. Red is 255 * 59/60 = 250.75 and blue 255 * 1/60 = 4.25, cut to
    // 250 and 4. At step 45 the position has rested on its last key since 30, while the colour
    // goes on to 63 and 191.
    const struct {
        int step;
        float x, y;
        uint32_t red, blue;
    } frames[] = {{1, 2, 11, 250, 4}, {15, 30, 25, 191, 63}, {30, 60, 40, 127, 127}, {45, 60, 40, 63, 191}};
    size_t next = 0;
    // Two steps more than the length, to show that a finished play-once head stays at 60 and
    // brings no further events.
    for (int step = 1; step <= 62; ++step) {
        // The pass is opened before the update and the events are delivered after it; the update
        // queues the messages that the delivery hands out.
        Sequence_BeginPass();
        SequenceInstance_Update(&element, false, 60);
        const size_t delivered = messages.size();
        Sequence_DeliverEvents(onMessage, &messages);
        // The callback does not know the step, so the entries are added here from the number of
        // messages this delivery brought.
        for (size_t i = delivered; i < messages.size(); ++i) SeqLog().push_back("messages at " + std::to_string(step));
        if (next < std::size(frames) && frames[next].step == step) {
            const TrackEvalNode* node = inst->nodes;
            ASSERT_NE(node, nullptr);
            EXPECT_FLOAT_EQ(inst->headPosition, float(step)) << step;
            EXPECT_FLOAT_EQ(node->values.x, frames[next].x) << step;
            EXPECT_FLOAT_EQ(node->values.y, frames[next].y) << step;
            EXPECT_EQ(uint32_t(node->values.colourMultiply[0] * 255), frames[next].red) << step;
            EXPECT_EQ(uint32_t(node->values.colourMultiply[2] * 255), frames[next].blue) << step;
            EXPECT_EQ(node->values.spriteIndex, 0);
            // The element's position places the node's content.
            EXPECT_FLOAT_EQ(inst->world[12], 100);
            ++next;
        }
    }
    // Without this, a checkpoint that was never reached would pass unnoticed.
    EXPECT_EQ(next, std::size(frames));
    EXPECT_TRUE(inst->finished);
    EXPECT_FLOAT_EQ(inst->headPosition, 60);
    // The keyframe at 5 is met by the step from 5 to 6 and logs twice for its two texts. The
    // moment at 7 sees a head of 8, and the message at 10 comes at step 11.
    EXPECT_EQ(SeqLog(), (std::vector<std::string>{"messages at 6", "messages at 6", "moment 8", "messages at 11"}))
        << "each keyframe is met once, by the step that leaves it";
    EXPECT_EQ(messages.size(), 3u);
}

// A real track named for the colour multiply gives the colour word its whole number (what it shows
// is the file's own business): NaN reads as 0, and numbers past the word's range stop at its ends.
TEST_F(SequenceTest, ARealTrackOfAColourTakesAnyNumber) {
    SpritesUpTo(0);
    // The number is read as a colour word with red in the low byte: 255 is 0xFF and gives red
    // alone, 65535 is 0xFFFF and gives red and green. 1e30 stops at the largest word with all
    // channels full, and -1e30 stops at 0.
    const struct {
        float value;
        float red, green;
    } cases[] = {{255, 1, 0}, {65535, 1, 1}, {NAN, 0, 0}, {1e30f, 1, 1}, {-1e30f, 0, 0}};
    std::vector<SeqnSequence> sequences;
    for (const auto& c : cases) {
        SeqnSequence s;
        s.name = "seqColour" + std::to_string(sequences.size());
        s.length = 60;
        s.playbackSpeed = 60;
        SeqnTrack colour{"GMRealTrack", "blend_multiply", PARAM_COLOUR_MULTIPLY};
        // A single key lasting all 60 frames, so the value does not depend on where the head
        // stands after the update.
        colour.keyframes = {Real(0, 60, {c.value})};
        SeqnTrack sprite{"GMGraphicTrack", "sprite"};
        sprite.subTracks = {colour};
        sprite.keyframes = {Asset(0, 60, 0)};
        s.tracks = {sprite};
        sequences.push_back(s);
    }
    std::vector<uint8_t> image = Image(sequences);
    ASSERT_TRUE(ReadChunk(image, "SEQN", Sequence_Load));
    Sequence_Prepare();
    for (size_t k = 0; k < std::size(cases); ++k) {
        CSequenceInstance* inst = SequenceInstance_New();
        // The sequences were written in the order of the cases, so a case's number is also its
        // sequence's slot.
        inst->sequence = int32_t(k);
        SequenceElementView element;
        element.instanceIndex = inst->index;
        Sequence_BeginPass();
        SequenceInstance_Update(&element, false, 60);
        ASSERT_NE(inst->nodes, nullptr);
        // Compared exactly, as the channels are expected at 0 or 1 and not in between.
        EXPECT_EQ(inst->nodes->values.colourMultiply[0], cases[k].red) << cases[k].value;
        EXPECT_EQ(inst->nodes->values.colourMultiply[1], cases[k].green) << cases[k].value;
    }
}

// What a listed sequence or instance reaches lives through collections; once released, the
// collector frees it and its tracks leave the track map.
TEST_F(SequenceTest, TheCollectorKeepsWhatIsReachedAndFreesWhatWasReleased) {
    std::vector<uint8_t> image = Image({Demo()});
    ASSERT_TRUE(ReadChunk(image, "SEQN", Sequence_Load));
    Sequence_Prepare();
    CSequenceInstance* inst = SequenceInstance_New();
    inst->sequence = 0;
    SequenceElementView element;
    element.instanceIndex = inst->index;
    // One update is needed for the instance to have nodes; their survival is part of what is
    // checked.
    SequenceInstance_Update(&element, false, 60);
    const CSequence* s = Sequence_FromIndex(0);
    // The ids are kept as plain numbers because the tracks they belong to are gone by the last
    // lookups and can no longer be asked.
    const int32_t spriteId = s->lastTrack->id, colourId = s->lastTrack->firstChild->id;
    CollectAll();
    ASSERT_EQ(TrackMap_Find(spriteId), s->lastTrack);
    EXPECT_EQ(TrackMap_Find(colourId)->store->GetKeyCount(), 2);
    EXPECT_EQ(s->messageEvents->keys[0]->FirstKey()->messages[1].second, "world");
    ASSERT_NE(inst->nodes, nullptr);
    EXPECT_EQ(inst->nodes->track, s->lastTrack);
    for (int step = 0; step < 20; ++step) SequenceInstance_Update(&element, false, 60);
    CollectAll();
    // One update before the first collection and twenty after it put the head at 21, and 21 * 2 =
    // 42.
    EXPECT_FLOAT_EQ(inst->nodes->values.x, 42) << "the nodes go on evaluating after collections";
    // The instance and the sequences both have to be let go before collecting, since the
    // instance's nodes point at the tracks as well.
    SequenceInstance_Free(inst);
    Sequence_ReleaseAll();
    CollectAll();
    EXPECT_EQ(TrackMap_Find(spriteId), nullptr);
    EXPECT_EQ(TrackMap_Find(colourId), nullptr);
}

}  // namespace sequence_test
}  // namespace frame_test
