// Bounding polygons of a posed skeleton and the clipping of triangles by a clipping polygon.
#include <algorithm>
#include <cfloat>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace bounds_clipping_cpp {

// Solves for the fractions t along a-b and u along c-d where the two lines meet. For (0,0)-(2,0)
// and (1,-1)-(1,1), d is 4 and both come to 0.5. Touching at an end counts as crossing.
bool SegmentsCross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    const float d = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
    // Parallel segments are reported as not crossing, even where they overlap on one line.
    if (d == 0) return false;
    const float t = ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / d;
    const float u = ((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) / d;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace bounds_clipping_cpp

// Even-odd test: counts the edges that pass to the left of the point at its height, and an odd
// count means inside.
bool SkeletonBounds::Polygon::Contains(float x, float y) const {
    const size_t n = vertices.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = vertices[i * 2], yi = vertices[i * 2 + 1], xj = vertices[j * 2], yj = vertices[j * 2 + 1];
        // One comparison is strict and the other is not, so a vertex exactly at height y is not
        // counted for both edges that pass through it. Level edges fail the test, which also keeps
        // yj - yi from being zero.
        if (((yi < y && yj >= y) || (yj < y && yi >= y)) && (xi + (y - yi) / (yj - yi) * (xj - xi) < x)) inside = !inside;
    }
    return inside;
}

// Tests the outline alone, so a segment lying wholly inside the polygon gives false.
bool SkeletonBounds::Polygon::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    const size_t n = vertices.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if (bounds_clipping_cpp::SegmentsCross(x1, y1, x2, y2, vertices[j * 2], vertices[j * 2 + 1], vertices[i * 2],
                                               vertices[i * 2 + 1]))
            return true;
    return false;
}

// Rebuilds the list from the current pose, so world transforms must be up to date first. polygons
// and boxes stay parallel: the same index means the same attachment.
void SkeletonBounds::Update(const Skeleton& skeleton, bool updateAabb) {
    polygons.clear();
    boxes.clear();
    for (const auto& slot : skeleton.slots) {
        if (!slot->attachment || slot->attachment->type != AttachmentType::kBoundingBox) continue;
        auto* box = static_cast<BoundingBoxAttachment*>(slot->attachment);
        Polygon p;
        p.vertices.resize(size_t(box->WorldVerticesLength()));
        box->ComputeWorldVertices(*slot, p.vertices.data());
        polygons.push_back(std::move(p));
        boxes.push_back(box);
    }
    // Without this flag, minX to maxY still describe whatever was last computed.
    if (updateAabb) ComputeAabb();
}

void SkeletonBounds::ComputeAabb() {
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    bool any = false;
    for (const Polygon& p : polygons)
        for (size_t k = 0; k + 1 < p.vertices.size(); k += 2) {
            any = true;
            x0 = std::min(x0, p.vertices[k]), y0 = std::min(y0, p.vertices[k + 1]);
            x1 = std::max(x1, p.vertices[k]), y1 = std::max(y1, p.vertices[k + 1]);
        }
    // With no vertices at all the four bounds keep their earlier values, rather than taking the
    // FLT_MAX starting values.
    if (any) minX = x0, minY = y0, maxX = x1, maxY = y1;
}

// Returns the first hit in slot order. The pointer goes into polygons, so the next Update makes it
// invalid.
const SkeletonBounds::Polygon* SkeletonBounds::ContainsPoint(float x, float y) const {
    for (const Polygon& p : polygons)
        if (p.Contains(x, y)) return &p;
    return nullptr;
}

const SkeletonBounds::Polygon* SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    for (const Polygon& p : polygons)
        if (p.IntersectsSegment(x1, y1, x2, y2)) return &p;
    return nullptr;
}

