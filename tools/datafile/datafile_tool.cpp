// The data-file tool.
//   datafile list <file>                      the chunks: tag, offset of the chunk, body length;
//                                             under the asset chunks, each entry: index and name
//   datafile build <description.json> <out>  writes a data file from a JSON description
//
// The description is one object; every member is optional:
//   "header":     {"version", "quiet", "configName", "gameName", "displayName", "gameId",
//                  "majorVersion", "windowWidth", "windowHeight", "displayFlags", "optionFlags", "featureMask",
//                  "roomOrder": [..], "gameSpeed", "lastInstanceId", "lastTileId", "tag"}
//   "options":    {"bits", "windowColour", "constants": [["name", "value"], ..]}
//   "code":       [{"name", "words": [..] | "asm": "text", "flags"}]   (in the header's layout; "asm"
//                  is the bytecode assembler's text with numeric variable and function ids)
//   "variables":  {"globals", "instances", "locals", "entries": [{"name", "kind", "id"}]}
//   "functions":  ["name", ..]    "codeLocals": [{"name", "locals": ["name", ..]}]
//   "scripts":    [{"name", "codeIndex"}]
//   "globalInit": [code index, ..]   "gameEnd": [code index, ..]   "features": ["name", ..]
//   "pages":      [{"x", "y", "width", "height", "targetX", "targetY", "targetWidth",
//                   "targetHeight", "boundingWidth", "boundingHeight", "page"}]
//   "textures":   [{"flags", "levels", "width", "height", "group", "hex" | "file"}]
//   "chunks":     [{"tag", "hex" | "file"}]   any other chunk, raw, written last in this order
// Files are read relative to the description's folder.
#include <json-c/json.h>

#include "tools/datafile/bytecode_assembler.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

