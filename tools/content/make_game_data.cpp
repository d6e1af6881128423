// Writes the game's data file from the readable sources in content/, and a fixture's beside it for
// each fixture folder given:
//   make_game_data <content folder> <data file> [<fixture folder> <data file>]...
// A fixture's file is the game's content with the folder's objects added and its rooms in place of
// the game's; everything else (sounds, art, fonts, curves, effects, shaders) the files share, so it
// is made once for all of them.
// game.json (header), objects.json (object types and the compiled function of each event),
// rooms.json (rooms 0..3 with their creation code and placed instances), sprites.json (each drawn
// here by the placeholder kit of placeholders.json) and sounds.json (placeholders sounded here: the
// game's own art and sound are not ours), each with its family files in sprites/ and sounds/, fonts.json (DejaVu faces rasterised here), curves.json (animation curves), effects.json (the filters of effect layers) and
// shaders.json (GLSL 3.30 pixel programs from shaders/, with the fonts' distance-field shaders
// after them).
// The code indices written are rows of this program's compiled-code registry, so it links the
// same game code as the runner.
#include <json-c/json.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/datafile/data_file_header.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/content/content_numbers.h"
#include "tools/content/font_sheets.h"
#include "tools/content/placeholder_art.h"
#include "tools/content/placeholder_kit.h"
#include "tools/content/placeholder_sound.h"
#include "tools/content/script_table.h"
#include "tools/datafile/audio_chunks.h"
#include "tools/datafile/curve_chunks.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/effect_chunks.h"
#include "tools/datafile/font_shaders.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/particle_chunks.h"
#include "tools/datafile/room_chunks.h"
#include "tools/datafile/shader_chunks.h"
#include "tools/datafile/sprite_chunks.h"

