/*
 * Gives scripts MD5 and SHA-1 digests of texts and whole files, and Base64 conversion of texts.
 * The digest functions bring their input to a run of bytes, hash it in one pass and store the
 * hexadecimal text as the result. The unicode variants first widen the text with Digest_WideBytes,
 * and the file variants load the file through the hooks in g_BufferFiles. The table at the end
 * ties script names to these functions.
 */
#include "runner/buffer/digest_builtins.h"

#include <cstring>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/digests.h"
#include "runner/builtin/utf8_text.h"
#include "runner/script/memory/memory.h"

namespace digest_builtins {

std::string Md5Text(const void* bytes, size_t length) {
    MD5Context context;
    MD5_Init(&context);
    MD5_Update(&context, bytes, length);
    MD5_Final(&context);
    // Sixteen digest bytes make 32 hexadecimal digits, plus the terminator; SHA-1's 20 bytes need
    // 41 characters below.
    char text[33];
    MD5_ToText(context, text);
    return text;
}

std::string Sha1Text(const void* bytes, size_t length) {
    Sha1Context context;
    Sha1_Init(&context);
    Sha1_Update(&context, bytes, length);
    Sha1_Final(&context);
    char text[41];
    Sha1_ToText(context, text);
    return text;
}

// The file's bytes from the save area when it is there, else from the bundle; false when in neither
// or unreadable (the digests then answer the empty string).
bool ReadFile(const char* name, std::vector<uint8_t>* out) {
    const BufferFileServices& files = g_BufferFiles;
    size_t size = 0;
    uint8_t* block = nullptr;
    // The save area decides first: a file that exists there but cannot be read does not fall back
    // to the bundle. An unset hook counts as not found or not readable.
    if (files.saveFileExists && files.saveFileExists(name)) {
        if (files.readSaveFile) block = files.readSaveFile(name, &size);
    } else if (files.bundleFileExists && files.bundleFileExists(name)) {
        if (files.readBundleFile) block = files.readBundleFile(name, &size);
    }
    if (!block) return false;
    // The bytes are copied so that the service's block can be released here with
    // MemoryManager::Free.
    out->assign(block, block + size);
    MemoryManager::Free(block);
    return true;
}

void SetText(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str(), text.size()); }

// Takes the hash as a function pointer so both file digests share the loading. An unreadable file
// gives empty text, while an empty file whose block is not null still gets a real digest.
std::string FileDigest(const char* name, std::string (*digest)(const void*, size_t)) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(name, &bytes)) return "";
    return digest(bytes.data(), bytes.size());
}

}  // namespace digest_builtins

// Writes each code point low byte first, so "A" becomes 41 00. The digests depend on this exact
// layout.
std::string Digest_WideBytes(const char* text) {
    std::string out;
    if (!text) return out;
    const char* p = text;
    auto unit = [&out](uint32_t u) {
        out += char(u & 0xFF);
        out += char((u >> 8) & 0xFF);
    };
    while (*p) {
        const uint32_t code = Utf8_ReadChar(&p);
        // A code point from 0x10000 up goes out as its low half and then its high half, not as a
        // surrogate pair: 0x1F600 gives 00 F6 01 00.
        if (code >= 0x10000) {
            unit(code & 0xFFFF);
            unit(code >> 16);
        } else {
            unit(code);
        }
    }
    return out;
}

BUILTIN(F_Md5StringUtf8) {
    using namespace digest_builtins;
    const char* text = ArgView(argc, args).String(0);
    SetText(result, Md5Text(text, std::strlen(text)));
}

BUILTIN(F_Md5StringUnicode) {
    using namespace digest_builtins;
    const std::string wide = Digest_WideBytes(ArgView(argc, args).String(0));
    // Widened text contains zero bytes, so the length must come from size() and not from strlen.
    SetText(result, Md5Text(wide.data(), wide.size()));
}

BUILTIN(F_Md5File) {
    using namespace digest_builtins;
    SetText(result, FileDigest(ArgView(argc, args).String(0), Md5Text));
}

BUILTIN(F_Sha1StringUtf8) {
    using namespace digest_builtins;
    const char* text = ArgView(argc, args).String(0);
    SetText(result, Sha1Text(text, std::strlen(text)));
}

BUILTIN(F_Sha1StringUnicode) {
    using namespace digest_builtins;
    const std::string wide = Digest_WideBytes(ArgView(argc, args).String(0));
    SetText(result, Sha1Text(wide.data(), wide.size()));
}

BUILTIN(F_Sha1File) {
    using namespace digest_builtins;
    SetText(result, FileDigest(ArgView(argc, args).String(0), Sha1Text));
}

BUILTIN(F_Base64Encode) {
    const char* text = ArgView(argc, args).String(0);
    const size_t length = std::strlen(text);
    // Leaves room for padding and a terminator: 5 input bytes give 6 + 8 = 14 characters, of which
    // the encoded text needs 8 and a zero.
    std::vector<char> out(4 * length / 3 + 4 + 4, '\0');
    Base64_Encode(reinterpret_cast<const uint8_t*>(text), int32_t(length), out.data(), int32_t(out.size()));
    RValue_SetString(&result, out.data());
}

BUILTIN(F_Base64Decode) {
    const char* text = ArgView(argc, args).String(0);
    // Four characters carry three bytes, so 8 characters need at most 6 of the 10 bytes reserved,
    // leaving zeros behind the text.
    const size_t length = std::strlen(text);
    // Zeroed and terminated: the result is read as text and ends at the first zero byte.
    std::vector<uint8_t> out(length * 3 / 4 + 4, 0);
    Base64_Decode(text, int32_t(out.size()), out.data(), true);
    RValue_SetString(&result, reinterpret_cast<const char*>(out.data()));
}

// The array size is fixed: a new entry needs a larger number here, and too few entries would leave
// zeroed ones at the end.
const BuiltinFunctionEntry kDigestBuiltins[8] = {
    {"md5_string_utf8", F_Md5StringUtf8, 1},       {"md5_string_unicode", F_Md5StringUnicode, 1},
    {"md5_file", F_Md5File, 1},                    {"sha1_string_utf8", F_Sha1StringUtf8, 1},
    {"sha1_string_unicode", F_Sha1StringUnicode, 1}, {"sha1_file", F_Sha1File, 1},
    {"base64_encode", F_Base64Encode, 1},          {"base64_decode", F_Base64Decode, 1},
};
