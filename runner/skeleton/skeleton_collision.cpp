// Collision tests against a posed skeleton's bounding polygons, and the slots under a point.
#include <algorithm>
#include <cmath>

#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"

// Answers whether a point, line, rectangle, ellipse, sprite mask or second skeleton touches a
// posed skeleton's bounding polygons, and which slots lie under a point. The Collides methods call
// Update with the given pose first, because the bounds describe the pose last applied, and return
// false when there are no bounds. Points and segments go straight to the polygon tests, while
// ellipses and masks are scanned in whole-number steps over the overlap of two boxes. FindSlotsAt
// poses nothing and reads the skeleton as it stands.
bool CSkeletonInstance::CollidesPoint(const SkeletonPose& p, float px, float py) {
    Update(p);
    return bounds && bounds->ContainsPoint(px, py) != nullptr;
}

bool CSkeletonInstance::CollidesLine(const SkeletonPose& p, float x1, float y1, float x2, float y2) {
    Update(p);
    return bounds && bounds->IntersectsSegment(x1, y1, x2, y2) != nullptr;
}

bool CSkeletonInstance::CollidesRectangle(const SkeletonPose& p, float x1, float y1, float x2, float y2) {
    Update(p);
    if (!bounds) return false;
    // The rectangle is tried as five segments, the diagonal first and then the four sides; the
    // first hit ends the test.
    const float seg[5][4] = {{x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : seg)
        if (bounds->IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
    return false;
}

bool CSkeletonInstance::CollidesEllipse(const SkeletonPose& p, float l, float t, float r, float b) {
    Update(p);
    if (!bounds || bounds->polygons.empty()) return false;
    // Expects l <= r and t <= b, since the scan below runs from the larger minimum to the smaller
    // maximum.
    const float cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const float minX = bounds->minX, minY = bounds->minY, maxX = bounds->maxX, maxY = bounds->maxY;
    const float sx = skeleton->x, sy = skeleton->y;
    const int32_t boxW = int32_t(maxX - minX), boxH = int32_t(maxY - minY);
    const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
    const double a = -double(p.angle) * 3.14159265358979 / 180.0;
    const double sa = std::sin(a), ca = std::cos(a);
    for (int32_t i = int32_t(std::max(minX, l)); i <= int32_t(std::min(maxX, r)); ++i)
        for (int32_t j = int32_t(std::max(minY, t)); j <= int32_t(std::min(maxY, b)); ++j) {
            // A zero radius would divide by zero, so that axis counts as 0 and the ellipse shrinks
            // to a line.
            const float ex = rx != 0 ? (float(i) - cx) / rx : 0, ey = ry != 0 ? (float(j) - cy) / ry : 0;
            if (ex * ex + ey * ey > 1) continue;
            if (plain) {
                // With p.x and sx at 100, minX 90 and maxX 120, the offset is 89.5, cut to 89, and
                // boxW is 30; columns 90 to 118 give u from 1 to 29 and pass.
                const int32_t u = i - int32_t(p.x - (sx - minX) - 0.5f), v = j - int32_t(p.y - (sy - minY) - 0.5f);
                if (u < 0 || u > boxW - 1 || v < 0 || v > boxH - 1) continue;
            } else {
                const double u = std::floor(((j - p.y) * sa + (i - p.x) * ca) / p.xscale + (sx - minX));
                const double v = std::floor(((j - p.y) * ca - (i - p.x) * sa) / p.yscale + (sy - minY));
                if (u < 0 || u >= boxW || v < 0 || v >= boxH) continue;
            }
            if (bounds->ContainsPoint(float(i), float(j))) return true;
        }
    return false;
}

bool CSkeletonInstance::CollidesSpriteMask(const SkeletonPose& p, const CSprite* sprite, const float box[4], int32_t frame,
                                           float sx, float sy, float sxscale, float syscale, float sangle) {
    Update(p);
    if (!sprite || !bounds || bounds->polygons.empty()) return false;
    const uint8_t* mask = sprite->GetMaskData(frame);
    if (!mask) return false;
    const float a = -sangle * 0.017453292f;
    const float sa = std::sin(a), ca = std::cos(a);
    for (int32_t i = int32_t(std::max(bounds->minX, box[0])); i <= int32_t(std::min(bounds->maxX, box[2])); ++i)
        for (int32_t j = int32_t(std::max(bounds->minY, box[1])); j <= int32_t(std::min(bounds->maxY, box[3])); ++j) {
            // Turns the world point back into mask coordinates: undo the rotation, undo the scale,
            // add the origin. Unrotated, with sx 100, sxscale 2 and xorigin 16, i = 110 gives 10 *
            // 0.5 + 16 = 21.
            const int32_t col = int32_t(((j - sy) * sa + (i - sx) * ca) * (1 / sxscale) + float(sprite->xorigin));
            const int32_t row = int32_t(((j - sy) * ca - (i - sx) * sa) * (1 / syscale) + float(sprite->yorigin));
            // This must come before MaskBitSet, which would otherwise be asked for a bit outside
            // the mask.
            if (col < 0 || col >= sprite->width || row < 0 || row >= sprite->height) continue;
            if (CSprite::MaskBitSet(col, row, mask, sprite->width) && bounds->ContainsPoint(float(i), float(j))) return true;
        }
    return false;
}

bool CSkeletonInstance::CollidesSkeleton(const SkeletonPose& p, CSkeletonInstance* other, const SkeletonPose& op) {
    Update(p);
    if (!other || !bounds) return false;
    // Both skeletons must be posed before their polygons are compared.
    other->Update(op);
    if (!other->bounds) return false;
    for (const auto& poly : other->bounds->polygons) {
        const size_t n = poly.vertices.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            // Wraps round to close the outline: with four vertices, k = 3 pairs with vertex 0.
            const size_t m = (k + 1) % n;
            if (bounds->IntersectsSegment(poly.vertices[k * 2], poly.vertices[k * 2 + 1], poly.vertices[m * 2],
                                          poly.vertices[m * 2 + 1]))
                return true;
        }
    }
    return false;
}

namespace skeleton_collision_cpp {

// The sign tells on which side of the edge k to n the point lies. For the edge (0,0) to (10,0),
// the point (5,5) gives -50; a point on the edge gives 0, which fails the strict tests of the
// caller.
float Cross(float px, float py, float xk, float yk, float xn, float yn) { return (px - xk) * (yn - yk) - (py - yk) * (xn - xk); }

}  // namespace skeleton_collision_cpp

// Appends to out without clearing it, and leaves it untouched when there is no skeleton. A slot's
// name is added at most once per call, however many of its triangles hold the point.
void CSkeletonInstance::FindSlotsAt(float px, float py, std::vector<std::string>* out) const {
    using skeleton_collision_cpp::Cross;
    if (!skeleton) return;
    std::vector<std::string> found;
    std::vector<float> w;
    for (const skel::Slot* slot : skeleton->drawOrder) {
        const skel::Attachment* a = slot->attachment;
        if (!a) continue;
        bool inside = false;
        if (a->type == skel::AttachmentType::kRegion) {
            float v[8];
            static_cast<const skel::RegionAttachment*>(a)->ComputeWorldVertices(*slot->bone, v, 0, 2);
            inside = true;
            for (int k = 0; k < 4 && inside; ++k) {
                const int n = (k + 1) % 4;
                // Inside means on the negative side of all four edges, so the corner order
                // matters.
                inside = Cross(px, py, v[k * 2], v[k * 2 + 1], v[n * 2], v[n * 2 + 1]) < 0;
            }
        } else if (a->type == skel::AttachmentType::kBoundingBox) {
            const auto* box = static_cast<const skel::VertexAttachment*>(a);
            w.resize(size_t(box->WorldVerticesLength()));
            box->ComputeWorldVertices(*slot, w.data());
            const size_t n = w.size() / 2;
            // Fewer than three points enclose nothing. The side test here has the opposite sign to
            // the one for regions and meshes.
            inside = n >= 3;
            for (size_t k = 0; k < n && inside; ++k) {
                const size_t m = (k + 1) % n;
                inside = Cross(px, py, w[k * 2], w[k * 2 + 1], w[m * 2], w[m * 2 + 1]) > 0;
            }
        } else if (a->type == skel::AttachmentType::kMesh) {
            const auto* mesh = static_cast<const skel::MeshAttachment*>(a);
            w.resize(size_t(mesh->WorldVerticesLength()));
            mesh->ComputeWorldVertices(*slot, w.data());
            // One triangle holding the point is enough, and the t + 2 bound keeps an incomplete
            // last triple from being read.
            for (size_t t = 0; t + 2 < mesh->triangles.size() && !inside; t += 3) {
                bool all = true;
                for (int k = 0; k < 3 && all; ++k) {
                    const size_t i = mesh->triangles[t + size_t(k)], j = mesh->triangles[t + size_t((k + 1) % 3)];
                    all = Cross(px, py, w[i * 2], w[i * 2 + 1], w[j * 2], w[j * 2 + 1]) < 0;
                }
                inside = all;
            }
        }
        if (inside) found.push_back(slot->data->name);
    }
    // Draw order runs from back to front, so the reversed copy puts the topmost slot first: body
    // then arm comes out as arm, body.
    out->insert(out->end(), found.rbegin(), found.rend());
}