namespace {

struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- JSON ---

using Json = ContentFile;

// --- what each field takes: what the runner's reader takes of it, and what the builder can make
// of it within a few hundred megabytes ---

// An asset's index: its table is made that long, gaps and all.
constexpr Within<int32_t> kIndex{0, 65535};
constexpr Within<int32_t> kSlots{0, 65536};
// A window's side (the runner's header reader takes no other); a room's view is its room's size.
constexpr Within<int32_t> kWindowSide{1, kHeaderLargestWindowSide};
// Frames a second: above 0, and at most one a microsecond (the fixed clock steps whole microseconds).
constexpr Within<float> kGameSpeed{0, 1000000, true};
// An event's type: one of the runner's 15 lists of events.
constexpr Within<int32_t> kEventType{0, 14};
// The subtypes of an event's type that the runner's passes send (an event past them never runs):
// the twelve alarms, the three steps, the other object of a collision (an object's index), the
// key codes, the mouse's, other and gesture events' lists, the draw events; one of the others.
constexpr Within<int32_t> EventSubtypes(int32_t type) {
    switch (type) {
        case 2: return {0, 11};
        case 3: return {0, 2};
        case 4: return kIndex;
        case 5: case 9: case 10: return {0, 255};
        case 6: case 7: case 13: return {0, 128};
        case 8: return {0, 77};
        default: return {0, 0};
    }
}
// A sprite's side and frames, the pixels one sprite or font may take, and all of them together.
constexpr Within<int32_t> kSpriteSide{1, 4096};
constexpr Within<int32_t> kFrames{1, 1024};
constexpr int64_t kItemPixels = int64_t(1) << 24;
constexpr int64_t kAllPixels = int64_t(1) << 28;
// A font's size in points.
constexpr Within<float> kFontSize{0, 256, true};
// A placeholder tone: a pitch its sample rate carries, its length, and the length of all of them.
constexpr Within<double> kHertz{0, kToneRate / 2};
constexpr Within<int32_t> kMilliseconds{0, 60000};
constexpr int64_t kAllMilliseconds = 30 * 60 * 1000;
// An animation curve's channel: the runner's three kinds, and the samples it makes of a segment.
constexpr Within<int32_t> kCurveType{0, 2};
constexpr Within<int32_t> kIterations{1, 1024};
// An effect parameter's values: up to four elements (a uniform's), in arrays of at most 1024.
constexpr Within<int32_t> kElements{1, 4};
constexpr Within<int32_t> kArraySize{0, 1024};

// The pixels drawn so far, refused by the item that passes the builder's budget (by the value of
// its key, the number as taken when the key is absent).
struct PixelBudget {
    int64_t drawn = 0;
    void Take(int64_t pixels, json_object* value, int64_t number, const std::string& place, const char* key) {
        const std::unique_ptr<json_object, int (*)(json_object*)> taken(value ? nullptr : json_object_new_int64(number), json_object_put);
        if (!value) value = taken.get();
        if (pixels > kItemPixels)
            content_numbers::Refuse(value, place, key, "its " + std::to_string(pixels) + " pixels pass the " + std::to_string(kItemPixels) + " one sprite or font may take");
        drawn += pixels;
        if (drawn > kAllPixels)
            content_numbers::Refuse(value, place, key, "it brings the sprites' and fonts' pixels to " + std::to_string(drawn) + ", past the " +
                                                       std::to_string(kAllPixels) + " the builder draws");
    }
};

// A family's own file beside the main one (content/sprites/*.json beside content/sprites.json): the
// main file first, then the family files in name order, so a catalogue adds its assets in a file
// of its own and the assets already listed keep their places.
std::vector<std::string> WithFamilyFiles(const std::string& folder, const std::string& kind) {
    std::vector<std::string> files{folder + "/" + kind + ".json"};
    std::vector<std::string> family;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + kind, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") family.push_back(entry.path().string());
    std::sort(family.begin(), family.end());
    files.insert(files.end(), family.begin(), family.end());
    return files;
}

json_object* Member(json_object* object, const char* name) {
    json_object* value = nullptr;
    return object && json_object_object_get_ex(object, name, &value) ? value : nullptr;
}
// The key's number as its field's type T (fallback when the key is absent), refused by its place
// ("<file>: <item>") when it is none T holds.
// range: what the field takes (its type's limits unless given).
template <typename T>
T Number(json_object* object, const char* key, T fallback, const std::string& place, Within<T> range = {}) {
    json_object* v = Member(object, key);
    return v ? ContentNumber<T>(v, key, [&] { return place; }, range) : fallback;
}
template <typename T>
std::optional<T> OptionalNumber(json_object* object, const char* key, const std::string& place) {
    json_object* v = Member(object, key);
    return v ? std::optional<T>(ContentNumber<T>(v, key, [&] { return place; })) : std::nullopt;
}
// An element of a list of numbers, its key as "points[2][0]".
template <typename T>
T Element(json_object* value, const std::string& key, const std::string& place, Within<T> range = {}) {
    return ContentNumber<T>(value, key, [&] { return place; }, range);
}
// "<file>: <kind> <name>", where a refusal points.
std::string Place(const std::string& file, const std::string& kind, const std::string& name) {
    if (!name.empty()) return file + ": " + kind + " " + ContentQuote(name);
    return file + (std::string_view("aeiou").find(kind.front()) != std::string_view::npos ? ": an " : ": a ") + kind + " without a name";
}
std::string Text(json_object* object, const char* name, const std::string& fallback = "") {
    json_object* v = Member(object, name);
    return v ? json_object_get_string(v) : fallback;
}
bool Bool(json_object* object, const char* name) {
    json_object* v = Member(object, name);
    return v && json_object_get_boolean(v);
}
// The array member's elements (none when missing).
std::vector<json_object*> Items(json_object* object, const char* name) {
    std::vector<json_object*> items;
    json_object* array = Member(object, name);
    if (array && json_object_is_type(array, json_type_array))
        for (size_t i = 0; i < json_object_array_length(array); ++i) items.push_back(json_object_array_get_idx(array, i));
    return items;
}

// --- objects ---

struct Objects {
    std::vector<ObjtObject> records;
    std::map<std::string, int32_t> index;
};

// The objects of each file in turn (a fixture's after the game's, at indices of their own).
Objects ReadObjects(const std::vector<std::string>& files) {
    Objects out;
    std::vector<std::string> listed;  // the compiled functions the events name
    for (const std::string& file : files) {
    Json json(file);
    for (json_object* o : Items(json.root, "objects")) {
        const std::string name = Text(o, "name");
        const std::string place = Place(json.file, "object", name);
        const int32_t index = Number<int32_t>(o, "index", -1, place, kIndex);
        if (index < 0 || name.empty()) throw Fail(json.file + ": an object needs an index and a name");
        // A fixture's stand-in gives a game object whose own code is not built yet the events the
        // fixture needs of it (its index and name stay the game's). One that "replaces" takes the
        // place of the game object's own events, for a fixture that must steer what they do.
        if (Bool(o, "standIn")) {
            auto game = out.index.find(name);
            if (game == out.index.end() || game->second != index)
                throw Fail(json.file + ": stand-in " + ContentQuote(name) + " names no game object of that index");
            ObjtObject& record = out.records[size_t(index)];
            if (Bool(o, "replaces")) record.events.clear();
            if (!record.events.empty()) throw Fail(json.file + ": stand-in " + ContentQuote(name) + "'s game object has events of its own");
            for (json_object* e : Items(o, "events")) {
                const std::string code = Text(e, "code");
                const int32_t codeIndex = zvs::CodeIndexOf(code.c_str());
                if (codeIndex < 0) throw Fail(json.file + ": " + ContentQuote(name) + "'s event names " + ContentQuote(code) + ", which is not compiled in");
                const std::string event = place + "'s event " + ContentQuote(code);
                const int32_t type = Number<int32_t>(e, "type", 0, event, kEventType);
                record.events.push_back({type, Number<int32_t>(e, "subtype", 0, event, EventSubtypes(type)), codeIndex});
            }
            continue;
        }
        if (out.index.count(name)) throw Fail(json.file + ": object " + ContentQuote(name) + " is listed twice");
        if (size_t(index) >= out.records.size()) {
            out.records.resize(size_t(index) + 1);
            for (ObjtObject& gap : out.records)
                if (gap.name.empty()) gap.present = false;
        }
        ObjtObject& record = out.records[size_t(index)];
        if (record.present && !record.name.empty()) throw Fail(json.file + ": object index " + std::to_string(index) + " is taken twice");
        record = ObjtObject{};
        record.name = name;
        record.persistent = Bool(o, "persistent");
        record.visible = !Member(o, "visible") || Bool(o, "visible");
        record.depth = Number<int32_t>(o, "depth", 0, place);
        for (json_object* e : Items(o, "events")) {
            const std::string code = Text(e, "code");
            const int32_t codeIndex = zvs::CodeIndexOf(code.c_str());
            if (codeIndex < 0) throw Fail(json.file + ": " + ContentQuote(name) + "'s event names " + ContentQuote(code) + ", which is not compiled in");
            listed.push_back(code);
            const std::string event = place + "'s event " + ContentQuote(code);
            const int32_t type = Number<int32_t>(e, "type", 0, event, kEventType);
            record.events.push_back({type, Number<int32_t>(e, "subtype", 0, event, EventSubtypes(type)), codeIndex});
        }
        out.index[name] = index;
    }
    // Every event of an object of this file that the game's code builds must be dispatched: an
    // event compiled in but left out of the object's list would never run for the player.
    const std::string prefix = "zvs_Object_";
    for (int32_t k = 0; k < CompiledCode_FunctionCount(); ++k) {
        const std::string code = CompiledCode_Functions()[k].name;
        if (code.rfind(prefix, 0) != 0) continue;
        const size_t end = code.find('_', prefix.size());
        if (end == std::string::npos || !out.index.count(code.substr(prefix.size(), end - prefix.size()))) continue;
        if (std::find(listed.begin(), listed.end(), code) == listed.end())
            throw Fail(file + ": " + code + " is compiled in but no event of its object names it");
    }
    // Parents, by name, once every index is known.
    for (json_object* o : Items(json.root, "objects")) {
        const std::string parent = Text(o, "parent");
        if (parent.empty()) continue;
        auto found = out.index.find(parent);
        if (found == out.index.end()) throw Fail(json.file + ": unknown parent " + ContentQuote(parent));
        out.records[size_t(Number<int32_t>(o, "index", 0, Place(json.file, "object", Text(o, "name"))))].parent = found->second;
    }
    }
    return out;
}

// --- rooms ---

// file: the rooms to build. gameFile: the game's own rooms, which a fixture's room given as
// {"index", "game": true} stands for, so that fixtures keep no copies of them.
std::vector<RoomRecord> ReadRooms(const std::string& file, const std::string& gameFile, const Objects& objects, int32_t& lastInstanceId) {
    Json json(file);
    std::unique_ptr<Json> gameRooms;
    std::vector<RoomRecord> rooms;
    int32_t nextId = 100001;
    for (json_object* r : Items(json.root, "rooms")) {
        std::string from = json.file;  // the file the room's numbers are read from
        if (Member(r, "game") && Bool(r, "game")) {
            const int32_t wanted = Number<int32_t>(r, "index", -1, Place(json.file, "room", Text(r, "name")), kIndex);
            if (!gameRooms) gameRooms = std::make_unique<Json>(gameFile);
            json_object* own = nullptr;
            for (json_object* g : Items(gameRooms->root, "rooms"))
                if (Number<int32_t>(g, "index", -1, Place(gameFile, "room", Text(g, "name"))) == wanted) own = g;
            if (!own) throw Fail(json.file + ": room " + std::to_string(wanted) + " is not one of the game's (" + gameFile + ")");
            r = own;
            from = gameFile;
        }
        const std::string place = Place(from, "room", Text(r, "name"));
        const int32_t index = Number<int32_t>(r, "index", -1, place, kIndex);
        if (index < 0) throw Fail(json.file + ": a room needs an index");
        if (size_t(index) >= rooms.size()) {
            rooms.resize(size_t(index) + 1);
            for (RoomRecord& gap : rooms)
                if (gap.name.empty()) gap.present = false;
        }
        RoomRecord room;
        room.name = Text(r, "name");
        room.width = Number<int32_t>(r, "width", 455, place, kWindowSide);
        room.height = Number<int32_t>(r, "height", 256, place, kWindowSide);
        room.speed = Number<int32_t>(r, "speed", 60, place);
        room.formatLevel = 2;
        room.enableViews = true;
        RoomViewRecord view;
        view.visible = true;
        view.wview = view.wport = room.width;
        view.hview = view.hport = room.height;
        room.views.push_back(view);
        const std::string code = Text(r, "creationCode");
        if (!code.empty()) {
            room.creationCode = zvs::CodeIndexOf(code.c_str());
            if (room.creationCode < 0) throw Fail(json.file + ": " + ContentQuote(room.name) + " names " + ContentQuote(code) + ", which is not compiled in");
        }
        // The named layers first (front to back, 100 apart), then the instances' own layer. A
        // layer given as {"name", "effect"} is an effect layer: the filter of that name (effects.json)
        // acts on everything drawn before it, the layers behind it.
        std::vector<std::pair<std::string, std::string>> layerNames;
        for (json_object* l : Items(r, "layers")) {
            if (json_object_is_type(l, json_type_string)) layerNames.push_back({json_object_get_string(l), ""});
            else layerNames.push_back({Text(l, "name"), Text(l, "effect")});
            if (layerNames.back().first.empty()) throw Fail(json.file + ": " + ContentQuote(room.name) + " has a layer without a name");
        }
        if (std::none_of(layerNames.begin(), layerNames.end(), [](const auto& l) { return l.first == "Instances"; }))
            layerNames.push_back({"Instances", ""});
        int32_t layerId = 1;
        for (size_t i = 0; i < layerNames.size(); ++i) {
            LayerRecord layer;
            layer.name = layerNames[i].first;
            layer.id = layerId++;
            layer.depth = int32_t(i) * 100 - int32_t(layerNames.size()) * 100;
            if (!layerNames[i].second.empty()) {
                if (layer.name == "Instances") throw Fail(json.file + ": " + ContentQuote(room.name) + ": the Instances layer cannot be an effect layer");
                layer.type = 6;
                layer.effect = layerNames[i].second;
            }
            room.layers.push_back(layer);
        }
        // An instance is its object's name, or {"object", "x", "y", "creationCode", "layer"}: placed at
        // (x, y) on the named layer (else on "Instances"), its creation code run after its Create
        // event. Within a layer the instances draw in the order listed, the first furthest back.
        for (json_object* i : Items(r, "instances")) {
            const bool placed = json_object_is_type(i, json_type_object);
            const std::string name = placed ? Text(i, "object") : json_object_get_string(i);
            const std::string layerName = placed ? Text(i, "layer", "Instances") : "Instances";
            auto onLayer = std::find_if(room.layers.begin(), room.layers.end(), [&](const LayerRecord& l) { return l.name == layerName; });
            if (onLayer == room.layers.end()) throw Fail(json.file + ": " + ContentQuote(room.name) + " places " + ContentQuote(name) + " on unknown layer " + ContentQuote(layerName));
            if (onLayer->type == 6) throw Fail(json.file + ": " + ContentQuote(room.name) + " places " + ContentQuote(name) + " on effect layer " + ContentQuote(layerName));
            auto found = objects.index.find(name);
            if (found == objects.index.end()) throw Fail(json.file + ": " + ContentQuote(room.name) + " places unknown object " + ContentQuote(name));
            RoomInstance instance;
            instance.object = found->second;
            if (placed) {
                const std::string at = place + "'s instance of " + ContentQuote(name);
                instance.x = Number<int32_t>(i, "x", 0, at);
                instance.y = Number<int32_t>(i, "y", 0, at);
                const std::string instanceCode = Text(i, "creationCode");
                if (!instanceCode.empty()) {
                    instance.creationCode = zvs::CodeIndexOf(instanceCode.c_str());
                    if (instance.creationCode < 0)
                        throw Fail(json.file + ": " + ContentQuote(room.name) + " names " + ContentQuote(instanceCode) + ", which is not compiled in");
                }
            }
            instance.id = nextId++;
            room.instances.push_back(instance);
            onLayer->instances.push_back(instance.id);
        }
        rooms[size_t(index)] = room;
    }
    lastInstanceId = nextId - 1;
    return rooms;
}

// --- sprites: placeholder art packed onto texture pages ---

struct SpriteSource {
    int32_t index;
    std::string name, origin;
    int32_t width, height, frames;
    float speed;
    std::string kit, glyph, label;  // the family the kit draws it as (else its rules decide), its glyph, its text
    // An origin in pixels, where no named one fits (it may lie outside the frame: a figure drawn
    // away from the point the game gives); none: the named one.
    std::optional<int32_t> xorigin, yorigin;
};

// --- fonts: the DejaVu faces Debian installs, rasterised here onto the sprites' pages ---

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The face the kit writes the few labels that are pictures of text in.
constexpr const char* kLabelFace = "DejaVuSans-Bold.ttf";

// fonts.json: each font's face (a file of kFontFolder) at its size, in its index's slot.
std::vector<FontSheet> ReadFonts(const std::string& folder, PixelBudget& budget) {
    Json json(folder + "/fonts.json");
    std::vector<FontSheet> fonts;
    std::vector<bool> taken;
    for (json_object* f : Items(json.root, "fonts")) {
        const std::string name = Text(f, "name"), face = Text(f, "face");
        const std::string place = Place(json.file, "font", name);
        const int32_t index = Number<int32_t>(f, "index", -1, place, kIndex);
        const float size = Number<float>(f, "size", 0, place, kFontSize);
        if (index < 0 || name.empty() || size <= 0) throw Fail(json.file + ": a font needs an index, a name and a size");
        if (face.empty()) throw Fail(json.file + ": font " + ContentQuote(name) + " needs a face (a file of " + kFontFolder + ")");
        if (size_t(index) >= taken.size()) taken.resize(size_t(index) + 1), fonts.resize(size_t(index) + 1, FontSheet{{}, PlaceholderImage(1, 1)});
        if (taken[size_t(index)]) throw Fail(json.file + ": font index " + std::to_string(index) + " is taken twice");
        taken[size_t(index)] = true;
        std::vector<std::pair<uint16_t, uint16_t>> ranges;
        const std::vector<json_object*> pairs = Items(f, "ranges");
        for (size_t k = 0; k < pairs.size(); ++k) {
            json_object* r = pairs[k];
            if (!json_object_is_type(r, json_type_array) || json_object_array_length(r) != 2)
                throw Fail(json.file + ": font " + ContentQuote(name) + "'s ranges are pairs [first, last]");
            const std::string key = "ranges[" + std::to_string(k) + "]";
            const uint16_t from = Element<uint16_t>(json_object_array_get_idx(r, 0), key + "[0]", place);
            const uint16_t to = Element<uint16_t>(json_object_array_get_idx(r, 1), key + "[1]", place);
            if (from > to || (!ranges.empty() && from <= ranges.back().second))
                throw Fail(json.file + ": font " + ContentQuote(name) + "'s ranges must ascend, apart, within 0 to 65535");
            ranges.push_back({from, to});
        }
        if (ranges.empty()) ranges = kGameCharacters;
        // Each character's box at the size (96 dots an inch), with the sheet's gap round it.
        int64_t characters = 0;
        for (const auto& [from, to] : ranges) characters += int64_t(to) - from + 1;
        const double side = std::ceil(size * 96 / 72) + 2;
        budget.Take(int64_t(double(characters) * side * side), Member(f, "size"), 0, place, "size");
        try {
            fonts[size_t(index)] = RasteriseFont(kFontFolder + face, name, size, ranges);
        } catch (const std::exception& e) {
            throw Fail(json.file + ": " + e.what());
        }
    }
    for (size_t i = 0; i < fonts.size(); ++i)
        if (!taken[i]) fonts[i].record.present = false;
    return fonts;
}

// The sprites and fonts drawn onto their texture pages, the pages encoded: what Tpag, SPRT, FONT
// and TXTR hold, the frames and font pages given as indices of entries until a file's labels exist.
struct Art {
    std::vector<DataFileBuilder::PageEntry> entries;
    std::vector<SpriteRecord> sprites;
    std::vector<FontRecord> fonts;
    std::vector<DataFileBuilder::Texture> textures;
};

Art DrawArt(const std::string& folder, const std::vector<FontSheet>& fonts, PixelBudget& budget) {
    std::vector<SpriteSource> sources;
    int32_t slots = 0;
    std::vector<bool> taken;
    std::set<std::string> names;
    for (const std::string& file : WithFamilyFiles(folder, "sprites")) {
        Json json(file);
        if (file == folder + "/sprites.json") slots = Number<int32_t>(json.root, "slots", 0, json.file, kSlots);
        for (json_object* s : Items(json.root, "sprites")) {
            const std::string place = Place(json.file, "sprite", Text(s, "name"));
            SpriteSource source{Number<int32_t>(s, "index", -1, place, {-1, kIndex.high}), Text(s, "name"), Text(s, "origin", "corner"),
                                Number<int32_t>(s, "width", 16, place, kSpriteSide), Number<int32_t>(s, "height", 16, place, kSpriteSide),
                                Number<int32_t>(s, "frames", 1, place, kFrames), Number<float>(s, "speed", 0, place),
                                Text(s, "kit"), Text(s, "glyph"), Text(s, "label"),
                                OptionalNumber<int32_t>(s, "xorigin", place), OptionalNumber<int32_t>(s, "yorigin", place)};
            if (source.name.empty()) throw Fail(json.file + ": a sprite needs a name");
            budget.Take(int64_t(source.width) * source.height * source.frames, Member(s, "frames"), source.frames, place, "frames");
            // Lookups by name find one of the two: the other would be drawn nowhere, silently.
            if (!names.insert(source.name).second) throw Fail(json.file + ": sprite " + ContentQuote(source.name) + " is listed twice");
            if (source.index >= 0) {
                if (size_t(source.index) >= taken.size()) taken.resize(size_t(source.index) + 1);
                if (taken[size_t(source.index)]) throw Fail(json.file + ": sprite index " + std::to_string(source.index) + " is taken twice");
                taken[size_t(source.index)] = true;
            }
            sources.push_back(source);
        }
    }
    // Unnumbered sprites take the slots after the numbered ones.
    int32_t next = std::max(slots, int32_t(taken.size()));
    for (SpriteSource& source : sources)
        if (source.index < 0) source.index = next++;
    const int32_t count = std::max(next, slots);

    // Every frame (and one blank pixel for the empty slots) on shelves of 1024 x 1024 pages; a frame
    // larger than that (the hub's panorama) has a page of its own size.
    // A page is encoded as soon as nothing more goes on it, its pixels let go.
    constexpr int32_t kPage = 1024;
    std::vector<PlaceholderImage> pages(1, PlaceholderImage(kPage, kPage));
    std::vector<DataFileBuilder::Texture> textures(1);
    auto seal = [&](size_t page) {
        textures[page].width = int16_t(pages[page].width);
        textures[page].height = int16_t(pages[page].height);
        textures[page].data = EncodePng(pages[page]);
        pages[page] = PlaceholderImage(0, 0);
    };
    std::vector<DataFileBuilder::PageEntry> entries;
    size_t shelfPage = 0;
    int32_t shelfX = 0, shelfY = 0, shelfHeight = 0;
    auto place = [&](const PlaceholderImage& image) {
        DataFileBuilder::PageEntry entry;
        entry.width = entry.targetWidth = entry.boundingWidth = uint16_t(image.width);
        entry.height = entry.targetHeight = entry.boundingHeight = uint16_t(image.height);
        if (image.width + 2 > kPage || image.height + 2 > kPage) {
            pages.emplace_back(image.width, image.height);
            textures.emplace_back();
            pages.back().Blit(image, 0, 0);
            seal(pages.size() - 1);
            entry.x = entry.y = 0;
            entry.page = uint16_t(pages.size() - 1);
            entries.push_back(entry);
            return entries.size() - 1;
        }
        if (shelfX + image.width + 2 > kPage) shelfX = 0, shelfY += shelfHeight, shelfHeight = 0;
        if (shelfY + image.height + 2 > kPage) {
            seal(shelfPage);
            pages.emplace_back(kPage, kPage);
            textures.emplace_back();
            shelfPage = pages.size() - 1;
            shelfX = shelfY = shelfHeight = 0;
        }
        // A ring of the frame's own edge pixels round it: a filtered read just past a frame's edge
        // sees the frame, never its neighbour on the page (whose place moves as sprites are added).
        const int32_t x = shelfX + 1, y = shelfY + 1;
        pages[shelfPage].Blit(image, x, y);
        for (int32_t row = -1; row <= image.height; ++row)
            for (int32_t col = -1; col <= image.width; ++col)
                if (row < 0 || col < 0 || row == image.height || col == image.width)
                    pages[shelfPage].Set(x + col, y + row,
                                         image.At(std::clamp(col, 0, image.width - 1), std::clamp(row, 0, image.height - 1)));
        entry.x = uint16_t(x);
        entry.y = uint16_t(y);
        entry.page = uint16_t(shelfPage);
        entries.push_back(entry);
        shelfX += image.width + 2;
        shelfHeight = std::max(shelfHeight, image.height + 2);
        return entries.size() - 1;
    };
    const size_t blank = place(PlaceholderImage(1, 1));
    // Every sprite drawn by the placeholder kit, by its family.
    std::vector<std::vector<size_t>> frameEntries(sources.size());
    std::vector<KitRecordHints> hints(sources.size());
    {
        std::unique_ptr<PlaceholderKit> kit;
        try {
            kit = std::make_unique<PlaceholderKit>(folder + "/placeholders.json", std::string(kFontFolder) + kLabelFace);
        } catch (const std::exception& e) {
            throw Fail(e.what());
        }
        auto kitSprite = [](const SpriteSource& source) {
            return KitSprite{source.name, source.width, source.height, source.frames, source.kit, source.glyph, source.label};
        };
        std::vector<KitSprite> all;
        for (const SpriteSource& source : sources) all.push_back(kitSprite(source));
        try {
            kit->Meet(all);
        } catch (const std::exception& e) {
            throw Fail(e.what());
        }
        for (size_t s = 0; s < sources.size(); ++s) {
            SpriteSource& source = sources[s];
            std::vector<PlaceholderImage> frames;
            try {
                frames = kit->Draw(all[s]);
                hints[s] = kit->Hints(all[s]);
            } catch (const std::exception& e) {
                throw Fail(e.what());
            }
            // The kit may draw a sprite larger than listed (a boss): the record takes its size.
            source.width = frames.front().width;
            source.height = frames.front().height;
            for (const PlaceholderImage& frame : frames) frameEntries[s].push_back(place(frame));
        }
    }
    std::vector<size_t> fontEntries;
    for (const FontSheet& font : fonts) fontEntries.push_back(font.record.present ? place(font.sheet) : blank);

    Art art;
    std::vector<SpriteRecord>& sprites = art.sprites;
    sprites.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        sprites[size_t(i)].name = "spr" + std::to_string(i);
        sprites[size_t(i)].frames = {DataFileBuilder::Label(blank)};
    }
    for (size_t s = 0; s < sources.size(); ++s) {
        const SpriteSource& source = sources[s];
        SpriteRecord& record = sprites[size_t(source.index)];
        record.name = source.name;
        record.width = source.width;
        record.height = source.height;
        record.bboxRight = source.width - 1;
        record.bboxBottom = source.height - 1;
        record.playbackSpeed = source.speed;
        record.playbackSpeedType = 0;  // frames per second
        if (source.origin == "centre") record.xorigin = source.width / 2, record.yorigin = source.height / 2;
        if (source.origin == "feet") record.xorigin = source.width / 2, record.yorigin = source.height - 1;
        // A piece that hangs above its place, or that sits on it by its left middle (the forks of the
        // path choice); "corner" (the default) keeps the top-left corner.
        if (source.origin == "bottom-left") record.yorigin = source.height;
        if (source.origin == "left-middle") record.yorigin = source.height / 2;
        if (source.xorigin) record.xorigin = *source.xorigin;
        if (source.yorigin) record.yorigin = *source.yorigin;
        record.frames.clear();
        for (size_t entry : frameEntries[s]) record.frames.push_back(DataFileBuilder::Label(entry));
        // Pieces the game stretches keep their rims as drawn.
        if (const int32_t border = std::min({hints[s].nineSlice, source.width / 3, source.height / 3}); border > 0) {
            record.layoutVersion = 3;
            record.hasNineSlice = true;
            record.nineSlice.left = record.nineSlice.top = record.nineSlice.right = record.nineSlice.bottom = border;
        }
    }
    for (size_t f = 0; f < fonts.size(); ++f) {
        art.fonts.push_back(fonts[f].record);
        art.fonts.back().page = DataFileBuilder::Label(fontEntries[f]);
    }
    seal(shelfPage);
    art.textures = std::move(textures);
    art.entries = std::move(entries);
    return art;
}

