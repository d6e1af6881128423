// Paths: the computed polyline (straight and smooth, open and closed), lookups along it, the
// edits and transforms, the path table, the "PATH" chunk, and instances following a path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/chunk_image.h"
#include "tools/datafile/path_chunks.h"

namespace path_test {
namespace {

using builtins_test::Ref;

// The corners of a square with side 100, at a constant speed factor of 100. Straight, it is 400
// long when closed and 300 when open.
CPath Square(int32_t kind, bool closed) {
    CPath p;
    p.SetKind(kind);
    p.SetClosed(closed);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) p.AddPoint(float(x), float(y), 100);
    return p;
}

// Compares with a tolerance, because computed points are the result of float arithmetic.
bool HasPoint(const CPath& p, float x, float y) {
    for (const auto& c : p.ComputedPoints())
        if (std::fabs(c.x - x) < 1e-3f && std::fabs(c.y - y) < 1e-3f) return true;
    return false;
}

TEST(PathShape, StraightAndSmoothOpenAndClosed) {
    struct Case {
        int32_t kind;
        bool closed;
        size_t points;
        float minLength, maxLength;
    };
    // A closed straight square has five computed points, as the start is repeated at the end. For
    // the smooth cases 0 means that the number is not checked. Their lower bounds come from chords
    // of sqrt(50^2 + 50^2) = 70.7 between midpoints: four when closed, two when open plus 50 at
    // either end.
    for (const Case& c : {Case{0, true, 5, 400, 400}, Case{0, false, 4, 300, 300},
                          // Smoothing cuts the corners: shorter than the polygon, longer than
                          // the chords between the edges' midpoints.
                          Case{1, true, 0, 4 * 70.7f, 400}, Case{1, false, 0, 2 * 70.7f + 100, 300}}) {
        const CPath p = Square(c.kind, c.closed);
        if (c.points) {
            EXPECT_EQ(p.ComputedPoints().size(), c.points) << c.kind << c.closed;
        }
        EXPECT_GE(p.GetLength(), c.minLength) << c.kind << c.closed;
        EXPECT_LE(p.GetLength(), c.maxLength) << c.kind << c.closed;
        const auto& computed = p.ComputedPoints();
        // The distance kept in a computed point runs from the start of the path, so in the last
        // one it is the whole length.
        EXPECT_FLOAT_EQ(computed.back().distance, p.GetLength());
        if (c.closed) {
            // Equality without a tolerance: the closing point has to be the start itself, not a
            // point computed close to it.
            EXPECT_EQ(computed.front().x, computed.back().x);
            EXPECT_EQ(computed.front().y, computed.back().y);
        }
    }
}

// With three points there is a single corner to round, so the one curve and the two fixed ends can
// be checked separately.
TEST(PathShape, SmoothCurvesRunThroughTheMidpointsAndKeepTheOpenEnds) {
    CPath p;
    p.SetKind(1);
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(100, 0, 100);
    p.AddPoint(100, 100, 100);
    const auto& c = p.ComputedPoints();
    ASSERT_GE(c.size(), 3u);
    EXPECT_TRUE(c.front().x == 0 && c.front().y == 0);
    EXPECT_TRUE(c.back().x == 100 && c.back().y == 100);
    // The curve's middle, (S + 2C + E) / 4 of the segment (50,0) (100,0) (100,50).
    EXPECT_TRUE(HasPoint(p, 87.5f, 12.5f));
    // At the default precision a long segment gives at most 15 points.
    EXPECT_LE(c.size(), 2u + 15u);

    // Two points: the straight line; one point: that point twice, no length.
    CPath two;
    two.SetKind(1);
    two.SetClosed(false);
    two.AddPoint(0, 0, 100);
    two.AddPoint(30, 40, 100);
    EXPECT_EQ(two.ComputedPoints().size(), 2u);
    EXPECT_FLOAT_EQ(two.GetLength(), 50);
    two.DeletePoint(1);
    // Deleting down to one point keeps two computed points, so code that works on pairs of
    // neighbours still has a pair, with a length of 0.
    EXPECT_EQ(two.ComputedPoints().size(), 2u);
    EXPECT_EQ(two.GetLength(), 0);

    // Precision 0 subdivides nothing: an open smooth path keeps only its ends.
    p.SetPrecision(0);
    EXPECT_EQ(p.ComputedPoints().size(), 2u);
}

TEST(PathPosition, InterpolatesPositionAndSpeedAlongTheLength) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(100, 0, 50);
    p.AddPoint(100, 100, 50);
    struct Case {
        float t, x, y, speed;
    };
    // The path is 200 long. A fraction of 0.25 is 50 pixels along the first segment, halfway
    // between speeds 100 and 50, hence 75; 0.75 is 50 pixels into the second. Fractions below 0
    // and above 1 are held at the ends.
    for (const Case& c : {Case{0.25f, 50, 0, 75}, Case{0, 0, 0, 100}, Case{1, 100, 100, 50},
                          Case{-3, 0, 0, 100}, Case{7, 100, 100, 50}, Case{0.75f, 100, 50, 50}}) {
        const auto at = p.GetPosition(c.t);
        EXPECT_NEAR(at.x, c.x, 1e-3f) << c.t;
        EXPECT_NEAR(at.y, c.y, 1e-3f) << c.t;
        EXPECT_NEAR(at.speed, c.speed, 1e-3f) << c.t;
    }
    // A NaN fraction is still a point of the path.
    const auto nan = p.GetPosition(std::nanf(""));
    EXPECT_TRUE(std::isfinite(nan.x) && std::isfinite(nan.y));

