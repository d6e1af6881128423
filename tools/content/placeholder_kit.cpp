#include "tools/content/placeholder_kit.h"

#include <json-c/json.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include "tools/content/content_numbers.h"
#include "tools/content/font_sheets.h"
#include "tools/content/name_pattern.h"

namespace placeholder_kit_cpp {

// --- colours ---

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// Every pixel drawn goes through Pack and Unpack (millions a build), so neither calls the maths
// library nor divides: the results are std::lround's and the divisions' to the bit.
inline uint32_t Pack(const Colour& c) {
    auto byte = [](float v) {
        const float x = std::clamp(v, 0.0f, 1.0f) * 255;
        if (!(x >= 0)) return uint32_t(std::lround(x));  // NaN
        // Half away from zero; x minus its whole part is exact for x in [0, 255].
        const uint32_t whole = uint32_t(x);
        return whole + uint32_t(x - float(whole) >= 0.5f);
    };
    return (byte(c.a) << 24) | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
}
// Each byte's value / 255.
constexpr std::array<float, 256> kByteUnit = [] {
    std::array<float, 256> unit{};
    for (size_t i = 0; i < unit.size(); ++i) unit[i] = float(i) / 255;
    return unit;
}();
inline Colour Unpack(uint32_t p) {
    return {kByteUnit[p & 0xFF], kByteUnit[(p >> 8) & 0xFF], kByteUnit[(p >> 16) & 0xFF], kByteUnit[p >> 24]};
}
Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour Shade(const Colour& c, float t) {  // t > 0 towards white, < 0 towards black; alpha kept
    Colour out = Mix(c, t > 0 ? Colour{1, 1, 1, c.a} : Colour{0, 0, 0, c.a}, std::fabs(t));
    out.a = c.a;
    return out;
}
Colour WithAlpha(Colour c, float a) {
    c.a = a;
    return c;
}
Colour FromHsv(float h, float s, float v) {
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const int32_t i = int32_t(h);
    const float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

uint32_t Hash(const std::string& text, uint32_t seed = 2166136261u) {
    uint32_t hash = seed;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}
// A number in [0, 1) of the text's own.
float Unit(const std::string& text, uint32_t salt = 0) { return float(Hash(text, 2166136261u ^ salt) % 10007u) / 10007.0f; }

// --- JSON ---

json_object* Member(json_object* object, const char* name) {
    json_object* value = nullptr;
    return object && json_object_object_get_ex(object, name, &value) ? value : nullptr;
}
std::string Text(json_object* object, const char* name, const std::string& fallback = "") {
    json_object* v = Member(object, name);
    return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}
std::vector<std::string> Texts(json_object* object, const char* name) {
    std::vector<std::string> out;
    json_object* v = Member(object, name);
    if (v && json_object_is_type(v, json_type_array))
        for (size_t i = 0; i < json_object_array_length(v); ++i) out.push_back(json_object_get_string(json_object_array_get_idx(v, i)));
    return out;
}
// "#RRGGBB" or "#RRGGBBAA".
Colour ParseColour(const std::string& text, const std::string& where) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') throw std::runtime_error(where + ": a colour is #RRGGBB or #RRGGBBAA, not " + ContentQuote(text));
    auto hex = [&](size_t at) { return float(std::stoul(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {hex(1), hex(3), hex(5), text.size() == 9 ? hex(7) : 1.0f};
}

// --- drawing on an image ---

void Over(PlaceholderImage& image, int32_t x, int32_t y, const Colour& c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || c.a <= 0) return;
    const Colour under = Unpack(image.At(x, y));
    const float a = c.a + under.a * (1 - c.a);
    if (a <= 0) return;
    Colour out{(c.r * c.a + under.r * under.a * (1 - c.a)) / a, (c.g * c.a + under.g * under.a * (1 - c.a)) / a,
               (c.b * c.a + under.b * under.a * (1 - c.a)) / a, a};
    image.Set(x, y, Pack(out));
}

void FillRect(PlaceholderImage& image, float x0, float y0, float x1, float y1, const Colour& c) {
    for (int32_t y = std::max(0, int32_t(std::lround(y0))); y < std::min(image.height, int32_t(std::lround(y1))); ++y)
        for (int32_t x = std::max(0, int32_t(std::lround(x0))); x < std::min(image.width, int32_t(std::lround(x1))); ++x)
            Over(image, x, y, c);
}

// Every pixel whose centre the test accepts, within the box.
void FillWhere(PlaceholderImage& image, float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
               const Colour& c) {
    for (int32_t y = std::max(0, int32_t(std::floor(y0))); y <= std::min(image.height - 1, int32_t(std::ceil(y1))); ++y)
        for (int32_t x = std::max(0, int32_t(std::floor(x0))); x <= std::min(image.width - 1, int32_t(std::ceil(x1))); ++x)
            if (inside(float(x) + 0.5f, float(y) + 0.5f)) Over(image, x, y, c);
}

void FillEllipse(PlaceholderImage& image, float cx, float cy, float rx, float ry, const Colour& c) {
    if (rx <= 0 || ry <= 0) return;
    FillWhere(image, cx - rx, cy - ry, cx + rx, cy + ry,
              [&](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; }, c);
}

void FillRoundRect(PlaceholderImage& image, float x0, float y0, float x1, float y1, float radius, const Colour& c) {
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    FillWhere(image, x0, y0, x1, y1, [&](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        const float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
        const float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
        return dx * dx + dy * dy <= radius * radius;
    }, c);
}

void FillPolygon(PlaceholderImage& image, const std::vector<std::pair<float, float>>& points, const Colour& c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& [x, y] : points) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    FillWhere(image, x0, y0, x1, y1, [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& [xi, yi] = points[i];
            const auto& [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    }, c);
}

// A stroke of the given half width between two points, round at the ends.
void Line(PlaceholderImage& image, float ax, float ay, float bx, float by, float half, const Colour& c) {
    const float dx = bx - ax, dy = by - ay, length2 = std::max(dx * dx + dy * dy, 1e-6f);
    FillWhere(image, std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half,
              [&](float x, float y) {
                  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f);
                  const float px = ax + t * dx - x, py = ay + t * dy - y;
                  return px * px + py * py <= half * half;
              },
              c);
}

// A ring of one pixel of colour round every opaque pixel: shapes read on any background.
void Outline(PlaceholderImage& image, const Colour& c) {
    PlaceholderImage ring(image.width, image.height);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            if ((image.At(x, y) >> 24) >= 96) continue;
            bool near = false;
            for (const auto& [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int32_t nx = x + ox, ny = y + oy;
                if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && (image.At(nx, ny) >> 24) >= 96) near = true;
            }
            if (near) ring.Set(x, y, Pack(c));
        }
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (ring.At(x, y)) {
                const Colour under = Unpack(image.At(x, y));
                image.Set(x, y, Pack(Mix(c, WithAlpha(under, 1), under.a)));
            }
}

void Composite(PlaceholderImage& under, const PlaceholderImage& over, int32_t ox = 0, int32_t oy = 0, float alpha = 1) {
    for (int32_t y = 0; y < over.height; ++y)
        for (int32_t x = 0; x < over.width; ++x) {
            Colour c = Unpack(over.At(x, y));
            c.a *= alpha;
            Over(under, x + ox, y + oy, c);
        }
}

// --- glyphs: 12 x 12 pixel pictures of the kit file ---

constexpr int32_t kGlyphSize = 12;
// What the kit's counts take: things drawn in one frame, a frame of a sprite's; and how much larger
// a boss is drawn (its frames then take up to four times the pixels listed).
constexpr Within<int32_t> kDrawnCount{1, 64};
constexpr Within<int32_t> kFrameNumber{1, 1024};
constexpr Within<float> kBossScale{1, 2};
using Glyph = std::vector<std::string>;

// The glyph at an integer scale, its top-left at (x, y): '#' the colour, '+' lighter, '-' darker,
// 'w' white, 'k' near black, anything else clear.
void StampGlyph(PlaceholderImage& image, const Glyph& glyph, int32_t x, int32_t y, int32_t scale, const Colour& c) {
    for (int32_t row = 0; row < kGlyphSize; ++row)
        for (int32_t col = 0; col < kGlyphSize; ++col) {
            Colour p;
            switch (glyph[size_t(row)][size_t(col)]) {
                case '#': p = c; break;
                case '+': p = Shade(c, 0.45f); break;
                case '-': p = Shade(c, -0.4f); break;
                case 'w': p = WithAlpha({1, 1, 1, 1}, c.a); break;
                case 'k': p = WithAlpha({0.08f, 0.08f, 0.1f, 1}, c.a); break;
                default: continue;
            }
            FillRect(image, float(x + col * scale), float(y + row * scale), float(x + (col + 1) * scale), float(y + (row + 1) * scale), p);
        }
}

// The glyph as large as fits in a box with its outline (never below one pixel a cell: a box under
// 14 pixels shows it cut at the edges rather than resampled into noise), its cells from (1, 1).
PlaceholderImage GlyphLayer(const Glyph& glyph, float box, const Colour& c, bool outline) {
    const int32_t scale = std::max(1, int32_t((box - 2) / kGlyphSize));
    PlaceholderImage layer(kGlyphSize * scale + 2, kGlyphSize * scale + 2);
    StampGlyph(layer, glyph, 1, 1, scale, c);
    if (outline) Outline(layer, WithAlpha({0.06f, 0.06f, 0.08f, 1}, 0.9f * c.a));
    return layer;
}

// The glyph centred in a box, as large as fits with its outline.
void GlyphInBox(PlaceholderImage& image, const Glyph& glyph, float cx, float cy, float box, const Colour& c, bool outline = true) {
    const PlaceholderImage layer = GlyphLayer(glyph, box, c, outline);
    Composite(image, layer, int32_t(std::lround(cx - float(layer.width) / 2)), int32_t(std::lround(cy - float(layer.height) / 2)));
}

// The glyph as GlyphInBox sizes it, its top-left cell on the image's top-left pixel, where the
// outline above and left of it falls outside: a pointer's tip at the sprite's origin, the pixel
// the game takes a press at.
void GlyphAtCorner(PlaceholderImage& image, const Glyph& glyph, float box, const Colour& c) {
    Composite(image, GlyphLayer(glyph, box, c, true), -1, -1);
}

// --- the state the kit file gives ---

struct Rule {
    NamePattern match;
    std::string pattern;
    json_object* entry;  // family and any setting it adds
    std::string where;   // "rules 3": its list and place in it, for a refusal
};

// What tells a fighter from every other at a glance: its body's shape, what rises from its head,
// its build and its colour (a slot of its family's hues in one of two tones), and a boss's size.
struct Look {
    std::string shape;
    int32_t top = 0;      // kTops: none, horns, spikes, a hat, antennae, ears
    int32_t build = 4;    // kWidths[build % 3] x kHeights[build / 3]; 4 the even build
    int32_t colour = 0;   // hue slot x tones + tone (0 full, 1 pale)
    int32_t colours = 1;  // the family's colours (1: one colour of its own for every member)
    bool varied = true;   // a top on the head (heroes keep the hero's figure)
    bool boss = false;
};
constexpr int32_t kTops = 6;
constexpr int32_t kBuilds = 9;
constexpr float kWidths[] = {0.8f, 1.0f, 1.2f};
// A fighter's body sprite (sprites.json): the size of the figure the break-in shows.
constexpr int32_t kBodyWidth = 48, kBodyHeight = 64;
constexpr float kHeights[] = {0.85f, 1.0f, 1.12f};
// Two fighters of one shape and build have colours at least this far apart (red, green and
// blue from 0 to 1, in a straight line): about three of a family's 30-degree hue steps, or the
// other tone.
constexpr float kColoursApart = 0.27f;

// The name every sprite of one fighter shares: its animations' suffixes and the hub's prefix
// dropped, so that all of them look alike.
std::string FighterBase(const std::string& name) {
    std::string base = name;
    for (const std::string_view suffix : {"Idle", "Run", "RunStart", "RunStop", "Fly", "BreakIn", "Chosen"})
        if (base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
            base.resize(base.size() - suffix.size());
            break;
        }
    if (base.rfind("sHub", 0) == 0) base = "s" + base.substr(4);
    return base;
}

}  // namespace placeholder_kit_cpp

