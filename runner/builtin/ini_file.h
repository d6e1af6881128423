// INI text held in memory: sections in square brackets, "key=value" lines. The INI built-ins and
// the host's "options.ini" reading both answer their lookups from an IniFile.
//
// Sections and the keys of a section are kept most recently added first, so after reading a file
// the in-memory order is the reverse of the file's order, and of duplicates the one that comes
// last in the file is found. Written back, the copies of a name held twice are written so that the
// one found is found again at the next read, and a delete takes every copy: a name has one answer
// at every read, and what was written is what is read back. Names and values are byte strings
// compared exactly.
#pragma once

#include <cstddef>
#include <string>

struct IniKey {
    IniKey* next = nullptr;
    std::string name;
    std::string value;
};

struct IniSection {
    IniSection() = default;
    ~IniSection();
    IniSection(const IniSection&) = delete;
    IniSection& operator=(const IniSection&) = delete;

    // The first key of that name in this section, or null.
    IniKey* FindKey(const char* key) const;

    IniSection* next = nullptr;
    IniKey* keys = nullptr;
    std::string name;
};

// Where named INI files come from and go to. The file layer fills this in (reading from the save
// area when the file is there, else from the bundle; writing into the save area). With `read`
// left null a name is read as the path it is; with `write` left null flushes write nothing.
struct IniFileAccess {
    // True and the file's bytes in `text` when the file was found.
    bool (*read)(const char* name, std::string* text) = nullptr;
    bool (*write)(const char* name, const char* bytes, size_t length) = nullptr;
    // The most bytes a named file read through `read` may take as Flush would write it (0: no
    // bound). A file that would take more is read as empty, and `refused` is told: as its text
    // grows when written back (CR LF line ends, quoted values), a bound on its bytes alone would
    // let the runner write a file it then refuses to read. `outOfMemory` when the read met an
    // allocation failure instead (`read` or the parse threw std::bad_alloc): told, and the
    // constructor throws it on.
    size_t most = 0;
    void (*refused)(const char* name, size_t most, bool outOfMemory) = nullptr;
};
extern IniFileAccess g_IniFileAccess;

class IniFile {
public:
    // An empty record: no name, no sections.
    IniFile() = default;
    // Copies the name and parses the named file's text; a missing file leaves the record empty
    // (writing later creates the file). `loadNow` is accepted for callers that pass it: the text
    // is fetched either way. std::bad_alloc when the read or the parse runs out of memory: a
    // record read as empty would write the file over at its flush.
    explicit IniFile(const char* name, bool loadNow = true);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Copies the text (null counts as empty) and parses it into the record (used on a fresh
    // record). A record made this way has no name and is never written to disk.
    void OpenFromString(const char* text);
    void OpenFromText(const char* text, size_t length);
    // Parses the file at exactly this path, bypassing the file layer's redirection (settings that
    // must come from the game's own folder). False, with the record left as it was, when the file
    // cannot be read.
    bool OpenFromFile(const char* path);

    // The first section of that name, or null.
    IniSection* FindSection(const char* section) const;
    // The key in the first section of that name; null when that section lacks it (later
    // sections of the same name are not searched).
    IniKey* GetKey(const char* section, const char* key) const;
    // Sets a key's value (an empty text for a null value), making the section and the key when
    // missing. Section "SYSTEM_COMMAND" with key "INI_FILE_FLUSH" and value "NOW" flushes at once
    // instead. False only for a null section or key.
    bool WriteKey(const char* section, const char* key, const char* value);
    // Removes every copy of the key from the first section of that name, and every section of
    // that name: true when one was removed.
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // The whole record as text (CR LF line ends; values always between double quotes, as they
    // are: nothing is escaped, a line end inside a value is written as a space), in list order but
    // for the copies of a name held twice (the one found goes last of them); when it changed since
    // the last flush and it has a name, the text is also written out.
    std::string Flush();
    // The length of Flush's text.
    size_t FlushLength() const;

    // Most recently added first.
    IniSection* Sections() const { return sections_; }
    // Null for a record that did not come from a named file.
    const char* Name() const { return hasName_ ? name_.c_str() : nullptr; }
    bool Changed() const { return changed_; }

private:
    enum class KeyRead { kKey, kDropped, kNone };

    // `most` bounds the record's FlushLength (0: none): false, with the record left empty, when
    // the text would pass it.
    bool Parse(size_t most = 0);
    void SkipBlanksAndComments(bool* crossedLineEnd);
    bool ReadSection();
    KeyRead ReadKey(std::string* name, std::string* value);
    void Clear();

    std::string name_;
    bool hasName_ = false;
    IniSection* sections_ = nullptr;
    // The text being parsed and the position in it; emptied when parsing ends.
    std::string text_;
    size_t position_ = 0;
    bool changed_ = false;
};