// Fonts are written in the layout of the header's format version.
void WriteArt(DataFileBuilder& builder, const Art& art, uint8_t formatVersion) {
    const std::vector<DataFileBuilder::Label> labels = builder.Tpag(art.entries);
    std::vector<SpriteRecord> sprites = art.sprites;
    for (SpriteRecord& sprite : sprites)
        for (DataFileBuilder::Label& frame : sprite.frames) frame = labels[frame];
    WriteSprites(builder, sprites);
    std::vector<FontRecord> fonts = art.fonts;
    for (FontRecord& font : fonts) font.page = labels[font.page];
    WriteFonts(builder, fonts, formatVersion);
    builder.Txtr(art.textures);
}

// --- sounds: short tones (effects as WAVE images, music as looping Ogg Vorbis streams) ---

constexpr uint32_t kCompressedInMemory = 102;  // the sound kind the runner decodes from memory

struct Sounds {
    std::vector<SoundRecord> records;
    std::vector<std::vector<uint8_t>> data;
};

Sounds ReadSounds(const std::string& folder) {
    Sounds out;
    std::vector<SoundRecord>& sounds = out.records;
    std::vector<std::vector<uint8_t>>& data = out.data;
    int64_t length = 0;  // of all the sounds, in milliseconds
    for (const std::string& file : WithFamilyFiles(folder, "sounds")) {
        Json json(file);
        if (file == folder + "/sounds.json") {
            sounds.resize(size_t(Number<int32_t>(json.root, "slots", 0, json.file, kSlots)));
            for (SoundRecord& gap : sounds) gap.present = false;
        }
        for (json_object* s : Items(json.root, "sounds")) {
            const std::string place = Place(json.file, "sound", Text(s, "name"));
            const int32_t index = Number<int32_t>(s, "index", -1, place, kIndex);
            if (index < 0) throw Fail(json.file + ": a sound needs an index");
            if (size_t(index) >= sounds.size()) {
                SoundRecord absent;
                absent.present = false;
                sounds.resize(size_t(index) + 1, absent);
            }
            SoundRecord& record = sounds[size_t(index)];
            if (record.present) throw Fail(json.file + ": sound index " + std::to_string(index) + " is taken twice");
            record = SoundRecord{};
            const std::string name = Text(s, "name");
            const double hertz = Number<double>(s, "hertz", 440, place, kHertz);
            const int32_t milliseconds = Number<int32_t>(s, "milliseconds", 100, place, kMilliseconds);
            length += milliseconds;
            if (length > kAllMilliseconds)
                content_numbers::Refuse(Member(s, "milliseconds"), place, "milliseconds",
                                        "it brings the sounds to " + std::to_string(length) + " ms, past the " + std::to_string(kAllMilliseconds) + " the builder makes");
            record.dataIndex = uint32_t(data.size());
            // Music plays in sync groups, which mix compressed streams only.
            if (name.rfind("mus_", 0) == 0) {
                record.fileName = name + ".ogg";
                record.kind = kCompressedInMemory;
                data.push_back(ToneOgg(hertz, milliseconds, index));
            } else {
                record.fileName = name + ".wav";
                data.push_back(ToneWave(hertz, milliseconds));
            }
        }
    }
    // The runner files the sounds in the order it reads them and skips absent entries, so a gap
    // would move every later sound to a lower index than the game names: a gap gets a silent
    // placeholder instead.
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].present) continue;
        sounds[i] = SoundRecord{};
        sounds[i].fileName = "snd_none_" + std::to_string(i) + ".wav";
        sounds[i].dataIndex = uint32_t(data.size());
        data.push_back(ToneWave(0, 1));
    }
    return out;
}