    // A repeated point (a segment without length) divides by nothing.
    CPath repeated;
    repeated.SetClosed(false);
    for (float x : {0.0f, 0.0f, 10.0f}) repeated.AddPoint(x, 0, 100);
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_TRUE(std::isfinite(repeated.GetX(t))) << t;

    CPath empty;
    // The two fallbacks differ: a position on an empty path has speed 100, whereas a missing point
    // has speed 1 and coordinates of 0.
    EXPECT_EQ(empty.GetPosition(0.5f).speed, 100);
    EXPECT_EQ(empty.GetPoint(5).speed, 1);
    EXPECT_EQ(p.GetPoint(5).x, 0);
    EXPECT_EQ(p.GetPoint(5).speed, 1);
}

TEST(PathEditing, PointEditsIgnoreIndicesOutOfRange) {
    CPath p;
    p.SetClosed(false);
    EXPECT_EQ(p.AddPoint(0, 0, 100), 0);
    EXPECT_EQ(p.AddPoint(10, 0, 100), 1);
    // The new point takes index 1, and the point that was there moves to 2.
    p.InsertPoint(1, 5, 5, 100);
    p.InsertPoint(4, 9, 9, 100);  // past the end: nothing
    p.InsertPoint(-1, 9, 9, 100);
    ASSERT_EQ(p.GetPointCount(), 3);
    EXPECT_EQ(p.GetPoint(1).y, 5);
    // Index 3 equals the number of points and is the first one out of range, for changing as well
    // as for deleting.
    p.ChangePoint(3, 1, 1, 1);
    p.DeletePoint(3);
    p.DeletePoint(-1);
    EXPECT_EQ(p.GetPointCount(), 3);
    p.ChangePoint(1, 5, 0, 100);
    // The middle point now lies on the line, so the length is 5 + 5. With the old point (5,5) it
    // was about 14.1, so a length that was not recomputed after the edit would show here.
    EXPECT_FLOAT_EQ(p.GetLength(), 10);
    p.DeletePoint(1);
    EXPECT_EQ(p.GetPointCount(), 2);

    p.SetPrecision(12);
    // The setter limits the precision to the range from 0 to 8.
    EXPECT_EQ(p.GetPrecision(), 8);
    p.SetPrecision(-1);
    EXPECT_EQ(p.GetPrecision(), 0);
    p.SetKind(7);
    // A kind that is not known becomes 0, the straight one.
    EXPECT_EQ(p.GetKind(), 0);

    // Append onto itself doubles the points; Clear keeps kind, closed and precision.
    p.Append(&p);
    EXPECT_EQ(p.GetPointCount(), 4);
    p.Append(nullptr);
    EXPECT_EQ(p.GetPointCount(), 4);
    // Changed from 0 so that the check after Clear can tell a kept kind from one that was reset.
    p.SetKind(1);
    p.Clear();
    EXPECT_EQ(p.GetPointCount(), 0);
    EXPECT_EQ(p.GetLength(), 0);
    EXPECT_EQ(p.GetKind(), 1);
    EXPECT_FALSE(p.IsClosed());
}

