/*
 * Keeps two forms of a path: the control points that callers edit, and a polyline derived from
 * them whose points carry their distance from the start. Editing calls and transforms change the
 * control points and end in Compute, which rebuilds the polyline and the total length from
 * nothing, either as straight lines or through ComputeSmooth and Subdivide. GetPosition reads just
 * the derived form, and DrawSamples reads it through GetPosition, so a change to points, kind,
 * closing or precision must be followed by Compute before either is called.
 */
#include "runner/instance/path.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace path_cpp {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Speed is averaged along with the position, so it blends along a smooth curve too.
CPath::Point MidPoint(const CPath::Point& a, const CPath::Point& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

float SquaredDistance(const CPath::Point& a, const CPath::Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace path_cpp

using namespace path_cpp;

// --- editing ---

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    // An index equal to the count is accepted and appends, which AddPoint relies on; ChangePoint
    // and DeletePoint refuse it.
    if (index < 0 || index > GetPointCount()) return;
    // Grows in steps rather than one point at a time.
    if (points_.size() == points_.capacity()) points_.reserve(points_.size() + 1 + 5);
    points_.insert(points_.begin() + index, Point{x, y, speed});
    Compute();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    const int32_t index = GetPointCount();
    InsertPoint(index, x, y, speed);
    return index;
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= GetPointCount()) return;
    points_[size_t(index)] = Point{x, y, speed};
    Compute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= GetPointCount()) return;
    points_.erase(points_.begin() + index);
    Compute();
}

void CPath::Clear() {
    // Empties the derived data directly, so no Compute is needed; kind, closing and precision stay
    // as they were.
    points_ = {};
    computed_ = {};
    length_ = 0;
}

void CPath::Append(const CPath* other) {
    if (!other || other->points_.empty()) return;
    // A copy first: the other path may be this one.
    const std::vector<Point> extra = other->points_;
    points_.reserve(points_.size() + extra.size());
    points_.insert(points_.end(), extra.begin(), extra.end());
    Compute();
}

void CPath::Assign(const CPath& source) {
    if (&source == this) return;
    kind_ = source.kind_;
    closed_ = source.closed_;
    precision_ = source.precision_;
    points_ = source.points_;
    Compute();
}

void CPath::SetKind(int32_t kind) {
    // Unknown kinds fall back to 0, straight lines.
    kind_ = (kind == 0 || kind == 1) ? kind : 0;
    Compute();
}

void CPath::SetClosed(bool closed) {
    closed_ = closed;
    Compute();
}

void CPath::SetPrecision(int32_t precision) {
    precision_ = std::clamp(precision, 0, 8);
    Compute();
}

// Stores the values unclamped, unlike the setters, so Compute and ComputeSmooth must cope with any
// kind or precision. Taking the whole list at once costs one rebuild instead of one per point.
void CPath::LoadFromRecord(int32_t kind, bool closed, int32_t precision, std::vector<Point> points) {
    kind_ = kind;
    closed_ = closed;
    precision_ = precision;
    points_ = std::move(points);
    Compute();
}

// --- transforms ---

void CPath::Shift(float dx, float dy) {
    for (Point& p : points_) {
        p.x += dx;
        p.y += dy;
    }
    Compute();
}

// The centre of the bounding box, not the average of the points: x values 0, 0 and 10 give 5.
// Without points the opposite start limits cancel out to (0, 0).
void CPath::GetCentre(float* x, float* y) const {
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const Point& p : points_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    *x = (minX + maxX) / 2;
    *y = (minY + maxY) / 2;
}

void CPath::Flip() {
    float cx, cy;
    GetCentre(&cx, &cy);
    for (Point& p : points_) p.y = cy - (p.y - cy);
    Compute();
}

void CPath::Mirror() {
    float cx, cy;
    GetCentre(&cx, &cy);
    for (Point& p : points_) p.x = cx - (p.x - cx);
    Compute();
}

void CPath::Rotate(float degrees) {
    float cx, cy;
    GetCentre(&cx, &cy);
    const float a = degrees * kDegreesToRadians;
    const float c = std::cos(a), s = std::sin(a);
    for (Point& p : points_) {
        // Both offsets are taken before either coordinate is written, since each result needs
        // both. A turn of 90 degrees takes the offset (1, 0) to (0, -1), which is counterclockwise
        // where y grows downwards.
        const float x = p.x - cx, y = p.y - cy;
        p.x = cx + x * c + y * s;
        p.y = cy + y * c - x * s;
    }
    Compute();
}

void CPath::Rescale(float xs, float ys) {
    float cx, cy;
    GetCentre(&cx, &cy);
    for (Point& p : points_) {
        p.x = cx + (p.x - cx) * xs;
        p.y = cy + (p.y - cy) * ys;
    }
    Compute();
}

void CPath::Reverse() {
    std::reverse(points_.begin(), points_.end());
    Compute();
}

// --- queries ---

CPath::Point CPath::GetPoint(int32_t index) const {
    if (index < 0 || index >= GetPointCount()) return Point{0, 0, 1};
    return points_[size_t(index)];
}

