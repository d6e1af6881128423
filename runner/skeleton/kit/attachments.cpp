// Region, vertex and mesh attachments: their bone-space geometry and world vertices.
#include <cmath>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace attachments_cpp {
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
}

// Sets the texture coordinates only. The corner positions depend on the region too, so
// UpdateOffset has to run after a change of region, size, scale, rotation or position.
void RegionAttachment::SetRegion(AtlasRegion* r) {
    region = r;
    if (!r) {
        // With no region the corners span the whole 0..1 range, in the same corner order as below.
        const float uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        for (int k = 0; k < 8; ++k) uvs[k] = uv[k];
        return;
    }
    // Corners bottom-left, top-left, top-right, bottom-right; the page's v grows downward.
    if (r->rotate) {
        const float uv[8] = {r->u, r->v, r->u2, r->v, r->u2, r->v2, r->u, r->v2};
        for (int k = 0; k < 8; ++k) uvs[k] = uv[k];
    } else {
        const float uv[8] = {r->u, r->v2, r->u, r->v, r->u2, r->v, r->u2, r->v2};
        for (int k = 0; k < 8; ++k) uvs[k] = uv[k];
    }
}

// Computes the four corners in bone space, in the order SetRegion uses for uvs. The attachment's
// size stands for the untrimmed image, so a trimmed region fills just its own part of it.
void RegionAttachment::UpdateOffset() {
    const float ow = region && region->originalWidth > 0 ? float(region->originalWidth) : width;
    const float oh = region && region->originalHeight > 0 ? float(region->originalHeight) : height;
    const float rw = region ? float(region->width) : width, rh = region ? float(region->height) : height;
    const float ox = region ? float(region->offsetX) : 0, oy = region ? float(region->offsetY) : 0;
    // Units per original pixel, with the scale included. A zero original size falls back to the
    // plain scale rather than dividing by zero.
    const float sx = ow != 0 ? width / ow * scaleX : scaleX, sy = oh != 0 ? height / oh * scaleY : scaleY;
    // With width 100, original width 50, offset 5, region width 40 and scale 1, sx is 2, lx is -50
    // + 10 = -40 and lx2 is -40 + 80 = 40.
    const float lx = -width / 2 * scaleX + ox * sx, ly = -height / 2 * scaleY + oy * sy;
    const float lx2 = lx + rw * sx, ly2 = ly + rh * sy;
    const float r = rotation * attachments_cpp::kDegRad, c = std::cos(r), s = std::sin(r);
    const float px[4] = {lx, lx, lx2, lx2}, py[4] = {ly, ly2, ly2, ly};
    for (int k = 0; k < 4; ++k) {
        // The rotation is about the attachment's own centre, so x and y are added after it.
        offset[k * 2] = px[k] * c - py[k] * s + x;
        offset[k * 2 + 1] = px[k] * s + py[k] * c + y;
    }
}