TEST(PathEditing, TransformsWorkAboutTheCentre) {
    auto make = [] {
        CPath p;
        p.SetClosed(false);
        p.AddPoint(0, 0, 100);
        p.AddPoint(20, 10, 100);
        return p;  // centre (10, 5)
    };
    CPath rotated = make();
    // Puts both points at height 5, which makes the turn easy to follow: the centre stays (10,5)
    // and the second point lies exactly to its right.
    rotated.ChangePoint(0, 0, 5, 100);
    rotated.ChangePoint(1, 20, 5, 100);
    rotated.Rotate(90);  // (20,5) is 10 right of the centre (10,5): it goes 10 above it
    EXPECT_NEAR(rotated.GetPoint(1).x, 10, 1e-4f);
    EXPECT_NEAR(rotated.GetPoint(1).y, 5 - 10, 1e-4f);

    CPath flipped = make();
    flipped.Flip();
    // Flipping reflects y about the centre: 2 * 5 - 0 = 10. Mirroring below does the same with x:
    // 2 * 10 - 0 = 20.
    EXPECT_EQ(flipped.GetPoint(0).y, 10);
    CPath mirrored = make();
    mirrored.Mirror();
    EXPECT_EQ(mirrored.GetPoint(0).x, 20);
    CPath scaled = make();
    scaled.Rescale(2, 0);
    // Scales the distance from the centre: 10 + (20 - 10) * 2 = 30, and a factor of 0 moves y onto
    // the centre at 5.
    EXPECT_EQ(scaled.GetPoint(1).x, 30);
    EXPECT_EQ(scaled.GetPoint(1).y, 5);
    CPath shifted = make();
    shifted.Shift(3, -4);
    EXPECT_EQ(shifted.GetPoint(1).x, 23);
    EXPECT_EQ(shifted.GetPoint(1).y, 6);
    CPath reversed = make();
    // A third point with a speed of its own shows that reversing carries the speed along with the
    // position.
    reversed.AddPoint(7, 7, 50);
    reversed.Reverse();
    EXPECT_EQ(reversed.GetPoint(0).speed, 50);
    EXPECT_EQ(reversed.GetPoint(1).x, 20);
    EXPECT_EQ(reversed.GetPoint(2).x, 0);

    // Start values other than 0 prove that the outputs are written even when the path has no
    // points.
    float cx = 1, cy = 1;
    CPath().GetCentre(&cx, &cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

TEST(PathEditing, DrawSamplesOnePerFourPixels) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(2, 0, 100);
    EXPECT_TRUE(p.DrawSamples(0, 0, true).empty());  // 0.5 rounds to 0
    p.ChangePoint(1, 40, 0, 100);
    const auto samples = p.DrawSamples(5, 5, false);
    // 40 pixels at one sample per 4 make ten, spaced by a tenth of the path. The last therefore
    // lies at nine tenths, 36 pixels from the start.
    ASSERT_EQ(samples.size(), 10u);
    EXPECT_EQ(samples[0].x, 5);
    EXPECT_NEAR(samples[9].x, 5 + 36, 1e-4f);  // short of the end
    p.SetClosed(true);  // 80 long: 20 samples and one more
    EXPECT_EQ(p.DrawSamples(0, 0, true).size(), 21u);
}

// --- the table and the chunk ---

class PathTableTest : public builtins_test::BuiltinsWorld {
protected:
    // The path table is set up on top of the fixture's world, and TearDown undoes the two in
    // reverse order.
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Path_Init();
    }
    void TearDown() override {
        Path_Free();
        DataFile_Release();
        BuiltinsWorld::TearDown();
    }
    // A header and the "PATH" chunk are all the image holds, which is enough for reading that
    // chunk by itself.
    static std::vector<uint8_t> Image(const std::vector<PathRecord>& paths) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WritePath(b, paths);
        return b.Build();
    }
};

