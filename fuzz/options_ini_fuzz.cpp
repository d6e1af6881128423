// Feeds one input through what "options.ini" goes through at start-up: the INI rules read it and
// the options are applied. Then what must hold of any text: the text a flush writes reads back to
// a record that flushes to the text it came from (after one round, which drops what the written
// form cannot hold, such as a line end inside a name; the order flips with each reading).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    return 0;
}