// Maps t from 0 to 1 onto the path by distance travelled, not by point number. With points at x 0,
// 10 and 30 on a line, t 0.5 gives l 15, which lies in the second segment at f 5/20, so x is 15.
CPath::ComputedPoint CPath::GetPosition(float t) const {
    const size_t n = computed_.size();
    if (n < 1) return ComputedPoint{0, 0, 100, 0};
    if (n == 1 || length_ == 0) return computed_[0];
    // NaN clamps to the start: a position is always a point of the path.
    if (!(t > 0)) return computed_[0];
    if (t >= 1) return computed_[n - 1];
    const float l = length_ * t;
    // The first segment whose end lies beyond l: the distances only grow, so a binary search
    // finds what a scan from the start would.
    const auto beyond = std::upper_bound(computed_.begin() + 1, computed_.end(), l,
                                         [](float value, const ComputedPoint& p) { return value < p.distance; });
    // The search starts at the second point, so b cannot drop below 0. Finding nothing beyond l,
    // as when rounding brings l up to the full length, selects the last segment.
    const size_t b = beyond == computed_.end() ? n - 2 : size_t(beyond - computed_.begin()) - 1;
    const ComputedPoint& p = computed_[b];
    const ComputedPoint& q = computed_[b + 1];
    const float span = q.distance - p.distance;
    // Coinciding points give a zero span, which must not reach the division.
    if (span == 0) return p;
    const float f = (l - p.distance) / span;
    return ComputedPoint{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), p.speed + f * (q.speed - p.speed), l};
}

std::vector<CPath::ComputedPoint> CPath::DrawSamples(float x, float y, bool absolute) const {
    std::vector<ComputedPoint> samples;
    // About one sample for every four units of length; a path too short to round up to one gives
    // none.
    int32_t n = int32_t(std::nearbyint(length_ * 0.25f));
    if (n <= 0) return samples;
    if (closed_) ++n;
    float ox = x, oy = y;
    if (!absolute) {
        const ComputedPoint start = GetPosition(0);
        ox -= start.x;
        oy -= start.y;
    }
    samples.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        // Dividing by n keeps t below 1, so the end point itself is not sampled: length 40 on an
        // open path gives t 0 to 0.9.
        ComputedPoint p = GetPosition(float(i) / float(n));
        p.x += ox;
        p.y += oy;
        samples.push_back(p);
    }
    return samples;
}

// --- computing the polyline ---

void CPath::AddComputedPoint(float x, float y, float speed) {
    if (computed_.size() == computed_.capacity()) computed_.reserve(computed_.size() + 1 + 10);
    computed_.push_back(ComputedPoint{x, y, speed, 0});
}

void CPath::Compute() {
    computed_.clear();
    if (kind_ == 1) {
        ComputeSmooth();
    } else {
        for (const Point& p : points_) AddComputedPoint(p.x, p.y, p.speed);
        // The start is repeated so that the closing edge has a length: (0, 0) and (3, 4) closed
        // give distances 0, 5 and 10.
        if (closed_ && !points_.empty()) AddComputedPoint(points_[0].x, points_[0].y, points_[0].speed);
    }
    float distance = 0;
    for (size_t i = 0; i < computed_.size(); ++i) {
        if (i > 0) {
            const float dx = computed_[i].x - computed_[i - 1].x;
            const float dy = computed_[i].y - computed_[i - 1].y;
            distance += std::sqrt(dx * dx + dy * dy);
        }
        computed_[i].distance = distance;
    }
    length_ = computed_.empty() ? 0 : distance;
}

void CPath::ComputeSmooth() {
    const size_t n = points_.size();
    if (n == 0) return;
    if (!closed_) AddComputedPoint(points_[0].x, points_[0].y, points_[0].speed);
    // Each curve takes three successive points, so five points give three curves when open and
    // five when closed, where the indices wrap round. The test for three also keeps the unsigned
    // subtraction from wrapping.
    const size_t segments = closed_ ? n : (n >= 3 ? n - 2 : 0);
    for (size_t i = 0; i < segments; ++i) {
        const Point& p0 = points_[i % n];
        const Point& p1 = points_[(i + 1) % n];
        const Point& p2 = points_[(i + 2) % n];
        // A stored precision beyond 8 (only a data file can give one) subdivides as 8: each level
        // doubles a segment's points, and deeper levels would only multiply memory.
        Subdivide(std::min(precision_, 8), MidPoint(p0, p1), p1, MidPoint(p1, p2));
    }
    if (closed_) {
        // Precision 0 makes Subdivide add nothing, leaving no first point to repeat.
        if (!computed_.empty()) {
            const ComputedPoint first = computed_[0];
            AddComputedPoint(first.x, first.y, first.speed);
        }
    } else {
        AddComputedPoint(points_[n - 1].x, points_[n - 1].y, points_[n - 1].speed);
    }
}

// Splits the quadratic curve from a to c with control point b at its middle, m. For (0, 0), (8,
// 0), (8, 8), m is (6, 2). The ends a and c are not added here.
void CPath::Subdivide(int32_t depth, Point a, Point b, Point c) {
    if (depth <= 0) return;
    const Point m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4};
    // A half is split further while its control leg is longer than 4 units. First half, m, second
    // half is the order that keeps points in path order, which the running distances depend on.
    if (SquaredDistance(a, b) > 16) Subdivide(depth - 1, a, MidPoint(a, b), m);
    AddComputedPoint(m.x, m.y, m.speed);
    if (SquaredDistance(b, c) > 16) Subdivide(depth - 1, m, MidPoint(b, c), c);
}
