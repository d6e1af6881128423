// Sprites whose frames are a sequence of their own: the frame a frames track shows, the sequence
// read with the "SPRT" entry (and the speed it holds for the sprite), instances and layer sprite
// elements animated through it, the broadcast messages passed, queued for their element and
// delivered as sprite events, and the sprite's sequence inside graphic and instance tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/game_state.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/room/asset_texture_builtins.h"
#include "runner/room/room.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/instance/chunk_image.h"
#include "tests/sequence/curve_world.h"
#include "tools/datafile/sprite_chunks.h"

namespace frame_test {
namespace sprite_sequence_test {

class SpriteSequenceTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        Sprite_RegisterFunctions(true);
        Sprite_ClearBroadcastQueue();
    }
    void TearDown() override {
        Sprite_ClearBroadcastQueue();
        Sprite_DeleteAll();
        DataFile_Release();
        CurveWorld::TearDown();
    }

    // A frames track of keyframes (time, length, image index).
    struct Frame {
        float time, length;
        int32_t index;
        bool stretch = false;
    };
    static CSequenceBaseTrack* Frames(std::vector<Frame> frames) {
        auto* track = new CSequenceBaseTrack(TRACK_SPRITE_FRAMES);
        for (const Frame& f : frames) {
            auto* key = new CTrackKey(KEY_SPRITE_FRAMES);
            key->asset = f.index;
            track->store->AddKeyframe(f.time, f.length, f.stretch, false, {{0, key}});
        }
        return track;
    }
    // A frame sequence (unlisted, as the sprite reader makes them) one frame a step, of four
    // frames a keyframe each, with message keyframes at the times given.
    static CSequence* FrameSequence(int32_t loopmode, std::vector<std::pair<float, const char*>> messages = {}) {
        auto* s = new CSequence();
        s->length = 4;
        s->loopmode = loopmode;
        s->playbackSpeed = 1;
        s->playbackSpeedType = 1;
        s->PushTrack(Frames({{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}}));
        for (const auto& [time, text] : messages) {
            auto* key = new CTrackKey(KEY_MESSAGE);
            key->messages.push_back({true, text});
            s->messageEvents->AddKeyframe(time, 0, false, false, {{0, key}});
        }
        return s;
    }
    // Sprite 0 with four frames, playing the sequence.
    static CSprite* SpriteWith(CSequence* sequence) {
        while (Sprite_Count() < 1) Sprite_AddNew();
        CSprite* sprite = Sprite_FromIndex(0);
        sprite->frameCount = 4;
        sprite->playbackSpeed = 1;
        sprite->playbackSpeedType = 1;
        ObjectContainer_Add(sequence);
        sprite->frameSequence = sequence;
        ++g_SpritesWithFrameSequence;
        return sprite;
    }
    // The texts of the queued sprite messages, delivered: "element: type message" each.
    static std::vector<std::string> Deliver() {
        std::vector<std::string> out;
        Sprite_BroadcastMessages(
            [](void* context) {
                const CDS_Map* map = DsMap_Get(g_GameVariables.eventDataMap);
                auto field = [&](const char* name) -> const RValue* {
                    RValue key;
                    RValue_InitString(&key, name);
                    const DsMapNode* node = map ? map->Find(key) : nullptr;
                    key.Free();
                    return node ? &node->value : nullptr;
                };
                const RValue* type = field("event_type");
                const RValue* element = field("element_id");
                const RValue* message = field("message");
                if (!type || !element || !message) return;
                static_cast<std::vector<std::string>*>(context)->push_back(
                    std::to_string(int(element->real)) + ": " + RValue_StringText(*type) + " " +
                    RValue_StringText(*message));
            },
            &out);
        Sprite_ClearBroadcastQueue();
        return out;
    }
};