using namespace placeholder_kit_cpp;

struct PlaceholderKit::State {
    std::unique_ptr<ContentFile> json;
    json_object* root = nullptr;
    std::string file, labelFace;
    std::map<std::string, Glyph> glyphs;
    std::map<std::string, json_object*> families;
    std::vector<Rule> rules, shapes, bosses;
    float bossScale = 1;                     // a boss is drawn this much larger than listed
    std::map<std::string, Look> cast;        // the looks Meet gave, by FighterBase

    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(file + ": " + what); }

    const Glyph& GlyphNamed(const std::string& name, const std::string& who) const {
        auto found = glyphs.find(name);
        if (found == glyphs.end()) Fail(who + " names glyph '" + ContentQuote(name) + "', which the kit does not define");
        return found->second;
    }
    // The first rule of the list the text matches.
    const Rule* Matching(const std::vector<Rule>& list, const std::string& text) const {
        for (const Rule& rule : list) {
            try {
                if (rule.match.Search(text)) return &rule;
            } catch (const std::runtime_error& e) {
                Fail("the rule '" + ContentQuote(rule.pattern) + "' (" + rule.where + ") cannot be matched " + e.what());
            }
        }
        return nullptr;
    }
};

// Settings of one sprite: its own ("glyph", "label"), then the rule that matched it, then its family.
struct Settings {
    const KitSprite& sprite;
    json_object* rule;
    json_object* family;
    const PlaceholderKit::State& kit;

    json_object* Find(const char* key) const {
        if (json_object* v = Member(rule, key)) return v;
        return Member(family, key);
    }
    std::string Str(const char* key, const std::string& fallback = "") const {
        if (std::string(key) == "glyph" && !sprite.glyph.empty()) return sprite.glyph;
        if (std::string(key) == "label" && !sprite.label.empty()) return sprite.label;
        json_object* v = Find(key);
        return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
    }
    // A number the rule or family sets: a real (Num) or an integer (Whole).
    float Num(const char* key, float fallback) const {
        json_object* v = Find(key);
        return v ? ContentNumber<float>(v, key, [&] { return Place(key); }) : fallback;
    }
    // range: what the setting takes (a count of what is drawn has a bound).
    int32_t Whole(const char* key, int32_t fallback, Within<int32_t> range = {}) const {
        json_object* v = Find(key);
        return v ? ContentNumber<int32_t>(v, key, [&] { return Place(key); }, range) : fallback;
    }
    // Where the setting is written, for a refusal: the rule's entry or the family's.
    std::string Place(const char* key) const {
        std::string where = kit.file + ": ";
        if (Member(rule, key)) {
            for (const Rule& r : kit.rules)
                if (r.entry == rule) where += "the rule for '" + ContentQuote(r.pattern) + "'";
        } else {
            for (const auto& [name, entry] : kit.families)
                if (entry == family) where += "family '" + ContentQuote(name) + "'";
        }
        return where + " (drawing sprite " + ContentQuote(sprite.name) + ")";
    }
    std::vector<std::string> List(const char* key) const {
        json_object* v = Find(key);
        std::vector<std::string> out;
        if (v && json_object_is_type(v, json_type_array))
            for (size_t i = 0; i < json_object_array_length(v); ++i) out.push_back(json_object_get_string(json_object_array_get_idx(v, i)));
        return out;
    }
    Colour Col(const char* key, const std::string& fallback) const {
        return ParseColour(Str(key, fallback), kit.file + " (" + sprite.name + ")");
    }
    // The colour of the sprite's own: the family's hue range and tone, the hue picked by the name
    // with any animation suffix dropped, so every animation of one fighter has one colour.
    Colour OwnColour() const {
        if (Find("colour")) return Col("colour", "#808080");
        const float low = Num("hueFrom", 0), high = Num("hueTo", 360);
        return FromHsv(low + (high - low) * Unit(FighterBase(sprite.name)), Num("saturation", 0.55f), Num("value", 0.8f));
    }
    // The colours a fighter's is picked from: the family's hue range in steps of 30 degrees, each
    // in a full and a pale tone (or the full alone, "tones": 1); a family colour of its own: that.
    int32_t Tones() const { return Whole("tones", 2) == 1 ? 1 : 2; }
    int32_t Colours() const {
        if (Find("colour")) return 1;
        const float range = std::fabs(Num("hueTo", 360) - Num("hueFrom", 0));
        return Tones() * std::max(1, int32_t(std::lround(range / 30)));
    }
    Colour ColourOf(int32_t colour) const {
        if (Find("colour")) return Col("colour", "#808080");
        const int32_t tones = Tones(), hues = Colours() / tones;
        const float low = Num("hueFrom", 0), high = Num("hueTo", 360);
        const float hue = low + (high - low) * (float(colour / tones % hues) + 0.5f) / float(hues);
        const float saturation = Num("saturation", 0.55f), value = Num("value", 0.8f);
        if (colour % tones == 0) return FromHsv(hue, saturation, value);
        return FromHsv(hue, saturation * 0.5f, std::min(1.0f, value * 1.18f));
    }
    const Glyph& GlyphOf(const std::string& name) const { return kit.GlyphNamed(name, ContentQuote(sprite.name)); }
};

namespace placeholder_kit_cpp {

using Frames = std::vector<PlaceholderImage>;

// A glyph for frame f of a sheet: the sheet's own table, else the rule's or family's list in
// turn, else the neutral shapes in a colour of the frame's own.
std::string SheetGlyph(const Settings& s, int32_t f, Colour* colour) {
    if (json_object* table = s.Find("frames")) {
        if (json_object* entry = Member(table, std::to_string(f).c_str())) return json_object_get_string(entry);
    }
    const std::vector<std::string> cycle = s.List("glyphs");
    if (!cycle.empty()) return cycle[size_t(f) % cycle.size()];
    if (!s.Str("glyph").empty()) return s.Str("glyph");
    static const char* kNeutral[] = {"diamond", "ring", "triangle", "square", "hexagon", "star"};
    if (colour) *colour = FromHsv(float(f) * 137.5f, 0.55f, 0.9f);
    return kNeutral[size_t(f) % 6];
}

Frames DrawIcons(const Settings& s) {
    Frames out;
    const KitSprite& sp = s.sprite;
    const Colour base = s.Col("colour", "#e8e0c8");
    const bool tintByFrame = s.Num("tintByFrame", 0) != 0;
    const bool plate = s.Num("plate", 0) != 0;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        Colour c = tintByFrame ? FromHsv(float(f) * 137.5f, 0.5f, 0.95f) : base;
        const std::string name = SheetGlyph(s, f, &c);
        if (json_object* tints = s.Find("tints"))
            if (json_object* t = Member(tints, name.c_str())) c = ParseColour(json_object_get_string(t), s.kit.file);
        if (s.Num("dim", 0) != 0) c = Mix(c, Colour{0.45f, 0.45f, 0.5f, 1}, 0.7f);
        const float box = float(std::min(sp.width, sp.height));
        const std::string align = s.Str("align");
        const float cy = align == "top" ? box / 2 : float(sp.height) / 2;
        if (plate) FillEllipse(image, float(sp.width) / 2, cy, box / 2 - 0.5f, box / 2 - 0.5f, WithAlpha(Shade(c, -0.75f), 0.85f));
        if (align == "corner")
            GlyphAtCorner(image, s.GlyphOf(name), plate ? box - 2 : box, c);
        else
            GlyphInBox(image, s.GlyphOf(name), float(sp.width) / 2, cy, plate ? box - 2 : box, c);
        out.push_back(std::move(image));
    }
    return out;
}

// --- fighters ---

struct Pose {
    float lean = 0;       // the top moved forward by this many body heights
    float lift = 0;       // pixels off the ground
    float arm = 0;        // 0 at the side .. 1 struck out forward
    float stride = 0;     // -1 .. 1: the front foot back .. forward
    float wings = 0;      // 0 down .. 1 up
    float flash = 0;      // towards white (a hurt pose)
    float squash = 1;     // height scale about the feet
    bool lying = false;   // fallen backwards
    bool blink = false;
};

// Where a shape's head is, in its units from the feet: the middle and top of the head and its half
// width, what the look's top stands on.
struct Crown {
    float u, v, half;
};
Crown CrownOf(const std::string& shape) {
    static const std::map<std::string, Crown> crowns = {
        {"hero", {0.6f, 16.0f, 2.6f}}, {"humanoid", {1.2f, 14.4f, 2.2f}}, {"blob", {0.0f, 10.0f, 3.6f}},
        {"beast", {4.8f, 10.4f, 1.8f}}, {"box", {0.0f, 10.5f, 4.5f}},    {"flyer", {0.4f, 12.3f, 2.2f}},
        {"ghost", {0.0f, 14.0f, 3.0f}}, {"pillar", {0.0f, 14.4f, 3.6f}}, {"bomb", {-1.2f, 10.0f, 2.6f}},
        {"robot", {0.3f, 13.0f, 2.6f}}, {"pet", {1.0f, 8.2f, 2.6f}}};
    auto found = crowns.find(shape);
    return found == crowns.end() ? Crown{0, 10, 3} : found->second;
}

