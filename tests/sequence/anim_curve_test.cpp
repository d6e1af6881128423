// Animation curves: channel evaluation of every type at and between its points, the sample cache
// and the change stamps that keep it current, the curve array's slots, the script properties with
// their errors, and the collector's hold on listed curves.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/script/value/weak_ref.h"
#include "runner/script/value/object_container.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace anim_curve_test {

using AnimCurveTest = CurveWorld;

// Builds channels, points and curves with CurveWorld's helpers and checks how a channel's value is
// read from its cached samples, how change stamps decide when that cache is rebuilt, and how
// listed curves occupy slots. The samples are filled lazily, by an evaluation or by a modification
// query, so a test asks for one of these before it looks at them. Stamps come from one shared
// counter, and the curve array is shared too. The fixture releases the listed curves around each
// test, which is why slot numbers can be written as constants.
TEST_F(AnimCurveTest, ChannelsEvaluateAtAndBetweenTheirPoints) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<std::pair<float, float>> points;
        float x, expected, tolerance;
    };
    // x is clamped to 0..1 before the lookup, but points need not span that range. Through (0.2,
    // 1) and (0.8, 4) the slope is 3 / 0.6 = 5, giving 1 - 0.2 * 5 = 0 at x = 0 and 4 + 0.2 * 5 =
    // 5 at x = 1. Two points at x = 0.5 leave no width to divide by, so the first one's y is the
    // answer. A tolerance of 0 demands the exact float.
    const Case cases[] = {
        {"linear between points", ANIMCURVE_LINEAR, {{0, 0}, {1, 10}}, 0.25f, 2.5f, 0},
        {"linear below 0 is clamped", ANIMCURVE_LINEAR, {{0, 0}, {1, 10}}, -3, 0, 0},
        {"linear above 1 is clamped", ANIMCURVE_LINEAR, {{0, 0}, {1, 10}}, 7, 10, 0},
        {"linear at an inner point", ANIMCURVE_LINEAR, {{0, 0}, {0.3f, 1}, {1, 0}}, 0.3f, 1, 0},
        {"the line extends before the first point", ANIMCURVE_LINEAR, {{0.2f, 1}, {0.8f, 4}}, 0, 0, 1e-6f},
        {"the line extends after the last point", ANIMCURVE_LINEAR, {{0.2f, 1}, {0.8f, 4}}, 1, 5, 1e-5f},
        {"samples sharing x give the first one's y", ANIMCURVE_LINEAR, {{0, 0}, {0.5f, 1}, {0.5f, 3}}, 0.7f, 1, 0},
        {"unknown types are linear", 7, {{0, 0}, {1, 10}}, 0.5f, 5, 0},
        {"bezier without handles is the straight line", ANIMCURVE_BEZIER, {{0, 0}, {1, 1}}, 0.3f, 0.3f, 1e-5f},
        {"catmull-rom of two points is the straight line", ANIMCURVE_CATMULL_ROM, {{0, 0}, {1, 1}}, 0.5f, 0.5f, 1e-5f},
        {"catmull-rom passes its points in their own scale", ANIMCURVE_CATMULL_ROM, {{0, 0}, {0.5f, 10}, {1, 0}},
         0.5f, 10, 1e-4f},
        {"catmull-rom values spanning under 1 are only shifted", ANIMCURVE_CATMULL_ROM, {{0, 5}, {1, 5.5f}}, 0.5f,
         5.25f, 1e-4f},
        {"no points answer 0", ANIMCURVE_LINEAR, {}, 0.5f, 0, 0},
        {"one point answers its value", ANIMCURVE_LINEAR, {{0.4f, 3}}, 0.9f, 3, 0},
        {"bezier of one point has no samples", ANIMCURVE_BEZIER, {{0.4f, 3}}, 0.9f, 0, 0},
    };
    for (const Case& c : cases) {
        CAnimCurveChannel* channel = Channel(c.type, c.points);
        EXPECT_NEAR(AnimCurveChannel_Evaluate(channel, c.x), c.expected, c.tolerance) << c.what;
    }
}