void WriteSounds(DataFileBuilder& builder, const Sounds& sounds) {
    WriteSond(builder, sounds.records);
    WriteAgrp(builder, {"audiogroup_default"});
    WriteAudo(builder, sounds.data);
}

// --- effects ---

// The numbers of a filter's parameter as the runner reads them: its counts, and its values (a
// default, "defaults", "min" and "max": one value or an array) as its type holds them: a float a
// finite number, an int a 32-bit integer, a bool true, false, 0 or 1.
void CheckEffectParameter(json_object* parameter, const std::string& effect) {
    const std::string place = effect + "'s parameter " + Text(parameter, "name");
    Number<int32_t>(parameter, "elements", 0, place, {0, kElements.high});
    Number<int32_t>(parameter, "arraysize", 0, place, kArraySize);
    const std::string type = Text(parameter, "type");
    if (type != "float" && type != "int" && type != "bool") return;
    for (const char* key : {"default", "defaults", "min", "max"}) {
        json_object* values = Member(parameter, key);
        if (!values) continue;
        const bool array = json_object_is_type(values, json_type_array);
        const size_t count = array ? json_object_array_length(values) : 1;
        for (size_t i = 0; i < count; ++i) {
            json_object* value = array ? json_object_array_get_idx(values, i) : values;
            const std::string at = array ? std::string(key) + "[" + std::to_string(i) + "]" : std::string(key);
            if (type == "float") Element<float>(value, at, place);
            else if (type == "int") Element<int32_t>(value, at, place);
            else if (!json_object_is_type(value, json_type_boolean)) Element<int32_t>(value, at, place, {0, 1});
        }
    }
}