// The upright figure, facing right, its feet at the bottom centre of the image, with the look's
// top on its head.
void DrawFigure(PlaceholderImage& image, const std::string& shape, int32_t top, const Colour& body, const Pose& pose) {
    const float W = float(image.width), H = float(image.height);
    const float fx = W / 2, fy = H - 1;
    const float bh = std::min(H * 0.8f, W * 1.2f);
    const float q = std::min(bh / 16, W / 17);
    auto X = [&](float u) { return fx + u * q; };
    auto Y = [&](float v) { return fy - v * q; };
    const Colour dark = Shade(body, -0.45f), light = Shade(body, 0.35f);
    const Colour white{0.97f, 0.97f, 0.95f, 1}, black{0.07f, 0.07f, 0.09f, 1}, steel{0.82f, 0.85f, 0.9f, 1};
    auto eye = [&](float u, float v, float r) {
        if (pose.blink) {
            Line(image, X(u - r), Y(v), X(u + r), Y(v), std::max(0.5f, q * 0.25f), black);
            return;
        }
        FillEllipse(image, X(u), Y(v), r * q, r * q, white);
        FillEllipse(image, X(u + r * 0.35f), Y(v), r * q * 0.55f, r * q * 0.55f, black);
    };
    const float s = pose.stride;
    if (shape == "hero") {
        // The cape behind, on the back side; a sword from the hand, upright at rest, forward in a
        // strike.
        FillPolygon(image, {{X(-1.5f), Y(11.5f)}, {X(-5.0f - s), Y(3.5f)}, {X(-0.5f), Y(5.0f)}}, Shade(body, -0.55f));
        Line(image, X(-1.1f), Y(6), X(-1.3f - s * 1.5f), Y(0.6f), 0.95f * q, dark);
        Line(image, X(1.1f), Y(6), X(1.3f + s * 1.5f), Y(0.6f), 0.95f * q, body);
        FillRoundRect(image, X(-3), Y(11.8f), X(3), Y(5.2f), 1.5f * q, body);
        FillRect(image, X(-3), Y(8), X(3), Y(7.2f), dark);  // a belt
        FillEllipse(image, X(0.6f), Y(13.4f), 2.6f * q, 2.6f * q, light);
        eye(1.9f, 13.6f, 0.75f);
        const float ax = 1.6f + pose.arm * 4.8f, ay = 7.0f + pose.arm * 3.6f;
        Line(image, X(1.6f), Y(10.6f), X(ax), Y(ay), 0.85f * q, light);
        const float tx = ax + 1.0f + pose.arm * 4.0f, ty = ay + 5.0f - pose.arm * 4.6f;
        Line(image, X(ax), Y(ay), X(tx), Y(ty), std::max(0.6f, 0.45f * q), steel);
        Line(image, X(ax - 0.9f), Y(ay + 0.6f), X(ax + 0.9f), Y(ay - 0.6f), std::max(0.6f, 0.4f * q), dark);
    } else if (shape == "humanoid") {
        // A brute, nothing like a hero: broad shoulders over a narrow waist, the head sunk
        // between them, long arms with claws, short legs set wide.
        Line(image, X(-1.8f), Y(5), X(-2.3f - s * 1.2f), Y(0.6f), 1.05f * q, dark);
        Line(image, X(1.8f), Y(5), X(2.3f + s * 1.2f), Y(0.6f), 1.05f * q, body);
        Line(image, X(-3.6f), Y(10.6f), X(-4.6f), Y(5.8f), 0.8f * q, dark);  // the back arm
        FillPolygon(image, {{X(-4.4f), Y(11.6f)}, {X(4.4f), Y(11.6f)}, {X(2.6f), Y(4.4f)}, {X(-2.6f), Y(4.4f)}}, body);
        FillEllipse(image, X(-3.6f), Y(10.8f), 1.2f * q, 1.1f * q, body);
        FillEllipse(image, X(3.6f), Y(10.8f), 1.2f * q, 1.1f * q, body);
        FillEllipse(image, X(0.8f), Y(8.0f), 1.8f * q, 2.0f * q, WithAlpha(light, 0.55f));  // the chest
        FillEllipse(image, X(1.2f), Y(12.4f), 2.2f * q, 2.0f * q, light);
        eye(2.3f, 12.7f, 0.65f);
        Line(image, X(1.6f), Y(11.3f), X(3.0f), Y(11.5f), std::max(0.5f, 0.25f * q), dark);  // the mouth
        const float ax = 4.6f + pose.arm * 3.4f, ay = 5.8f + pose.arm * 4.2f;
        Line(image, X(3.6f), Y(10.6f), X(ax), Y(ay), 0.8f * q, light);
        for (int32_t k = -1; k <= 1; ++k)
            Line(image, X(ax), Y(ay), X(ax + 1.3f), Y(ay + float(k) * 0.8f - 0.4f), std::max(0.5f, 0.28f * q), white);
    } else if (shape == "blob") {
        FillWhere(image, X(-6.8f), Y(11), X(6.8f), Y(0), [&](float x, float y) {
            const float u = (x - fx) / q, v = (fy - y) / q;
            return v >= 0 && u * u / (6.6f * 6.6f) + (v - 1) * (v - 1) / (9.0f * 9.0f) <= 1;
        }, body);
        FillEllipse(image, X(-2.5f), Y(6.5f), 1.6f * q, 1.0f * q, WithAlpha(light, 0.8f));
        eye(1.6f, 5.5f, 1.0f);
        eye(4.2f, 5.3f, 0.8f);
        Line(image, X(2.2f), Y(2.6f), X(4.6f), Y(3.0f), std::max(0.5f, 0.35f * q), dark);
    } else if (shape == "beast") {
        FillEllipse(image, X(-1), Y(5.8f), 5.2f * q, 2.9f * q, body);
        for (float leg : {-4.0f, -2.2f, 1.4f, 3.0f})
            Line(image, X(leg), Y(4), X(leg + (leg > 0 ? s : -s) * 0.9f), Y(0.5f), 0.7f * q, leg < -3 || leg > 2.5f ? dark : body);
        Line(image, X(-5.4f), Y(6.8f), X(-6.4f), Y(9.2f), 0.6f * q, dark);  // the tail
        FillEllipse(image, X(4.8f), Y(8.2f), 2.6f * q, 2.3f * q, light);
        FillPolygon(image, {{X(3.6f), Y(10)}, {X(3.9f), Y(12.2f)}, {X(5.0f), Y(10.4f)}}, dark);  // an ear
        FillEllipse(image, X(6.9f), Y(7.6f), 0.7f * q, 0.65f * q, dark);                        // the snout
        eye(5.6f, 8.9f, 0.7f);
    } else if (shape == "box") {
        FillRect(image, X(-5.5f), Y(9.5f), X(5.5f), Y(0), body);
        FillRect(image, X(-5.9f), Y(10.5f), X(5.9f), Y(7.6f), light);  // the lid
        FillRect(image, X(-5.5f), Y(4.8f), X(5.5f), Y(4.0f), dark);
        eye(1.4f, 6.0f, 0.9f);
        eye(3.8f, 6.0f, 0.9f);
        for (float t = 1.0f; t < 5.0f; t += 1.2f)
            FillPolygon(image, {{X(t), Y(7.6f)}, {X(t + 0.6f), Y(6.8f)}, {X(t + 1.2f), Y(7.6f)}}, white);
    } else if (shape == "flyer") {
        const float wy = 9.5f + pose.wings * 4.0f;
        FillPolygon(image, {{X(-1), Y(10.5f)}, {X(-7.2f), Y(wy + 1)}, {X(-5.0f), Y(wy - 2.5f)}, {X(-0.5f), Y(8)}}, dark);
        FillEllipse(image, X(0), Y(9), 3.6f * q, 3.4f * q, body);
        FillPolygon(image, {{X(0), Y(10)}, {X(4.5f), Y(wy + 0.5f)}, {X(3.5f), Y(wy - 2.5f)}, {X(0.5f), Y(8)}}, light);
        FillPolygon(image, {{X(3.2f), Y(9.8f)}, {X(6.0f), Y(9.0f)}, {X(3.2f), Y(8.2f)}}, {0.95f, 0.75f, 0.2f, 1});
        eye(1.9f, 10.2f, 0.8f);
        Line(image, X(-0.8f), Y(5.8f), X(-1.0f), Y(4.4f), 0.35f * q, dark);
        Line(image, X(0.8f), Y(5.8f), X(1.0f), Y(4.4f), 0.35f * q, dark);
    } else if (shape == "ghost") {
        FillWhere(image, X(-4.8f), Y(14.5f), X(4.8f), Y(2), [&](float x, float y) {
            const float u = (x - fx) / q, v = (fy - y) / q;
            if (v > 8) return u * u / 23.0f + (v - 8) * (v - 8) / 36.0f <= 1;
            const float hem = 3.0f + 0.9f * std::sin((u + s * 2) * 2.2f);
            return std::fabs(u) <= 4.8f && v >= hem;
        }, WithAlpha(light, 0.92f));
        eye(0.8f, 10.5f, 0.85f);
        eye(3.0f, 10.4f, 0.75f);
        FillEllipse(image, X(2.2f), Y(7.6f), 0.9f * q, 0.7f * q, dark);
    } else if (shape == "pillar") {
        FillRect(image, X(-3.2f), Y(13), X(3.2f), Y(0), body);
        FillRect(image, X(-4.2f), Y(14.4f), X(4.2f), Y(12.2f), light);
        FillRect(image, X(-4.2f), Y(1.6f), X(4.2f), Y(0), dark);
        FillRect(image, X(3.2f), Y(8.8f), X(6.8f), Y(7.2f), dark);  // a barrel or branch pointing ahead
        eye(1.4f, 10.2f, 0.9f);
        FillRect(image, X(-2.2f), Y(6), X(2.2f), Y(5.2f), dark);
    } else if (shape == "bomb") {
        FillEllipse(image, X(0), Y(5.2f), 5.0f * q, 5.0f * q, body);
        FillEllipse(image, X(-2.0f), Y(7.4f), 1.4f * q, 1.0f * q, WithAlpha(light, 0.8f));
        Line(image, X(2.6f), Y(9.4f), X(4.2f), Y(12.0f), 0.5f * q, dark);
        FillEllipse(image, X(4.5f), Y(12.6f), 1.0f * q, 1.0f * q, {1, 0.85f, 0.25f, 1});
        eye(1.5f, 5.6f, 0.9f);
        eye(3.6f, 5.4f, 0.75f);
    } else if (shape == "robot") {
        Line(image, X(-1.6f), Y(2.5f), X(-1.6f - s), Y(0.5f), 0.7f * q, dark);
        Line(image, X(1.6f), Y(2.5f), X(1.6f + s), Y(0.5f), 0.7f * q, dark);
        FillRect(image, X(-3.6f), Y(9), X(3.6f), Y(2.2f), body);
        FillRect(image, X(-2.6f), Y(13), X(3.2f), Y(9.4f), light);
        FillRect(image, X(0.6f), Y(12.2f), X(3.2f), Y(10.8f), {0.3f, 0.95f, 0.95f, 1});  // the visor, ahead
        eye(2.2f, 11.5f, 0.6f);
        Line(image, X(0), Y(13), X(0), Y(15), 0.3f * q, dark);
        FillEllipse(image, X(0), Y(15.3f), 0.6f * q, 0.6f * q, {1, 0.3f, 0.3f, 1});
        Line(image, X(3.6f), Y(7), X(4.6f + pose.arm * 2.5f), Y(5.5f + pose.arm * 2), 0.6f * q, dark);
    } else if (shape == "pet") {
        Line(image, X(-3.6f), Y(4.5f), X(-5.8f), Y(7.5f), 0.55f * q, dark);  // the tail
        FillEllipse(image, X(0), Y(4.4f), 4.8f * q, 4.0f * q, body);
        FillPolygon(image, {{X(-1.2f), Y(7.6f)}, {X(-0.6f), Y(10.4f)}, {X(0.8f), Y(7.9f)}}, dark);
        FillPolygon(image, {{X(1.6f), Y(7.8f)}, {X(2.6f), Y(10.4f)}, {X(3.4f), Y(7.4f)}}, dark);
        eye(2.4f, 5.2f, 0.95f);
        FillEllipse(image, X(4.6f), Y(3.8f), 0.7f * q, 0.6f * q, black);
        Line(image, X(-2), Y(1.2f), X(-2 - s * 0.6f), Y(0.3f), 0.6f * q, dark);
        Line(image, X(2), Y(1.2f), X(2 + s * 0.6f), Y(0.3f), 0.6f * q, dark);
    } else {
        throw std::runtime_error("no fighter shape '" + ContentQuote(shape) + "'");
    }
    // The top, on the head: none, horns, spikes, a hat, antennae or ears.
    const Crown c = CrownOf(shape);
    const Colour bone{0.93f, 0.9f, 0.8f, 1};
    switch (top) {
        case 1:
            for (float side : {-1.0f, 1.0f})
                FillPolygon(image, {{X(c.u + side * c.half * 0.2f), Y(c.v - 0.4f)}, {X(c.u + side * c.half * 1.25f), Y(c.v + 2.6f)},
                                    {X(c.u + side * c.half * 0.85f), Y(c.v - 1.0f)}},
                            bone);
            break;
        case 2:
            for (float at : {-0.6f, 0.0f, 0.6f}) {
                const float u = c.u + at * c.half, tall = at == 0 ? 2.4f : 1.7f;
                FillPolygon(image, {{X(u - 0.7f), Y(c.v - 0.3f)}, {X(u), Y(c.v + tall)}, {X(u + 0.7f), Y(c.v - 0.3f)}}, dark);
            }
            break;
        case 3:
            FillPolygon(image, {{X(c.u - c.half * 0.95f), Y(c.v - 0.4f)}, {X(c.u - c.half * 0.6f), Y(c.v + 3.0f)},
                                {X(c.u + c.half * 0.95f), Y(c.v - 0.4f)}},
                        Shade(body, -0.6f));
            Line(image, X(c.u - c.half * 1.4f), Y(c.v - 0.4f), X(c.u + c.half * 1.4f), Y(c.v - 0.4f), std::max(0.6f, 0.4f * q),
                 Shade(body, -0.6f));
            break;
        case 4:
            for (float side : {-1.0f, 1.0f}) {
                const float tu = c.u + side * c.half * 0.95f, tv = c.v + 2.5f;
                Line(image, X(c.u + side * c.half * 0.35f), Y(c.v - 0.2f), X(tu), Y(tv), std::max(0.5f, 0.25f * q), dark);
                FillEllipse(image, X(tu), Y(tv), 0.6f * q, 0.6f * q, light);
            }
            break;
        case 5:
            for (float side : {-1.0f, 1.0f}) {
                FillEllipse(image, X(c.u + side * c.half * 0.9f), Y(c.v + 0.5f), 0.95f * q, 1.5f * q, body);
                FillEllipse(image, X(c.u + side * c.half * 0.9f), Y(c.v + 0.5f), 0.45f * q, 0.85f * q, light);
            }
            break;
        default: break;
    }
}