TEST_F(AnimCurveTest, BezierHandlesShapeTheSegment) {
    // Handles a third of the way along x keep x(t) = t, so y(t) = 3t(1 - t) is read off directly.
    CAnimCurveChannel* channel = Channel(ANIMCURVE_BEZIER, {{0, 0}, {1, 0}});
    // Handles are offsets from their own point, so the control points are (0, 0), (1/3, 1), (2/3,
    // 1) and (1, 0). The fields are written directly, without MarkModified, before the first
    // evaluation builds the samples.
    channel->points[0]->outDx = 1.0f / 3, channel->points[0]->outDy = 1;
    channel->points[1]->inDx = -1.0f / 3, channel->points[1]->inDy = 1;
    EXPECT_NEAR(AnimCurveChannel_Evaluate(channel, 0.5f), 0.75f, 1e-5f);
    // 3 * 0.25 * 0.75 = 0.5625.
    EXPECT_NEAR(AnimCurveChannel_Evaluate(channel, 0.25f), 0.5625f, 1e-5f);
    ASSERT_EQ(channel->samples.size(), 33u) << "2 x 16 samples a segment and the last point";
    EXPECT_EQ(channel->samples.front().x, 0.0f);
    EXPECT_EQ(channel->samples.back().x, 1.0f);
}

TEST_F(AnimCurveTest, SampleCountsFollowTypeAndIterations) {
    struct Case {
        int32_t type, iterations, points;
        size_t samples;
    };
    // With n points, bezier gives 2 * iterations * (n - 1) + 1 samples, so 4 iterations over 3
    // points give 2 * 4 * 2 + 1 = 17. Catmull-rom gives iterations * (n - 1) + 1, so 5 over 4
    // points give 16. Linear keeps one sample a point whatever the iterations. With 0 iterations
    // only the closing sample is left.
    const Case cases[] = {
        {ANIMCURVE_BEZIER, 16, 2, 33}, {ANIMCURVE_BEZIER, 4, 3, 17}, {ANIMCURVE_CATMULL_ROM, 16, 2, 17},
        {ANIMCURVE_CATMULL_ROM, 5, 4, 16}, {ANIMCURVE_LINEAR, 16, 3, 3}, {ANIMCURVE_BEZIER, 0, 3, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<float, float>> points;
        // x is spread evenly over 0..1 while y alternates between 0 and 1. Each case has at least
        // 2 points, so the divisor is never 0.
        for (int32_t i = 0; i < c.points; ++i) points.push_back({float(i) / float(c.points - 1), float(i % 2)});
        CAnimCurveChannel* channel = Channel(c.type, points, c.iterations);
        // Called only to fill the samples; the value is not needed.
        AnimCurveChannel_Evaluate(channel, 0.5f);
        EXPECT_EQ(channel->samples.size(), c.samples) << "type " << c.type << ", iterations " << c.iterations;
        // Starts below the lowest x, so the first sample passes the order check.
        float previous = -1;
        for (const CurveSample& s : channel->samples) {
            if (c.type == ANIMCURVE_CATMULL_ROM) {
                EXPECT_GE(s.x, previous) << "catmull-rom samples never go back";
            }
            previous = s.x;
        }
    }
}

TEST_F(AnimCurveTest, EditsAfterAnEvaluationReachTheNextOne) {
    CAnimCurveChannel* channel = Channel(ANIMCURVE_BEZIER, {{0, 0}, {1, 1}});
    // A global holds the channel, and through it the points, while the properties are written.
    Root("channel", channel);
    AnimCurveChannel_Evaluate(channel, 0.5f);
    ASSERT_EQ(channel->samples.size(), 33u);
    // Written as a script would write it, so the change has to reach the cache by itself: 2 * 4 *
    // 1 + 1 = 9 samples are expected next.
    Set(channel, "iterations", Num(4));
    AnimCurveChannel_Evaluate(channel, 0.5f);
    EXPECT_EQ(channel->samples.size(), 9u) << "rebuilt with the new density";

    Set(channel, "type", Num(0));
    EXPECT_NEAR(AnimCurveChannel_Evaluate(channel, 0.5f), 0.5f, 1e-6f);
    // The edit is made on the point, not the channel, so the channel must notice changes in its
    // points. Halfway from 0 to 3 is 1.5.
    Set(channel->points[1], "value", Num(3));
    EXPECT_NEAR(AnimCurveChannel_Evaluate(channel, 0.5f), 1.5f, 1e-6f) << "a point's new value counts at once";
    // A rebuild would give the channel a new stamp, so an equal stamp shows that the cached
    // samples were used again.
    const int32_t stamp = channel->changeStamp;
    AnimCurveChannel_Evaluate(channel, 0.25f);
    EXPECT_EQ(channel->changeStamp, stamp) << "an evaluation with nothing changed builds nothing";
}

TEST_F(AnimCurveTest, StampsReportChangesAndContainersAskTheirChildrenOncePerCounterValue) {
    const int32_t before = g_SequenceChangeCounter;
    auto* point = new CCurvePoint();
    // A new object takes the counter's current value as its stamp and then moves the counter on by
    // one.
    EXPECT_EQ(point->changeStamp, before);
    EXPECT_EQ(g_SequenceChangeCounter, before + 1);
    // The comparison is strict: an object does not count as modified since its own stamp.
    EXPECT_FALSE(point->IsModifiedSince(point->changeStamp));
    EXPECT_TRUE(point->IsModifiedSince(point->changeStamp - 1));

    CAnimCurveChannel* channel = Channel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}});
    auto* curve = new CAnimCurve();
    curve->AddChannel(channel);
    // Gives the curve a newer stamp than its channel and points, so the query below starts from an
    // unmodified curve.
    curve->MarkModified();
    const int32_t curveStamp = curve->changeStamp;
    EXPECT_FALSE(curve->IsModifiedSince(curveStamp));
    // Marking the point also moves the shared counter, which is what lets the curve ask its
    // children again.
    channel->points[0]->MarkModified();
    EXPECT_TRUE(curve->IsModifiedSince(curveStamp)) << "the point's edit reaches the curve through its channel";
    EXPECT_FALSE(channel->samples.empty()) << "the channel rebuilt its samples on the way";
    // The query raised the curve's own stamp. Writing the channel's stamp by hand below leaves the
    // counter where it is, so the curve answers from what it already knows.
    const int32_t raised = curve->changeStamp;
    channel->changeStamp = raised + 100;  // seen only if the curve asked again
    EXPECT_FALSE(curve->IsModifiedSince(raised)) << "the children are asked once per counter value";
}