namespace {

// The failure of a command, with a text for the user: main catches it as std::exception, adds the
// "datafile: " prefix and the newline, and exits with 1.
struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Binary mode keeps the bytes as stored, so offsets stay right. An empty file gives an empty
// vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Fail("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds the value byte by byte, so p needs no alignment and the host's byte order does not
// matter: 10 27 00 00 gives 0x2710. The caller must have checked that four bytes are there.
uint32_t Rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The name of each entry of an asset chunk (a list of record offsets), read from the record's
// name reference at `nameField` bytes into it (empty slots are left out; "?" for a name that does
// not lie inside the file).
void ListEntries(const std::vector<uint8_t>& image, size_t body, uint32_t length, uint32_t nameField) {
    if (length < 4) return;
    const uint32_t count = Rd32(image.data() + body);
    // count comes from the file, so the chunk's length bounds the loop as well: length 12 has room
    // for two offsets, and i = 2 stops it because 4 + 8 + 4 is 16.
    for (uint32_t i = 0; i < count && 4 + 4 * size_t(i) + 4 <= length; ++i) {
        const uint32_t record = Rd32(image.data() + body + 4 + 4 * size_t(i));
        // i still advances, so the printed number stays the slot's index: offsets 100, 0, 200 list
        // 0 and 2.
        if (record == 0) continue;
        std::string name = "?";
        if (size_t(record) + nameField + 4 <= image.size()) {
            // A string reference points at the first character and the length is the word before
            // it: for text 104 the length is at 100. Below 4 there would be no room for that word.
            const uint32_t text = Rd32(image.data() + record + nameField);
            if (text >= 4 && text < image.size()) {
                const uint32_t size = Rd32(image.data() + text - 4);
                if (size_t(text) + size <= image.size()) name.assign(reinterpret_cast<const char*>(image.data() + text), size);
            }
        }
        std::printf("  %u %s\n", i, name.c_str());
    }
}

int List(const std::string& path) {
    const std::vector<uint8_t> image = ReadAll(path);
    if (image.size() < 8) throw Fail(path + ": too short for a container");
    // Held in 64 bits so that adding the 8 header bytes below cannot wrap for a length near
    // 0xFFFFFFFF.
    const uint64_t form = Rd32(image.data() + 4);
    std::printf("FORM 0 %llu\n", static_cast<unsigned long long>(form));
    // A wrong container length is only reported, on stderr; the walk goes by the real file size. A
    // file of 100 bytes should say 92.
    if (form + 8 != image.size())
        std::fprintf(stderr, "%s: the file has %zu bytes, its container says %llu\n", path.c_str(), image.size(),
                     static_cast<unsigned long long>(form + 8));
    size_t offset = 8;
    while (offset < image.size()) {
        if (image.size() - offset < 8) throw Fail("the chunk header at " + std::to_string(offset) + " is cut off");
        char tag[5] = {0, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const char c = char(image[offset + i]);
            tag[i] = (c >= 0x20 && c < 0x7f) ? c : '?';
        }
        const uint32_t length = Rd32(image.data() + offset + 4);
        std::printf("%s %zu %u\n", tag, offset, length);
        // The header check above leaves at least 8 bytes, so the right side cannot wrap. Passing
        // this test is what lets ListEntries read length bytes from the body. The chunk's line is
        // already printed, so the output shows where the walk stopped.
        if (length > image.size() - offset - 8)
            throw Fail(std::string("chunk ") + tag + " runs past the end of the file");
        const std::string kind(tag);
        // Sounds are listed by their file name (the runner reads no other).
        if (kind == "OBJT" || kind == "ROOM" || kind == "SPRT" || kind == "SCPT" || kind == "BGND" || kind == "PATH" ||
            kind == "FONT" || kind == "SHDR" || kind == "AGRP")
            ListEntries(image, offset + 8, length, 0);
        // Curves: the table follows a version word.
        if (kind == "ACRV" && length >= 4) ListEntries(image, offset + 12, length - 4, 0);
        if (kind == "SOND") ListEntries(image, offset + 8, length, 12);
        // The next header follows the body directly. Even a length of 0 moves on by 8, so the loop
        // ends.
        offset += 8 + size_t(length);
    }
    return 0;
}

// --- JSON reading ---

json_object* Member(json_object* object, const char* name) {
    // The result is borrowed from object. It is null for a missing member, for a JSON null
    // (json-c's null pointer) and for a null object, so lookups can be nested without tests
    // between them.
    json_object* value = nullptr;
    return object && json_object_object_get_ex(object, name, &value) ? value : nullptr;
}

// A missing member gives fallback; a present one must be a number or a string holding one. Base 0
// lets a string choose its notation, "0x10" for 16 or "010" for 8, where JSON itself has only
// decimal. A JSON double loses its fraction.
int64_t Int(json_object* object, const char* name, int64_t fallback) {
    json_object* v = Member(object, name);
    if (!v) return fallback;
    try {
        if (json_object_is_type(v, json_type_string)) return std::stoll(json_object_get_string(v), nullptr, 0);
    } catch (const std::exception&) {
        throw Fail(std::string("\"") + name + "\" is not a number");
    }
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        throw Fail(std::string("\"") + name + "\" is not a number");
    return json_object_get_int64(v);
}

// The twin of Int for 64-bit masks: "0xFFFFFFFFFFFFFFFF" sets all bits, a value that would make
// stoll throw.
uint64_t Unsigned(json_object* object, const char* name, uint64_t fallback) {
    json_object* v = Member(object, name);
    if (!v) return fallback;
    try {
        if (json_object_is_type(v, json_type_string)) return std::stoull(json_object_get_string(v), nullptr, 0);
    } catch (const std::exception&) {
        throw Fail(std::string("\"") + name + "\" is not a number");
    }
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        throw Fail(std::string("\"") + name + "\" is not a number");
    return json_object_get_uint64(v);
}

std::string Text(json_object* object, const char* name, const std::string& fallback) {
    json_object* v = Member(object, name);
    if (!v) return fallback;
    // json_object_get_string would turn other types into their JSON text, so the type is tested
    // first: a gameName of 15 is an error, not "15".
    if (!json_object_is_type(v, json_type_string)) throw Fail(std::string("\"") + name + "\" is not a text");
    return json_object_get_string(v);
}

// A missing list counts as empty, so callers pass Member's result straight in; what only names the
// list in the error. The items are borrowed from the array.
std::vector<json_object*> Items(json_object* array, const char* what) {
    std::vector<json_object*> items;
    if (!array) return items;
    if (!json_object_is_type(array, json_type_array)) throw Fail(std::string("\"") + what + "\" is not a list");
    for (size_t i = 0; i < json_object_array_length(array); ++i) items.push_back(json_object_array_get_idx(array, i));
    return items;
}

std::vector<int32_t> IntList(json_object* array, const char* what) {
    std::vector<int32_t> out;
    for (json_object* item : Items(array, what)) out.push_back(int32_t(json_object_get_int64(item)));
    return out;
}

std::vector<std::string> TextList(json_object* array, const char* what) {
    std::vector<std::string> out;
    // Other types come out as their JSON text, so the number 3 becomes "3".
    for (json_object* item : Items(array, what)) out.emplace_back(json_object_get_string(item));
    return out;
}

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    // The first digit of a pair waiting for its second, or -1. Blanks leave it alone, so "4 F0a"
    // still gives 4F 0A.
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '\t') continue;
        else throw Fail(std::string("not a hex digit: ") + c);
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) throw Fail("an odd number of hex digits");
    return out;
}