TEST_F(PathTableTest, SlotsStayPutWhenPathsAreDeleted) {
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_EQ(Path_Add(), 1);
    Path_FromIndex(1)->AddPoint(3, 4, 100);
    // A path made at run time is named after its index.
    EXPECT_STREQ(Path_GetName(1), "__newpath1");
    EXPECT_EQ(Path_FindByName("__newpath1"), 1);
    // Names are compared with regard to case.
    EXPECT_EQ(Path_FindByName("__NEWPATH1"), -1);

    const int32_t copy = Path_Duplicate(1);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Path_FromIndex(copy)->GetPoint(0).y, 4);
    EXPECT_EQ(Path_Duplicate(9), -1);

    EXPECT_TRUE(Path_Delete(0));
    // The slot is empty by now, so deleting it again reports failure.
    EXPECT_FALSE(Path_Delete(0));
    EXPECT_STREQ(Path_GetName(0), "<undefined>");
    EXPECT_STREQ(Path_GetName(-1), "<undefined>");
    // The deleted slot still counts, because closing the gap would change the indices that scripts
    // hold for the later paths. Path_CountDefined leaves it out.
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_EQ(Path_CountDefined(), 2);
    std::vector<int32_t> ids;
    Path_CollectIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));

    // Assigning into the empty slot fills it; onto itself is an error and changes nothing.
    EXPECT_TRUE(Path_Assign(0, 1));
    EXPECT_EQ(Path_FromIndex(0)->GetPointCount(), 1);
    EXPECT_STRNE(Path_GetName(0), "<undefined>");
    EXPECT_EQ(ErrorOf([] { Path_Assign(1, 1); }), "ERROR: Can not assign a path to itself!");
    // Neither a target past the table nor a missing source is accepted, and the table does not
    // grow to fit.
    EXPECT_FALSE(Path_Assign(5, 1));
    EXPECT_FALSE(Path_Assign(1, 7));
}

TEST_F(PathTableTest, PathChunkReadsWhatTheBuilderWrote) {
    std::vector<uint8_t> image = Image({
        PathRecord{true, "pthSquare", 0, true, 4, {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}, {0, 100, 100}}},
        PathRecord{false, "", 0, false, 4, {}},
        PathRecord{true, "pthCurve", 1, false, 12, {{0, 0, 100}, {50, 50, 100}, {100, 0, 100}}},
    });
    ASSERT_TRUE(frame_test::ReadChunk(image, "PATH", Path_Load));
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_EQ(Path_CountDefined(), 2);
    EXPECT_STREQ(Path_GetName(0), "pthSquare");
    // The absent record keeps its place, so pthCurve is found at 2.
    EXPECT_FALSE(Path_IsDefined(1));
    const CPath* square = Path_FromIndex(0);
    EXPECT_TRUE(square->IsClosed());
    EXPECT_EQ(square->GetPoint(1).speed, 50);
    EXPECT_FLOAT_EQ(square->GetLength(), 400);
    const CPath* curve = Path_FromIndex(2);
    EXPECT_EQ(curve->GetKind(), 1);
    EXPECT_EQ(curve->GetPrecision(), 12);  // stored as read, subdivided as the deepest allowed
    // The same curve made in code with precision 8. An equal number of computed points shows that
    // the 12 from the file subdivides no deeper than 8, although the getter reports it as read;
    // SetPrecision(12) would have stored 8.
    CPath eight;
    eight.SetKind(1);
    eight.SetClosed(false);
    eight.SetPrecision(8);
    for (auto [x, y] : {std::pair{0, 0}, {50, 50}, {100, 0}}) eight.AddPoint(float(x), float(y), 100);
    EXPECT_EQ(curve->ComputedPoints().size(), eight.ComputedPoints().size());
    EXPECT_FALSE(curve->IsClosed());
    EXPECT_EQ(Path_FindByName("pthCurve"), 2);
}