// Both at and stride count floats, not vertices. Each corner writes two floats, and a larger
// stride leaves room for other data between them.
void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* out, int32_t at, int32_t stride) const {
    for (int k = 0; k < 4; ++k) {
        const float ox = offset[k * 2], oy = offset[k * 2 + 1];
        out[at + k * stride] = ox * bone.a + oy * bone.b + bone.worldX;
        out[at + k * stride + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
}

// The size of the input picks the format: exactly two floats per vertex means plain positions,
// anything else is parsed as weighted. A false return can leave the arrays partly filled.
bool VertexAttachment::SetVertices(const std::vector<float>& read, int32_t vertexCount, int32_t boneCount, float scale) {
    vertices.clear();
    bones.clear();
    // The upper limit also keeps vertexCount * 2 within int32_t.
    if (vertexCount < 0 || vertexCount > (1 << 24)) return false;
    worldVerticesLength = vertexCount * 2;
    if (read.size() == size_t(vertexCount) * 2) {
        vertices = read;
        for (float& v : vertices) v *= scale;
        return true;
    }
    // Weighted: per vertex a bone count, then bone, x, y, weight per bone.
    size_t at = 0;
    for (int32_t v = 0; v < vertexCount; ++v) {
        // Written as a negated range test so that NaN fails as well, before the value is cast to
        // an integer.
        if (at >= read.size() || !(read[at] >= 0 && read[at] <= float(boneCount))) return false;
        const int32_t n = int32_t(read[at++]);
        if (read.size() - at < size_t(n) * 4) return false;
        bones.push_back(n);
        for (int32_t k = 0; k < n; ++k, at += 4) {
            if (!(read[at] >= 0 && read[at] < float(boneCount))) return false;
            bones.push_back(int32_t(read[at]));
            // Positions take the scale, but the weight is a plain factor and must not.
            vertices.insert(vertices.end(), {read[at + 1] * scale, read[at + 2] * scale, read[at + 3]});
        }
    }
    // Floats left over after the last vertex also make the data invalid.
    return at == read.size();
}

void VertexAttachment::ComputeWorldVertices(const Slot& slot, float* out) const {
    // An animation's deform counts only while it holds an offset for every entry.
    const bool weighted = !bones.empty();
    // A weighted vertex has one x, y offset per bone influence. Three vertices with two bones each
    // hold 18 floats, so a deform needs 12.
    const size_t entries = weighted ? vertices.size() / 3 * 2 : vertices.size();
    const float* deform = slot.deform.size() == entries ? slot.deform.data() : nullptr;
    if (!weighted) {
        const Bone& bone = *slot.bone;
        for (size_t k = 0; k + 1 < vertices.size(); k += 2) {
            const float vx = vertices[k] + (deform ? deform[k] : 0), vy = vertices[k + 1] + (deform ? deform[k + 1] : 0);
            out[k] = vx * bone.a + vy * bone.b + bone.worldX;
            out[k + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    size_t b = 0, e = 0;  // into bones, into the x, y, weight entries
    // The two cursors run on across vertices, because bones holds a count followed by that many
    // indices, while vertices holds one triple per index.
    for (int32_t w = 0; w < worldVerticesLength; w += 2) {
        float wx = 0, wy = 0;
        for (int32_t n = bones[b++]; n > 0; --n, ++b, ++e) {
            const Bone& bone = *slot.skeleton->bones[size_t(bones[b])];
            const float vx = vertices[e * 3] + (deform ? deform[e * 2] : 0);
            const float vy = vertices[e * 3 + 1] + (deform ? deform[e * 2 + 1] : 0), weight = vertices[e * 3 + 2];
            // Each bone places its own copy of the vertex, and the weights blend the results. They
            // are used as read, without being normalised, so they should add up to 1.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[w] = wx, out[w + 1] = wy;
    }
}

int32_t VertexAttachment::DeformLength() const { return int32_t(bones.empty() ? vertices.size() : vertices.size() / 3 * 2); }

// Maps the mesh's 0..1 coordinates into the region's rectangle, so it must run again when region
// or regionUVs changes. Without a region they pass through unchanged.
void MeshAttachment::UpdateUVs() {
    uvs.resize(regionUVs.size());
    float u = 0, v = 0, w = 1, h = 1;
    if (region) u = region->u, v = region->v, w = region->u2 - region->u, h = region->v2 - region->v;
    for (size_t k = 0; k + 1 < regionUVs.size(); k += 2) {
        if (region && region->rotate) {
            uvs[k] = u + regionUVs[k + 1] * w;
            uvs[k + 1] = v + h - regionUVs[k] * h;
        } else {
            // With u 0.25 and u2 0.75, w is 0.5 and a mesh coordinate of 0.5 lands at 0.25 + 0.5 *
            // 0.5 = 0.5.
            uvs[k] = u + regionUVs[k] * w;
            uvs[k + 1] = v + regionUVs[k + 1] * h;
        }
    }
}

// The lookup goes by path, and name appears just in the attachment and the message. A null atlas
// is treated as a missing region. The attachment borrows the region, so the atlas must outlive it.
std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::NewRegion(const std::string& name, const std::string& path) {
    AtlasRegion* region = atlas ? atlas->FindRegion(path) : nullptr;
    if (!region) {
        error = "Region not found in atlas: " + path + " (region attachment: " + name + ")";
        return nullptr;
    }
    auto a = std::make_unique<RegionAttachment>(name);
    a->path = path;
    a->SetRegion(region);
    return a;
}

// Here the region is only stored: uvs stays unset until UpdateUVs runs, which needs regionUVs to
// be filled first.
std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::NewMesh(const std::string& name, const std::string& path) {
    AtlasRegion* region = atlas ? atlas->FindRegion(path) : nullptr;
    if (!region) {
        error = "Region not found in atlas: " + path + " (mesh attachment: " + name + ")";
        return nullptr;
    }
    auto a = std::make_unique<MeshAttachment>(name);
    a->path = path;
    a->region = region;
    return a;
}

}  // namespace skel