// The filters that effect layers name ("effects.json", when there is one: else no chunk): each
// entry is the definition the runner reads, kept as its JSON text under its name.
// Whether the effects file is there to read (a folder without one has no effects chunk).
bool HasEffects(const std::string& folder) {
    FILE* probe = std::fopen((folder + "/effects.json").c_str(), "rb");
    if (!probe) return false;
    std::fclose(probe);
    return true;
}

std::optional<std::vector<EffectDefinitionRecord>> ReadGameEffects(const std::string& folder) {
    if (!HasEffects(folder)) return std::nullopt;
    Json json(folder + "/effects.json");
    std::vector<EffectDefinitionRecord> definitions;
    for (json_object* e : Items(json.root, "effects")) {
        const std::string name = Text(e, "name");
        if (name.empty()) throw Fail(json.file + ": an effect needs a name");
        for (json_object* parameter : Items(e, "parameters")) CheckEffectParameter(parameter, Place(json.file, "effect", name));
        definitions.push_back({name, json_object_to_json_string_ext(e, JSON_C_TO_STRING_PLAIN)});
    }
    return definitions;
}

// --- shaders ---

// One pixel program: its uniforms (std140: a float, vec2 or vec4 each) as a block written after
// the "#version" line of the file, the base texture's sampler at slot 0 and the shader's own
// samplers ("samplers": names the program declares) at the slots after it.
ShaderProgramBlob PixelProgramFromCode(std::string code, const std::string& file, json_object* shader) {
    ShaderProgramBlob pixel;
    pixel.samplers = {{"zv_BaseTexture", 0}};
    for (json_object* sampler : Items(shader, "samplers")) {
        const int32_t slot = int32_t(pixel.samplers.size());
        if (slot > 7) throw Fail(file + ": at most seven samplers beside the base texture");
        pixel.samplers.push_back({json_object_get_string(sampler), slot});
    }
    std::string block = "layout(std140) uniform PSConstants {";
    int32_t offset = 0;
    for (json_object* u : Items(shader, "uniforms")) {
        const bool plain = json_object_is_type(u, json_type_string);
        const std::string name = plain ? json_object_get_string(u) : Text(u, "name");
        const std::string type = plain ? "float" : Text(u, "type", "float");
        const int32_t columns = type == "float" ? 1 : type == "vec2" ? 2 : type == "vec4" ? 4 : 0;
        if (name.empty() || columns == 0) throw Fail(file + ": a uniform needs a name and a type of float, vec2 or vec4");
        const int32_t align = columns == 1 ? 4 : columns * 4;
        offset = (offset + align - 1) / align * align;
        pixel.vars.push_back({name, 0, offset, columns * 4, 3, columns, 1, 0});
        offset += columns * 4;
        block += " " + type + " " + name + ";";
    }
    block += " };\n";
    if (!pixel.vars.empty()) {
        pixel.buffers = {{"PSConstants", 0, (offset + 15) / 16 * 16}};
        const size_t version = code.find("#version");
        const size_t at = version == std::string::npos ? 0 : code.find('\n', version);
        code.insert(at == std::string::npos ? code.size() : at + 1, block);
    }
    pixel.code = code;
    return pixel;
}

