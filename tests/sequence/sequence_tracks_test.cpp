// The evaluation of the kinds of track beyond graphics and parameters: nested sequences at their
// own head under their track's node, values passed from parent nodes, text tracks' effect flags,
// particle tracks stepping the systems their drawing made, and the object override of instance
// tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_builtins.h"
#include "runner/sequence/sequence_playback.h"
#include "tests/sequence/curve_world.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace sequence_tracks_test {

// A running room that is only its instance record, without the room module's layers, for the
// instances that instance tracks make; they go with it.
struct BareRunningRoom {
    struct Bare : RoomState {};
    Bare room;
    RoomServices services = g_RoomServices;
    BareRunningRoom() {
        g_RoomServices = RoomServices{};
        g_RunningRoom = &room;
        g_RunningRoomIndex = 0;
    }
    ~BareRunningRoom() {
        for (CInstance* instance : room.active) Instance_Free(instance);
        room.active.clear();
        g_RunningRoom = nullptr;
        g_RunningRoomIndex = -1;
        g_RoomServices = services;
    }
    BareRunningRoom(const BareRunningRoom&) = delete;
    BareRunningRoom& operator=(const BareRunningRoom&) = delete;
};

class SequenceTracksTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        Sequence_RegisterFunctions();
        saved = g_SequenceParticleServices;
        g_log.clear();
    }
    void TearDown() override {
        g_SequenceParticleServices = saved;
        CurveWorld::TearDown();
    }
    // A real track of the kind, held at the values from time 0.
    static CSequenceBaseTrack* Param(int32_t kind, std::vector<float> values) {
        auto* t = new CSequenceBaseTrack(TRACK_REAL);
        t->subType = kind;
        std::vector<std::pair<int32_t, CTrackKey*>> channels;
        for (size_t c = 0; c < values.size(); ++c) {
            auto* key = new CTrackKey(KEY_REAL);
            key->channel = int32_t(c);
            key->value = values[c];
            channels.emplace_back(int32_t(c), key);
        }
        t->store->AddKeyframe(0, 1, false, false, std::move(channels));
        return t;
    }
    static CTrackKey* Key(int32_t kind, int32_t asset) {
        auto* key = new CTrackKey(kind);
        key->asset = asset;
        return key;
    }
    // A sequence one frame a step, of the length and loop mode, with the tracks (in order).
    static CSequence* Seq(float length, int32_t loopmode, std::vector<CSequenceBaseTrack*> tracks) {
        CSequence* s = Sequence_New();
        s->length = length;
        s->loopmode = loopmode;
        s->playbackSpeed = 1;
        s->playbackSpeedType = 1;
        for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) s->PushTrack(*it);
        return s;
    }
    CSequenceInstance* Play(CSequence* s, float head = 0) {
        CSequenceInstance* i = SequenceInstance_New();
        i->sequence = s->index;
        i->headPosition = i->lastHeadPosition = head;
        element.instanceIndex = i->index;
        return i;
    }
    void Step(int n = 1) {
        for (int k = 0; k < n; ++k) {
            Sequence_BeginPass();
            SequenceInstance_Update(&element, false, 60);
        }
    }

    static std::vector<std::string> g_log;
    SequenceParticleServices saved;
    SequenceElementView element;
};
std::vector<std::string> SequenceTracksTest::g_log;