// The figure in its pose and build: the upright drawing warped (its build's width and height,
// leaned, lifted, squashed or laid down about its feet), flashed and outlined.
PlaceholderImage PosedFigure(int32_t width, int32_t height, const Look& look, const Colour& body, const Pose& pose) {
    PlaceholderImage upright(width, height);
    DrawFigure(upright, look.shape, look.top, body, pose);
    PlaceholderImage out(width, height);
    const float fx = float(width) / 2, fy = float(height) - 1;
    const float bh = std::min(float(height) * 0.8f, float(width) * 1.2f);
    const float wide = kWidths[look.build % 3], tall = kHeights[look.build / 3 % 3];
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            float sx, sy;
            const float ox = float(x) + 0.5f, oy = float(y) + 0.5f;
            if (pose.lying) {  // the head towards the back, the front upwards
                const float k = std::min(1.0f, float(width) * 0.95f / (bh * tall));
                const float v = (fx + 0.48f * bh * tall * k - ox) / (k * tall), u = ((fy - oy) / k - 0.3f * bh * wide) / wide;
                sx = fx + u, sy = fy - v;
            } else {
                const float up = fy - (oy + pose.lift);
                sx = fx + (ox - fx - pose.lean * up) / wide;
                sy = fy - up / (pose.squash * tall);
            }
            const int32_t ix = int32_t(std::floor(sx)), iy = int32_t(std::floor(sy));
            if (ix >= 0 && iy >= 0 && ix < width && iy < height) out.Set(x, y, upright.At(ix, iy));
        }
    if (pose.flash > 0)
        for (uint32_t& p : out.pixels)
            if (p >> 24) p = Pack(Shade(Unpack(p), pose.flash));
    Outline(out, {0.06f, 0.05f, 0.08f, 0.95f});
    return out;
}

uint32_t Salted(const std::string& text, uint32_t salt) { return Hash(text, 2166136261u ^ (salt * 0x9E3779B9u)); }

// The look the sprite's name asks for, before the kit has met the other fighters: a shape by its
// family or name, the rest picked by the name.
Look WantedLook(const Settings& s) {
    Look look;
    const std::string base = FighterBase(s.sprite.name);
    look.shape = s.Str("shape", "humanoid");
    if (look.shape == "by name") {
        const Rule* rule = s.kit.Matching(s.kit.shapes, base);
        look.shape = rule ? Text(rule->entry, "shape", "humanoid") : "humanoid";
    }
    look.varied = look.shape != "hero";
    look.boss = s.kit.Matching(s.kit.bosses, base) != nullptr;
    look.colours = s.Colours();
    look.colour = int32_t(Salted(base, 3) % uint32_t(look.colours));
    look.build = int32_t(Salted(base, 2) % kBuilds);
    if (look.varied) look.top = int32_t(Salted(base, 1) % kTops);
    return look;
}

// The look the kit gave the fighter when it met the others, else the one its name asks for.
Look LookOf(const Settings& s) {
    auto found = s.kit.cast.find(FighterBase(s.sprite.name));
    return found != s.kit.cast.end() ? found->second : WantedLook(s);
}

// The doorway of a level's door piece, as fractions of its width, and where the leaf (hinged on
// the left) ends at a frame of its opening: the hero's break-in is drawn over the same piece.
constexpr float kDoorLeft = 0.25f, kDoorRight = 0.75f;
float DoorLeafEdge(float x0, float x1, int32_t frame, int32_t frames) {
    const float open = frames > 1 ? float(frame) / float(frames - 1) : 0;
    return x0 + (x1 - x0) * (1 - open);
}

// The hero breaking in, on a piece as wide as the level's door and drawn at its place, whose bottom
// row is the floor line the fighters stand on: a figure of the fighter's own body size, upright,
// seen in the doorway as the leaf swings open (the leaf hides what is left of its edge), then
// striding out to the right. The doorway stays empty for the first half: on the swamp's first
// floor those frames play while the door is still far below the view, before the hero flies
// down. The last frame, which stays on once the run goes on, is empty: the hero fighter stands
// in the scene by then.
Frames DrawBreakIn(const Settings& s, const Look& look, const Colour& body) {
    const KitSprite& sp = s.sprite;
    const float W = float(sp.width), H = float(sp.height);
    const float x0 = W * kDoorLeft, x1 = W * kDoorRight;
    const int32_t first = sp.frames / 2, last = sp.frames - 1, strideFrom = std::max(1, sp.frames - 4);
    const float step = W * 0.1f;  // the last stride still inside the piece
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        if (f >= first && f < last) {
            Pose pose;
            const int32_t striding = f - strideFrom + 1;
            if (striding > 0) pose.stride = striding % 2 ? 0.8f : -0.8f, pose.lean = 0.1f;
            const PlaceholderImage figure = PosedFigure(kBodyWidth, kBodyHeight, look, body, pose);
            const float cx = (x0 + x1) / 2 + step * float(std::max(0, striding));
            Composite(image, figure, int32_t(std::lround(cx - float(kBodyWidth) / 2)), int32_t(H) - kBodyHeight);
            const int32_t hidden = int32_t(std::ceil(DoorLeafEdge(x0, x1, f, sp.frames)));
            for (int32_t y = 0; y < sp.height; ++y)
                for (int32_t x = 0; x < std::min(hidden, sp.width); ++x) image.Set(x, y, 0);
        }
        out.push_back(std::move(image));
    }
    return out;
}

Frames DrawFighter(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const Look look = LookOf(s);
    // A boss stands taller than the fighters round it: drawn on a larger picture.
    const float grow = look.boss ? s.kit.bossScale : 1;
    const int32_t W = int32_t(std::lround(float(sp.width) * grow)), H = int32_t(std::lround(float(sp.height) * grow));
    const Colour body = s.ColourOf(look.colour);
    const std::string& shape = look.shape;
    static const NamePattern moving("(Idle|RunStart|RunStop|Run|Chosen)$"), flying("Fly$"), breakIn("BreakIn$");
    if (breakIn.Search(sp.name)) return DrawBreakIn(s, look, body);
    Frames out;
    const bool chosen = sp.name.size() > 6 && sp.name.compare(sp.name.size() - 6, 6, "Chosen") == 0;
    for (int32_t f = 0; f < sp.frames; ++f) {
        const float t = float(f) / float(std::max(1, sp.frames));
        const float wave = std::sin(t * 2 * float(M_PI));
        Pose pose;
        const bool floats = shape == "flyer" || shape == "ghost";
        if (floats) pose.lift = float(H) * 0.06f, pose.wings = 0.5f + 0.5f * wave;
        if (flying.Search(sp.name)) {
            pose.lift = float(H) * 0.12f + wave * 2;
            pose.wings = 0.5f + 0.5f * wave;
            pose.lean = 0.08f;
        } else if (moving.Search(sp.name) || sp.frames < 10) {
            const bool run = sp.name.find("Run") != std::string::npos;
            pose.stride = run ? wave : 0;
            pose.lean = run ? 0.1f : 0;
            pose.lift = (floats ? pose.lift : 0) + (run ? std::fabs(wave) * 2 : (wave > 0 ? 1.0f : 0.0f));
            pose.squash = run ? 1.0f : 1.0f - 0.03f * (wave > 0 ? 1.0f : 0.0f);
            if (chosen) pose.flash = 0.25f;
        } else {
            // Two sets of the five poses: rest, wind-up, strike, hurt, dead; the second set blinks.
            switch (f % 5) {
                case 1: pose.lean = -0.12f, pose.arm = 0.2f, pose.squash = 0.96f; break;
                case 2: pose.lean = 0.16f, pose.arm = 1.0f, pose.stride = 0.8f; break;
                case 3: pose.lean = -0.18f, pose.flash = 0.5f; break;
                case 4: pose.lying = true; break;
                default: break;
            }
            pose.blink = f >= 5 && f % 5 == 0;
        }
        Colour c = body;
        if (pose.lying) c = Shade(body, -0.35f);
        out.push_back(PosedFigure(W, H, look, c, pose));
    }
    return out;
}

// --- effects: a burst round a glyph, growing and fading (looping ones pulse) ---

Frames DrawEffect(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const Colour c = s.Col("colour", "#ffe080");
    const bool loop = s.Num("loop", 0) != 0 || sp.name.find("Loop") != std::string::npos;
    const std::string glyph = s.Str("glyph", "star");
    const float W = float(sp.width), H = float(sp.height);
    const bool atFeet = s.Str("anchor") == "feet";
    const float cx = W / 2, cy = atFeet ? H * 0.7f : H / 2, R = std::min(W, H) / 2 - 1;
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float t = sp.frames > 1 ? float(f) / float(sp.frames - 1) : 0.5f;
        const float pulse = 0.5f + 0.5f * std::sin(float(f) / float(std::max(1, sp.frames)) * 2 * float(M_PI));
        const float radius = loop ? R * (0.7f + 0.25f * pulse) : R * (0.3f + 0.7f * t);
        const float fade = loop ? 0.75f : std::clamp(1.3f - t, 0.0f, 1.0f);
        FillWhere(image, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, [&](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d <= radius && d >= radius - std::max(1.5f, R * 0.18f);
        }, WithAlpha(c, 0.85f * fade));
        for (int32_t k = 0; k < 8; ++k) {  // sparks
            const float a = float(k) * float(M_PI) / 4 + t;
            const float r0 = radius * 0.55f, r1 = radius * 0.95f;
            Line(image, cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1, cy + std::sin(a) * r1, 0.7f,
                 WithAlpha(Shade(c, 0.5f), fade));
        }
        const float grow = loop ? 0.9f : std::min(1.0f, 0.55f + t * 1.5f);
        GlyphInBox(image, s.GlyphOf(glyph), cx, cy, std::min(W, H) * 0.7f * grow, WithAlpha(c, std::max(fade, 0.35f)));
        out.push_back(std::move(image));
    }
    return out;
}

