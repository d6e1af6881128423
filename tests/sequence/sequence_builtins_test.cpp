// The sequence built-ins: sequences made, found, read and changed, their tracks and keyframes read,
// new tracks, keyframes and keyframe data made, and the refusals.
#include <gtest/gtest.h>

#include "runner/ds/ds_map.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_builtins.h"
#include "runner/sequence/sequence_playback.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace sequence_builtins_test {

// Fixture for the sequence built-ins. The tests mostly go through Call by built-in name, and
// through Get and Set on the returned objects, so they see what a script would see. Struct fields
// are touched directly only to build input or to check a result that has no built-in here.
class SequenceBuiltinsTest : public CurveWorld {
protected:
    // Runs f and hands back the message of the script exception it throws, so a property's refusal
    // can be compared as text. Only QZZVSException is caught; anything else thrown leaves the
    // helper and fails the test.
    template <typename F>
    static std::string ScriptErrorOf(F f) {
        try {
            f();
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }
    void SetUp() override {
        CurveWorld::SetUp();
        Sequence_RegisterFunctions();
    }
    // A keyed track with keyframes at the times, each one key of the asset.
    static CSequenceBaseTrack* Track(int32_t type, std::vector<float> times, int32_t asset = 3) {
        // One number serves as both the track type and the key type. Every keyframe gets length 4
        // and value 2.5, which the keyframe map test reads back, so changing either means changing
        // those expectations. An empty time list gives a track with no keyframes.
        auto* t = new CSequenceBaseTrack(type);
        for (float time : times) {
            auto* key = new CTrackKey(type);
            key->asset = asset;
            key->value = 2.5f;
            t->store->AddKeyframe(time, 4, false, false, {{0, key}});
        }
        return t;
    }
};

TEST_F(SequenceBuiltinsTest, SequencesAreMadeReadAndChanged) {
    const RValue made = Call("sequence_create", {});
    // The kind is asserted before the cast below, because obj is only meaningful when the value
    // holds an object.
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_OBJECT));
    auto* s = static_cast<CSequence*>(made.obj);
    EXPECT_EQ(Call("sequence_exists", {made}).real, 1);
    EXPECT_EQ(Call("sequence_exists", {Num(s->index)}).real, 1);
    Call("sequence_name", {made, Str("seqMade")});
    EXPECT_STREQ(RValue_StringText(Call("sequence_get_name", {Str("seqMade")})), "seqMade");
    // Out-of-range input is adjusted, not refused: a speed of -5 reads back as 0, and a length of
    // 2.7 loses its fraction and reads back as 2.
    Call("sequence_fps", {made, Num(-5)});
    Call("sequence_length", {made, Num(2.7)});
    Call("sequence_loopmode", {made, Num(1)});
    EXPECT_EQ(Call("sequence_get_fps", {made}).real, 0);
    EXPECT_EQ(Call("sequence_get_length", {made}).real, 2);
    EXPECT_EQ(Call("sequence_get_loopmode", {made}).real, 1);
    EXPECT_EQ(Call("sequence_get", {Num(s->index)}).obj, s);
    EXPECT_EQ(Call("sequence_get_fps", {Num(99)}).real, -1) << "a sequence not found leaves -1";

    Call("sequence_destroy", {made});
    EXPECT_EQ(Call("sequence_exists", {made}).real, 0) << "a destroyed sequence struct is gone";
    CSequence* fromData = Sequence_New();
    // This flag alone makes the first case below a refusal; the sequence itself exists and its
    // index is valid.
    fromData->fromGameData = true;
    // Each row is one refused call with its exact message. Index 77 must stay unused by any
    // sequence in this test. Type 15 is refused for a track here, yet sequence_keyframedata_new
    // accepts it in the next test, so the accepted types differ between these built-ins.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"sequence_destroy", {Num(fromData->index)}, "sequence_destroy() - can't delete a sequence created in the IDE"},
        {"sequence_destroy", {Num(77)}, "sequence_destroy() - specified sequence not valid"},
        {"sequence_destroy", {}, "sequence_destroy() - requires a sequence ID or object"},
        {"sequence_get", {Num(77)}, "sequence_get() - specified sequence not valid"},
        {"sequence_get_fps", {}, "sequence_get_fps() - wrong number of arguments"},
        {"sequence_track_new", {Num(15)}, "Unsupported track type"},
        {"sequence_keyframe_new", {Num(12)}, "Unsupported keyframe type"},
        {"sequence_keyframedata_new", {}, "sequencekeyframedata_new() - requires a type parameter"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
}

