/*
 * Parses the extension packages out of the game data image and answers lookups on them. EXTN_Load
 * walks the package offsets in the chunk body, and ReadPackage, ReadFile and ReadFunction follow
 * further offsets, which count from the start of the image. The result lives in the single
 * Extension_State, which a load empties first and the lookups search in data order. Option values
 * stay in base64 and are decoded at each read. Pointers to functions, options and version texts
 * point into that state, so they end with the next load or clear.
 */
#include "runner/extension/extension_package.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/datafile/image_reader.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace extension_package {

// An offset that gives no text becomes an empty string, so unlike a record outside the image it
// does not fail the load.
std::string TextAt(const ImageReader& image, uint32_t offset) {
    const char* text = image.Text(offset);
    return text ? text : "";
}

// Reads word i of the record at offset; false outside the image.
bool Word(const ImageReader& image, uint32_t offset, uint32_t i, uint32_t* out) {
    // The sum is made in 64 bits, so an offset near 4 GiB cannot wrap round to the start of the
    // image.
    return image.U32(uint64_t(offset) + 4ull * i, out);
}

bool ReadFunction(const ImageReader& image, uint32_t at, ExtensionFunction& f) {
    uint32_t w[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    f.name = TextAt(image, w[0]);
    f.id = int32_t(w[1]);
    f.kind = int32_t(w[2]);
    f.resultType = int32_t(w[3]);
    f.externalName = TextAt(image, w[4]);
    f.argumentCount = int32_t(w[5]);
    // The types follow the six fixed words: argument 2 is word 8, 32 bytes into the record. At
    // most 16 are read, the size of argumentTypes, and the places not read keep their default.
    for (uint32_t a = 0; a < w[5] && a < 16; ++a) {
        uint32_t type;
        if (!Word(image, at, 6 + a, &type)) return false;
        f.argumentTypes[a] = int32_t(type);
    }
    return true;
}

bool ReadFile(const ImageReader& image, uint32_t at, ExtensionFile& file) {
    uint32_t w[5];
    for (uint32_t i = 0; i < 5; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    file.name = TextAt(image, w[0]);
    file.finalName = TextAt(image, w[1]);
    file.initName = TextAt(image, w[2]);
    file.kind = int32_t(w[3]);
    // The function offsets start after five words, 20 bytes in. They must fit in the image before
    // the resize, so a corrupt count fails here and does not reach the allocation.
    if (!image.Has(uint64_t(at) + 20, 4ull * w[4])) return false;
    file.functions.resize(w[4]);
    for (uint32_t k = 0; k < w[4]; ++k) {
        uint32_t offset;
        if (!Word(image, at, 5 + k, &offset)) return false;
        // A zero offset leaves a default function in its place, so the later ones keep their
        // positions.
        if (offset && !ReadFunction(image, offset, file.functions[k])) return false;
    }
    return true;
}

// A counted list of record offsets at offset: its count and each non-zero entry to read.
template <class Read>
bool ReadList(const ImageReader& image, uint32_t offset, Read read) {
    if (offset == 0) return true;
    uint32_t count;
    if (!image.U32(offset, &count) || !image.Has(uint64_t(offset) + 4, 4ull * count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;  // read below: the count check above keeps it inside the image
        image.U32(uint64_t(offset) + 4 + 4ull * i, &at);
        // The callback is given zero offsets too and decides what they mean; both callers in
        // ReadPackage keep a default entry for them.
        if (!read(i, count, at)) return false;
    }
    return true;
}

bool ReadPackage(const ImageReader& image, uint32_t at, ExtensionPackage& p) {
    uint32_t w[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    p.folder = TextAt(image, w[0]);
    p.name = TextAt(image, w[1]);
    p.version = TextAt(image, w[2]);
    p.extra = TextAt(image, w[3]);
    const bool files = ReadList(image, w[4], [&](uint32_t i, uint32_t count, uint32_t offset) {
        // The count is known only inside ReadList, so the first entry sizes the vector. An empty
        // list never gets here and leaves it empty.
        if (p.files.size() != count) p.files.resize(count);
        return offset == 0 || ReadFile(image, offset, p.files[i]);
    });
    const bool options = files && ReadList(image, w[5], [&](uint32_t i, uint32_t count, uint32_t offset) {
        if (p.options.size() != count) p.options.resize(count);
        if (offset == 0) return true;
        uint32_t o[3];
        for (uint32_t k = 0; k < 3; ++k)
            if (!Word(image, offset, k, &o[k])) return false;
        p.options[i].name = TextAt(image, o[0]);
        p.options[i].value = TextAt(image, o[1]);
        p.options[i].type = int32_t(o[2]);
        return true;
    });
    return options;
}

std::string DecodeOption(const ExtensionOption& option) {
    // Four base64 characters give three bytes: a value of 8 characters makes a buffer of 8 * 3 / 4
    // + 4 = 10 bytes, of which 9 are offered to the decoder.
    std::vector<uint8_t> bytes(option.value.size() * 3 / 4 + 4, 0);
    const size_t n = size_t(Base64_Decode(option.value.c_str(), int32_t(bytes.size() - 1), bytes.data(), false));
    // The decoded text ends at its first zero byte, as a C text would.
    return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
}

const ExtensionOption* FindOption(int32_t package, const char* name) {
    // The range test also takes the -1 that Extension_FindByName gives for an unknown package. Of
    // two options with one name the first is found.
    if (package < 0 || package >= int32_t(Extension_State().packages.size()) || !name) return nullptr;
    for (const ExtensionOption& o : Extension_State().packages[size_t(package)].options)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace extension_package

void ExtensionOption_Value(const ExtensionOption& option, RValue& result) {
    result.SetUndefined();
    const std::string text = extension_package::DecodeOption(option);
    switch (option.type) {
        // The match is exact: "True" gives true, while "true", "1" or an empty text gives false.
        case 0: result.SetBool(text == "True"); break;
        case 1: result.SetReal(NumberText_ToDouble(text.c_str())); break;
        case 2:
            result.Free();
            RValue_InitString(&result, text.c_str());
            break;
        default: break;
    }
}

ExtensionState& Extension_State() {
    static ExtensionState state;
    return state;
}

const ExtensionFunction* ExtensionPackage::FindFunction(const char* wanted) const {
    if (!wanted) return nullptr;
    for (const ExtensionFile& file : files)
        for (const ExtensionFunction& f : file.functions)
            if (f.name == wanted) return &f;
    return nullptr;
}

bool EXTN_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length) {
    using namespace extension_package;
    Extension_Clear();
    ImageReader reader(image, imageSize);
    if (length < 4) return true;
    const uint32_t count = uint32_t(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24);
    // The product is made in 64 bits, so a huge count cannot wrap and pass. A length of 12 holds
    // two offsets (2 * 4 + 4 = 12); a count of 3 needs 16 and is refused before the resize.
    if (uint64_t(count) * 4 + 4 > length) {
        DebugConsole.Output("EXTN chunk is malformed: %u packages do not fit\n", count);
        return false;
    }
    Extension_State().packages.resize(count);
    for (uint32_t p = 0; p < count; ++p) {
        const uint8_t* w = body + 4 + 4 * p;
        const uint32_t at = uint32_t(w[0] | w[1] << 8 | w[2] << 16 | uint32_t(w[3]) << 24);
        // A zero offset leaves an empty package, so the index of each package still matches its
        // place in the chunk.
        if (at == 0) continue;
        if (!ReadPackage(reader, at, Extension_State().packages[p])) {
            DebugConsole.Output("EXTN chunk is malformed: package %u leaves the file\n", p);
            Extension_Clear();
            return false;
        }
    }
    return true;
}

int32_t Extension_FindByName(const char* name) {
    if (!name) return -1;
    const auto& packages = Extension_State().packages;
    for (size_t i = 0; i < packages.size(); ++i)
        if (packages[i].name == name) return int32_t(i);
    return -1;
}

int32_t Extension_FindFunctionId(const char* name) {
    for (const ExtensionPackage& p : Extension_State().packages) {
        const ExtensionFunction* f = p.FindFunction(name);
        // A function with a negative id is passed over and the search goes on in the next package.
        if (f && f->id >= 0) return f->id;
    }
    return -1;
}

void Extension_GetOptionValue(int32_t package, const char* option, RValue& result) {
    const ExtensionOption* found = extension_package::FindOption(package, option);
    if (!found) {
        result.SetUndefined();
        return;
    }
    ExtensionOption_Value(*found, result);
}

const std::vector<ExtensionPackage>& Extension_Packages() { return Extension_State().packages; }

// The id tables go together with the packages, as functions holds raw pointers that must not
// outlive the records they point to.
void Extension_Clear() {
    ExtensionState& s = Extension_State();
    s.packages.clear();
    s.nativeIndex.clear();
    s.callKind.clear();
    s.functions.clear();
}

const char* Extension_GetVersionText(const char* extension) {
    const int32_t p = Extension_FindByName(extension);
    return p < 0 ? "" : Extension_State().packages[size_t(p)].version.c_str();
}

void Extension_GetOptionValueByName(RValue* result, const char* extension, const char* option) {
    Extension_GetOptionValue(Extension_FindByName(extension), option, *result);
}

double Extension_GetOptionReal(const char* extension, const char* option) {
    RValue v;
    v.InitUndefined();
    Extension_GetOptionValueByName(&v, extension, option);
    const double d = v.Kind() == VALUE_UNDEFINED ? 0.0 : RValue_ToReal(v);
    v.Free();
    return d;
}

const char* Extension_GetOptionString(const char* extension, const char* option) {
    static std::string text;
    RValue v;
    v.InitUndefined();
    Extension_GetOptionValueByName(&v, extension, option);
    // The text is copied into the static string before v is freed, so the returned pointer does
    // not depend on v.
    text = v.Kind() == VALUE_STRING && v.str && v.str->text ? v.str->text : "";
    v.Free();
    return text.c_str();
}
