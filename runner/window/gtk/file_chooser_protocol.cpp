#include "runner/window/gtk/file_chooser_protocol.h"

#include <charconv>

namespace file_chooser_protocol_cpp {

// The fields in order: "open" or "save", the parent window in decimal, the title, the folder, the
// name, then for each filter its name, the count of its patterns in decimal and the patterns.
bool Put(std::string* bytes, const std::string& field) {
    if (field.find('\0') != std::string::npos) return false;
    bytes->append(field);
    bytes->push_back('\0');
    return true;
}

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool Next(std::string* field) {
        if (at >= bytes.size()) return false;
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos) return false;
        field->assign(bytes, at, end - at);
        at = end + 1;
        return true;
    }
    bool Number(uint64_t* value) {
        std::string field;
        if (!Next(&field) || field.empty()) return false;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
        return error == std::errc() && end == field.data() + field.size();
    }
};

}  // namespace file_chooser_protocol_cpp

using namespace file_chooser_protocol_cpp;

bool FileChooser_EncodeSettings(const FileChooserSettings& s, std::string* bytes) {
    bytes->clear();
    bool fits = Put(bytes, s.save ? "save" : "open") && Put(bytes, std::to_string(s.parent)) && Put(bytes, s.title) &&
                Put(bytes, s.folder) && Put(bytes, s.name);
    for (const auto& [name, patterns] : s.filters) {
        fits = fits && Put(bytes, name) && Put(bytes, std::to_string(patterns.size()));
        for (const std::string& pattern : patterns) fits = fits && Put(bytes, pattern);
    }
    return fits && bytes->size() <= kFileChooserSettingsMost;
}

bool FileChooser_DecodeSettings(const std::string& bytes, FileChooserSettings* s) {
    if (bytes.size() > kFileChooserSettingsMost) return false;
    Reader r{bytes};
    FileChooserSettings out;
    std::string action;
    if (!r.Next(&action) || (action != "open" && action != "save")) return false;
    out.save = action == "save";
    if (!r.Number(&out.parent) || !r.Next(&out.title) || !r.Next(&out.folder) || !r.Next(&out.name)) return false;
    while (r.at < bytes.size()) {
        std::string name;
        uint64_t count = 0;
        // Each pattern takes a byte at least: a count past what is left is no count of these bytes.
        if (!r.Next(&name) || !r.Number(&count) || count > bytes.size() - r.at) return false;
        std::vector<std::string> patterns(static_cast<size_t>(count));
        for (std::string& pattern : patterns)
            if (!r.Next(&pattern)) return false;
        out.filters.emplace_back(std::move(name), std::move(patterns));
    }
    *s = std::move(out);
    return true;
}

bool FileChooser_EncodeAnswer(const std::string& path, std::string* bytes) {
    bytes->assign(1, path.empty() ? kFileChooserNone : kFileChooserChosen);
    return Put(bytes, path);
}

FileChooserAnswer FileChooser_DecodeAnswer(const std::string& bytes, std::string* path) {
    if (bytes.empty()) return FileChooserAnswer::kPartial;
    if (bytes[0] != kFileChooserChosen && bytes[0] != kFileChooserNone) return FileChooserAnswer::kJunk;
    const size_t end = bytes.find('\0', 1);
    if (end == std::string::npos) return FileChooserAnswer::kPartial;
    // A chosen path is never empty, and none chosen says no path.
    if ((bytes[0] == kFileChooserChosen) != (end > 1)) return FileChooserAnswer::kJunk;
    if (bytes[0] == kFileChooserNone) return FileChooserAnswer::kNone;
    path->assign(bytes, 1, end - 1);
    return FileChooserAnswer::kChosen;
}
