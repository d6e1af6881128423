// Feeds one input through what "options.ini" goes through at start-up: the INI rules read it and
// the options are applied. Then what must hold of any text: the text a flush writes reads back to
// a record that flushes to the text it came from (after one round, which drops what the written
// form cannot hold, such as a line end inside a name; the order flips with each reading). And a
// record written back and read again answers every lookup as it did (a key or a section named
// twice included), with nothing written or with some of its keys written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/quiet_streams.h"
#include "runner/builtin/ini_file.h"
#include "runner/host/game_options.h"

namespace {

std::string ReadAndFlush(const std::string& text) {
    IniFile file;
    file.OpenFromText(text.data(), text.size());
    return file.Flush();
}

// What the lookup answers of a record: for each section name, the keys of the first section of
// that name, each with the value of its first copy.
using Answers = std::map<std::string, std::map<std::string, std::string>>;
Answers AnswersOf(const IniFile& file) {
    Answers answers;
    std::map<std::string, bool> seen;
    for (const IniSection* s = file.Sections(); s; s = s->next) {
        if (!seen.emplace(s->name, true).second) continue;
        auto& keys = answers[s->name];
        for (const IniKey* k = s->keys; k; k = k->next) keys.emplace(k->name, k->value);
    }
    return answers;
}

Answers ReadBack(IniFile& file) {
    const std::string text = file.Flush();
    IniFile back;
    back.OpenFromText(text.data(), text.size());
    return AnswersOf(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Start-up reads no larger file.
    if (size > kOptionsIniMaxBytes) return 0;
    const QuietStreams quietStreams;
    std::string flushed;
    {
        IniFile file;
        file.OpenFromText(reinterpret_cast<const char*>(data), size);
        Options_ReadWindowsIni(&file);
        flushed = file.Flush();
    }
    const std::string twice = ReadAndFlush(ReadAndFlush(flushed));
    if (ReadAndFlush(ReadAndFlush(twice)) != twice) std::abort();

    IniFile file;
    file.OpenFromText(twice.data(), twice.size());
    const Answers answers = AnswersOf(file);
    if (ReadBack(file) != answers) std::abort();
    // A few keys written, as the game names them: C texts (a section of commands takes no keys).
    Answers written = answers;
    int writes = 0;
    const auto named = [](const std::string& name) { return name.find('\0') == std::string::npos; };
    for (auto& [section, keys] : written) {
        if (section == "SYSTEM_COMMAND" || !named(section)) continue;
        for (auto& [key, value] : keys) {
            if (writes == 16) break;
            if (!named(key)) continue;
            ++writes;
            file.WriteKey(section.c_str(), key.c_str(), "written");
            value = "written";
        }
    }
    if (ReadBack(file) != written) std::abort();
    return 0;
}