ShaderProgramBlob PixelProgram(const std::string& file, json_object* shader) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) throw Fail(file + ": cannot read");
    std::string code;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) code.append(chunk, n);
    std::fclose(in);
    return PixelProgramFromCode(code, file, shader);
}

// The program of the slots no shader of the game takes: the texture times the colour.
constexpr const char* kPlainPixelProgram = R"(#version 330 core
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() { result = texture(zv_BaseTexture, v_uv) * v_colour; }
)";

// The game's shaders at their indices. The reader gives an absent entry no slot (the next shader
// takes its index), so every index below the last is filled: a slot the game names no shader for
// holds a plain one ("shUnused<index>").
std::vector<ShaderChunkRecord> ReadGameShaders(const std::string& folder) {
    Json json(folder + "/shaders.json");
    std::vector<ShaderChunkRecord> shaders;
    const std::vector<uint8_t> vertex = ShaderStandardVertexProgram().Build();
    for (json_object* s : Items(json.root, "shaders")) {
        const std::string name = Text(s, "name");
        const int32_t index = Number<int32_t>(s, "index", -1, Place(json.file, "shader", name), kIndex);
        if (index < 0 || name.empty()) throw Fail(json.file + ": a shader needs an index and a name");
        if (size_t(index) >= shaders.size()) {
            ShaderChunkRecord absent;
            absent.present = false;
            shaders.resize(size_t(index) + 1, absent);
        }
        ShaderChunkRecord& record = shaders[size_t(index)];
        if (record.present) throw Fail(json.file + ": shader index " + std::to_string(index) + " is taken twice");
        record = ShaderChunkRecord{};
        record.name = name;
        record.vertex = vertex;
        record.pixel = PixelProgram(folder + "/shaders/" + name + ".fsh", s).Build();
        record.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    }
    json_object* plainUniforms = json_object_new_object();
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (shaders[i].present) continue;
        ShaderChunkRecord& record = shaders[i];
        record = ShaderChunkRecord{};
        record.name = "shUnused" + std::to_string(i);
        record.vertex = vertex;
        record.pixel = PixelProgramFromCode(kPlainPixelProgram, record.name, plainUniforms).Build();
        record.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    }
    json_object_put(plainUniforms);
    // The font shaders after the game's: they are found by name.
    for (const ShaderChunkRecord& font : FontDistanceFieldShaders()) shaders.push_back(font);
    return shaders;
}