// A sequence key at 2.5 shows its nested sequence from the whole-number head 3 on, at the head
// local to the key; a looping nested sequence wraps it, a ping-pong one mirrors it on an odd
// repetition and turns its direction. Values pass down: what only the parent set is copied, what
// both set combines.
TEST_F(SequenceTracksTest, NestedSequencesEvaluateUnderTheirTrackAtTheirOwnHead) {
    SpritesUpTo(0);
    auto* innerGraphic = new CSequenceBaseTrack(TRACK_GRAPHIC);
    innerGraphic->store->AddKeyframe(0, 100, false, false, {{0, Key(KEY_GRAPHIC, 0)}});
    innerGraphic->PushSubTrack(Param(PARAM_GAIN, {0.5f}));
    CSequence* looped = Seq(4, SEQUENCE_LOOP, {innerGraphic});
    auto* track = new CSequenceBaseTrack(TRACK_SEQUENCE);
    track->store->AddKeyframe(2.5f, 20, false, false, {{0, Key(KEY_SEQUENCE, looped->index)}});
    track->PushSubTrack(Param(PARAM_GAIN, {0.5f}));
    track->PushSubTrack(Param(PARAM_IMAGE_INDEX, {2}));
    CSequenceInstance* inst = Play(Seq(40, SEQUENCE_PLAY_ONCE, {track}));

    const struct {
        float head;
        float nestedHead;  // -1: the nested sequence does not show
    } steps[] = {{1, -1}, {2, -1}, {3, 0.5f}, {4, 1.5f}, {7, 0.5f}};
    for (const auto& s : steps) {
        Step(int(s.head - inst->headPosition));
        ASSERT_FLOAT_EQ(inst->headPosition, s.head);
        const TrackEvalNode* node = inst->nodes;
        ASSERT_NE(node, nullptr);
        if (s.nestedHead < 0) {
            EXPECT_EQ(node->values.sequenceId, -1) << s.head;
            continue;
        }
        EXPECT_EQ(node->values.sequenceId, looped->index) << s.head;
        EXPECT_EQ(node->values.sequence, looped);
        const TrackEvalNode* child = node->firstChild;
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent, node);
        EXPECT_FLOAT_EQ(child->values.lastPosition, s.nestedHead) << s.head;
        EXPECT_FLOAT_EQ(child->values.gain, 0.25f) << "both set a gain of 0.5";
        EXPECT_FLOAT_EQ(child->values.imageIndex, 2) << "only the parent set an image index";
        EXPECT_EQ(child->values.spriteIndex, 0);
    }

    // Ping-pong: 4.5 frames into a nested sequence of 4 is its second repetition, mirrored.
    EXPECT_FLOAT_EQ(Sequence_WrapLocalHead(4.5f, SEQUENCE_PINGPONG, 4, nullptr), 3.5f);
    float direction = 1;
    EXPECT_FLOAT_EQ(Sequence_WrapLocalHead(4.5f, SEQUENCE_PINGPONG, 4, &direction), 3.5f);
    EXPECT_EQ(direction, -1);
    EXPECT_FLOAT_EQ(Sequence_WrapLocalHead(9, SEQUENCE_PINGPONG, 4, &direction), 1);
    EXPECT_EQ(direction, 1);
    EXPECT_FLOAT_EQ(Sequence_WrapLocalHead(-1, SEQUENCE_PLAY_ONCE, 4, nullptr), 0);
}

// Effects are on when a text parameter asks for something visible: a thickness, a core colour
// other than opaque white, a glow, an outline or a shadow; the shadow's and glow's colours alone
// turn nothing on.
TEST_F(SequenceTracksTest, TextTracksTurnTheirEffectsOnByWhatTheirParametersSet) {
    auto colour = [](int32_t kind, uint32_t word) {
        auto* t = new CSequenceBaseTrack(TRACK_COLOUR);
        t->subType = kind;
        auto* key = new CTrackKey(KEY_COLOUR);
        key->colour = word;
        t->store->AddKeyframe(0, 1, false, false, {{0, key}});
        return t;
    };
    const struct {
        const char* what;
        std::vector<CSequenceBaseTrack*> params;
        bool effects, glow, outline, shadow;
    } cases[] = {
        {"nothing", {}, false, false, false, false},
        {"a zero thickness and white core", {Param(PARAM_TEXT_THICKNESS, {0}), colour(PARAM_TEXT_CORE_COLOUR, 0xFFFFFFFFu)},
         false, false, false, false},
        {"a thickness", {Param(PARAM_TEXT_THICKNESS, {2})}, true, false, false, false},
        {"a half-clear core", {colour(PARAM_TEXT_CORE_COLOUR, 0x80FFFFFFu)}, true, false, false, false},
        {"a glow end", {Param(PARAM_TEXT_GLOW_END, {12})}, true, true, false, false},
        {"an outline", {Param(PARAM_TEXT_OUTLINE_DIST, {1})}, true, false, true, false},
        {"a shadow offset", {Param(PARAM_TEXT_SHADOW_OFFSET, {0, 2})}, true, false, false, true},
        {"a shadow colour only", {colour(PARAM_TEXT_SHADOW_COLOUR, 0xFF0000FFu)}, false, false, false, false},
    };
    for (const auto& c : cases) {
        auto* text = new CSequenceBaseTrack(TRACK_TEXT);
        auto* key = new CTrackKey(KEY_TEXT);
        key->text = "hi", key->hasText = true;
        text->store->AddKeyframe(0, 10, false, false, {{0, key}});
        for (CSequenceBaseTrack* p : c.params) text->PushSubTrack(p);
        CSequenceInstance* inst = Play(Seq(10, SEQUENCE_PLAY_ONCE, {text}));
        Step();
        ASSERT_NE(inst->nodes, nullptr) << c.what;
        const TrackTextEffect& fx = inst->nodes->values.textEffect;
        EXPECT_EQ(fx.effectsEnabled, c.effects) << c.what;
        EXPECT_EQ(fx.glowEnabled, c.glow) << c.what;
        EXPECT_EQ(fx.outlineEnabled, c.outline) << c.what;
        EXPECT_EQ(fx.dropShadowEnabled, c.shadow) << c.what;
        SequenceInstance_Free(inst);
    }
}