TEST_F(SequenceBuiltinsTest, TracksKeyframesAndObjects) {
    CSequence* nested = Sequence_New();
    nested->PushTrack(Track(TRACK_INSTANCE, {0, 5}, 8));
    CSequenceBaseTrack* objects = Track(TRACK_INSTANCE, {0, 1, 2}, 3);
    // The tracks now hold assets 3, 5, 3 and, in the nested sequence, 8, 8. The expected list of
    // 3, 5, 8 therefore checks both that repeats are dropped and that the search enters nested
    // sequences.
    objects->store->keys[1]->FirstKey()->asset = 5;
    CSequenceBaseTrack* nest = Track(TRACK_SEQUENCE, {0}, nested->index);
    CSequence* s = Sequence_New();
    s->PushTrack(nest);
    s->PushTrack(objects);  // now first: objects, then nest
    const RValue made = Obj(s);
    const RValue list = Call("sequence_get_objects", {made});
    ASSERT_EQ(list.Kind(), uint32_t(VALUE_ARRAY));
    std::vector<int32_t> indices;
    // The object index sits in the low 32 bits of each element, so it is taken from the raw bits
    // and not from real.
    for (int32_t i = 0; i < list.arr->length; ++i) indices.push_back(int32_t(uint32_t(list.arr->elements[i].bits)));
    EXPECT_EQ(indices, (std::vector<int32_t>{3, 5, 8}));
    EXPECT_EQ(Numbers(Call("sequence_get_tracks", {made})), (std::vector<double>{double(objects->id), double(nest->id)}));

    CSequenceBaseTrack* real = Track(TRACK_REAL, {0, 10});
    // This track has no keyframes of its own, so the count of 2 expected below can only come from
    // the track whose id it links to.
    CSequenceBaseTrack* linked = Track(TRACK_REAL, {});
    linked->tagLink = true;
    linked->linkedTrackId = real->id;
    Root("real", real);
    Root("linked", linked);
    EXPECT_EQ(Call("sequence_track_get_type", {Obj(real)}).real, TRACK_REAL);
    EXPECT_EQ(Call("sequence_track_get_numkeyframes", {Num(linked->id)}).real, 2) << "a link reports its source's keys";
    const double map = Call("sequence_track_get_keyframe", {Obj(real), Num(1)}).real;
    ASSERT_GE(map, 0);
    auto entry = [&](const char* key) {
        const DsMapNode* node = DsMap_Get(int32_t(map))->Find(Str(key));
        // A missing entry gives -999, which keeps it apart from -1, a genuine value for
        // curve_index.
        return node ? node->value.real : -999;
    };
    EXPECT_EQ(entry("key"), 10);
    EXPECT_EQ(entry("length"), 4);
    EXPECT_EQ(entry("value"), 2.5);
    EXPECT_EQ(entry("curve_index"), -1);
    // Index 2 is one past the last of the two keyframes. The next call asks for a keyframe that
    // does exist, but on a track type that gives no map; both answer -1.
    EXPECT_EQ(Call("sequence_track_get_keyframe", {Obj(real), Num(2)}).real, -1);
    EXPECT_EQ(Call("sequence_track_get_keyframe", {Obj(Track(TRACK_SPRITE_FRAMES, {0})), Num(0)}).real, -1);

    const RValue track = Call("sequence_track_new", {Num(TRACK_GRAPHIC)});
    ASSERT_EQ(track.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_NE(static_cast<CSequenceBaseTrack*>(track.obj)->store, nullptr);
    EXPECT_EQ(Call("sequence_keyframe_new", {Num(16)}).obj->objectKind, OBJECT_KIND_KEYFRAME);
    EXPECT_EQ(Call("sequence_keyframedata_new", {Num(15)}).obj->objectKind, OBJECT_KIND_TRACK_KEY);
}

// A sequence made at run time from the built-ins and the objects' properties plays.
TEST_F(SequenceBuiltinsTest, ASequenceMadeAtRunTimePlays) {
    SpritesUpTo(7);
    const RValue s = Call("sequence_create", {});
    const RValue track = Call("sequence_track_new", {Num(TRACK_GRAPHIC)});
    const RValue keyframe = Call("sequence_keyframe_new", {Num(TRACK_GRAPHIC)});
    const RValue data = Call("sequence_keyframedata_new", {Num(TRACK_GRAPHIC)});
    const RValue position = Call("sequence_track_new", {Num(TRACK_REAL)});
    const RValue positionKey = Call("sequence_keyframe_new", {Num(TRACK_REAL)});
    const RValue x = Call("sequence_keyframedata_new", {Num(TRACK_REAL)});
    const RValue y = Call("sequence_keyframedata_new", {Num(TRACK_REAL)});
    // The sequence is assembled from the inside out: key data into keyframes, keyframes into
    // tracks, the position track under the graphic track, and that track into the sequence.
    Set(data.obj, "spriteIndex", Num(7));
    Set(keyframe.obj, "length", Num(30));
    Set(keyframe.obj, "channels", Objects({data.obj}));
    Set(track.obj, "keyframes", Objects({keyframe.obj}));
    Set(x.obj, "channel", Num(0));  // new keyframe data starts on channel -1
    Set(x.obj, "value", Num(12));
    Set(y.obj, "channel", Num(1));
    Set(y.obj, "value", Num(34));
    // y goes in before x on purpose. With x first, both reads below would return x and could not
    // tell insertion order from channel order.
    Set(positionKey.obj, "channels", Objects({y.obj, x.obj}));
    EXPECT_EQ(Get(positionKey.obj, "channels", 0).obj, y.obj) << "an indexed read follows the map";
    EXPECT_EQ(Get(positionKey.obj, "channels").arr->elements[0].obj, x.obj) << "the whole list is in channel order";
    // The name is what marks this real track as a position: channel 0 with 12 then comes out as
    // posx, and channel 1 with 34 as posy.
    Set(position.obj, "name", Str("position"));
    Set(position.obj, "keyframes", Objects({positionKey.obj}));
    Set(track.obj, "tracks", Objects({position.obj}));
    Set(s.obj, "length", Num(30));
    Set(s.obj, "tracks", Objects({track.obj}));

    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = static_cast<CSequence*>(s.obj)->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    SequenceInstance_Update(&element, false, 60);
    const RValue nodes = Get(instance, "activeTracks");
    // There are two tracks but one node, since the position track feeds its values into the
    // graphic track's node.
    ASSERT_EQ(nodes.arr->length, 1);
    QZObjectBase* node = nodes.arr->elements[0].obj;
    EXPECT_EQ(Get(node, "spriteIndex").real, 7);
    EXPECT_EQ(Get(node, "posx").real, 12);
    EXPECT_EQ(Get(node, "posy").real, 34);
    EXPECT_EQ(Get(node, "track").obj, track.obj);

    const RValue text = Call("sequence_keyframedata_new", {Num(TRACK_TEXT)});
    Set(text.obj, "alignmentV", Num(1));
    Set(text.obj, "alignmentH", Num(2));
    // Vertical alignment takes the high byte and horizontal the low one: 1 * 256 + 2 is 0x0102.
    // Setting the second must leave the first in place.
    EXPECT_EQ(static_cast<CTrackKey*>(text.obj)->alignment, 0x0102);
    const RValue colour = Call("sequence_keyframedata_new", {Num(TRACK_COLOUR)});
    // The array holds an object where colour data is expected, so the setter throws; the next
    // check does the same with a curve index that matches no curve.
    EXPECT_EQ(ScriptErrorOf([&] { Set(colour.obj, "colour", Objects({colour.obj})); }), "Invalid array passed to color property");
    EXPECT_EQ(ScriptErrorOf([&] { Set(colour.obj, "curve", Num(99)); }),
              "Invalid curve passed to curve property of keyframe channel");
}

}  // namespace sequence_builtins_test
}  // namespace frame_test