// The bytes of an item: "hex" or "file" (relative to the description's folder).
std::vector<uint8_t> Data(json_object* item, const std::filesystem::path& folder) {
    // "hex" wins when both are given, and with neither the data is empty. An absolute "file"
    // replaces folder, as the path operator / does.
    if (json_object* hex = Member(item, "hex")) return Hex(json_object_get_string(hex));
    if (json_object* file = Member(item, "file")) return ReadAll((folder / json_object_get_string(file)).string());
    return {};
}

// Each member found in the description adds its chunk, in the order of the blocks here and not of
// the JSON. The header goes first, as its version also sets the layout of the code. outPath is not
// touched before the last step, so a description that fails leaves an existing file as it was.
int Build(const std::string& descriptionPath, const std::string& outPath) {
    json_object* root = json_object_from_file(descriptionPath.c_str());
    if (!root || !json_object_is_type(root, json_type_object))
        throw Fail(descriptionPath + ": not a JSON object (" + json_util_get_last_err() + ")");
    // Drops the single reference to the tree on the way out, by return or by exception. The other
    // json_object pointers below are borrowed from root and die with it.
    struct Release {
        json_object* root;
        ~Release() { json_object_put(root); }
    } release{root};
    // Empty for a bare file name, which makes "file" entries relative to the current directory.
    const std::filesystem::path folder = std::filesystem::path(descriptionPath).parent_path();
    DataFileBuilder b;
    uint8_t version = 15;
    if (json_object* h = Member(root, "header")) {
        DataFileBuilder::Header header;
        // The struct's own defaults serve as fallbacks, so a member left out keeps the builder's
        // value, such as 640 for windowWidth.
        header.version = uint8_t(Int(h, "version", header.version));
        header.quiet = uint8_t(Int(h, "quiet", 0));
        header.configName = Text(h, "configName", header.configName);
        header.gameName = Text(h, "gameName", header.gameName);
        header.displayName = Text(h, "displayName", header.displayName);
        header.gameId = int32_t(Int(h, "gameId", header.gameId));
        header.majorVersion = int32_t(Int(h, "majorVersion", header.majorVersion));
        header.windowWidth = int32_t(Int(h, "windowWidth", header.windowWidth));
        header.windowHeight = int32_t(Int(h, "windowHeight", header.windowHeight));
        header.displayFlags = uint32_t(Unsigned(h, "displayFlags", header.displayFlags));
        header.optionFlags = Unsigned(h, "optionFlags", header.optionFlags);
        header.featureMask = Unsigned(h, "featureMask", header.featureMask);
        header.roomOrder = IntList(Member(h, "roomOrder"), "roomOrder");
        if (json_object* speed = Member(h, "gameSpeed")) header.gameSpeed = float(json_object_get_double(speed));
        header.lastInstanceId = int32_t(Int(h, "lastInstanceId", header.lastInstanceId));
        header.lastTileId = int32_t(Int(h, "lastTileId", header.lastTileId));
        const std::string tag = Text(h, "tag", "GEN8");
        if (tag != "GEN8" && tag != "GEN7" && tag != "GENL") throw Fail("header tag " + tag + " is not a header");
        // Gen8 takes an array of five characters by reference, which a std::string cannot give, so
        // the checked tag is mapped back to a literal. A new tag has to be added to both lines.
        b.Gen8(header, tag == "GEN8" ? "GEN8" : tag == "GEN7" ? "GEN7" : "GENL");
        version = header.version;
    }
    if (json_object* o = Member(root, "options")) {
        DataFileBuilder::Options options;
        options.bits = Unsigned(o, "bits", options.bits);
        options.windowColour = int32_t(Int(o, "windowColour", options.windowColour));
        for (json_object* pair : Items(Member(o, "constants"), "constants")) {
            const std::vector<std::string> nv = TextList(pair, "constant");
            if (nv.size() != 2) throw Fail("a constant is a [name, value] pair");
            options.constants.push_back({nv[0], nv[1]});
        }
        b.Optn(options);
    }
    if (json_object* code = Member(root, "code")) {
        std::vector<DataFileBuilder::CodeEntry> entries;
        for (json_object* item : Items(code, "code")) {
            DataFileBuilder::CodeEntry entry;
            entry.name = Text(item, "name", "");
            // "asm" takes precedence over "words"; an entry with neither gets no instructions.
            if (json_object* text = Member(item, "asm")) {
                AssembledCode assembled;
                std::string error;
                if (!Bytecode_Assemble(json_object_get_string(text), AssemblerNames{}, &assembled, &error))
                    throw Fail("code \"" + entry.name + "\": " + error);
                entry.words = assembled.words;
            } else {
                // Read as unsigned 64 bits first, so that words from 0x80000000 up keep their top
                // bit when narrowed.
                for (json_object* w : Items(Member(item, "words"), "words")) entry.words.push_back(uint32_t(json_object_get_uint64(w)));
            }
            entry.flags = uint32_t(Unsigned(item, "flags", 0));
            entries.push_back(std::move(entry));
        }
        b.Code(entries, version);
    }
    if (json_object* v = Member(root, "variables")) {
        std::vector<DataFileBuilder::VariableRef> vars;
        for (json_object* item : Items(Member(v, "entries"), "entries"))
            vars.push_back({Text(item, "name", ""), int32_t(Int(item, "kind", -1)), int32_t(Int(item, "id", 0)), {}});
        b.Vari(uint32_t(Int(v, "globals", 0)), uint32_t(Int(v, "instances", 0)), uint32_t(Int(v, "locals", 0)), vars);
    }
    // Both lists share one chunk, so either member alone writes it and the other table is empty.
    if (Member(root, "functions") || Member(root, "codeLocals")) {
        std::vector<DataFileBuilder::FunctionRef> functions;
        for (const std::string& name : TextList(Member(root, "functions"), "functions")) functions.push_back({name, {}});
        std::vector<DataFileBuilder::CodeLocals> locals;
        for (json_object* item : Items(Member(root, "codeLocals"), "codeLocals"))
            locals.push_back({Text(item, "name", ""), TextList(Member(item, "locals"), "locals")});
        b.Func(functions, locals);
    }
    if (json_object* s = Member(root, "scripts")) {
        std::vector<DataFileBuilder::ScriptEntry> scripts;
        for (json_object* item : Items(s, "scripts"))
            scripts.push_back({Text(item, "name", ""), int32_t(Int(item, "codeIndex", 0))});
        b.Scpt(scripts);
    }
    if (json_object* g = Member(root, "globalInit")) b.Glob(IntList(g, "globalInit"));
    if (json_object* z = Member(root, "gameEnd")) b.Zven(IntList(z, "gameEnd"));
    if (json_object* f = Member(root, "features")) b.Feat(TextList(f, "features"));
    if (json_object* p = Member(root, "pages")) {
        std::vector<DataFileBuilder::PageEntry> pages;
        for (json_object* item : Items(p, "pages")) {
            // A field left out is 0. The braces below fill PageEntry by position, so their order
            // must follow the struct's.
            auto u = [item](const char* name) { return uint16_t(Int(item, name, 0)); };
            pages.push_back({u("x"), u("y"), u("width"), u("height"), u("targetX"), u("targetY"), u("targetWidth"),
                             u("targetHeight"), u("boundingWidth"), u("boundingHeight"), u("page")});
        }
        b.Tpag(pages);
    }
    if (json_object* t = Member(root, "textures")) {
        std::vector<DataFileBuilder::Texture> textures;
        for (json_object* item : Items(t, "textures")) {
            DataFileBuilder::Texture texture;
            texture.flags = uint32_t(Unsigned(item, "flags", 0));
            texture.levels = uint32_t(Unsigned(item, "levels", 0));
            texture.width = int16_t(Int(item, "width", 0));
            texture.height = int16_t(Int(item, "height", 0));
            texture.groupIndex = uint32_t(Unsigned(item, "group", 0));
            // The image bytes are passed on unread: width and height above are what the
            // description says, not what the image holds.
            texture.data = Data(item, folder);
            textures.push_back(std::move(texture));
        }
        b.Txtr(textures);
    }
    for (json_object* item : Items(Member(root, "chunks"), "chunks")) {
        const std::string tag = Text(item, "tag", "");
        // BeginChunk would pad a short tag and cut a long one; here either is an error. size
        // counts bytes, so a non-ASCII character counts more than once.
        if (tag.size() != 4) throw Fail("a chunk tag has four characters: \"" + tag + "\"");
        b.RawChunk(tag, Data(item, folder));
    }
    if (!b.WriteFile(outPath)) throw Fail("cannot write " + outPath);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: datafile list <file>\n"
                 "       datafile build <description.json> <out>\n");
    // 2 marks a wrong command line, as opposed to 1 for a command that failed.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    try {
        if (command == "list" && argc == 3) return List(argv[2]);
        if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datafile: %s\n", e.what());
        return 1;
    }
    return Usage();
}