// A particle track steps the system its drawing made, at the track's placement, once an
// evaluation, bursting again when the sequence loops; freeing the instance destroys the system.
TEST_F(SequenceTracksTest, ParticleTracksStepTheirSystemAndBurstAtEachLoop) {
    g_SequenceParticleServices.setMatrix = [](int32_t system, const float* m) {
        g_log.push_back("matrix " + std::to_string(system) + " at " + std::to_string(int(m[12])));
    };
    g_SequenceParticleServices.update = [](int32_t system) { g_log.push_back("update " + std::to_string(system)); };
    g_SequenceParticleServices.burstAtWrap = [](int32_t system) { g_log.push_back("burst " + std::to_string(system)); };
    g_SequenceParticleServices.destroy = [](int32_t system) { g_log.push_back("destroy " + std::to_string(system)); };
    auto* track = new CSequenceBaseTrack(TRACK_PARTICLE);
    track->store->AddKeyframe(0, 3, false, false, {{0, Key(KEY_PARTICLE, 5)}});
    track->PushSubTrack(Param(PARAM_POSITION, {30, 0}));
    CSequenceInstance* inst = Play(Seq(3, SEQUENCE_LOOP, {track}));
    element.x = 10;
    Step();
    EXPECT_TRUE(g_log.empty()) << "no system before the drawing makes one";
    inst->particleSystems[track->id] = 7;  // what the drawing records
    Step(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"matrix 7 at 40", "update 7", "matrix 7 at 40", "burst 7", "update 7",
                                               "matrix 7 at 40", "update 7"}));
    g_log.clear();
    SequenceInstance_Free(inst);
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy 7"}));
}

// The instance tracks' object override: an instance id given before the first update is used and
// never made or destroyed by the sequence; another object after it destroys what the sequence
// made for that object's keys.
TEST_F(SequenceTracksTest, TheObjectOverrideOfInstanceTracks) {
    const int32_t object = 0, other = 1;
    Object(object, "oDriven", {});
    Object(other, "oOther", {});
    LinkObjects();
    const BareRunningRoom room;
    auto* track = new CSequenceBaseTrack(TRACK_INSTANCE);
    track->store->AddKeyframe(0, 10, false, false, {{0, Key(KEY_INSTANCE, object)}});
    CSequence* s = Seq(10, SEQUENCE_PLAY_ONCE, {track});

    CInstance* existing = Command_InstanceCreateDepth(other, 5, 5, 0, nullptr, nullptr);
    ASSERT_NE(existing, nullptr);
    const int32_t existingId = existing->id;
    CSequenceInstance* given = Play(s);
    RValue self;
    self.InitObject(given);
    Call("sequence_instance_override_object", {self, Num(-3), Num(existingId)});
    Step();
    EXPECT_EQ(CInstance::FindById(existingId + 1), nullptr) << "nothing made";
    ASSERT_EQ(given->trackInstances.size(), 1);
    EXPECT_EQ(given->trackInstances.ValueAt(given->trackInstances.NextSlot(0)).instanceId, existingId);
    EXPECT_FALSE(given->trackInstances.ValueAt(given->trackInstances.NextSlot(0)).created);
    SequenceInstance_Free(given);
    EXPECT_NE(CInstance::FindById(existingId), nullptr) << "not the sequence's to destroy";

    CSequenceInstance* made = Play(s);
    Step();
    ASSERT_EQ(made->trackInstances.size(), 1);
    const int32_t madeId = made->trackInstances.ValueAt(made->trackInstances.NextSlot(0)).instanceId;
    ASSERT_NE(CInstance::FindById(madeId), nullptr);
    self.InitObject(made);
    Call("sequence_instance_override_object", {self, Num(object), Num(other)});
    const CInstance* gone = CInstance::FindById(madeId);
    EXPECT_TRUE(!gone || (gone->instanceFlags & INSTANCE_DESTROYED)) << "the sequence's own instance goes";
    EXPECT_EQ(made->trackInstances.ValueAt(made->trackInstances.NextSlot(0)).instanceId, -1) << "and the key shows none";

    const struct {
        std::vector<RValue> args;
        const char* error;
    } refusals[] = {
        {{self, Num(0)}, "sequence_instance_override_object() - wrong number of arguments"},
        {{Num(3), Num(0), Num(0)}, "sequence_instance_override_object() - specified sequence instance is not valid"},
    };
    for (const auto& r : refusals) EXPECT_EQ(ErrorOf([&] { Call("sequence_instance_override_object", r.args); }), r.error);
}

