// Feeds one input to the INI writer as values taken from outside: the bytes are cut into
// (section, key, value) triples at NUL bytes, written into a record, flushed and read back.
// Values are written between double quotes as they are, except that a line end is written as a
// space, so a value holding a double quote reads back cut at it. What must hold: every value
// reads back as that, and no section or key appears that was not written, whatever line ends,
// brackets, backslashes or quotes a value holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/builtin/ini_file.h"

namespace {

// Names stay plain: only values are taken from outside.
std::string PlainName(const std::string& bytes) {
    std::string name;
    for (unsigned char c : bytes) name += char('a' + c % 26);
    return name.empty() ? "n" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) parts.emplace_back();
        else parts.back() += char(data[i]);
    }
    std::map<std::pair<std::string, std::string>, std::string> written;
    IniFile record;
    for (size_t i = 0; i + 2 < parts.size(); i += 3) {
        const std::string section = PlainName(parts[i]);
        const std::string key = PlainName(parts[i + 1]);
        record.WriteKey(section.c_str(), key.c_str(), parts[i + 2].c_str());
        std::string read = parts[i + 2].substr(0, parts[i + 2].find('"'));
        for (char& c : read)
            if (c == '\r' || c == '\n') c = ' ';
        written[{section, key}] = read;
    }
    const std::string text = record.Flush();
    IniFile back;
    back.OpenFromText(text.data(), text.size());
    size_t keys = 0;
    for (const IniSection* s = back.Sections(); s; s = s->next) {
        for (const IniKey* k = s->keys; k; k = k->next, ++keys) {
            const auto found = written.find({s->name, k->name});
            if (found == written.end() || found->second != k->value) std::abort();
        }
    }
    if (keys != written.size()) std::abort();
    return 0;
}