// A ball falling from the top to the centre, then bursting.
Frames DrawFall(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const Colour c = s.Col("colour", "#ff8040");
    const int32_t burst = s.Whole("burstFrame", 5, kFrameNumber);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float W = float(sp.width), H = float(sp.height);
        if (f < burst) {
            const float y = H * 0.15f + (H * 0.35f) * float(f) / float(burst);
            for (int32_t k = 1; k <= 3; ++k) FillEllipse(image, W / 2 - float(k) * 2, y - float(k) * 3, W * 0.12f, W * 0.12f, WithAlpha(c, 0.3f));
            FillEllipse(image, W / 2, y, W * 0.16f, W * 0.16f, c);
        } else {
            const float t = float(f - burst + 1) / float(std::max(1, sp.frames - burst));
            FillEllipse(image, W / 2, H / 2, W * (0.2f + 0.28f * t), H * (0.2f + 0.28f * t), WithAlpha(Shade(c, 0.4f), 1 - t * 0.8f));
            FillEllipse(image, W / 2, H / 2, W * 0.16f * (1 - t), H * 0.16f * (1 - t), {1, 1, 0.85f, 1});
        }
        out.push_back(std::move(image));
    }
    return out;
}

// --- cards ---

Colour RarityColour(const Settings& s, int32_t rarity) {
    const std::vector<std::string> list = s.List("rarities");
    if (list.empty()) return FromHsv(float(rarity) * 60, 0.6f, 0.9f);
    return ParseColour(list[size_t(rarity) % list.size()], s.kit.file);
}

// The card's text box, where the game writes the card's text (game/card/card.cpp keeps the same
// box), right under the top edge's tab; below it the picture window, where a picture sheet draws
// and the rarity frame surrounds. A resting hand shows only its cards' upper parts, the outer
// cards of a hand of eight barely their upper two fifths: the text, not the picture, goes there.
struct Window {
    float x0, y0, x1, y1;
};
Window CardTextBox(float W, float H) { return {W * 0.08f, H * 0.13f, W * 0.92f, H * 0.37f}; }
Window CardWindow(float W, float H) { return {W * 0.14f, H * 0.42f, W * 0.86f, H * 0.66f}; }

Frames DrawCard(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const float W = float(sp.width), H = float(sp.height);
    const std::string part = s.Str("part", "back");
    const Colour back = s.Col("colour", "#3b3553");
    const Window win = CardWindow(W, H);
    const int32_t rarities = s.Whole("perRow", 6, kDrawnCount);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        if (part == "back" || part == "pet") {
            // A back of the rarity's colour; the tab on its top edge, where the game puts the stat
            // icons and their numbers, is as wide as the row's count of pairs (none for row 0).
            const int32_t rarity = part == "pet" ? 0 : f % rarities, row = part == "pet" ? f : f / rarities;
            const Colour rim = part == "pet" ? s.Col("rim", "#e0a040") : RarityColour(s, rarity);
            if (part == "back" || f == 0) {
                FillRoundRect(image, 0, 0, W, H, 4, rim);
                FillRoundRect(image, 2, 2, W - 2, H - 2, 3, back);
                FillRect(image, win.x0 - 1, win.y0 - 1, win.x1 + 1, win.y1 + 1, Shade(back, -0.45f));
                FillRect(image, win.x0, win.y0, win.x1, win.y1, Shade(back, -0.25f));
                const Window box = CardTextBox(W, H);
                FillRect(image, box.x0, box.y0, box.x1, box.y1, Shade(back, -0.3f));
            }
            if (row > 0) {
                const float half = std::min(W / 2 - 3, float(std::min(row, 3)) * W * 0.13f + 3);
                FillRoundRect(image, W / 2 - half, 0, W / 2 + half, H * 0.11f, 2, Shade(rim, -0.2f));
                FillRoundRect(image, W / 2 - half + 1, 1, W / 2 + half - 1, H * 0.11f - 1, 2, Shade(back, -0.35f));
            }
        } else if (part == "frame") {
            const Colour rim = RarityColour(s, f);
            FillWhere(image, win.x0 - 2, win.y0 - 2, win.x1 + 2, win.y1 + 2, [&](float x, float y) {
                return x < win.x0 || x > win.x1 || y < win.y0 || y > win.y1;
            }, rim);
            for (float gx : {win.x0 - 1, win.x1 + 1})
                for (float gy : {win.y0 - 1, win.y1 + 1}) FillEllipse(image, gx, gy, 2.2f, 2.2f, Shade(rim, 0.4f));
        } else if (part == "picture") {
            Colour c = FromHsv(Unit(sp.name) * 360 + float(f) * 47, 0.5f, 0.95f);
            const std::string glyph = SheetGlyph(s, f, &c);
            GlyphInBox(image, s.GlyphOf(glyph), W / 2, (win.y0 + win.y1) / 2, std::min(win.x1 - win.x0, win.y1 - win.y0), c);
        } else if (part == "glow") {
            // A halo on the card's edge that moves out from the middle (in from the edge for an
            // unexhaust) and fades (a play, an exhaust, an unexhaust); an "edge" halo (the mark of
            // a picked card, drawn over its face) keeps to the rim, clear of the card's text.
            const Colour c = s.Col("glow", "#ffffff");
            const bool edge = s.Num("edge", 0) != 0;
            const float t = sp.frames > 1 ? float(f) / float(sp.frames - 1) : 0;
            const float out = s.Num("inwards", 0) != 0 ? 1 - t : t;
            const float inset = edge ? 0 : (1 - out) * std::min(W, H) * 0.25f, width = edge ? 2 : 3;
            FillWhere(image, 0, 0, W, H, [&](float x, float y) {
                const bool outer = x >= inset && x <= W - inset && y >= inset && y <= H - inset;
                const bool inner = x >= inset + width && x <= W - inset - width && y >= inset + width && y <= H - inset - width;
                return outer && !inner;
            }, WithAlpha(c, 0.9f * (1 - (edge ? 0 : t) * 0.7f)));
        } else if (part == "mark") {
            // One mark on the face, in the corner the kit gives (the game draws it over the card),
            // a glyph at its smallest; a top mark sits right under the text box, which it leaves clear.
            const std::string corner = s.Str("corner", "bottom-right");
            const float size = float(kGlyphSize + 2);
            const float x = corner.find("left") != std::string::npos ? size / 2 : W - size / 2;
            const float y = corner.find("top") != std::string::npos ? CardTextBox(W, H).y1 + size / 2 + 1 : H - size / 2;
            Colour c = s.Col("colour", "#ffffff");
            const std::string glyph = SheetGlyph(s, f, &c);
            GlyphInBox(image, s.GlyphOf(glyph), x, y, size, c);
        } else {
            throw std::runtime_error(s.kit.file + ": no card part '" + ContentQuote(part) + "'");
        }
        out.push_back(std::move(image));
    }
    return out;
}

// --- buttons, panels and plates ---

// A plate of a state: "rest", "hover", "pressed", "disabled", "off", "on".
void Plate(PlaceholderImage& image, const std::string& form, const std::string& state, Colour c, float radius) {
    const float W = float(image.width), H = float(image.height);
    if (state == "disabled" || state == "off") c = Mix(c, Colour{0.35f, 0.35f, 0.38f, c.a}, 0.7f);
    if (state == "hover" || state == "on") c = Shade(c, 0.25f);
    if (state == "pressed") c = Shade(c, -0.25f);
    const float drop = state == "pressed" ? 1.0f : 0.0f;
    const Colour rim = state == "hover" || state == "on" ? Colour{1, 0.95f, 0.7f, c.a} : Shade(c, -0.55f);
    if (form == "round") {
        const float r = std::min(W, H) / 2 - 0.5f;
        FillEllipse(image, W / 2, H / 2, r, r, rim);
        FillEllipse(image, W / 2, H / 2 + drop, r - 1.2f, r - 1.2f, c);
        FillEllipse(image, W / 2, H / 2 - r * 0.35f + drop, r * 0.55f, r * 0.3f, WithAlpha(Shade(c, 0.35f), c.a * 0.8f));
    } else {
        FillRoundRect(image, 0, 0, W, H, radius, rim);
        FillRoundRect(image, 1, 1 + drop, W - 1, H - 1, std::max(0.0f, radius - 1), c);
        if (H >= 8) FillRect(image, radius, 1 + drop, W - radius, 1 + drop + std::max(1.0f, H * 0.12f), Shade(c, 0.3f));
        if (H >= 8 && state != "pressed") FillRect(image, radius, H - 1 - std::max(1.0f, H * 0.1f), W - radius, H - 1, Shade(c, -0.3f));
    }
}

Frames DrawButton(const PlaceholderKit::State& kit, const Settings& s) {
    const KitSprite& sp = s.sprite;
    std::vector<std::string> states = s.List("states");
    if (states.empty()) states = {"rest", "hover", "pressed"};
    const std::vector<std::string> glyphs = s.List("glyphs");
    std::vector<std::string> labels = s.List("labels");
    if (labels.empty() && !s.Str("label").empty()) labels = {s.Str("label")};
    const Colour c = s.Col("colour", "#5a6a8a");
    const std::string form = s.Str("form", "plate");
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const std::string state = states[size_t(f) % states.size()];
        Plate(image, form, state, c, s.Num("radius", 3));
        const float W = float(sp.width), H = float(sp.height);
        const float drop = state == "pressed" ? 1 : 0;
        if (form == "switch") {  // a knob left when off, right when on
            const float r = H / 2 - 2;
            FillEllipse(image, state == "on" ? W - r - 2 : r + 2, H / 2, r, r, {0.95f, 0.95f, 0.92f, 1});
        }
        const std::string glyph = !glyphs.empty() ? glyphs[size_t(f) % glyphs.size()] : s.Str("glyph");
        Colour ink = s.Col("ink", "#f4ecd8");
        if (state == "disabled" || state == "off") ink = Mix(ink, Colour{0.5f, 0.5f, 0.5f, 1}, 0.6f);
        if (!glyph.empty()) GlyphInBox(image, s.GlyphOf(glyph), W / 2, H / 2 + drop, std::min(W, H) - 4, ink);
        if (!labels.empty()) {
            const std::string& label = labels[size_t(f) * labels.size() / size_t(sp.frames)];
            DrawLabel(image, kit.labelFace, label, 2, int32_t(2 + drop), sp.width - 4, sp.height - 4, Pack(ink));
        }
        out.push_back(std::move(image));
    }
    return out;
}

Frames DrawPanel(const Settings& s) {
    const KitSprite& sp = s.sprite;
    std::vector<std::string> states = s.List("states");
    if (states.empty()) states = {"rest"};
    const Colour fill = s.Col("colour", "#2a2838e8");
    const Colour rim = s.Col("rim", "#8a7f9c");
    const float border = s.Num("border", 2);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const std::string state = states[size_t(f) % states.size()];
        Colour body = fill, edge = rim;
        if (state == "hover" || state == "on") body = Shade(fill, 0.15f), edge = Colour{1, 0.9f, 0.6f, 1};
        if (state == "dim" || state == "cover") body = Shade(fill, -0.35f);
        // A cover lies over a row the game has drawn (a feature owned, gear not yet bought): what is
        // under it shows through, darkened.
        if (state == "cover") body.a *= 0.55f, edge.a *= 0.55f;
        const float W = float(sp.width), H = float(sp.height);
        if (border > 0) FillRoundRect(image, 0, 0, W, H, border + 1, edge);
        FillRoundRect(image, border, border, W - border, H - border, 1, body);
        out.push_back(std::move(image));
    }
    return out;
}

// --- level art ---