// --- animation curves: indices 0..n-1 without gaps (the reader lists entry i in slot i) ---

std::vector<CurveRecord> ReadCurves(const std::string& folder) {
    Json json(folder + "/curves.json");
    const std::vector<json_object*> items = Items(json.root, "curves");
    std::vector<CurveRecord> curves(items.size());
    std::vector<bool> taken(items.size(), false);
    for (json_object* c : items) {
        const std::string place = Place(json.file, "curve", Text(c, "name"));
        const int32_t index = Number<int32_t>(c, "index", -1, place);
        if (index < 0 || size_t(index) >= items.size() || taken[size_t(index)])
            throw Fail(json.file + ": curve indices must be 0 to " + std::to_string(items.size() - 1) + ", each once");
        taken[size_t(index)] = true;
        CurveRecord& curve = curves[size_t(index)];
        curve.name = Text(c, "name");
        for (json_object* ch : Items(c, "channels")) {
            CurveChannelRecord channel;
            channel.name = Text(ch, "name");
            const std::string along = place + "'s channel " + channel.name;
            channel.type = Number<int32_t>(ch, "type", 0, along, kCurveType);
            channel.iterations = Number<int32_t>(ch, "iterations", 16, along, kIterations);
            float previous = -1e30f;
            const std::vector<json_object*> points = Items(ch, "points");
            for (size_t at = 0; at < points.size(); ++at) {
                json_object* p = points[at];
                // [posx, value] or [posx, value, in dx, in dy, out dx, out dy]
                const size_t n = json_object_is_type(p, json_type_array) ? json_object_array_length(p) : 0;
                if (n != 2 && n != 6) throw Fail(json.file + ": " + ContentQuote(curve.name) + " has a point of " + std::to_string(n) + " numbers");
                float f[6] = {0, 0, 0, 0, 0, 0};
                for (size_t k = 0; k < n; ++k)
                    f[k] = Element<float>(json_object_array_get_idx(p, k), "points[" + std::to_string(at) + "][" + std::to_string(k) + "]", along);
                if (f[0] < previous) throw Fail(json.file + ": " + ContentQuote(curve.name) + "'s points must go in increasing x");
                previous = f[0];
                channel.points.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
            }
            curve.channels.push_back(std::move(channel));
        }
    }
    return curves;
}