// Stores the polygon in world space for ClipTriangles. While one clip is active another start is
// ignored, so clips do not nest.
void SkeletonClipping::ClipStart(const Slot& slot, const ClippingAttachment& clip) {
    if (clipAttachment) return;
    clipAttachment = &clip;
    polygon.resize(size_t(clip.WorldVerticesLength()));
    clip.ComputeWorldVertices(slot, polygon.data());
    // Make the polygon anticlockwise in x-right, y-up terms so "inside" is always to the left.
    float area = 0;
    const size_t n = polygon.size() / 2;
    // Twice the signed area, positive for anticlockwise. The unit square (0,0), (1,0), (1,1),
    // (0,1) gives 2, and the same points reversed give -2.
    for (size_t i = 0, j = n - 1; i < n; j = i++) area += polygon[j * 2] * polygon[i * 2 + 1] - polygon[i * 2] * polygon[j * 2 + 1];
    if (area < 0) {
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(polygon[i * 2], polygon[(n - 1 - i) * 2]);
            std::swap(polygon[i * 2 + 1], polygon[(n - 1 - i) * 2 + 1]);
        }
    }
}

// Meant to be called for each slot as it is passed: the clip stays active until the slot that the
// attachment names as its end.
void SkeletonClipping::ClipEnd(const Slot& slot) {
    if (clipAttachment && clipAttachment->endSlot == slot.data) ClipEnd();
}

void SkeletonClipping::ClipEnd() {
    clipAttachment = nullptr;
    polygon.clear();
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
}

// Replaces the previous output. The result is a fresh set of vertices with its own indices, not
// indices into the input. Each edge cuts along its whole line, so the polygon has to be convex for
// the result to be the true overlap.
void SkeletonClipping::ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t triangleCount, const float* uvs) {
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
    struct P {
        float x, y, u, v;
    };
    const size_t edges = polygon.size() / 2;
    std::vector<P> in, out;
    for (int32_t t = 0; t < triangleCount; ++t) {
        in.clear();
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = triangles[t * 3 + k];
            in.push_back({vertices[i * 2], vertices[i * 2 + 1], uvs[i * 2], uvs[i * 2 + 1]});
        }
        // One pass per clipping edge (Sutherland-Hodgman); u, v follow the positions linearly.
        for (size_t e = 0; e < edges && !in.empty(); ++e) {
            const float ax = polygon[e * 2], ay = polygon[e * 2 + 1];
            const float bx = polygon[((e + 1) % edges) * 2], by = polygon[((e + 1) % edges) * 2 + 1];
            // Positive to the left of the edge, which is inside because ClipStart fixed the
            // winding. Zero, on the edge itself, counts as inside.
            auto side = [&](const P& p) { return (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax); };
            out.clear();
            for (size_t k = 0; k < in.size(); ++k) {
                const P& cur = in[k];
                const P& prev = in[(k + in.size() - 1) % in.size()];
                const float sc = side(cur), sp = side(prev);
                if ((sc >= 0) != (sp >= 0)) {
                    // The signs differ here, so the divisor cannot be zero. With sp = -1 and sc =
                    // 3, f is -1 / -4 = 0.25, a quarter of the way from prev to cur.
                    const float f = sp / (sp - sc);
                    out.push_back({prev.x + (cur.x - prev.x) * f, prev.y + (cur.y - prev.y) * f, prev.u + (cur.u - prev.u) * f,
                                   prev.v + (cur.v - prev.v) * f});
                }
                if (sc >= 0) out.push_back(cur);
            }
            // The output of this edge is the input of the next, and swapping reuses both buffers.
            std::swap(in, out);
        }
        // Fewer than three points left means the triangle lies outside, so nothing is added for
        // it.
        if (in.size() < 3) continue;
        const uint16_t base = uint16_t(clippedVertices.size() / 2);
        for (const P& p : in) {
            clippedVertices.insert(clippedVertices.end(), {p.x, p.y});
            clippedUVs.insert(clippedUVs.end(), {p.u, p.v});
        }
        // A convex polygon splits into a fan around its first point: five points give the
        // triangles 0-1-2, 0-2-3 and 0-3-4, each shifted by base.
        for (size_t k = 1; k + 1 < in.size(); ++k)
            clippedTriangles.insert(clippedTriangles.end(), {base, uint16_t(base + k), uint16_t(base + k + 1)});
    }
}

}  // namespace skel