// Freeing an instance destroys what its instance tracks made in the order of its instance map's
// buckets (the paths' hashes), which scripts see as the order of the destroy events; what a
// destroy event does to the map meanwhile leaves the walk sound.
TEST_F(SequenceTracksTest, FreeingDestroysTheMadeInstancesInTheMapsOrder) {
    const int32_t object = 0;
    Object(object, "oDriven", {{EVENT_DESTROY, 0}});
    LinkObjects();
    const BareRunningRoom room;
    auto* track = new CSequenceBaseTrack(TRACK_INSTANCE);
    std::vector<std::pair<int32_t, CTrackKey*>> channels;
    for (int32_t c = 0; c < 6; ++c) channels.emplace_back(c, Key(KEY_INSTANCE, object));
    track->store->AddKeyframe(0, 10, false, false, std::move(channels));
    CSequenceInstance* inst = Play(Seq(10, SEQUENCE_PLAY_ONCE, {track}));
    Step();
    ASSERT_EQ(inst->trackInstances.size(), 6);
    std::vector<std::string> expected;
    for (int32_t slot = inst->trackInstances.NextSlot(0); slot >= 0; slot = inst->trackInstances.NextSlot(slot + 1))
        expected.push_back("destroy oDriven " + std::to_string(inst->trackInstances.ValueAt(slot).instanceId));
    // The first destroy event takes every record out of the map: the walk goes on over the
    // instances it copied and destroys nothing twice.
    RValue self;
    self.InitObject(inst);
    bool overridden = false;
    EventActions()[{object, EVENT_DESTROY, 0}] = [&](CInstance*) {
        if (std::exchange(overridden, true)) return;
        Call("sequence_instance_override_object", {self, Num(object), Num(-1)});
    };
    Log().clear();
    SequenceInstance_Free(inst);
    EventActions().clear();
    std::vector<std::string> destroyed;
    for (const std::string& line : Log())
        if (line.rfind("destroy", 0) == 0) destroyed.push_back(line);
    ASSERT_FALSE(destroyed.empty());
    EXPECT_EQ(destroyed.front(), expected.front());
    std::vector<std::string> sorted = destroyed, wanted = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sorted, wanted) << "each made instance destroyed once";

    // Without a change under the walk, the destroy events follow the buckets.
    CSequenceInstance* plain = Play(Seq(10, SEQUENCE_PLAY_ONCE, {track}));
    Step();
    expected.clear();
    for (int32_t slot = plain->trackInstances.NextSlot(0); slot >= 0; slot = plain->trackInstances.NextSlot(slot + 1))
        expected.push_back("destroy oDriven " + std::to_string(plain->trackInstances.ValueAt(slot).instanceId));
    Log().clear();
    SequenceInstance_Free(plain);
    EXPECT_EQ(Log(), expected);
}

}  // namespace sequence_tracks_test
}  // namespace frame_test