TEST_F(AnimCurveTest, TheArrayReusesTheLowestEmptySlotAndDoublesWhenFull) {
    CAnimCurve* curves[5];
    for (int i = 0; i < 4; ++i) curves[i] = AnimCurve_Add();
    EXPECT_EQ(AnimCurve_SlotCount(), 4);
    // The first four curves fill all 4 slots, so the fifth doubles the array to 8 and takes slot
    // 4.
    curves[4] = AnimCurve_Add();
    EXPECT_EQ(curves[4]->index, 4);
    EXPECT_EQ(AnimCurve_SlotCount(), 8);
    // Removal empties the slot and sets the curve's index to -1, but the object can still be read
    // here.
    AnimCurve_Remove(curves[1]);
    EXPECT_EQ(curves[1]->index, -1);
    EXPECT_FALSE(AnimCurve_Exists(1));
    EXPECT_EQ(AnimCurve_LiveCount(), 4);
    AnimCurve_Remove(curves[1]);  // not listed: nothing
    EXPECT_EQ(AnimCurve_LiveCount(), 4);
    CAnimCurve* again = AnimCurve_Add();
    EXPECT_EQ(again->index, 1);
    EXPECT_EQ(AnimCurve_FromIndex(1), again);
    // Slots run from 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(AnimCurve_FromIndex(8), nullptr);
    EXPECT_EQ(AnimCurve_FromIndex(-1), nullptr);

    curves[0]->SetName("shake");
    curves[3]->SetName("shake");
    // Slots 0 and 3 share the name; the lower one is found.
    EXPECT_EQ(AnimCurve_FindByName("shake"), 0);
    EXPECT_EQ(AnimCurve_FindByName(""), -1) << "curves without a name are passed over";
    // Here a missing name is null, while the script property of such a curve reads as an empty
    // string.
    EXPECT_EQ(AnimCurve_GetName(2), nullptr);
    AnimCurve_Remove(curves[0]);
    AnimCurve_Remove(curves[2]);
    // Slots 1, 3 and 4 are still filled. With three live curves the scan looks at slots 0, 1 and 2
    // and so lists only 1.
    std::vector<int32_t> ids;
    AnimCurve_ListIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{1})) << "the scan covers as many slots as there are live curves";
}

TEST_F(AnimCurveTest, PropertiesReadWriteAndConvert) {
    CAnimCurve* curve = AnimCurve_Add();
    CAnimCurveChannel* a = Channel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}});
    CAnimCurveChannel* b = Channel(ANIMCURVE_LINEAR, {});
    curve->AddChannel(a);
    curve->AddChannel(b);
    EXPECT_STREQ(RValue_StringText(Get(curve, "name")), "") << "a curve without a name reads empty";
    Set(curve, "name", Num(3));
    EXPECT_STREQ(curve->Name(), "3");
    Set(a, "type", Num(2.7));
    EXPECT_EQ(a->type, 2) << "truncated";
    EXPECT_EQ(Get(a, "type").real, 2);
    EXPECT_EQ(Get(a, "iterations").real, 16);
    // 0.5 is exact in a float, so the value read back can be compared for equality.
    Set(a->points[1], "posx", Num(0.5));
    EXPECT_EQ(Get(a->points[1], "posx").real, 0.5);

    // Read without an index the property gives an array of all channels; with an index it gives
    // that one element.
    const RValue channels = Get(curve, "channels");
    ASSERT_EQ(channels.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(channels.arr->length, 2);
    EXPECT_EQ(channels.arr->elements[1].obj, b);
    EXPECT_EQ(Get(curve, "channels", 0).obj, a);

    // Points written as an array: kept points are the same objects, shared with the array.
    CCurvePoint* kept = a->points[1];
    auto* added = new CCurvePoint();
    // The array replaces the whole list and sets its order: the kept point stays at index 1 and
    // the former first point drops out.
    Set(a, "points", Objects({added, kept}));
    ASSERT_EQ(a->points.size(), 2u);
    EXPECT_EQ(a->points[0], added);
    EXPECT_EQ(a->points[1], kept);
    EXPECT_EQ(kept->posx, 0.5f);
    Set(curve, "channels", Objects({b}));
    EXPECT_EQ(curve->channels, std::vector<CAnimCurveChannel*>{b});
    Set(curve, "channels", Num(1));  // not an array: ignored
    EXPECT_EQ(curve->channels.size(), 1u);
}

