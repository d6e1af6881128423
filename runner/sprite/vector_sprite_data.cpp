// The vector sprite payload reader: items, ramps and embedded bitmaps made into textures, the
// timeline, and the sprite's size, box and masks.
#include "runner/sprite/vector_sprite_data.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"

// Turns a byte payload into a VectorSpriteData and into the size, box and masks of a CSprite.
// Sprite_LoadVectorData moves one Cursor through the payload strictly in stored order; ReadFill,
// ReadMesh and DecodeBitmap take the nested records, and MakeRamp bakes gradients through
// SWF_SampleGradient. A failed read makes later reads give zeros or null, so the final verdict
// comes once, after the last mask, and the sprite is untouched before it. Textures made on the way
// belong to the VectorSpriteData, whose destructor unloads them for a finished sprite and for an
// abandoned load alike.
VectorSpriteData::~VectorSpriteData() {
    for (VectorItem& item : items) {
        if (item.type == kVectorItemBitmap && item.page >= 0) Texture_Unload(item.page);
        for (VectorSubShape& sub : item.subShapes)
            for (auto& fill : sub.fills)
                if (fill && fill->rampPage >= 0) Texture_Unload(fill->rampPage);
    }
}

namespace vector_sprite_data_cpp {

// Words and bytes of the payload; any read past its end fails the cursor for good.
class Cursor {
public:
    Cursor(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    // Compares with what is left instead of adding to at_, because at_ + bytes could wrap for a
    // huge count. This relies on at_ never passing n_, which the methods that move it keep true.
    bool Has(size_t bytes) {
        if (!ok_ || bytes > n_ - at_) ok_ = false;
        return ok_;
    }
    uint32_t U32() {
        if (!Has(4)) return 0;
        // Copied bytewise because the payload pointer need not be 4-byte aligned; the word takes
        // the machine's own byte order.
        uint32_t v;
        std::memcpy(&v, p_ + at_, 4);
        at_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        const uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // A count of records of at least `size` bytes each that fits what remains.
    uint32_t Count(size_t size) {
        const uint32_t c = U32();
        // Divides rather than multiplies so that a huge count cannot overflow. With 40 bytes left
        // and records of 8, a count of 5 passes and 6 fails; a failure returns 0, so the caller's
        // resize allocates nothing.
        if (ok_ && size > 0 && c > (n_ - at_) / size) ok_ = false;
        return ok_ ? c : 0;
    }
    const uint8_t* Bytes(size_t bytes) {
        if (!Has(bytes)) return nullptr;
        const uint8_t* b = p_ + at_;
        at_ += bytes;
        return b;
    }
    // Rounds up to a multiple of 4 counted from the payload's start, so 13 becomes 16. The cap at
    // n_ lets a payload end without its padding and keeps n_ - at_ from wrapping.
    void Pad() { at_ = std::min(n_, (at_ + 3) & ~size_t(3)); }
    void Floats(std::vector<float>* out, size_t count) {
        if (count == 0 || !Has(count * 4)) return;
        out->resize(count);
        std::memcpy(out->data(), p_ + at_, count * 4);
        at_ += count * 4;
    }
    // Indices are stored as 32-bit words but kept in 16 bits. They are not compared with the
    // vertex count here; Emit does that for each index it draws.
    void Indices(std::vector<uint16_t>* out, size_t count) {
        if (!Has(count * 4)) return;
        out->resize(count);
        for (size_t i = 0; i < count; ++i) (*out)[i] = uint16_t(U32() & 0xFFFF);
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The stored 3 x 3 (rows m0..m8) as the 4 x 4 of row vectors.
VectorMatrix Matrix(Cursor& c) {
    float m[9];
    // Nine words are taken though six are kept, since the cursor must end up past the whole
    // matrix.
    for (float& v : m) v = c.F32();
    VectorMatrix r;
    // The stored rows are for column vectors, so the 2 x 2 part is transposed: x' = m0 * x + m1 *
    // y + m2 needs m1 in r.m[4] and the translation m2 in r.m[12].
    r.m[0] = m[0], r.m[1] = m[3];
    r.m[4] = m[1], r.m[5] = m[4];
    r.m[12] = m[2], r.m[13] = m[5];
    return r;
}

uint32_t Colour(uint32_t word) { return word; }  // bytes R, G, B, A as stored

// Bakes the stops into a texture once, so drawing only has to sample it. A kind other than 0 or 1
// leaves rampPage at -1, which PageTexture answers with null.
void MakeRamp(VectorFill& fill) {
    std::vector<uint32_t> texels;
    int32_t w = 0, h = 0;
    if (fill.kind == 0) {
        w = 256, h = 1;
        for (int32_t i = 0; i < 256; ++i) texels.push_back(SWF_SampleGradient(fill, i));
    } else if (fill.kind == 1) {
        w = h = 64;
        // The centre is texel 31 on each axis and a distance of 31 texels reaches ratio 255. The
        // corner (32, 32) is about 45.25 away and gives 372, which SWF_SampleGradient clamps to
        // 255.
        for (int32_t y = -31; y <= 32; ++y)
            for (int32_t x = -31; x <= 32; ++x)
                texels.push_back(SWF_SampleGradient(fill, int32_t(std::sqrt(float(x * x + y * y)) / 31.0f * 255.0f)));
    } else {
        return;
    }
    fill.rampPage = Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(texels.data()),
                                             uint32_t(texels.size() * 4), kTexFormatRGBA8);
}

bool ReadFill(Cursor& c, int32_t version, std::unique_ptr<VectorFill>* out) {
    const int32_t type = c.I32();
    // An unknown type takes only its type word and leaves the slot null. The slot still counts,
    // because meshes name their fill by position.
    if (type != kVectorFillSolid && type != kVectorFillGradient && type != kVectorFillBitmap) return c.ok();
    auto fill = std::make_unique<VectorFill>();
    fill->type = type;
    if (type == kVectorFillSolid) {
        fill->colour = Colour(c.U32());
    } else if (type == kVectorFillGradient) {
        fill->kind = c.I32();
        if (version >= 8) fill->entry = c.I32();
        fill->matrix = Matrix(c);
        const uint32_t stops = c.Count(8);
        for (uint32_t i = 0; i < stops && c.ok(); ++i) {
            // The ratio is a whole word in the payload but a byte in the stop, so 300 is held at
            // 255 instead of wrapping to 44.
            const uint32_t ratio = c.U32();
            fill->stops.emplace_back(uint8_t(std::min(ratio, 255u)), Colour(c.U32()));
        }
        if (c.ok()) MakeRamp(*fill);
    } else {
        fill->bitmapMode = c.I32();
        fill->bitmapId = c.I32();
        fill->matrix = Matrix(c);
    }
    *out = std::move(fill);
    return c.ok();
}

void ReadMesh(Cursor& c, int32_t version, VectorMesh* m) {
    m->word0 = c.I32();
    m->fillStyle = c.I32();
    m->lineStyle = c.I32();
    // Each declarator is finished before the next one starts, so the five counts are read in the
    // order written here.
    const uint32_t fillVerts = c.U32(), pairs = c.U32(), fillTris = c.U32(), lineVerts = c.U32(), lineTris = c.U32();
    uint32_t fillEdges = 0, fillOffsets = 0, lineEdges = 0, lineOffsets = 0;
    if (version >= 5) fillEdges = c.U32(), fillOffsets = c.U32();
    if (version >= 6) lineEdges = c.U32(), lineOffsets = c.U32();
    // Each count must fit what remains before anything is allocated for it.
    const uint64_t words = uint64_t(fillVerts) * 2 + uint64_t(pairs) * 2 + uint64_t(fillTris) * 3 +
                           uint64_t(lineVerts) * 2 + uint64_t(lineTris) * 3 + uint64_t(fillEdges) * 2 +
                           uint64_t(fillOffsets) * 2 + uint64_t(lineEdges) * 2 + uint64_t(lineOffsets) * 2;
    // The sum is made in 64 bits so that large counts cannot wrap it. For example 4 fill vertices
    // and 2 triangles need 8 + 6 = 14 words, or 56 bytes. On failure the mesh keeps its empty
    // arrays.
    if (words > (uint64_t(1) << 40) || !c.Has(size_t(words * 4))) return;
    // The arrays follow each other without their own lengths, so this order is the payload's and
    // must match the counts above.
    c.Floats(&m->fillVertices, size_t(fillVerts) * 2);
    c.Indices(&m->pairs, size_t(pairs) * 2);
    c.Indices(&m->fillTriangles, size_t(fillTris) * 3);
    c.Floats(&m->lineVertices, size_t(lineVerts) * 2);
    c.Indices(&m->lineTriangles, size_t(lineTris) * 3);
    c.Indices(&m->fillEdges, size_t(fillEdges) * 2);
    c.Floats(&m->fillOffsets, size_t(fillOffsets) * 2);
    c.Indices(&m->lineEdges, size_t(lineEdges) * 2);
    c.Floats(&m->lineOffsets, size_t(lineOffsets) * 2);
}

void DecodeBitmap(VectorItem& item, int32_t kind, int32_t width, int32_t height, const uint8_t* image, uint32_t li,
                  const uint8_t* alpha, uint32_t la, const uint8_t* table, uint32_t lt, const uint8_t* tables,
                  uint32_t tablesLength) {
    // Returning before item.page is set leaves it at -1. A bitmap that cannot be decoded therefore
    // does not fail the load; fills using it are skipped when drawn.
    if (kind < 0 || kind > 9) return;
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    std::vector<uint8_t> own;
    if (kind == 0 || kind == 1 || kind == 2) {
        std::vector<uint8_t> joined;
        // Kind 0 images share one set of JPEG tables kept at the head of the payload, which has to
        // come before the image bytes to give the decoder one stream.
        if (kind == 0 && tablesLength > 0) joined.assign(tables, tables + tablesLength);
        joined.insert(joined.end(), image, image + li);
        pixels = JPEG_Decode(joined.data(), uint32_t(joined.size()), &w, &h);
        if (pixels && kind == 2 && la > 0) {
            std::vector<uint8_t> a(size_t(w) * size_t(h));
            // uncompress takes the buffer's room in size and returns the length written. A plane
            // larger than w * h fails and the image keeps its alpha; a shorter one changes only
            // the first pixels.
            uLongf size = uLongf(a.size());
            if (uncompress(a.data(), &size, alpha, la) == Z_OK)
                for (size_t i = 0; i < size_t(size); ++i) pixels[i * 4 + 3] = a[i];
        }
    } else if (kind == 3) {
        pixels = PNG_Decode(image, li, &w, &h);
    } else if (kind == 4) {
        pixels = ReadGIF(image, li, &w, &h, false);
    } else if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
        const bool mapped = kind == 5 || kind == 8;
        // Indexed rows are padded to 4 bytes: a width of 5 has a stride of 8. Other raw kinds use
        // 4 bytes a pixel and need no padding.
        const size_t stride = mapped ? (size_t(width) + 3) & ~size_t(3) : size_t(width) * 4;
        if (size_t(li) >= stride * size_t(height)) {
            own.resize(size_t(width) * size_t(height) * 4);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t* bgra = nullptr;
                    if (mapped) {
                        const size_t e = size_t(image[size_t(y) * stride + size_t(x)]) * 4;
                        // An index past the colour table leaves its pixel at the zeros from
                        // resize, that is transparent black.
                        if (e + 4 > lt) continue;
                        bgra = table + e;
                    } else {
                        bgra = image + size_t(y) * stride + size_t(x) * 4;
                    }
                    uint8_t* out = &own[(size_t(y) * size_t(width) + size_t(x)) * 4];
                    out[0] = bgra[2], out[1] = bgra[1], out[2] = bgra[0], out[3] = bgra[3];
                }
            w = width, h = height;
        }
    }
    const uint8_t* data = pixels ? pixels : (own.empty() ? nullptr : own.data());
    if (!data || w <= 0 || h <= 0) {
        if (pixels) Image_FreePixels(pixels);
        return;
    }
    item.page = Texture_CreateFromPixels(w, h, data, uint32_t(w) * uint32_t(h) * 4, kTexFormatRGBA8);
    item.width = w, item.height = h;
    if (pixels) Image_FreePixels(pixels);
}

// A float of the payload as an int (truncated), clamped: the file may hold any number.
int32_t ToInt(float v) {
    // Only NaN differs from itself. The range tests come before the cast because converting a
    // float outside the int range is undefined; 2147483520 is the largest float below 2^31.
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return int32_t(-2147483647 - 1);
    return int32_t(v);
}

}  // namespace vector_sprite_data_cpp

using namespace vector_sprite_data_cpp;

uint32_t SWF_SampleGradient(const VectorFill& fill, int32_t t) {
    if (fill.stops.empty()) return 0;
    // Callers may pass ratios past the end, as the radial ramp does in its corners.
    t = std::clamp(t, 0, 255);
    if (t < fill.stops[0].first) return fill.stops[0].second;
    // Finds the first later stop at or past t. From here r0 <= t <= r1 holds even for unsorted
    // stops, so e stays within 0..256.
    size_t i = 1;
    while (i < fill.stops.size() && fill.stops[i].first < t) ++i;
    if (i >= fill.stops.size()) return fill.stops.back().second;
    const int32_t r0 = fill.stops[i - 1].first, r1 = fill.stops[i].first;
    // The weight of the second colour in 256ths, with equal ratios kept from dividing by zero.
    // Between stops at 0 and 255, t = 128 gives 128 * 256 / 255 = 128, and a channel going from 0
    // to 255 becomes 127.
    const int32_t e = r0 == r1 ? 0 : (t - r0) * 256 / (r1 - r0);
    const uint32_t c0 = fill.stops[i - 1].second, c1 = fill.stops[i].second;
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t a = int32_t((c0 >> (8 * k)) & 0xFF), b = int32_t((c1 >> (8 * k)) & 0xFF);
        const int32_t v = (e * b) / 256 + ((256 - e) * a) / 256;
        out |= uint32_t(v & 0xFF) << (8 * k);
    }
    return out;
}