Frames DrawTile(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::string pattern = s.Str("pattern", "bricks");
    const Colour base = s.OwnColour();
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const std::string seed = sp.name + "/" + std::to_string(f);
        const float W = float(sp.width), H = float(sp.height);
        // Darker towards the bottom: the strips stack wall over floor over ground.
        for (int32_t y = 0; y < sp.height; ++y)
            FillRect(image, 0, float(y), W, float(y + 1), Shade(base, -0.25f * float(y) / H));
        if (pattern == "bricks") {
            const float bw = 16, bhgt = 8;
            for (int32_t row = 0; row * bhgt < H; ++row) {
                const float offset = (row % 2) ? bw / 2 : 0;
                for (float x = -offset; x < W; x += bw) {
                    const float shade = (Unit(seed, uint32_t(row * 131 + int32_t(x))) - 0.5f) * 0.2f;
                    FillRect(image, x + 1, float(row) * bhgt + 1, x + bw, float(row + 1) * bhgt, WithAlpha(Shade(base, shade), 0.55f));
                    FillRect(image, x, float(row) * bhgt, x + bw, float(row) * bhgt + 1, WithAlpha(Shade(base, -0.5f), 0.6f));
                    FillRect(image, x, float(row) * bhgt, x + 1, float(row + 1) * bhgt, WithAlpha(Shade(base, -0.5f), 0.6f));
                }
            }
        } else if (pattern == "planks") {
            FillRect(image, 0, 0, W, 2, Shade(base, 0.3f));  // the floor's lit edge
            for (float y = 4; y < H; y += 9) FillRect(image, 0, y, W, y + 1, WithAlpha(Shade(base, -0.45f), 0.7f));
            for (int32_t k = 0; k < 3; ++k) {
                const float x = Unit(seed, uint32_t(k)) * W, y = 4 + 9 * float(k % 4);
                FillRect(image, x, y, x + 1, y + 9, WithAlpha(Shade(base, -0.45f), 0.7f));
            }
        } else if (pattern == "stones") {
            for (int32_t k = 0; k < int32_t(W * H / 90); ++k) {
                const float x = Unit(seed, uint32_t(k * 2)) * W, y = Unit(seed, uint32_t(k * 2 + 1)) * H;
                const float r = 1.5f + Unit(seed, uint32_t(k + 999)) * 3;
                FillEllipse(image, x, y, r * 1.4f, r, WithAlpha(Shade(base, (Unit(seed, uint32_t(k + 77)) - 0.5f) * 0.4f), 0.7f));
            }
        } else if (pattern == "plain") {
            // nothing more: a shaded tile
        } else {
            throw std::runtime_error(s.kit.file + ": no tile pattern '" + ContentQuote(pattern) + "'");
        }
        out.push_back(std::move(image));
    }
    return out;
}

// A door in the middle of the piece, opening over the frames (a one-frame door stays shut).
Frames DrawDoor(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const Colour wood = s.OwnColour(), stone = s.Col("stone", "#6a6470");
    const float W = float(sp.width), H = float(sp.height);
    const float x0 = W * kDoorLeft, x1 = W * kDoorRight, top = H * 0.38f;
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        FillRoundRect(image, x0 - 6, top - 6, x1 + 6, H, 8, stone);
        FillRect(image, x0, top, x1, H, {0.05f, 0.04f, 0.06f, 1});
        const float leaf = DoorLeafEdge(x0, x1, f, sp.frames) - x0;
        if (leaf >= 1) {
            FillRect(image, x0, top, x0 + leaf, H, wood);
            for (float y = top + 10; y < H; y += 14) FillRect(image, x0, y, x0 + leaf, y + 1, Shade(wood, -0.4f));
            if (leaf > 8) FillEllipse(image, x0 + leaf - 5, (top + H) / 2, 2, 2, {0.9f, 0.8f, 0.3f, 1});
        }
        out.push_back(std::move(image));
    }
    return out;
}

// Lights are alpha: how strongly each place is lit. "radial" round a centre, "beam" a soft
// vertical strip, "vignette" clear in the middle and dark at the edges, "flat" one value.
Frames DrawLight(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::string form = s.Str("form", "radial");
    const Colour c = s.Col("colour", "#fff4e0");
    const float inner = s.Num("inner", 1), outer = s.Num("outer", 0.2f);
    const float W = float(sp.width), H = float(sp.height);
    const float cx = s.Num("x", 0.5f) * W, cy = s.Num("y", 0.5f) * H;
    const float reach = s.Num("reach", 0.6f) * std::max(W, H);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float sway = sp.frames > 1 ? (Unit(sp.name, uint32_t(f)) - 0.5f) * 0.3f : 0;
        for (int32_t y = 0; y < sp.height; ++y)
            for (int32_t x = 0; x < sp.width; ++x) {
                float a;
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                if (form == "radial") {
                    const float d = std::min(1.0f, std::hypot(px - cx, py - cy) / reach);
                    a = inner + (outer - inner) * d * d;
                } else if (form == "beam") {
                    const float u = (px - W * (0.5f + sway)) / (W * 0.35f);
                    a = (inner * std::exp(-u * u)) * (1 - 0.6f * py / H) + outer;
                } else if (form == "vignette") {
                    const float u = (px - W / 2) / (W / 2), v = (py - H / 2) / (H / 2);
                    const float d = std::clamp((std::sqrt(u * u + v * v) - 0.55f) / 0.85f, 0.0f, 1.0f);
                    a = outer + (inner - outer) * d * d;
                } else if (form == "flat") {
                    a = inner;
                } else {
                    throw std::runtime_error(s.kit.file + ": no light form '" + ContentQuote(form) + "'");
                }
                image.Set(x, y, Pack(WithAlpha(c, std::clamp(a, 0.0f, 1.0f) * c.a)));
            }
        out.push_back(std::move(image));
    }
    return out;
}

// Screen-sized art: a sky of the name's own hue over rolling hills, or a plain gradient; a "layer"
// (one of several the game stacks) is a soft mound on clear.
Frames DrawScenery(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const float hue = s.Find("hue") ? s.Num("hue", 0) : Unit(sp.name) * 360;
    const float W = float(sp.width), H = float(sp.height);
    const bool layer = s.Num("layer", 0) != 0, hills = s.Num("hills", 1) != 0;
    const float fade = s.Num("fade", 0);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float alpha = fade > 0 ? 1 - fade * float(f) / float(std::max(1, sp.frames)) : 1;
        const Colour top = FromHsv(hue + float(f) * 12, s.Num("saturation", 0.35f), s.Num("top", 0.35f));
        const Colour bottom = FromHsv(hue + 30 + float(f) * 12, s.Num("saturation", 0.35f), s.Num("bottom", 0.15f));
        if (layer) {
            // A layer floats over the others wherever the game puts it, its bottom edge often in
            // the middle of the screen: a soft mound inside the picture, clear at every edge (its
            // bottom one too), never a box.
            const Colour c = FromHsv(hue + 150 + Unit(sp.name) * 40, 0.3f, 0.3f + 0.2f * Unit(sp.name, 5));
            for (int32_t y = 0; y < sp.height; ++y)
                for (int32_t x = 0; x < sp.width; ++x) {
                    const float u = (float(x) + 0.5f - W / 2) / (W / 2), v = (float(y) + 0.5f - H * 0.6f) / (H * 0.4f);
                    const float d = u * u + v * v;
                    if (d < 1) Over(image, x, y, WithAlpha(c, 0.6f * (1 - d) * (1 - d) * alpha));
                }
            out.push_back(std::move(image));
            continue;
        }
        for (int32_t y = 0; y < sp.height; ++y) FillRect(image, 0, float(y), W, float(y + 1), WithAlpha(Mix(top, bottom, float(y) / H), alpha));
        if (hills)
            for (int32_t band = 0; band < 3; ++band) {
                const Colour hill = WithAlpha(FromHsv(hue + 150 + float(band) * 10, 0.3f, 0.22f + 0.08f * float(band)), alpha);
                // The waves are laid over a 16:9 screen's width: a backdrop wider than that (for a
                // view wider than 16:9) goes on with the same hills.
                const float base = H * (0.62f + 0.12f * float(band)), amp = H * 0.06f;
                const float phase = Unit(sp.name, uint32_t(band + f * 7)) * 6.28f,
                            freq = (1.5f + float(band)) * 6.28f / std::min(W, std::floor(H * 16 / 9));
                for (int32_t x = 0; x < sp.width; ++x) {
                    const float y = base + amp * std::sin(float(x) * freq + phase);
                    FillRect(image, float(x), y, float(x + 1), H, hill);
                }
            }
        out.push_back(std::move(image));
    }
    return out;
}

// --- feature previews: the shop's picture of what a feature does, played while it is pointed ---

// A card face at its centre, w x h: rim, back, its picture window with a glyph.
void MiniCard(PlaceholderImage& image, float cx, float cy, float w, float h, const Colour& rim, const Glyph& glyph, const Colour& ink) {
    FillRoundRect(image, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 2, rim);
    FillRoundRect(image, cx - w / 2 + 1, cy - h / 2 + 1, cx + w / 2 - 1, cy + h / 2 - 1, 2, {0.23f, 0.21f, 0.33f, 1});
    FillRect(image, cx - w * 0.36f, cy - h * 0.37f, cx + w * 0.36f, cy + h * 0.02f, {0.15f, 0.14f, 0.22f, 1});
    GlyphInBox(image, glyph, cx, cy - h * 0.17f, std::min(w * 0.72f, h * 0.39f) + 2, ink);
    FillRect(image, cx - w * 0.34f, cy + h * 0.12f, cx + w * 0.34f, cy + h * 0.16f, {0.6f, 0.58f, 0.66f, 1});
    FillRect(image, cx - w * 0.26f, cy + h * 0.22f, cx + w * 0.26f, cy + h * 0.26f, {0.6f, 0.58f, 0.66f, 1});
}