TEST_F(AnimCurveTest, PropertyMisuseRaisesAndChangesNothing) {
    CAnimCurve* curve = AnimCurve_Add();
    CAnimCurveChannel* a = Channel(ANIMCURVE_LINEAR, {{0, 0}});
    CAnimCurveChannel* b = Channel(ANIMCURVE_LINEAR, {});
    curve->AddChannel(a);
    curve->AddChannel(b);
    CCurvePoint* point = a->points[0];
    // The actions capture by reference and run only in the loop below, where ErrorOf returns the
    // message each one raises.
    const struct {
        std::function<void()> action;
        const char* error;
    } cases[] = {
        {[&] { Get(curve, "channels", 5); }, "Trying to access entry 5 in an array with 2 elements"},
        {[&] { Get(a, "points", -1); }, "Trying to access entry -1 in an array with 1 elements"},
        {[&] { Get(a, "type", 0); }, "trying to index a property which is not an array"},
        {[&] { Set(point, "value", Num(1), 0); }, "trying to index a property which is not an array"},
        {[&] { Set(curve, "channels", Objects({b}), 0); },
         "Can't currently set an individual element of the channels property"},
        {[&] { Set(a, "points", Objects({point}), 2); },
         "Can't currently set an individual element of the points property"},
        {[&] { Set(curve, "channels", Objects({b, point})); },
         "Entry 1 in array passed to channels property is not an animation curve channel"},
        {[&] { Set(a, "points", Objects({b})); }, "Entry 0 in array passed to points property is not a point"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.error);
    // One refused array held the valid channel b before the bad entry, yet the list is still a, b:
    // a refusal leaves nothing half written.
    EXPECT_EQ(curve->channels, (std::vector<CAnimCurveChannel*>{a, b}));
    EXPECT_EQ(a->points, std::vector<CCurvePoint*>{point});
    EXPECT_EQ(point->value, 0.0f);
}

TEST_F(AnimCurveTest, ListedCurvesKeepTheirChannelsAndUnlistedOnesAreCollected) {
    CAnimCurve* curve = AnimCurve_Add();
    CAnimCurveChannel* channel = Channel(ANIMCURVE_LINEAR, {{0, 0}, {1, 2}});
    curve->AddChannel(channel);
    CWeakRef* toCurve = WeakRef_Create(curve);
    CWeakRef* toPoint = WeakRef_Create(channel->points[1]);
    // The weak references themselves are rooted, not their targets, so they can be read after a
    // collection without keeping the curve or the point alive.
    Root("toCurve", toCurve);
    Root("toPoint", toPoint);
    CollectAll();
    ASSERT_EQ(toPoint->target, channel->points[1]) << "the listed curve marks its channels, they their points";
    EXPECT_FLOAT_EQ(AnimCurveChannel_Evaluate(channel, 0.5f), 1);

    // From here nothing holds the curve, its channel or the points, so only the weak references
    // may be read after the collection.
    AnimCurve_Remove(curve);
    CollectAll();
    EXPECT_EQ(toCurve->target, nullptr);
    EXPECT_EQ(toPoint->target, nullptr);

    // A curve that dies while listed leaves its slot.
    CAnimCurve* dropped = AnimCurve_Add();
    // Saved now, since the curve must not be read once it has been collected.
    const int32_t slot = dropped->index;
    // Taken out of the object container while still in the curve array, so the collector can take
    // it although its slot is filled.
    ObjectContainer_Remove(dropped);
    CollectAll();
    EXPECT_FALSE(AnimCurve_Exists(slot));
    EXPECT_EQ(AnimCurve_LiveCount(), 0);
}

}  // namespace anim_curve_test
}  // namespace frame_test