// Every content file the run reads, each fixture's too, parsed and checked before any work: a
// fault in any is said at once, not after the sounds are encoded and the art is drawn. The readers
// parse each again as they come to it (a few hundred KB in all).
void CheckContentFiles(const std::string& folder, const std::vector<std::string>& fixtures) {
    std::vector<std::string> paths;
    for (const char* name : {"game", "objects", "rooms", "fonts", "curves", "shaders", "placeholders"})
        paths.push_back(folder + "/" + name + ".json");
    if (HasEffects(folder)) paths.push_back(folder + "/effects.json");
    for (const char* kind : {"sprites", "sounds"})
        for (const std::string& file : WithFamilyFiles(folder, kind)) paths.push_back(file);
    for (const std::string& fixture : fixtures) {
        paths.push_back(fixture + "/objects.json");
        paths.push_back(fixture + "/rooms.json");
    }
    for (const std::string& path : paths) {
        const Json parsed(path);
    }
}

// What every data file of the content folder holds alike, whichever rooms it plays: drawn,
// rasterised and encoded once for all the files of one run.
struct SharedContent {
    Sounds sounds;
    Art art;
    std::optional<std::vector<EffectDefinitionRecord>> effects;
    std::vector<CurveRecord> curves;
    std::vector<ShaderChunkRecord> shaders;
};

SharedContent ReadShared(const std::string& folder) {
    SharedContent shared;
    shared.sounds = ReadSounds(folder);
    PixelBudget budget;
    std::vector<FontSheet> fonts = ReadFonts(folder, budget);
    shared.art = DrawArt(folder, fonts, budget);
    shared.effects = ReadGameEffects(folder);
    shared.curves = ReadCurves(folder);
    shared.shaders = ReadGameShaders(folder);
    return shared;
}

// The game's data file from the content folder; with a fixture folder, its objects join the
// game's and its rooms (rooms.json, with their own "roomOrder") stand in place of the game's.
std::vector<uint8_t> Build(const std::string& folder, const std::string& fixture, const SharedContent& shared) {
    Json game(folder + "/game.json");
    std::vector<std::string> objectFiles{folder + "/objects.json"};
    if (!fixture.empty()) objectFiles.push_back(fixture + "/objects.json");
    const Objects objects = ReadObjects(objectFiles);
    int32_t lastInstanceId = 100000;
    const std::string roomsFile = (fixture.empty() ? folder : fixture) + "/rooms.json";
    const std::vector<RoomRecord> rooms = ReadRooms(roomsFile, folder + "/rooms.json", objects, lastInstanceId);

    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = Text(game.root, "gameName", "game");
    header.displayName = Text(game.root, "displayName", header.gameName);
    header.windowWidth = Number<int32_t>(game.root, "windowWidth", 910, game.file, kWindowSide);
    header.windowHeight = Number<int32_t>(game.root, "windowHeight", 512, game.file, kWindowSide);
    header.gameSpeed = Number<float>(game.root, "gameSpeed", 60, game.file, kGameSpeed);
    Json roomList(roomsFile);
    const Json& ordering = Member(roomList.root, "roomOrder") ? roomList : game;
    const std::vector<json_object*> order = Items(ordering.root, "roomOrder");
    for (size_t k = 0; k < order.size(); ++k) {
        const std::string key = "roomOrder[" + std::to_string(k) + "]";
        const int32_t room = Element<int32_t>(order[k], key, ordering.file, kIndex);
        if (size_t(room) >= rooms.size() || !rooms[size_t(room)].present)
            content_numbers::Refuse(order[k], ordering.file, key, "a room " + roomsFile + " does not hold");
        header.roomOrder.push_back(room);
    }
    header.lastInstanceId = lastInstanceId;
    builder.Gen8(header);
    builder.Optn({});
    std::string twice;
    if (!WriteScriptTable(builder, &twice)) throw Fail("compiled twice: " + twice);
    WriteSounds(builder, shared.sounds);
    WriteArt(builder, shared.art, header.version);
    WriteObjt(builder, objects.records);
    if (shared.effects) WriteEffects(builder, *shared.effects);
    WriteAcrv(builder, shared.curves);
    // The game names no particle emitters or systems; the chunks are there, empty, as the runner
    // reads them.
    WriteParticleEmitters(builder, {});
    WriteParticleSystems(builder, {});
    WriteRoom(builder, rooms);
    WriteShaders(builder, shared.shaders);
    return builder.Build();
}

void WriteImage(const std::vector<uint8_t>& image, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (!out || std::fclose(out) != 0 || !written) throw Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: make_game_data <content folder> <data file> [<fixture folder> <data file>]...\n");
        return 2;
    }
    // The game's file, then each fixture's: one run draws what they share once.
    std::vector<std::pair<std::string, std::string>> files{{"", argv[2]}};
    for (int i = 3; i + 1 < argc; i += 2) files.push_back({argv[i], argv[i + 1]});
    try {
        std::vector<std::string> fixtures;
        for (const auto& file : files)
            if (!file.first.empty()) fixtures.push_back(file.first);
        CheckContentFiles(argv[1], fixtures);
        const SharedContent shared = ReadShared(argv[1]);
        for (const auto& [fixture, path] : files) WriteImage(Build(argv[1], fixture, shared), path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_game_data: %s\n", e.what());
        // None is left behind, so that the build writes them all again.
        for (const auto& file : files) std::remove(file.second.c_str());
        return 1;
    }
    return 0;
}