// The scene ("scene") of one feature, a frame a step of it: "equip" the hero's three gear slots
// filling; "cards" a reward of "count" cards, the newest sliding in; "sorting" a card carried to
// another place in the hand; "bynum" the number keys over the hand, each playing its card in
// turn; "bullettime" a clock and a shot crawling; "communism" a price of 0 and coins falling.
Frames DrawPreview(const PlaceholderKit::State& kit, const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::string scene = s.Str("scene", "cards");
    const float W = float(sp.width), H = float(sp.height);
    const float cw = std::min(W / 7.5f, H * 0.42f), ch = cw * 4 / 3;  // a card of the scene
    static const char* kGlyphs[] = {"sword", "shield", "bolt", "heart", "flame", "drop", "star", "skull"};
    const Colour rims[] = {{0.6f, 0.6f, 0.65f, 1}, {0.37f, 0.75f, 0.35f, 1}, {0.29f, 0.56f, 0.88f, 1}, {0.69f, 0.37f, 0.88f, 1},
                           {0.94f, 0.63f, 0.19f, 1}};
    const Colour ink{0.95f, 0.92f, 0.8f, 1}, gold{1, 0.82f, 0.25f, 1};
    auto card = [&](PlaceholderImage& image, float cx, float cy, int32_t k) {
        MiniCard(image, cx, cy, cw, ch, rims[size_t(k) % 5], s.GlyphOf(kGlyphs[size_t(k) % 8]), FromHsv(float(k) * 67, 0.5f, 0.95f));
    };
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        FillRect(image, 0, 0, W, H, {0.1f, 0.09f, 0.14f, 1});
        FillRect(image, 0, H * 0.86f, W, H, {0.16f, 0.14f, 0.2f, 1});
        const float t = sp.frames > 1 ? float(f) / float(sp.frames - 1) : 1;
        if (scene == "equip") {
            Look hero;
            hero.shape = "hero", hero.varied = false;
            Composite(image, PosedFigure(int32_t(H * 0.55f), int32_t(H * 0.75f), hero, FromHsv(120, 0.6f, 0.9f), Pose{}),
                      int32_t(W * 0.12f), int32_t(H * 0.12f));
            const char* slots[] = {"sword", "helmet", "boot"};
            for (int32_t k = 0; k < 3; ++k) {
                const float x = W * (0.55f + 0.15f * float(k)), y = H * 0.45f, r = H * 0.15f;
                const bool worn = k < f;
                FillRoundRect(image, x - r, y - r, x + r, y + r, 3, worn ? rims[size_t(k) + 2] : Colour{0.3f, 0.28f, 0.36f, 1});
                FillRoundRect(image, x - r + 1.5f, y - r + 1.5f, x + r - 1.5f, y + r - 1.5f, 3, {0.16f, 0.15f, 0.2f, 1});
                GlyphInBox(image, s.GlyphOf(slots[k]), x, y, r * 1.6f, worn ? ink : Colour{0.4f, 0.4f, 0.45f, 1});
            }
        } else if (scene == "cards") {
            const int32_t n = s.Whole("count", 5, kDrawnCount);
            const float gap = std::min(cw * 1.15f, (W - cw) / float(n));
            const float x0 = W / 2 - gap * float(n - 1) / 2;
            for (int32_t k = 0; k < n; ++k) {
                const bool newest = k == n - 1;
                const float y = H * 0.48f - (newest ? (1 - t) * H * 0.5f : 0);
                card(image, x0 + gap * float(k), y, k);
                if (newest && f == sp.frames - 1) GlyphInBox(image, s.GlyphOf("plus"), x0 + gap * float(k) + cw / 2, y - ch / 2, 12, gold);
            }
        } else if (scene == "sorting") {
            const int32_t n = 5, carried = 0, to = 3;
            const float gap = cw * 1.1f, x0 = W / 2 - gap * 2;
            const float place = float(carried) + float(to - carried) * t;  // where the carried card is
            for (int32_t k = 1; k < n; ++k) {
                // The cards after it close up behind it as it passes.
                const float slot = float(k) - (place >= float(k) - 0.5f && k <= to ? 1 : 0);
                card(image, x0 + gap * slot, H * 0.58f, k);
            }
            const float cx = x0 + gap * place, cy = H * 0.58f - (f == 0 || f == sp.frames - 1 ? 0 : H * 0.2f);
            card(image, cx, cy, carried);
            GlyphInBox(image, s.GlyphOf("pointer"), cx + cw * 0.3f, cy + ch * 0.1f, 14, {1, 1, 1, 1});
        } else if (scene == "bynum") {
            const int32_t n = 4;
            const float gap = cw * 1.3f, x0 = W / 2 - gap * float(n - 1) / 2;
            for (int32_t k = 0; k < n; ++k) {
                const bool played = k == f % n;
                const float x = x0 + gap * float(k), y = H * 0.62f - (played ? H * 0.18f : 0);
                card(image, x, y, k);
                const float kx = x, ky = H * 0.14f, r = H * 0.11f;
                FillRoundRect(image, kx - r, ky - r, kx + r, ky + r, 2, played ? gold : Colour{0.7f, 0.7f, 0.75f, 1});
                FillRoundRect(image, kx - r + 1, ky - r + 1, kx + r - 1, ky + r - 1, 2, {0.2f, 0.19f, 0.25f, 1});
                DrawLabel(image, kit.labelFace, std::to_string(k + 1), int32_t(kx - r + 2), int32_t(ky - r + 2), int32_t(2 * r - 4),
                          int32_t(2 * r - 4), Pack(played ? gold : ink));
            }
        } else if (scene == "bullettime") {
            GlyphInBox(image, s.GlyphOf("clock"), W * 0.22f, H * 0.45f, H * 0.6f, {0.7f, 0.85f, 1, 1});
            // The shot and its trail, a short step a frame: time runs slow.
            for (int32_t k = 3; k >= 0; --k) {
                const float x = W * (0.5f + 0.05f * t) + float(k) * W * 0.08f;
                GlyphInBox(image, s.GlyphOf("bullet"), W * 1.35f - x, H * 0.45f, H * 0.3f, WithAlpha(gold, k == 0 ? 1 : 0.45f / float(k)), k == 0);
            }
        } else if (scene == "communism") {
            const float r = H * 0.16f;
            FillRoundRect(image, W * 0.08f, H * 0.3f, W * 0.58f, H * 0.7f, 3, {0.45f, 0.42f, 0.55f, 1});
            FillRoundRect(image, W * 0.08f + 1.5f, H * 0.3f + 1.5f, W * 0.58f - 1.5f, H * 0.7f - 1.5f, 3, {0.16f, 0.15f, 0.2f, 1});
            GlyphInBox(image, s.GlyphOf("coin"), W * 0.2f, H * 0.5f, r * 2, gold);
            DrawLabel(image, kit.labelFace, "0", int32_t(W * 0.3f), int32_t(H * 0.33f), int32_t(W * 0.24f), int32_t(H * 0.34f), Pack(gold));
            for (int32_t k = 0; k < 4; ++k) {
                const float x = W * (0.66f + 0.08f * float(k)), y = H * (0.1f + 0.2f * float((k + f) % 4));
                GlyphInBox(image, s.GlyphOf("coin"), x, y, r * 1.6f, gold);
            }
        } else {
            throw std::runtime_error(s.kit.file + ": no preview scene '" + ContentQuote(scene) + "'");
        }
        out.push_back(std::move(image));
    }
    return out;
}

// Faces for speaking and portraits: a head of the frame's own colour, looking ahead.
Frames DrawPortrait(const Settings& s) {
    const KitSprite& sp = s.sprite;
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float W = float(sp.width), H = float(sp.height), r = std::min(W, H) * 0.34f;
        const Colour c = FromHsv(Unit(sp.name) * 360 + float(f) * 67, 0.45f, 0.85f);
        FillRoundRect(image, 0, 0, W, H, 3, {0.12f, 0.11f, 0.16f, 0.9f});
        FillEllipse(image, W / 2, H - r * 0.4f, r * 1.3f, r * 0.9f, Shade(c, -0.35f));  // shoulders
        FillEllipse(image, W / 2, H * 0.45f, r, r * 1.05f, c);
        for (float ex : {-0.35f, 0.35f}) {
            FillEllipse(image, W / 2 + ex * r, H * 0.42f, r * 0.2f, r * 0.22f, {0.97f, 0.97f, 0.95f, 1});
            FillEllipse(image, W / 2 + ex * r + r * 0.06f, H * 0.42f, r * 0.1f, r * 0.12f, {0.05f, 0.05f, 0.08f, 1});
        }
        Line(image, W / 2 - r * 0.3f, H * 0.62f, W / 2 + r * 0.3f, H * 0.62f, std::max(0.6f, r * 0.06f), Shade(c, -0.5f));
        out.push_back(std::move(image));
    }
    return out;
}

// The fighter's status bar: one piece a frame, each where the game lays it (the fills from 10
// pixels in, the defence icon's middle at (12, 22)).
Frames DrawStatusBar(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::vector<std::string> parts = s.List("parts");
    const float W = float(sp.width);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const std::string part = parts.empty() ? "frame" : parts[size_t(f) % parts.size()];
        const auto colon = part.find(':');
        const std::string kind = part.substr(0, colon), arg = colon == std::string::npos ? "" : part.substr(colon + 1);
        if (kind == "frame") {
            FillRoundRect(image, 8, 1, W - 8, 10, 2, {0.05f, 0.05f, 0.07f, 1});
            FillRect(image, 10, 3, W - 10, 8, {0.25f, 0.12f, 0.12f, 1});
            FillRect(image, 10, 9, W - 10, 10, {0.2f, 0.2f, 0.25f, 1});
        } else if (kind == "hp") {
            FillRect(image, 10, 3, W - 10, 8, ParseColour(arg, s.kit.file));
            FillRect(image, 10, 3, W - 10, 4, WithAlpha({1, 1, 1, 1}, 0.35f));
        } else if (kind == "timer") {
            FillRect(image, 10, 9, W - 10, 10, ParseColour(arg, s.kit.file));
        } else if (kind == "armour") {
            FillRect(image, 10, 3, W - 10, 8, WithAlpha(ParseColour(arg, s.kit.file), 0.8f));
        } else if (kind == "disc") {
            FillEllipse(image, 12, 22, 8, 8, {0.05f, 0.05f, 0.08f, 0.9f});
            FillEllipse(image, 12, 22, 7, 7, ParseColour(arg, s.kit.file));
        } else if (kind == "glyph") {
            const auto at = arg.find('@');
            GlyphInBox(image, s.GlyphOf(arg.substr(0, at)), 12, 22, 14,
                       at == std::string::npos ? Colour{0.9f, 0.9f, 0.95f, 1} : ParseColour(arg.substr(at + 1), s.kit.file));
        } else {
            throw std::runtime_error(s.kit.file + ": no status bar part '" + ContentQuote(part) + "'");
        }
        out.push_back(std::move(image));
    }
    return out;
}

// Text that is the picture itself (digits, a language's code, "KO"), never drawn where it flips.
// From the frame "burstFrom" on (when given) the text has burst into a ring of its ink that
// spreads and fades: the frames a game writes its own title over carry no letters.
Frames DrawText(const PlaceholderKit::State& kit, const Settings& s) {
    const KitSprite& sp = s.sprite;
    std::vector<std::string> labels = s.List("labels");
    if (labels.empty()) labels = {s.Str("label", "?")};
    const Colour ink = s.Col("ink", "#ffffff");
    const bool grow = s.Num("grow", 0) != 0;
    const int32_t burst = s.Whole("burstFrom", 0, {0, kFrameNumber.high});
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage layer(sp.width, sp.height);
        if (burst > 0 && f >= burst) {
            const float t = float(f - burst + 1) / float(sp.frames - burst + 1);
            const float W = float(sp.width), H = float(sp.height), rx = W / 2 * (0.55f + 0.4f * t), ry = H / 2 * (0.55f + 0.4f * t);
            const float band = 1 - 0.12f - 0.1f * t;
            FillWhere(layer, W / 2 - rx, H / 2 - ry, W / 2 + rx, H / 2 + ry, [&](float x, float y) {
                const float d = (x - W / 2) * (x - W / 2) / (rx * rx) + (y - H / 2) * (y - H / 2) / (ry * ry);
                return d <= 1 && d >= band * band;
            }, WithAlpha(ink, 0.55f * (1 - 0.6f * t)));
            out.push_back(std::move(layer));
            continue;
        }
        const float k = grow ? std::min(1.0f, 0.3f + float(f + 1) / float(sp.frames)) : 1.0f;
        const int32_t w = std::max(2, int32_t(float(sp.width) * k)), h = std::max(2, int32_t(float(sp.height) * k));
        DrawLabel(layer, kit.labelFace, labels[size_t(f) % labels.size()], (sp.width - w) / 2, (sp.height - h) / 2, w, h, Pack(ink));
        Outline(layer, {0.05f, 0.05f, 0.07f, 1});
        out.push_back(std::move(layer));
    }
    return out;
}