TEST_F(PathTableTest, RecordsOutsideTheFileAreRefused) {
    struct Case {
        const char* what;
        // 0 is the name and 16 the number of points. 0xffffffff is a marker and no offset: it asks
        // for the record's own offset in the chunk to be overwritten.
        uint32_t word;  // offset into the first record
        uint32_t value;
        const char* message;
    };
    for (const Case& c : {Case{"points past the end", 16, 0x10000000, "points run past the end"},
                          Case{"negative point count", 16, 0x80000000, "points run past the end"},
                          Case{"name outside", 0, 0x7fffffff, "name is not a text"},
                          Case{"record outside", 0xffffffff, 0x7ffffff0, "record runs past the end"}}) {
        std::vector<uint8_t> image = Image({PathRecord{true, "p", 0, false, 4, {{1, 2, 3}}}});
        const auto [body, length] = frame_test::FindChunk(image, "PATH");
        const uint32_t record = frame_test::ReadWord(image, body + 4);
        if (c.word == 0xffffffff) frame_test::WriteWord(image, body + 4, c.value);
        else frame_test::WriteWord(image, record + c.word, c.value);
        frame_test::ConsoleText().clear();
        // Leaves a path in the table before the load, so the count of 0 below shows that a refused
        // chunk empties the table instead of keeping the earlier content.
        Path_Add();
        EXPECT_FALSE(frame_test::ReadChunk(image, "PATH", Path_Load)) << c.what;
        EXPECT_NE(frame_test::ConsoleText().find(c.message), std::string::npos) << c.what << ": " << frame_test::ConsoleText();
        EXPECT_EQ(Path_Count(), 0) << c.what;
        DataFile_Release();
    }
}

// --- following a path ---

TEST_F(PathTableTest, EveryEndActionOnAnOpenPath) {
    const int32_t path = Path_Add();
    CPath* p = Path_FromIndex(path);
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(100, 0, 100);
    // The action passed to path_start, followed by what is expected after the third step: the
    // instance's x and the index, position and speed in its path record.
    struct Case {
        int32_t action;
        float x;
        int32_t index;
        float position, speed;
    };
    // Speed 40 along 100 pixels: the third step reaches the end (the position stops at 1).
    for (const Case& c : {Case{0, 100, -1, 1, 40}, Case{1, 0, path, 0, 40}, Case{2, 100, path, 0, 40},
                          Case{3, 100, path, 1, -40}, Case{9, 100, -1, 1, 40}}) {
        // Placed away from the path. The final argument 1 makes the path absolute, so the instance
        // jumps to the path's own start at x 0.
        CInstance* walker = Make(0, 50, 50);
        Call("path_start", {Ref(REFTYPE_PATH, path), Num(40), Num(c.action), Num(1)}, walker);
        EXPECT_EQ(walker->x, 0) << c.action;
        bool ended = false;
        // The positions are 0.4, 0.8 and then 1.2 held at 1. Only the result of the last step is
        // kept, the one that must report the end.
        for (int step = 0; step < 3; ++step) ended = walker->AdvancePath();
        EXPECT_TRUE(ended) << c.action;
        EXPECT_NEAR(walker->x, c.x, 1e-3f) << c.action;
        EXPECT_EQ(walker->y, 0) << c.action;
        // Actions 0 and 9 drop the path, which leaves -1. Action 1 puts the instance back at the
        // start, 2 begins again from where it stands, and 3 stays at position 1 with the speed
        // negated.
        EXPECT_EQ(walker->pathRecord->pathIndex, c.index) << c.action;
        EXPECT_NEAR(walker->pathRecord->pathPosition, c.position, 1e-5f) << c.action;
        EXPECT_EQ(walker->pathRecord->pathSpeed, c.speed) << c.action;
    }
}

