// The script properties of sequences and sequence instances: defaults, conversions and clamps,
// out-of-range values said on the console, list properties written whole and their refusals.
#include <gtest/gtest.h>

#include <functional>

#include "runner/sequence/sequence.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace sequence_properties_test {

// Plays the script's part: the tests read and write properties by name through Get and Set of
// CurveWorld, then look at the C++ fields where a property cannot show the effect. A refusal
// arrives as a thrown QZZVSException, which ScriptErrorOf turns into its text; a warning arrives
// in ConsoleText, which a test clears just before the write it watches. Steps inside a test build
// on one another, since the same object carries its state from one write to the next, so
// reordering them changes the expected values.
class SequencePropertiesTest : public CurveWorld {
protected:
    // Converts through AsReal instead of reading the real field, so a caller can compare a number
    // without knowing which numeric kind the getter returned. Without an index the property is
    // read whole.
    double Number(QZObjectBase* o, const char* name, int32_t index = ARRAY_NO_INDEX) {
        return Get(o, name, index).AsReal();
    }
    // Gives the text one write raises, or an empty text when the write is accepted, so an expected
    // refusal that does not happen shows up as a mismatch.
    std::string RaisedBySet(QZObjectBase* o, const char* name, const RValue& v, int32_t index = ARRAY_NO_INDEX) {
        return ScriptErrorOf([&] { Set(o, name, v, index); });
    }
    // Takes any callable, because the tests pass both lambdas and the std::function members of
    // their tables. An exception of another type is not caught here and fails the test by itself.
    template <typename F>
    static std::string ScriptErrorOf(F f) {
        try {
            f();
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }
};

TEST_F(SequencePropertiesTest, ANewSequenceReadsItsDefaultsAndClampsWhatIsWritten) {
    CSequence* s = Sequence_New();
    EXPECT_STREQ(RValue_StringText(Get(s, "name")), "");
    // Read before anything is written, as the table further down leaves other values in the same
    // sequence.
    const struct {
        const char* name;
        double value;
    } defaults[] = {{"loopmode", 0}, {"playbackSpeed", 30}, {"playbackSpeedType", 0}, {"length", 0},
                    {"xorigin", 0},  {"yorigin", 0},        {"volume", 1}};
    for (const auto& d : defaults) EXPECT_EQ(Number(s, d.name), d.value) << d.name;
    EXPECT_EQ(Get(s, "tracks").arr->length, 0);
    EXPECT_EQ(Get(s, "momentKeyframes").arr->length, 0);
    // An event with nothing bound to it reads as the number -1.
    EXPECT_EQ(Number(s, "event_create"), -1);

    // The rows run in order on one sequence, and a refused value leaves what the rows before it
    // wrote. Loop mode 3 is refused and the default 0 stays, 2.7 loses its fraction and stores 2,
    // then -1 is refused and 2 is still read. Length and volume are raised to 0 without a word,
    // while a negative playback speed is kept as written.
    const struct {
        const char* name;
        double written, read;
        const char* console;
    } writes[] = {
        {"loopmode", 3, 0, "Trying to set loopmode property of sequence to out-of-bounds value 3.000000\n"},
        {"loopmode", 2.7, 2, ""},
        {"loopmode", -1, 2, "Trying to set loopmode property of sequence to out-of-bounds value -1.000000\n"},
        {"playbackSpeedType", 2, 0, "Trying to set playbackSpeedType property of sequence to out-of-bounds value 2.000000\n"},
        {"length", -4, 0, ""},
        {"volume", -1, 0, ""},
        {"volume", 0.5, 0.5, ""},
        {"playbackSpeed", -12, -12, ""},
    };
    for (const auto& w : writes) {
        // The text gathers over writes, so without clearing, the warning of an earlier row would
        // spoil the rows that expect silence.
        ConsoleText().clear();
        Set(s, w.name, Num(w.written));
        EXPECT_EQ(Number(s, w.name), w.read) << w.name << " " << w.written;
        EXPECT_EQ(ConsoleText(), w.console) << w.name << " " << w.written;
    }
    // The lookup by name sees a name written by script at once, with no further registration.
    Set(s, "name", Str("seqRenamed"));
    EXPECT_EQ(Sequence_FindByName("seqRenamed"), s);
    // Index 0 is a real index; only ARRAY_NO_INDEX stands for the whole property.
    EXPECT_EQ(RaisedBySet(s, "name", Str("x"), 0), "trying to index a property which is not an array");
}

TEST_F(SequencePropertiesTest, ListsAreWrittenWholeAndCheckedFirst) {
    CSequence* s = Sequence_New();
    auto* a = new CSequenceBaseTrack(TRACK_GROUP);
    auto* b = new CSequenceBaseTrack(TRACK_GROUP);
    auto* c = new CSequenceBaseTrack(TRACK_GROUP);
    // The array holds the tracks in list order, front first, so element 2 is the last one written
    // and an indexed read counts from 0.
    Set(s, "tracks", Objects({a, b, c}));
    const RValue tracks = Get(s, "tracks");
    ASSERT_EQ(tracks.arr->length, 3);
    EXPECT_EQ(tracks.arr->elements[2].obj, c);
    EXPECT_EQ(Get(s, "tracks", 1).obj, b);
    EXPECT_EQ(ScriptErrorOf([&] { Get(s, "tracks", 5); }), "trying to access index 5 from an array with 3 elements");

    // Entry 0 is a valid track and entry 1 becomes the number 7. A setter that linked entries
    // while checking them would already have disturbed the list when it reached the second, so the
    // length read afterwards shows that all the checks come before the first change.
    RValue mixed = Objects({a, a});
    mixed.arr->elements[1].SetReal(7);
    EXPECT_EQ(RaisedBySet(s, "tracks", mixed), "Entry 1 in array passed to tracks property is not a track");
    EXPECT_EQ(Get(s, "tracks").arr->length, 3) << "a refused list leaves the old one";
    // The index is in range, yet the write is refused: the list can be replaced but not edited in
    // place.
    EXPECT_EQ(RaisedBySet(s, "tracks", Objects({a}), 0), "Can't currently set an individual element of the tracks property");
    // A track is an object but no keyframe, so the class of each element counts and not just its
    // kind. The message speaks of keyframes although the property is momentKeyframes.
    EXPECT_EQ(RaisedBySet(s, "momentKeyframes", Objects({a})),
              "Invalid value found in keyframe array passed to keyframes property");
    Set(s, "momentKeyframes", Num(3));  // not an array: nothing
    auto* k = new CKeyframe();
    Set(s, "momentKeyframes", Objects({k}));
    // The store holds the very keyframe the script passed, compared here by pointer.
    EXPECT_EQ(s->momentEvents->keys, std::vector<CKeyframe*>{k});
}

TEST_F(SequencePropertiesTest, AnInstanceClampsItsHeadAndSaysWhichSequenceItPlays) {
    CSequence* s = Sequence_New();
    // Set on the field directly; it becomes the upper bound of the head once the instance plays
    // this sequence.
    s->length = 60;
    CSequenceInstance* i = SequenceInstance_New();
    EXPECT_EQ(Number(i, "sequence"), -1) << "no sequence reads as the bare index";
    Set(i, "headPosition", Num(1000));
    EXPECT_EQ(Number(i, "headPosition"), 1000) << "without a sequence nothing bounds the head";
    ConsoleText().clear();
    // Only slot 0 has been filled, so 5 names no sequence and the write is answered on the console
    // instead of by an exception.
    Set(i, "sequence", Num(5));
    EXPECT_EQ(ConsoleText(), "sequence property - specified sequence does not exist\n");
    ConsoleText().clear();
    // The property also takes the sequence object itself. The line on the console accompanies a
    // successful write too, and its 0 is the sequence's slot.
    Set(i, "sequence", Obj(s));
    EXPECT_EQ(ConsoleText(), "setting sequence ID 0!!!\n");
    EXPECT_EQ(Get(i, "sequence").obj, s);
    // Both ends are allowed positions: -5 stops at 0, 1000 stops at the length of 60, and 30
    // passes unchanged.
    const struct {
        double written, head;
    } heads[] = {{-5, 0}, {1000, 60}, {30, 30}};
    for (const auto& h : heads) {
        Set(i, "headPosition", Num(h.written));
        EXPECT_EQ(Number(i, "headPosition"), h.head) << h.written;
    }
    // Writing the head carries lastHeadPosition along, so no stretch of time lies between the two
    // after a jump.
    EXPECT_EQ(i->lastHeadPosition, 30);
    // Only the sign of a direction is kept, with zero counted as forward: 0 gives 1 and -0.5 gives
    // -1.
    Set(i, "headDirection", Num(0));
    EXPECT_EQ(Number(i, "headDirection"), 1);
    Set(i, "headDirection", Num(-0.5));
    EXPECT_EQ(Number(i, "headDirection"), -1);
    EXPECT_EQ(Number(i, "paused"), 0);
    // The instance has not been updated and so has no nodes; the list is then an empty array, not
    // -1.
    EXPECT_EQ(Get(i, "activeTracks").arr->length, 0);
}

TEST_F(SequencePropertiesTest, TracksReadAndWriteTheirNamesTagsListsAndInterpolation) {
    auto* real = new CSequenceBaseTrack(TRACK_REAL);
    auto* source = new CSequenceBaseTrack(TRACK_REAL);
    auto* a = new CSequenceBaseTrack(TRACK_GROUP);
    auto* b = new CSequenceBaseTrack(TRACK_GROUP);
    Root("real", real);
    Root("source", source);
    auto* k = new CKeyframe();
    // The key goes into the source's store alone, so reading it through the other track later
    // proves that the link was followed.
    source->store->keys.push_back(k);
    EXPECT_EQ(Get(real, "type").real, TRACK_REAL);
    EXPECT_STREQ(RValue_StringText(Get(real, "name")), "");
    Set(real, "name", Str("image_blend"));
    EXPECT_EQ(Get(real, "subType").real, PARAM_COLOUR_MULTIPLY) << "the name gives the parameter";
    // Only the kind is checked: the traits come back as a 32-bit integer, unlike the reals around
    // them.
    EXPECT_EQ(Get(real, "traits").Kind(), uint32_t(VALUE_INT32));
    Set(real, "enabled", Num(0));
    Set(real, "visible", Num(0));
    EXPECT_EQ(std::make_pair(Get(real, "enabled").real, Get(real, "visible").real), std::make_pair(0.0, 0.0));
    EXPECT_FALSE(real->Enabled());
    Set(real, "enabled", Num(1));
    EXPECT_TRUE(real->Enabled());
    EXPECT_EQ(Get(real, "linked").real, 0);
    // A link is the flag together with the id of the source. The linkedTrack property turns that
    // id back into the track object.
    real->tagLink = true;
    real->linkedTrackId = source->id;
    EXPECT_EQ(Get(real, "linkedTrack").obj, source);
    EXPECT_EQ(Get(real, "keyframes", 0).obj, k) << "a linked track shows its source's keys";
    Set(real, "tracks", Objects({a, b}));
    EXPECT_EQ(Get(real, "tracks", 1).obj, b);
    // Writing the list also sets the parent of each sub-track, which the script does not do
    // itself.
    EXPECT_EQ(a->parent, real);
    ConsoleText().clear();
    // The refused 2 is reported on the console, and 1 is accepted after it.
    Set(real, "interpolation", Num(2));
    EXPECT_EQ(ConsoleText(), "Trying to set interpolation property of track to out-of-bounds value 2.000000\n");
    Set(real, "interpolation", Num(1));
    EXPECT_EQ(Get(real, "interpolation").real, 1);
    auto* group = new CSequenceBaseTrack(TRACK_GROUP);
    Root("group", group);
    // A group track answers -1 for its keyframes, and giving it some raises an error even though
    // the array is valid.
    EXPECT_EQ(Get(group, "keyframes").real, -1);
    EXPECT_EQ(RaisedBySet(group, "keyframes", Objects({k})), "Track data is corrupted");
    // The same track twice is refused with the text used for an entry that is no track. Sub-tracks
    // are chained through their own previous and next pointers, so one track cannot stand in two
    // places.
    EXPECT_EQ(RaisedBySet(real, "tracks", Objects({a, a})), "Entry 1 in array passed to tracks property is not a track");
    EXPECT_EQ(RaisedBySet(real, "keyframes", Objects({a})),
              "Invalid value found in keyframe array passed to keyframes property");
    EXPECT_EQ(RaisedBySet(real, "name", Str("x"), 2), "trying to index a property which is not an array");
}

// A clip mask names its mask and subject among its sub-tracks: a new one takes the old one's
// place in the list (the old one leaves it), the same one changes nothing, a wrong track is refused.
TEST_F(SequencePropertiesTest, AClipMaskSetsItsMaskAndSubjectInPlace) {
    auto* clip = new CSequenceBaseTrack(TRACK_CLIPMASK);
    Root("clip", clip);
    EXPECT_STREQ(clip->className, "SequenceClipMaskTrack");
    EXPECT_STREQ(clip->prototype->className, "SequenceClipMaskTrackPrototype");
    EXPECT_EQ(Get(clip, "mask").real, -1);
    EXPECT_EQ(Get(clip, "keyframes").real, -1);
    // The type of a sub-track decides which role it can fill, so each one is made with the type
    // its property expects. The group fills neither role.
    auto* group = new CSequenceBaseTrack(TRACK_GROUP);
    auto* mask = new CSequenceBaseTrack(TRACK_CLIPMASK_MASK);
    auto* subject = new CSequenceBaseTrack(TRACK_CLIPMASK_SUBJECT);
    auto* newMask = new CSequenceBaseTrack(TRACK_CLIPMASK_MASK);
    Root("group", group);
    Root("newMask", newMask);
    // The mask is put in the middle on purpose: a replacement that was merely added at the front
    // or the back would show in the order checked below.
    Set(clip, "tracks", Objects({group, mask, subject}));
    Set(clip, "mask", Obj(mask));
    EXPECT_EQ(Get(clip, "tracks", 1).obj, mask) << "the same mask again changes nothing";
    Set(clip, "mask", Obj(newMask));
    EXPECT_EQ(Get(clip, "mask").obj, newMask);
    EXPECT_EQ(Get(clip, "subject").obj, subject);
    // The list was group, mask, subject and must now read group, newMask, subject.
    const RValue tracks = Get(clip, "tracks");
    ASSERT_EQ(tracks.arr->length, 3);
    EXPECT_EQ(std::vector<QZObjectBase*>({tracks.arr->elements[0].obj, tracks.arr->elements[1].obj,
                                          tracks.arr->elements[2].obj}),
              std::vector<QZObjectBase*>({group, newMask, subject}));
    EXPECT_EQ(newMask->parent, clip);
    // The replaced mask keeps no pointers into the list it left; stale ones would tie it to its
    // former neighbours.
    EXPECT_EQ(std::make_pair(mask->previous, mask->next), std::make_pair((CSequenceBaseTrack*)nullptr, (CSequenceBaseTrack*)nullptr));
    // A track of the other role is refused just as a plain number is, each with the text of the
    // property written.
    EXPECT_EQ(RaisedBySet(clip, "mask", Obj(subject)), "Attempting to set mask track to an invalid value");
    EXPECT_EQ(RaisedBySet(clip, "subject", Num(3)), "Attempting to set subject track to an invalid value");
    EXPECT_EQ(RaisedBySet(clip, "mask", Obj(newMask), 0), "trying to index a property which is not an array");
    // A clip mask without a subject takes one at the front.
    auto* bare = new CSequenceBaseTrack(TRACK_CLIPMASK);
    Root("bare", bare);
    // The subject still belongs to the first clip mask at this point, so the write has to take it
    // out of there as well as put it here.
    Set(bare, "subject", Obj(subject));
    EXPECT_EQ(Get(bare, "tracks", 0).obj, subject);
    EXPECT_EQ(Get(clip, "subject").real, -1) << "a track moved to another clip mask leaves the first";
    // The other track classes have neither property.
    auto* plain = new CSequenceBaseTrack(TRACK_GROUP);
    Root("plain", plain);
    EXPECT_STREQ(plain->className, "SequenceTrack");
}

TEST_F(SequencePropertiesTest, NodesShowTheirValuesAndTakeWrites) {
    auto* track = new CSequenceBaseTrack(TRACK_GRAPHIC);
    auto* child = new CSequenceBaseTrack(TRACK_GROUP);
    // The nodes are wired by hand in place of an update. Both directions are needed: parent is
    // what the child reads, and firstChild is where activeTracks starts.
    auto* node = new TrackEvalNode();
    auto* under = new TrackEvalNode();
    node->track = track;
    under->track = child;
    under->parent = node;
    node->firstChild = under;
    Root("node", node);
    Root("track", track);
    Root("child", child);
    node->values.spriteIndex = 4;
    // The stored floats begin with red, whereas the script's array begins with alpha, so this
    // value has to come back as element 1.
    node->values.colourMultiply[0] = 0.5f;  // red
    EXPECT_EQ(Numbers(Get(node, "colourmultiply")), (std::vector<double>{1, 0.5, 1, 1})) << "alpha, red, green, blue";
    EXPECT_EQ(Get(node, "spriteIndex").real, 4);
    EXPECT_EQ(Get(node, "instanceID").real, -4) << "a value of another track type reads its default";
    EXPECT_EQ(Get(node, "track").obj, track);
    EXPECT_EQ(Get(node, "parent").real, -1);
    EXPECT_EQ(Get(node, "activeTracks", 0).obj, under);
    EXPECT_EQ(Get(under, "parent").obj, node);

    Set(node, "posx", Num(10));
    Set(node, "scalex", Num(2));
    // Element 0 carries the x scale and element 12 the x translation, so these two reads cover
    // both writes.
    EXPECT_EQ(Get(node, "matrix", 0).real, 2);
    EXPECT_EQ(Get(node, "matrix", 12).real, 10) << "a transform write rebuilds the matrix";
    // A write also marks its parameter in the mask. The 1ull makes the shift 64 bits wide, which
    // parameters numbered above 31 need.
    EXPECT_TRUE(node->values.setMask & (1ull << PARAM_POSITION));
    // The constant is above the largest signed 32-bit integer, so it travels as an unsigned value
    // turned into a double. Its top byte 0x80 reads back as 128/255 of alpha, and 0xFF as full
    // red.
    Set(node, "coloradd", Num(double(0x80FF0000u)));
    EXPECT_EQ(Numbers(Get(node, "coloradd")), (std::vector<double>{128.0f / 255.0f, 1, 0, 0})) << "read as 0xAARRGGBB";
    // Each lambda has a type of its own, and std::function lets them share a table. Valid indices
    // end one below the element count, so 4 and 16 are the first ones refused. The colour write
    // shows that -1 is treated as an index, not as a write of the whole. The short arrays hold one
    // element.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* error;
    } cases[] = {
        {"an indexed scalar", [&] { Get(node, "posx", 1); }, "trying to index a property which is not an array"},
        {"a colour index", [&] { Get(node, "colormultiply", 4); }, "trying to access index 4 from an array with 4 elements"},
        {"a colour write index", [&] { Set(node, "colormultiply", Num(1), -1); },
         "Trying to access index -1 from an array with 4 elements"},
        {"a short colour array", [&] { Set(node, "coloradd", Objects({node})); }, "Invalid array passed to colorAdd property"},
        {"a matrix index", [&] { Get(node, "matrix", 16); }, "trying to access index 16 from an array with 16 elements"},
        {"a short matrix", [&] { Set(node, "matrix", Objects({node})); }, "Invalid array passed to matrix property"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptErrorOf(c.act), c.error) << c.what;
}

// Text and nested-sequence values: a text node reads and takes them, any other node reads the
// defaults and ignores writes.
TEST_F(SequencePropertiesTest, TextAndNestedValuesBelongToTheirTrackTypes) {
    auto* text = new CSequenceBaseTrack(TRACK_TEXT);
    auto* graphic = new CSequenceBaseTrack(TRACK_GRAPHIC);
    auto* textNode = new TrackEvalNode();
    auto* other = new TrackEvalNode();
    textNode->track = text;
    other->track = graphic;
    // The casts give the braced list one element type, without which the loop cannot deduce it.
    for (QZObjectBase* o : {static_cast<QZObjectBase*>(text), static_cast<QZObjectBase*>(graphic),
                            static_cast<QZObjectBase*>(textNode), static_cast<QZObjectBase*>(other)})
        Root("kept", o);

    EXPECT_EQ(Number(other, "frameSizeX"), -1);
    EXPECT_EQ(Number(other, "sequenceID"), -1);
    EXPECT_EQ(Number(other, "sequence"), -1);
    EXPECT_EQ(Numbers(Get(other, "coreColor")), (std::vector<double>{0, 0, 0, 0}));
    // Index 9 lies outside the four channels and still reads 0, whereas a text node refuses an
    // index past the end.
    EXPECT_EQ(Number(other, "coreColor", 9), 0) << "no range check on another node";
    Set(other, "thickness", Num(3));
    EXPECT_EQ(Number(other, "thickness"), 0) << "ignored on another node";

    Set(textNode, "glowEnd", Num(12));
    EXPECT_EQ(Number(textNode, "glowEnd"), 12);
    EXPECT_EQ(Number(textNode, "glowStart"), 0);
    // The write marks its own parameter, and the glow start read before it is still at its
    // default.
    EXPECT_TRUE(textNode->values.setMask & (1ull << PARAM_TEXT_GLOW_END));
    // Index 1 is red, which sits in the lowest byte. 1.5 times 255 is 382.5, cut to 382, and the
    // byte keeps 382 - 256 = 126: the channel wraps instead of stopping at 255.
    Set(textNode, "coreColor", Num(1.5), 1);
    EXPECT_EQ(textNode->values.textEffect.coreColour & 0xFF, 126u) << "382 in a byte";
    EXPECT_EQ(Numbers(Get(textNode, "shadowColor")), (std::vector<double>{1, 0, 0, 0})) << "opaque black";
    Set(textNode, "outlineColour", Num(double(0x80FF0000u)));
    // The whole word equals 0xFF, so the alpha of 0x80 is not stored in it; the read of index 0
    // that follows still finds that alpha.
    EXPECT_EQ(textNode->values.textEffect.outlineColour, 0xFFu) << "red lowest";
    EXPECT_FLOAT_EQ(float(Number(textNode, "outlineColour", 0)), 128.0f / 255.0f);
    Set(textNode, "frameSizeX", Num(40));
    EXPECT_EQ(Number(textNode, "frameSizeX"), 40);
    Set(textNode, "dropShadowEnabled", Num(1));
    EXPECT_EQ(Number(textNode, "dropShadowEnabled"), 1);
    EXPECT_EQ(ScriptErrorOf([&] { Set(textNode, "coreColor", Num(1), 4); }),
              "Trying to access index 4 from an array with 4 elements");
    EXPECT_EQ(ScriptErrorOf([&] { Get(textNode, "thickness", 0); }), "trying to index a property which is not an array");
}

// A keyframe store is a plain struct whose own "keyframes" reads and takes its keyframes whole.
TEST_F(SequencePropertiesTest, AKeyframeStoreIsAStructOfItsKeyframes) {
    auto* store = new CKeyFrameStore(KEY_REAL);
    Root("store", store);
    EXPECT_STREQ(store->className, "SequenceKeyframeStore");
    EXPECT_EQ(Get(store, "keyframes").arr->length, 0);
    auto* late = new CKeyframe();
    auto* early = new CKeyframe();
    // The later keyframe goes first in the array, so a store that sorted by time would swap the
    // two.
    late->time = 9;
    Set(store, "keyframes", Objects({late, early}));
    ASSERT_EQ(store->GetKeyCount(), 2);
    EXPECT_EQ(store->keys[0], late) << "kept in the array's order";
    EXPECT_EQ(Get(store, "keyframes", 1).obj, early);
    Set(store, "keyframes", Num(3));
    EXPECT_EQ(store->GetKeyCount(), 2) << "a value that is no array is ignored";
    // The list with the store in it starts with a valid keyframe, so the count checked after the
    // loop would reveal a write that took effect before its check was complete. The store is an
    // object too and is refused for its class.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* error;
    } cases[] = {
        {"an index out of range", [&] { Get(store, "keyframes", 2); }, "trying to access index 2 from an array with 2 elements"},
        {"an indexed write", [&] { Set(store, "keyframes", Objects({late}), 0); },
         "Can't currently set an individual element of the keyframes property"},
        {"an element that is no keyframe", [&] { Set(store, "keyframes", Objects({late, store})); },
         "Invalid value found in keyframe array passed to keyframes property"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptErrorOf(c.act), c.error) << c.what;
    EXPECT_EQ(store->GetKeyCount(), 2);
}

}  // namespace sequence_properties_test
}  // namespace frame_test
