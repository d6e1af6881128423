// What the runner and its file-chooser program (runner-file-chooser, runner/window/gtk/program/)
// tell each other over the socket the program is handed as its descriptor 3. The program says
// first whether the toolkit started on the display (kReady or kAbsent, a byte); the runner then
// sends the chooser's settings and closes its side for writing; the program answers with kChosen
// and the path, or kNone, the answer ended by a NUL (a path holds none), and ends. Each word is
// whole by its own form: the runner takes it as it comes whole, whatever the channel does after
// it (held open by a child of the program, or the program slow to end), and does not wait for the
// program's end. A program that ends without its whole answer is a cancel, and so is an answer
// longer than the settings' bound or of another form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int kFileChooserChannel = 3;
constexpr char kFileChooserReady = 'R';
constexpr char kFileChooserAbsent = 'A';
constexpr char kFileChooserChosen = 'P';
constexpr char kFileChooserNone = 'N';
// Settings larger than this are refused by the program, and never sent by the runner: a game's
// chooser whose texts come to more (a filter of a megabyte) is answered as a cancel.
constexpr size_t kFileChooserSettingsMost = 1 << 20;
// The most of an answer the runner reads, bounded as the settings are: a path is far shorter.
constexpr size_t kFileChooserAnswerMost = kFileChooserSettingsMost;

struct FileChooserSettings {
    bool save = false;
    uint64_t parent = 0;  // the game's X window the chooser stays above; 0: none
    std::string title;
    std::string folder;  // empty: the toolkit's own choice
    std::string name;    // a save's name; an open's file to select, a full path (empty: none)
    // Each filter's name and its patterns, as the chooser matches them.
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;
    bool operator==(const FileChooserSettings&) const = default;
};

// The answer as the program sends it: the path chosen (empty: none chosen). False for a path
// that would not fit that form (it holds a NUL).
bool FileChooser_EncodeAnswer(const std::string& path, std::string* bytes);
// What the bytes heard so far hold: an answer not whole yet, the path chosen, none chosen, or
// bytes that are no answer. Bytes after a whole answer's end are not the answer's.
enum class FileChooserAnswer { kPartial, kChosen, kNone, kJunk };
FileChooserAnswer FileChooser_DecodeAnswer(const std::string& bytes, std::string* path);

// The settings as fields ended by NUL (no field of them holds one: they come from C strings);
// false when one would not fit that form.
bool FileChooser_EncodeSettings(const FileChooserSettings& settings, std::string* bytes);
// False for bytes that are not settings as the runner encodes them.
bool FileChooser_DecodeSettings(const std::string& bytes, FileChooserSettings* settings);
