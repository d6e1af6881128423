// The texts the ds readers take, made by hand: values' bytes as hex digits, and a map's entries
// in the colon form ("1:<key>:<real>,") and in the current stream form (403, the count, then the
// kind, length and bytes of each key and the kind and bytes of its value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ds_text_forms {

inline std::string Hex(const void* bytes, size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<const unsigned char*>(bytes)[i];
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}
inline std::string Hex(const std::string& bytes) { return Hex(bytes.data(), bytes.size()); }
inline std::string HexInt(int32_t v) { return Hex(&v, 4); }

struct MapText {
    std::string text;
    size_t entries = 0;
};

// Entries of the keys in turn, each with the real 1, until the text holds `bytes`.
inline MapText ColonText(const std::vector<std::string>& keys, size_t bytes) {
    MapText m;
    for (; m.text.size() < bytes; ++m.entries) m.text += "1:" + Hex(keys[m.entries % keys.size()]) + ":3FF0000000000000,";
    return m;
}
inline MapText StreamText(const std::vector<std::string>& keys, size_t bytes) {
    MapText m;
    const double one = 1;
    for (; 16 + m.text.size() < bytes; ++m.entries) {
        const std::string& key = keys[m.entries % keys.size()];
        m.text += HexInt(1) + HexInt(int32_t(key.size())) + Hex(key) + HexInt(0) + Hex(&one, 8);
    }
    m.text = HexInt(403) + HexInt(int32_t(m.entries)) + m.text;
    return m;
}

}  // namespace ds_text_forms