bool Sprite_LoadVectorData(CSprite& sprite, const uint8_t* payload, size_t length, int32_t xorigin, int32_t yorigin) {
    if (!payload) return false;
    Cursor c(payload, length);
    auto data = std::make_unique<VectorSpriteData>();
    const uint32_t head = c.U32();
    uint32_t tablesLength = head;
    // The top bit says that a version word follows and the low 31 bits are the table length.
    // Without it the version stays at the default 4.
    if (head & 0x80000000u) {
        tablesLength = head & 0x7FFFFFFFu;
        data->version = c.I32();
    }
    const uint8_t* tables = c.Bytes(tablesLength);
    c.Pad();
    const uint32_t itemCount = c.Count(8);
    data->items.resize(itemCount);
    for (uint32_t i = 0; i < itemCount && c.ok(); ++i) {
        VectorItem& item = data->items[i];
        item.type = c.I32();
        item.id = c.I32();
        if (item.type == kVectorItemShape) {
            for (float& b : item.bounds) b = c.F32();
            const uint32_t subs = c.Count(12);
            item.subShapes.resize(subs);
            for (VectorSubShape& sub : item.subShapes) {
                // The sizes are the least a record can take: a fill is at least its type word, and
                // a mesh its 3 style words and 5 counts, 32 bytes.
                const uint32_t fills = c.Count(4), lines = c.Count(4), meshes = c.Count(32);
                sub.fills.resize(fills);
                for (auto& fill : sub.fills) {
                    if (!ReadFill(c, data->version, &fill)) break;
                    // A bitmap fill names the first earlier item of its bitmap id.
                    if (fill && fill->type == kVectorFillBitmap)
                        for (uint32_t k = 0; k < i; ++k)
                            if (data->items[k].id == fill->bitmapId) {
                                // With no match this stays at -1 and DrawShape leaves the fill
                                // out. Only earlier items are searched, so a bitmap must be stored
                                // before the shapes that use it.
                                fill->bitmapItem = int32_t(k);
                                break;
                            }
                }
                sub.lineColours.resize(lines);
                for (uint32_t& colour : sub.lineColours) colour = c.U32();
                // Count may have passed before a later fill broke the cursor, so its result is
                // dropped then rather than allocated.
                sub.meshes.resize(c.ok() ? meshes : 0);
                for (VectorMesh& m : sub.meshes) ReadMesh(c, data->version, &m);
                if (!c.ok()) break;
            }
        } else if (item.type == kVectorItemBitmap) {
            const int32_t kind = c.I32();
            const int32_t width = c.I32(), height = c.I32();
            // From version 8 on, the image is named by a frame entry and no image bytes follow.
            // Older versions carry image, alpha plane and colour table in a row, with one padding
            // after the three.
            if (data->version >= 8) {
                item.entry = c.I32();
            } else {
                const uint32_t li = c.U32(), la = c.U32(), lt = c.U32();
                if (uint64_t(li) + la + lt > length) {
                    c.Bytes(length);  // fails the cursor
                    break;
                }
                const uint8_t* image = c.Bytes(li);
                const uint8_t* alpha = c.Bytes(la);
                const uint8_t* table = c.Bytes(lt);
                c.Pad();
                if (c.ok()) DecodeBitmap(item, kind, width, height, image, li, alpha, la, table, lt, tables, tables ? tablesLength : 0);
            }
        }
    }
    VectorTimeline& t = data->timeline;
    t.word0 = c.I32();
    // A frame is at least its object count and four bounds, 20 bytes. The mask count and size
    // stand before the frames, the mask streams after them.
    const uint32_t frames = c.Count(20);
    for (float& b : t.bounds) b = c.F32() * 0.05f;
    const uint32_t maskCount = c.Count(4);
    const int32_t maskWidth = c.I32(), maskHeight = c.I32();
    t.frames.resize(frames);
    for (VectorFrame& f : t.frames) {
        // An object is always 25 words: 4 integers, 4 multipliers, 4 terms, 4 extras and the 9 of
        // its matrix.
        const uint32_t objects = c.Count(100);
        for (float& b : f.bounds) b = c.F32() * 0.05f;
        f.objects.resize(objects);
        for (VectorObject& o : f.objects) {
            o.drawn = c.I32();
            o.item = c.I32();
            o.depth = c.I32();
            o.clipDepth = c.I32();
            int32_t mul[4], add[4];  // stored blue, green, red, alpha
            for (int32_t& v : mul) v = c.I32();
            for (int32_t& v : add) v = c.I32();
            o.multiplier[0] = mul[2], o.multiplier[1] = mul[1], o.multiplier[2] = mul[0], o.multiplier[3] = mul[3];
            o.add[0] = add[2], o.add[1] = add[1], o.add[2] = add[0], o.add[3] = add[3];
            std::memcpy(o.edgeAdd, o.add, sizeof o.add);
            for (float& e : o.extra) e = c.F32() * 0.05f;
            // Its translation stays in twentieths: the sprite matrix takes shape units to pixels.
            o.matrix = Matrix(c);
        }
        if (!c.ok()) break;
    }
    // These point into the payload without copying, which is enough because they are expanded
    // before the function returns.
    std::vector<std::pair<const uint8_t*, uint32_t>> masks;
    for (uint32_t i = 0; i < maskCount && c.ok(); ++i) {
        const uint32_t l = c.U32();
        const uint8_t* code = c.Bytes(l);
        c.Pad();
        if (code) masks.emplace_back(code, l);
    }
    // Everything above wrote only to data, so a failure here leaves the sprite as it was.
    if (!c.ok()) {
        DebugConsole.Output("Vector sprite data runs past its end (%zu bytes)\n", length);
        return false;
    }
    sprite.FreeBuiltMasks();
    if (maskCount > 0 && maskWidth > 0 && maskHeight > 0 && maskWidth <= 16384 && maskHeight <= 16384) {
        sprite.width = maskWidth, sprite.height = maskHeight;
        if (!sprite.fromDataFile) sprite.collisionKind = 1;
        if (sprite.collisionKind == 1) {
            // One mask per code stream, each pixel a bit in the layout of the sprite's masks.
            const size_t row = size_t((maskWidth + 7) >> 3);
            sprite.builtMasks.assign(masks.size(), std::vector<uint8_t>(row * size_t(maskHeight), 0));
            for (size_t m = 0; m < masks.size(); ++m) {
                size_t pixel = 0;
                const size_t total = size_t(maskWidth) * size_t(maskHeight);
                for (uint32_t k = 0; k < masks[m].second && pixel < total; ++k) {
                    // The low 7 bits hold the run length less one and the top bit its value: 0x83
                    // sets 4 pixels, 0x02 skips 3. Runs go on across row ends, and pixels past a
                    // short stream stay clear.
                    const uint8_t run = masks[m].first[k];
                    const size_t n = size_t(run & 0x7F) + 1;
                    for (size_t p = 0; p < n && pixel < total; ++p, ++pixel)
                        if (run & 0x80) {
                            // The leftmost pixel is the top bit. At width 10 a row has 2 bytes,
                            // and pixel 13 is x = 3, y = 1: byte 2, bit 0x10.
                            const size_t x = pixel % size_t(maskWidth), y = pixel / size_t(maskWidth);
                            sprite.builtMasks[m][y * row + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
                        }
                }
            }
            sprite.masksBuilt = true;
        }
    } else {
        // Without usable masks the size is the right and bottom bounds, measured from zero and not
        // from the left and top.
        sprite.width = ToInt(t.bounds[1]);
        sprite.height = ToInt(t.bounds[3]);
        if (!sprite.fromDataFile) sprite.collisionKind = 0;
    }
    // For a sprite from the data file without precise masks, the box and origin it already has are
    // kept and the arguments are not used.
    if (!sprite.fromDataFile || sprite.collisionKind == 1) {
        if (!sprite.fromDataFile) sprite.preload = true, sprite.bboxMode = 0;
        sprite.bboxLeft = t.bounds[0], sprite.bboxTop = t.bounds[2];
        sprite.bboxRight = t.bounds[1], sprite.bboxBottom = t.bounds[3];
        sprite.xorigin = xorigin, sprite.yorigin = yorigin;
    }
    sprite.frameCount = int32_t(t.frames.size());
    sprite.transparent = true;
    float r = 0;
    const float corners[4][2] = {{sprite.bboxLeft, sprite.bboxTop},
                                 {sprite.bboxRight, sprite.bboxTop},
                                 {sprite.bboxRight, sprite.bboxBottom},
                                 {sprite.bboxLeft, sprite.bboxBottom}};
    // The radius reaches from the origin to the farthest box corner: a box of 30 x 40 with its
    // origin at the top left gives 50. It must follow the box and origin assignments above.
    for (const auto& k : corners) r = std::max(r, std::hypot(k[0] - float(sprite.xorigin), k[1] - float(sprite.yorigin)));
    sprite.radius = ToInt(r);
    // Ownership passes to the sprite last; before this, leaving the function would destroy data
    // and unload its textures.
    sprite.vector = std::move(data);
    return true;
}