// Between two keyframes the frame moves linearly towards the next one's; past the last one it
// grows by its length; a position no keyframe covers shows none.
TEST_F(SpriteSequenceTest, AFramesTrackShowsTheFrameOfTheKeyframeCoveringAPosition) {
    CSequenceBaseTrack* spaced = Frames({{0, 4, 0}, {4, 4, 2}});
    CSequenceBaseTrack* stretched = Frames({{0, 1, 5, true}, {10, 1, 7, true}});
    Root("spaced", spaced);
    Root("stretched", stretched);
    const struct {
        CSequenceBaseTrack* track;
        float position, frame, keyFrame;
    } cases[] = {
        {spaced, 2, 1.0f, 0},      {spaced, 6, 2.5f, 2},      {spaced, 9, -1, -1},  {spaced, -1, -1, -1},
        {stretched, 5, 6.0f, 5},   {stretched, 30, 27.0f, 7},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SpriteFramesTrack_FrameAtTime(c.track, c.position), c.frame) << c.position;
        EXPECT_FLOAT_EQ(SpriteFramesTrack_KeyFrameAt(c.track, c.position, 100), c.keyFrame) << c.position;
    }
    // The end of the sequence is held by a last keyframe that ends there.
    EXPECT_FLOAT_EQ(SpriteFramesTrack_KeyFrameAt(spaced, 8, 8), 2);
    EXPECT_FLOAT_EQ(SpriteFramesTrack_FrameAtTime(nullptr, 0), -1);
}

// The extended entry's sequence offset: its record becomes the sprite's frame sequence, whose
// origin the sprite takes and whose speed the speed built-ins answer (sprite_set_speed sets both);
// a record that leaves the image refuses the chunk.
TEST_F(SpriteSequenceTest, TheSpriteEntryReadsItsFrameSequence) {
    auto image = [](float speed, bool broken) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        const auto pages = b.Tpag(std::vector<DataFileBuilder::PageEntry>(2));
        SpriteRecord s;
        s.name = "sFlip";
        s.width = s.height = 8;
        s.xorigin = s.yorigin = 1;
        s.layoutVersion = 2;
        s.frames = {pages[0], pages[1]};
        s.hasFrameSequence = true;
        s.frameSequence.name = "sFlip";
        s.frameSequence.length = 2;
        s.frameSequence.playbackSpeed = speed;
        s.frameSequence.playbackSpeedType = 1;
        s.frameSequence.xorigin = 4, s.frameSequence.yorigin = 3;
        SeqnTrack frames{"GMSpriteFramesTrack", "frames"};
        for (int32_t i = 0; i < 2; ++i) {
            SeqnKey key;
            key.asset = i;
            frames.keyframes.push_back(SeqnKeyframe{float(i), 1, false, false, {key}});
        }
        s.frameSequence.tracks = {frames};
        s.frameSequence.messages = {{1, 0, {{0, {"flip"}}}}};
        WriteSprites(b, {s});
        std::vector<uint8_t> out = b.Build();
        if (broken) {
            // The record's message keyframe count (after its leading word and eight settings),
            // far past the image.
            const auto [at, length] = FindChunk(out, "SPRT");
            const uint32_t entry = ReadWord(out, at + 4), sequence = ReadWord(out, entry + 76);
            WriteWord(out, sequence + 4 + 32, 0x7FFFFFFF);
        }
        return out;
    };
    auto read = [](std::vector<uint8_t>& bytes) {
        if (!ReadChunk(bytes, "TPAG", TPAG_Load)) return false;
        TexturePage_LoadFileEntries();
        const auto [at, length] = FindChunk(bytes, "SPRT");
        return Sprite_LoadChunk(bytes.data() + at, length);
    };
    std::vector<uint8_t> good = image(0.5f, false);
    ASSERT_TRUE(read(good));
    const CSprite* sprite = Sprite_FromIndex(0);
    ASSERT_NE(sprite, nullptr);
    const CSequence* s = Sprite_FrameSequence(sprite);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g_SpritesWithFrameSequence, 1);
    EXPECT_EQ(sprite->xorigin, 4);
    EXPECT_EQ(sprite->yorigin, 3);
    EXPECT_FLOAT_EQ(s->length, 2);
    ASSERT_NE(Sequence_FramesTrack(s), nullptr);
    EXPECT_EQ(Sequence_FramesTrack(s)->store->GetKeyCount(), 2);
    EXPECT_EQ(s->messageEvents->GetKeyCount(), 1);
    EXPECT_EQ(Sequence_FromIndex(0), nullptr) << "a frame sequence is listed nowhere";
    float first = -1;
    EXPECT_TRUE(SpriteSequence_FirstFrameKeyTime(0, &first));
    EXPECT_FLOAT_EQ(first, 0);

    EXPECT_DOUBLE_EQ(Number("sprite_get_speed", {Num(0)}), 0.5);
    EXPECT_DOUBLE_EQ(Number("sprite_get_speed_type", {Num(0)}), 1);
    Call("sprite_set_speed", {Num(0), Num(12), Num(0)});
    EXPECT_DOUBLE_EQ(Number("sprite_get_speed", {Num(0)}), 12) << "the sequence's speed, set with the sprite's";
    EXPECT_EQ(s->playbackSpeedType, 0);
    Sprite_DeleteAll();
    EXPECT_EQ(g_SpritesWithFrameSequence, 0);
    DataFile_Release();

    std::vector<uint8_t> bad = image(1, true);
    EXPECT_FALSE(read(bad));
    EXPECT_EQ(g_SpritesWithFrameSequence, 0);
}