// Small marks: a shadow, a chevron over a target, dots, a stroke of path.
Frames DrawMark(const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::string form = s.Str("form", "shadow");
    std::vector<std::string> colours = s.List("colours");
    if (colours.empty()) colours = {s.Str("colour", "#00000070")};
    const float W = float(sp.width), H = float(sp.height);
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        Colour c = ParseColour(colours[size_t(f) % colours.size()], s.kit.file);
        if (s.Num("tintByFrame", 0) != 0) c = WithAlpha(FromHsv(float(f) * 137.5f, 0.55f, 0.95f), c.a);
        if (form == "shadow") {
            FillEllipse(image, W / 2, H / 2, W / 2 - 0.5f, H / 2 - 0.5f, c);
        } else if (form == "chevron") {
            FillPolygon(image, {{W * 0.2f, H * 0.15f}, {W * 0.5f, H * 0.85f}, {W * 0.8f, H * 0.15f}, {W * 0.5f, H * 0.45f}}, c);
            Outline(image, {0.05f, 0.05f, 0.07f, c.a});
        } else if (form == "dot" || form == "ring" || form == "tick") {
            const float r = std::min(W, H) / 2 - 1;
            FillEllipse(image, W / 2, H / 2, r + 1, r + 1, {0.05f, 0.05f, 0.07f, 0.9f});
            if (form == "ring") FillEllipse(image, W / 2, H / 2, r, r, Shade(c, -0.5f));
            FillEllipse(image, W / 2, H / 2, form == "ring" ? r * 0.5f : r, form == "ring" ? r * 0.5f : r, c);
            if (form == "tick") Line(image, W * 0.3f, H * 0.5f, W * 0.45f, H * 0.7f, 0.8f, {1, 1, 1, 1}),
                                Line(image, W * 0.45f, H * 0.7f, W * 0.75f, H * 0.3f, 0.8f, {1, 1, 1, 1});
        } else if (form == "trail") {
            const bool lit = f % 2 == 1;
            for (float x = 2; x < W; x += 5) FillEllipse(image, x, H / 2, 1.6f, 1.6f, lit ? Shade(c, 0.5f) : c);
        } else if (form == "pulse") {
            const float t = 0.6f + 0.4f * std::sin(float(f) / float(std::max(1, sp.frames)) * 2 * float(M_PI));
            FillEllipse(image, W / 2, H / 2, (W / 2 - 0.5f) * t, (H / 2 - 0.5f) * t, c);
        } else {
            throw std::runtime_error(s.kit.file + ": no mark form '" + ContentQuote(form) + "'");
        }
        out.push_back(std::move(image));
    }
    return out;
}

// Gear plates: six blocks of frames, one per rarity, each of slot type and badge pairs.
Frames DrawGearBack(const Settings& s) {
    const KitSprite& sp = s.sprite;
    Frames out;
    const int32_t block = std::max(1, sp.frames / 6);
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const Colour rim = RarityColour(s, f / block);
        const float W = float(sp.width), H = float(sp.height);
        FillRoundRect(image, 0, 0, W, H, 4, rim);
        FillRoundRect(image, 2, 2, W - 2, H - 2, 3, {0.16f, 0.15f, 0.2f, 1});
        if ((f % block) % 2 == 1) FillEllipse(image, W - 5, 5, 2.5f, 2.5f, {1, 0.85f, 0.3f, 1});
        out.push_back(std::move(image));
    }
    return out;
}

// Flags: three bands in colours of the frame's own, and the frame's label (its language's code)
// across them in white, outlined dark so that it reads on any band: bands alone name nothing.
Frames DrawFlags(const PlaceholderKit::State& kit, const Settings& s) {
    const KitSprite& sp = s.sprite;
    const std::vector<std::string> labels = s.List("labels");
    Frames out;
    for (int32_t f = 0; f < sp.frames; ++f) {
        PlaceholderImage image(sp.width, sp.height);
        const float W = float(sp.width), H = float(sp.height);
        const bool upright = f % 2 == 1;
        for (int32_t band = 0; band < 3; ++band) {
            const Colour c = FromHsv(float(f) * 53 + float(band) * 120, 0.6f, 0.3f + 0.3f * float(band));
            if (upright) FillRect(image, W * float(band) / 3, 0, W * float(band + 1) / 3, H, c);
            else FillRect(image, 0, H * float(band) / 3, W, H * float(band + 1) / 3, c);
        }
        if (!labels.empty()) {
            PlaceholderImage label(sp.width, sp.height);
            DrawLabel(label, kit.labelFace, labels[size_t(f) % labels.size()], 2, 2, sp.width - 4, sp.height - 4, Pack({1, 1, 1, 1}));
            Outline(label, {0.05f, 0.05f, 0.07f, 1});
            Composite(image, label);
        }
        out.push_back(std::move(image));
    }
    return out;
}

}  // namespace placeholder_kit_cpp

PlaceholderKit::PlaceholderKit(const std::string& kitFile, const std::string& labelFace) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.file = kitFile;
    s.labelFace = labelFace;
    s.json = std::make_unique<ContentFile>(kitFile);
    s.root = s.json->root;
    json_object* glyphTable = Member(s.root, "glyphs");
    json_object* familyTable = Member(s.root, "families");
    if (glyphTable) {
        json_object_object_foreach(glyphTable, name, rows) {
            Glyph glyph;
            if (json_object_is_type(rows, json_type_array))
                for (size_t i = 0; i < json_object_array_length(rows); ++i) glyph.push_back(json_object_get_string(json_object_array_get_idx(rows, i)));
            if (glyph.size() != size_t(kGlyphSize) ||
                std::any_of(glyph.begin(), glyph.end(), [](const std::string& row) { return row.size() != size_t(kGlyphSize); }))
                s.Fail("glyph '" + ContentQuote(name) + "' is not 12 rows of 12");
            s.glyphs[name] = glyph;
        }
    }
    if (familyTable) {
        json_object_object_foreach(familyTable, familyName, family) {
            if (Text(family, "style").empty()) s.Fail("family '" + ContentQuote(familyName) + "' has no style");
            s.families[familyName] = family;
        }
    }
    auto readRules = [&](const char* key, std::vector<Rule>& out, bool needFamily) {
        json_object* list = Member(s.root, key);
        if (!list) return;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* entry = json_object_array_get_idx(list, i);
            const std::string pattern = Text(entry, "match");
            if (pattern.empty()) s.Fail(std::string(key) + " " + std::to_string(i) + " has no match");
            if (needFamily && !s.families.count(Text(entry, "family")))
                s.Fail("the rule for '" + ContentQuote(pattern) + "' names no family of the kit ('" + ContentQuote(Text(entry, "family")) + "')");
            try {
                out.push_back({NamePattern(pattern), pattern, entry, std::string(key) + " " + std::to_string(i)});
            } catch (const std::invalid_argument& e) {
                s.Fail("the rule '" + ContentQuote(pattern) + "' is not a regular expression the kit reads: " + e.what());
            }
        }
    };
    readRules("rules", s.rules, true);
    readRules("shapes", s.shapes, false);
    readRules("bosses", s.bosses, false);
    if (json_object* scale = Member(s.root, "bossScale")) s.bossScale = ContentNumber<float>(scale, "bossScale", [&] { return s.file; }, kBossScale);
}

PlaceholderKit::~PlaceholderKit() = default;

std::string PlaceholderKit::FamilyOf(const KitSprite& sprite) const {
    const State& s = *state_;
    if (!sprite.family.empty()) {
        if (!s.families.count(sprite.family)) s.Fail("sprite " + ContentQuote(sprite.name) + " names family '" + ContentQuote(sprite.family) + "', which the kit does not define");
        return sprite.family;
    }
    if (const Rule* rule = s.Matching(s.rules, sprite.name)) return Text(rule->entry, "family");
    s.Fail("sprite " + ContentQuote(sprite.name) + " matches no rule of the kit: give it a \"kit\" family or add a rule");
}

void PlaceholderKit::Meet(const std::vector<KitSprite>& sprites) {
    State& s = *state_;
    // Every fighter once (its animations share its look), in the order of its name, with the
    // sprite that first names it (for its family's colours).
    std::map<std::string, std::pair<Look, const KitSprite*>> wanted;
    auto settingsOf = [&](const KitSprite& sprite) {
        const Rule* rule = sprite.family.empty() ? s.Matching(s.rules, sprite.name) : nullptr;
        return Settings{sprite, rule ? rule->entry : nullptr, s.families.at(FamilyOf(sprite)), s};
    };
    for (const KitSprite& sprite : sprites) {
        if (Text(s.families.at(FamilyOf(sprite)), "style") != "fighter") continue;
        wanted.emplace(FighterBase(sprite.name), std::pair{WantedLook(settingsOf(sprite)), &sprite});
    }
    // Each takes the look it asks for unless another of its shape and build (a boss or not) wears
    // a colour too near it; then the next colour that is far enough from all of those (stepping across the
    // hues), and only when its build has none left, the next build.
    s.cast.clear();
    std::vector<std::pair<Look, Colour>> taken;
    auto clashes = [&](const Look& look, const Colour& c) {
        for (const auto& [other, colour] : taken)
            if (other.shape == look.shape && other.build == look.build &&
                std::hypot(c.r - colour.r, c.g - colour.g, c.b - colour.b) < kColoursApart)
                return true;
        return false;
    };
    for (auto& [base, entry] : wanted) {
        const Look& look = entry.first;
        const Settings settings = settingsOf(*entry.second);
        const int32_t n = look.colours;
        int32_t stride = 5;
        while (stride < n && std::gcd(stride, n) != 1) ++stride;
        if (stride >= n) stride = 1;
        Look chosen = look;
        for (int32_t k = 0; k < n * kBuilds; ++k) {
            Look candidate = look;
            candidate.colour = (look.colour + (k % n) * stride) % n;
            candidate.build = (look.build + k / n) % kBuilds;
            if (!clashes(candidate, settings.ColourOf(candidate.colour))) {
                chosen = candidate;
                break;
            }
        }
        taken.emplace_back(chosen, settings.ColourOf(chosen.colour));
        s.cast[base] = chosen;
    }
}

std::vector<PlaceholderImage> PlaceholderKit::Draw(const KitSprite& sprite) const {
    const State& s = *state_;
    const std::string family = FamilyOf(sprite);
    const Rule* rule = sprite.family.empty() ? s.Matching(s.rules, sprite.name) : nullptr;
    const Settings settings{sprite, rule ? rule->entry : nullptr, s.families.at(family), s};
    const std::string style = Text(s.families.at(family), "style");
    std::vector<PlaceholderImage> frames;
    try {
        if (style == "fighter") frames = DrawFighter(settings);
        else if (style == "icons") frames = DrawIcons(settings);
        else if (style == "effect") frames = DrawEffect(settings);
        else if (style == "fall") frames = DrawFall(settings);
        else if (style == "card") frames = DrawCard(settings);
        else if (style == "button") frames = DrawButton(s, settings);
        else if (style == "panel") frames = DrawPanel(settings);
        else if (style == "tile") frames = DrawTile(settings);
        else if (style == "door") frames = DrawDoor(settings);
        else if (style == "light") frames = DrawLight(settings);
        else if (style == "scenery") frames = DrawScenery(settings);
        else if (style == "portrait") frames = DrawPortrait(settings);
        else if (style == "statusbar") frames = DrawStatusBar(settings);
        else if (style == "text") frames = DrawText(s, settings);
        else if (style == "mark") frames = DrawMark(settings);
        else if (style == "gearback") frames = DrawGearBack(settings);
        else if (style == "flags") frames = DrawFlags(s, settings);
        else if (style == "preview") frames = DrawPreview(s, settings);
        else s.Fail("family '" + ContentQuote(family) + "' has style '" + ContentQuote(style) + "', which the kit cannot draw");
    } catch (const std::invalid_argument&) {
        s.Fail("a colour of family '" + ContentQuote(family) + "' is not hexadecimal");
    }
    return frames;
}

KitRecordHints PlaceholderKit::Hints(const KitSprite& sprite) const {
    const State& s = *state_;
    const Rule* rule = sprite.family.empty() ? s.Matching(s.rules, sprite.name) : nullptr;
    const Settings settings{sprite, rule ? rule->entry : nullptr, s.families.at(FamilyOf(sprite)), s};
    KitRecordHints hints;
    hints.nineSlice = settings.Whole("nineSlice", 0);
    return hints;
}

std::vector<std::string> PlaceholderKit::GlyphNames() const {
    std::vector<std::string> names;
    for (const auto& [name, glyph] : state_->glyphs) names.push_back(name);
    return names;
}