TEST_F(PathTableTest, AClosedPathRestartsRoundTheLoop) {
    const int32_t path = Path_Add();
    CPath* p = Path_FromIndex(path);
    // SetClosed is not called: a new path is closed, so the loop is 400 long.
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) p->AddPoint(float(x), float(y), 100);
    CInstance* walker = Make(0, 10, 10);
    // Relative: the path's start lands on the instance.
    Call("path_start", {Ref(REFTYPE_PATH, path), Num(150), Num(1), Num(0)}, walker);
    std::vector<std::pair<float, float>> at;
    for (int step = 0; step < 3; ++step) {
        walker->AdvancePath();
        at.emplace_back(walker->x, walker->y);
    }
    // 150 pixels along the loop is the path point (100,50), shifted by the instance's (10,10) to
    // (110,60). After 300 it is (0,100), which becomes (10,110).
    EXPECT_NEAR(at[0].first, 110, 1e-3f);
    EXPECT_NEAR(at[0].second, 60, 1e-3f);
    EXPECT_NEAR(at[1].first, 10, 1e-3f);
    EXPECT_NEAR(at[1].second, 110, 1e-3f);
    EXPECT_NEAR(at[2].first, 10, 1e-3f);  // the end reached: back to the start
    EXPECT_NEAR(at[2].second, 10, 1e-3f);
    // The third step would have reached 450, and the 50 beyond the end are not carried over. The
    // fourth step thus lands exactly where the first one did.
    walker->AdvancePath();
    EXPECT_NEAR(walker->x, 110, 1e-3f);
    EXPECT_NEAR(walker->y, 60, 1e-3f);
}

TEST_F(PathTableTest, ZeroLengthZeroScaleAndZeroSpeedGiveNoNaN) {
    const int32_t point = Path_Add();
    // A single point makes a path of length 0, on which a fraction of the length has no meaning.
    // Starting it leaves the instance without a path.
    Path_FromIndex(point)->AddPoint(5, 5, 100);
    CInstance* walker = Make(0, 1, 2);
    Call("path_start", {Ref(REFTYPE_PATH, point), Num(4), Num(0), Num(1)}, walker);
    EXPECT_EQ(walker->pathRecord->pathIndex, -1);

    const int32_t line = Path_Add();
    Path_FromIndex(line)->AddPoint(0, 0, 0);  // a speed factor of 0 too
    Path_FromIndex(line)->AddPoint(10, 0, 0);
    // Speed and scale are set to 0 in turn and then together, while the points' own speed factor
    // is 0 as well, so any division by one of them would show as NaN or infinity.
    for (auto [speed, scale] : {std::pair{0.0f, 1.0f}, {4.0f, 0.0f}, {0.0f, 0.0f}}) {
        Call("path_start", {Ref(REFTYPE_PATH, line), Num(speed), Num(1), Num(1)}, walker);
        // Set after path_start so that the scale is in force for the steps below.
        walker->SetPathScale(scale);
        for (int step = 0; step < 3; ++step) walker->AdvancePath();
        EXPECT_TRUE(std::isfinite(walker->x) && std::isfinite(walker->y)) << speed << " " << scale;
        EXPECT_TRUE(std::isfinite(walker->pathRecord->pathPosition)) << speed << " " << scale;
    }
}

TEST_F(PathTableTest, PathStartRefusesAPathOutsideTheTable) {
    Path_Add();
    CInstance* walker = Make(0);
    // The table holds one path, so index 3 is refused with an error rather than ignored.
    EXPECT_NE(Error("path_start", {Ref(REFTYPE_PATH, 3), Num(1), Num(0), Num(1)}, walker).find("invalid reference"),
              std::string::npos);
    // Path 0 is valid here, so the missing instance is the sole reason for the error.
    EXPECT_EQ(Error("path_start", {Ref(REFTYPE_PATH, 0), Num(1), Num(0), Num(1)}),
              "path_start :: function cannot be called from outside the scope of an instance");
}

}  // namespace
}  // namespace path_test