// sprite_get_info of a frame-sequence sprite: the sequence's speed and type, its messages (frame
// and text, in key order and within a key in message order) and its frames track's keys; a store
// without keys gives 0, a sequence without a frames track no "frame_info", a sprite without a
// sequence neither member.
TEST_F(SpriteSequenceTest, SpriteInfoListsTheFrameSequencesMessagesAndFrames) {
    Function_Add("sprite_get_info", F_SpriteGetInfo, 1, false);
    auto member = [](const RValue& info, const char* name) {
        RValue v;
        v.InitUndefined();
        if (info.Kind() == VALUE_OBJECT)
            Object_GetVariableValue(info.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &v, false, false);
        return v;
    };
    // Each element of an array member as "name=value" pairs in the order asked.
    auto entries = [&](const RValue& info, const char* name, std::vector<const char*> fields) {
        std::vector<std::string> out;
        RValue array = member(info, name);
        for (int32_t i = 0; array.Kind() == VALUE_ARRAY && i < array.arr->length; ++i) {
            std::string line;
            for (const char* field : fields) {
                RValue v = member(array.arr->elements[i], field);
                line += std::string(line.empty() ? "" : " ") + field + "=";
                if (v.Kind() == VALUE_STRING) line += RValue_StringText(v);
                else if (v.Kind() == VALUE_UNDEFINED) line += "undefined";
                else line += std::to_string(int(v.AsReal()));
                v.Free();  // the copy member made
            }
            out.push_back(line);
        }
        array.Free();
        return out;
    };

    CSequence* sequence = FrameSequence(SEQUENCE_LOOP, {{1, "step"}});
    sequence->playbackSpeed = 12;
    sequence->playbackSpeedType = 0;
    auto* several = new CTrackKey(KEY_MESSAGE);
    several->messages = {{true, "land"}, {false, ""}, {true, "dust"}};
    sequence->messageEvents->AddKeyframe(3, 0, false, false, {{0, several}});
    SpriteWith(sequence);
    RValue info = Call("sprite_get_info", {Num(0)});
    EXPECT_DOUBLE_EQ(member(info, "frame_speed").AsReal(), 12) << "the sequence's, not the sprite's own 1";
    EXPECT_DOUBLE_EQ(member(info, "frame_type").AsReal(), 0);
    EXPECT_EQ(entries(info, "messages", {"frame", "message"}),
              (std::vector<std::string>{"frame=1 message=step", "frame=3 message=land", "frame=3 message=undefined",
                                        "frame=3 message=dust"}));
    EXPECT_EQ(entries(info, "frame_info", {"frame", "duration", "image_index"}),
              (std::vector<std::string>{"frame=0 duration=1 image_index=0", "frame=1 duration=1 image_index=1",
                                        "frame=2 duration=1 image_index=2", "frame=3 duration=1 image_index=3"}));

    // Sprite 0 lets its sequence go (the collector takes it).
    auto letGo = [] {
        ObjectContainer_Remove(Sprite_FromIndex(0)->frameSequence);
        Sprite_FromIndex(0)->frameSequence = nullptr;
        --g_SpritesWithFrameSequence;
    };
    // Stores without keys.
    auto* bare = new CSequence();
    bare->PushTrack(Frames({}));
    letGo();
    SpriteWith(bare);
    info = Call("sprite_get_info", {Num(0)});
    EXPECT_EQ(member(info, "messages").Kind(), VALUE_REAL);
    EXPECT_EQ(member(info, "messages").AsReal(), 0);
    EXPECT_EQ(member(info, "frame_info").Kind(), VALUE_REAL);
    EXPECT_EQ(member(info, "frame_info").AsReal(), 0);

    // No frames track, then no sequence.
    letGo();
    SpriteWith(new CSequence());
    info = Call("sprite_get_info", {Num(0)});
    EXPECT_EQ(member(info, "frame_info").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(member(info, "messages").Kind(), VALUE_REAL) << "its message store has no keys";
    letGo();
    info = Call("sprite_get_info", {Num(0)});
    EXPECT_EQ(member(info, "frame_info").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(member(info, "messages").Kind(), VALUE_UNDEFINED);
    EXPECT_DOUBLE_EQ(member(info, "frame_speed").AsReal(), 1);
    EXPECT_DOUBLE_EQ(member(info, "frame_type").AsReal(), -1);
}

// An instance of a frame-sequence sprite: its image index is the frame at its place in the
// sequence, which moves a frame a step; at the end it wraps (loop) with the animation-end event,
// or turns (ping-pong); messages passed are queued for its layer element, none without one; an
// image index set by a script moves its place to the keyframe of that frame.
TEST_F(SpriteSequenceTest, InstancesPlayTheirSpritesSequenceAndQueueItsMessages) {
    Object(0, "oFlip", {{EVENT_OTHER, OTHER_ANIMATION_END}});
    LinkObjects();
    SpriteWith(FrameSequence(SEQUENCE_LOOP, {{2, "two"}, {3.5f, "late"}}));
    struct BareRoom : RoomState {};
    BareRoom bare;
    const RoomServices rooms = g_RoomServices;
    g_RoomServices = RoomServices{};
    g_RunningRoom = &bare;
    g_RunningRoomIndex = 0;
    struct Leave {
        BareRoom& room;
        RoomServices services;
        ~Leave() {
            for (CInstance* instance : room.active) Instance_Free(instance);
            room.active.clear();
            g_RunningRoom = nullptr;
            g_RunningRoomIndex = -1;
            g_RoomServices = services;
        }
    } leave{bare, rooms};
    CInstance* flip = Command_InstanceCreateDepth(0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(flip, nullptr);
    flip->spriteIndex = 0;
    Log().clear();

    const struct {
        float index, place;
        bool ended;
        std::vector<std::string> messages;
    } steps[] = {
        {1, 1, false, {}}, {2, 2, false, {}}, {3, 3, false, {"7: sprite event two"}},
        {0, 0, true, {"7: sprite event late"}}, {1, 1, false, {}},
    };
    for (const auto& s : steps) {
        Log().clear();
        SpriteSequence_AnimateInstance(flip, 60, 7);
        EXPECT_FLOAT_EQ(flip->imageIndex, s.index) << s.place;
        EXPECT_FLOAT_EQ(flip->sequenceFrameTime, s.place);
        EXPECT_EQ(Logged("animationend oFlip " + std::to_string(flip->id)), s.ended) << s.place;
        EXPECT_EQ(Deliver(), s.messages) << s.place;
    }
    EXPECT_FLOAT_EQ(flip->sequenceFrameTimePrevious, 0);

    // A script sets frame 3: the place jumps to its keyframe, and the step goes on from there
    // (the jump itself queues nothing).
    flip->imageIndex = 3;
    SpriteSequence_AnimateInstance(flip, 60, -1);
    EXPECT_FLOAT_EQ(flip->sequenceFrameTime, 0) << "3, then a frame on, wrapped";
    EXPECT_FLOAT_EQ(flip->imageIndex, 0);
    EXPECT_EQ(Sprite_QueuedMessageCount(), 0) << "no layer element, no messages";

    // Ping-pong: past the end the place runs back and the direction turns.
    Sprite_FrameSequence(0)->loopmode = SEQUENCE_PINGPONG;
    flip->sequenceFrameTime = 3.5f;
    flip->imageIndex = SpriteFramesTrack_FrameAtTime(Sequence_FramesTrack(Sprite_FrameSequence(0)), 3.5f);
    SpriteSequence_AnimateInstance(flip, 60, -1);
    EXPECT_FLOAT_EQ(flip->sequenceFrameTime, 3.5f);
    EXPECT_FLOAT_EQ(flip->sequenceDirection, -1);
    SpriteSequence_AnimateInstance(flip, 60, -1);
    EXPECT_FLOAT_EQ(flip->sequenceFrameTime, 2.5f);
}

// A layer sprite element of a frame-sequence sprite moves its head through the sequence by the
// element's image speed and shows the keyframe's frame; layer_sprite_index puts the head into the
// keyframe of the frame it names.
TEST_F(SpriteSequenceTest, LayerSpriteElementsStepThroughTheSequence) {
    SpriteWith(FrameSequence(SEQUENCE_PINGPONG, {{1, "one"}}));
    float head = 0, direction = 1, index = 0;
    const struct {
        float head, direction, index;
    } steps[] = {{2, 1, 2}, {4, -1, 3}, {2, -1, 2}};
    // Two frames a step; at 4 the head reaches the end and turns; then it runs back.
    for (const auto& s : steps) {
        ASSERT_TRUE(SpriteSequence_StepElement(0, 5, 60, 2, &head, &direction, &index));
        EXPECT_FLOAT_EQ(head, s.head);
        EXPECT_FLOAT_EQ(direction, s.direction);
        EXPECT_FLOAT_EQ(index, s.index) << s.head;
    }
    EXPECT_GE(Sprite_QueuedMessageCount(), 1) << "the message at 1 was passed, for element 5";
    EXPECT_EQ(Deliver().front(), "5: sprite event one");
    EXPECT_FALSE(SpriteSequence_StepElement(1, 5, 60, 1, &head, &direction, &index)) << "no such sprite";

    float wrapped = 0, position = 0;
    ASSERT_TRUE(SpriteSequence_PositionOfIndex(0, 6.5f, &wrapped, &position));
    EXPECT_FLOAT_EQ(wrapped, 2.5f);
    EXPECT_FLOAT_EQ(position, 2.5f) << "half way into the keyframe of frame 2";
    EXPECT_FALSE(SpriteSequence_PositionOfIndex(1, 1, &wrapped, &position));
}

// Inside a sequence, a graphic track showing a frame-sequence sprite passes that sequence's
// messages at the sprite's own speed, for the playing instance.
TEST_F(SpriteSequenceTest, AGraphicTrackPassesTheSpritesOwnMessages) {
    SpriteWith(FrameSequence(SEQUENCE_LOOP, {{2, "two"}}));
    CSequence* outer = Sequence_New();
    outer->length = 20;
    outer->playbackSpeed = 60;  // a frame a step at 60 steps a second, as the sprite's sequence
    auto* graphic = new CSequenceBaseTrack(TRACK_GRAPHIC);
    auto* key = new CTrackKey(KEY_GRAPHIC);
    key->asset = 0;
    graphic->store->AddKeyframe(1, 10, false, false, {{0, key}});
    outer->PushTrack(graphic);
    CSequenceInstance* inst = SequenceInstance_New();
    inst->sequence = outer->index;
    SequenceElementView element;
    element.instanceIndex = inst->index;
    std::vector<int32_t> queued;
    for (int step = 1; step <= 6; ++step) {
        Sequence_BeginPass();
        SequenceInstance_Update(&element, false, 60);
        queued.push_back(Sprite_QueuedMessageCount());
        Sprite_ClearBroadcastQueue();
    }
    // The key starts at 1: the sprite's place is head - 1, so its message at 2 is passed by the
    // step from head 3 to 4.
    EXPECT_EQ(queued, (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
}

}  // namespace sprite_sequence_test
}  // namespace frame_test
