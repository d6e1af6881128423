#include "runner/builtin/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "runner/platform/file_open.h"

IniFileAccess g_IniFileAccess;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsComment(char c) { return c == '#' || c == ';'; }
bool IsBlankOrComment(char c) { return IsBlank(c) || IsComment(c); }

// What a section's line and a key's line take as Flush writes them: "[" name "]" CR LF, and the
// name, "=", the value between double quotes, CR LF. Parse bounds what it reads by the same count.
size_t SectionLength(const std::string& name) { return name.size() + 4; }
size_t KeyLength(const std::string& name, const std::string& value) { return name.size() + value.size() + 5; }

// Calls `write` with each node of a list (the sections, or one section's keys) in the order Flush
// writes them: the list's own, except that the copies of a name held more than once trade places,
// the one the lookup finds (the first in the list) going last of them. Read back, the last copy in
// the file is the one found: so it is found again, and a name held twice keeps its answer, and what
// was written to it, across a write-back. A list without copies keeps its order.
template <typename Node, typename Write>
void InWriteOrder(const Node* first, Write write) {
    // A short list (a game's own settings) is looked over pair by pair, and written straight when,
    // as is usual, no name comes twice.
    constexpr size_t kShort = 32;
    size_t count = 0;
    for (const Node* n = first; n && count <= kShort; n = n->next) ++count;
    bool copies = false;
    for (const Node* n = first; n && count <= kShort && !copies; n = n->next)
        for (const Node* m = n->next; m && !copies; m = m->next) copies = m->name == n->name;
    if (count <= kShort && !copies) {
        for (const Node* n = first; n; n = n->next) write(n);
        return;
    }
    std::vector<const Node*> order;
    for (const Node* n = first; n; n = n->next) order.push_back(n);
    std::vector<size_t> byName(order.size());
    for (size_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return order[a]->name < order[b]->name; });
    for (size_t start = 0; start < byName.size();) {
        size_t end = start + 1;
        while (end < byName.size() && order[byName[end]]->name == order[byName[start]]->name) ++end;
        // The places of one name's copies, in list order: the copies go into them reversed.
        for (size_t low = start, high = end - 1; low < high; ++low, --high) std::swap(order[byName[low]], order[byName[high]]);
        start = end;
    }
    for (const Node* n : order) write(n);
}

// Removes every node of that name from a list (sections, or one section's keys): a copy left
// behind would be found in the removed one's place. True when one was removed.
template <typename Node>
bool RemoveEvery(Node** link, const char* name) {
    bool removed = false;
    while (*link) {
        if ((*link)->name != name) {
            link = &(*link)->next;
            continue;
        }
        Node* found = *link;
        *link = found->next;
        delete found;
        removed = true;
    }
    return removed;
}

void FreeKeys(IniKey* key) {
    while (key) {
        IniKey* next = key->next;
        delete key;
        key = next;
    }
}

}  // namespace

IniSection::~IniSection() { FreeKeys(keys); }

IniKey* IniSection::FindKey(const char* key) const {
    for (IniKey* k = keys; k; k = k->next)
        if (k->name == key) return k;
    return nullptr;
}

IniFile::IniFile(const char* name, bool /*loadNow*/) {
    if (name) {
        name_ = name;
        hasName_ = true;
    }
    if (!hasName_) return;
    if (!g_IniFileAccess.read) {
        OpenFromFile(name);
        return;
    }
    const size_t most = g_IniFileAccess.most;
    try {
        std::string text;
        if (!g_IniFileAccess.read(name, &text)) return;
        text_ = std::move(text);
        if (Parse(most)) return;
    } catch (const std::bad_alloc&) {
        // What was made so far goes, and so does the record: read as empty, its file would be
        // written over at its close with what the game writes into it (a game's settings, their
        // defaults). Said, then the game ends for want of memory, the file as it was.
        Clear();
        text_.clear();
        text_.shrink_to_fit();
        if (g_IniFileAccess.refused) g_IniFileAccess.refused(name, most, true);
        throw;
    }
    if (g_IniFileAccess.refused) g_IniFileAccess.refused(name, most, false);
}

bool IniFile::OpenFromFile(const char* path) {
    if (!path) return false;
    // A regular file alone, opened without waiting: a FIFO would hold the caller for ever.
    struct stat info;
    std::string why;
    const int fd = File_OpenRegularToRead(path, &info, &why);
    if (fd < 0) return false;
    std::string text;
    char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(block, size_t(n));
    }
    ::close(fd);
    if (!ok) return false;
    text_ = std::move(text);
    Parse();
    return true;
}

IniFile::~IniFile() { Clear(); }

void IniFile::Clear() {
    while (sections_) {
        IniSection* next = sections_->next;
        delete sections_;
        sections_ = next;
    }
    sections_ = nullptr;
}

void IniFile::OpenFromString(const char* text) { OpenFromText(text ? text : "", text ? std::strlen(text) : 0); }

void IniFile::OpenFromText(const char* text, size_t length) {
    text_.assign(text ? text : "", text ? length : 0);
    Parse();
}

void IniFile::SkipBlanksAndComments(bool* crossedLineEnd) {
    const size_t length = text_.size();
    while (position_ < length) {
        char c = text_[position_];
        if (IsBlank(c)) {
            if ((c == '\n' || c == '\r') && crossedLineEnd) *crossedLineEnd = true;
            ++position_;
        } else if (IsComment(c)) {
            // The comment runs to its line end, which is skipped with it.
            size_t end = text_.find('\n', position_);
            if (end == std::string::npos) {
                position_ = length;
            } else {
                position_ = end + 1;
                if (crossedLineEnd) *crossedLineEnd = true;
            }
        } else {
            break;
        }
    }
}

bool IniFile::ReadSection() {
    SkipBlanksAndComments(nullptr);
    size_t open = text_.find('[', position_);
    if (open == std::string::npos) {
        position_ = text_.size();
        return false;
    }
    size_t close = text_.find(']', open + 1);
    if (close == std::string::npos) {
        position_ = text_.size();
        return false;
    }
    // The name first: an allocation failure then leaves no section outside the list.
    std::string name(text_, open + 1, close - open - 1);
    auto* section = new IniSection;
    section->name = std::move(name);
    section->next = sections_;
    sections_ = section;
    position_ = close + 1;
    return true;
}

IniFile::KeyRead IniFile::ReadKey(std::string* name, std::string* value) {
    const size_t length = text_.size();
    SkipBlanksAndComments(nullptr);
    if (position_ >= length || text_[position_] == '[') return KeyRead::kNone;

    // The name runs to the next "=", wherever it is.
    size_t equals = text_.find('=', position_);
    if (equals == std::string::npos) {
        position_ = length;
        return KeyRead::kNone;
    }
    size_t nameEnd = equals;
    while (nameEnd > position_ && IsBlankOrComment(text_[nameEnd - 1])) --nameEnd;
    name->assign(text_, position_, nameEnd - position_);

    position_ = equals + 1;
    bool crossedLineEnd = false;
    SkipBlanksAndComments(&crossedLineEnd);
    // Nothing on the key's own line: the key is dropped.
    if (crossedLineEnd || position_ >= length) return KeyRead::kDropped;

    char first = text_[position_];
    if (first == '"' || first == '\'') {
        // Quoted: up to the same quote or the line's end, nothing trimmed or unescaped (values
        // are written between quotes as they are, so one holding a quote reads back cut there).
        size_t start = position_ + 1;
        size_t end = start;
        while (end < length && text_[end] != first && text_[end] != '\r' && text_[end] != '\n') ++end;
        value->assign(text_, start, end - start);
        // Whatever follows the closing quote on that line is ignored.
        size_t lineEnd = text_.find('\n', end);
        position_ = lineEnd == std::string::npos ? length : lineEnd;
    } else {
        size_t end = position_;
        while (end < length && !IsComment(text_[end]) && text_[end] != '\r' && text_[end] != '\n') ++end;
        size_t valueEnd = end;
        while (valueEnd > position_ && (text_[valueEnd - 1] == ' ' || text_[valueEnd - 1] == '\t')) --valueEnd;
        value->assign(text_, position_, valueEnd - position_);
        position_ = end;
    }
    return KeyRead::kKey;
}

bool IniFile::Parse(size_t most) {
    const size_t length = text_.size();
    position_ = 0;
    if (length > 2 && static_cast<unsigned char>(text_[0]) == 0xEF && static_cast<unsigned char>(text_[1]) == 0xBB &&
        static_cast<unsigned char>(text_[2]) == 0xBF)
        position_ = 3;

    // What the record takes as Flush writes it, counted as it is made: a text that would pass the
    // bound stops being read there, so it never makes more than the bound allows.
    size_t written = 0;
    bool within = true;
    auto fits = [&](size_t more) {
        written += more;
        within = most == 0 || written <= most;
        return within;
    };
    if (ReadSection() && fits(SectionLength(sections_->name))) {
        IniSection* current = sections_;
        while (position_ < length) {
            std::string name, value;
            KeyRead read = ReadKey(&name, &value);
            if (read == KeyRead::kKey) {
                if (!fits(KeyLength(name, value))) break;
                auto* key = new IniKey;
                key->name = std::move(name);
                key->value = std::move(value);
                key->next = current->keys;
                current->keys = key;
            } else if (read == KeyRead::kDropped) {
                continue;
            } else if (position_ < length && text_[position_] == '[') {
                if (!ReadSection()) break;
                current = sections_;
                if (!fits(SectionLength(current->name))) break;
            } else {
                break;
            }
        }
    }
    text_.clear();
    text_.shrink_to_fit();
    position_ = 0;
    if (!within) Clear();
    return within;
}

IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    for (IniSection* s = sections_; s; s = s->next)
        if (s->name == section) return s;
    return nullptr;
}

IniKey* IniFile::GetKey(const char* section, const char* key) const {
    if (!key) return nullptr;
    IniSection* s = FindSection(section);
    return s ? s->FindKey(key) : nullptr;
}

bool IniFile::WriteKey(const char* section, const char* key, const char* value) {
    if (!section || !key) return false;
    changed_ = true;
    if (std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (std::strcmp(key, "INI_FILE_FLUSH") == 0 && value && std::strcmp(value, "NOW") == 0) Flush();
        return true;
    }
    IniKey* k = GetKey(section, key);
    if (!k) {
        IniSection* s = FindSection(section);
        if (!s) {
            s = new IniSection;
            s->name = section;
            s->next = sections_;
            sections_ = s;
        }
        k = new IniKey;
        k->name = key;
        k->next = s->keys;
        s->keys = k;
    }
    k->value = value ? value : "";
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    if (!key) return false;
    IniSection* s = FindSection(section);
    if (!s) return false;
    const bool removed = RemoveEvery(&s->keys, key);
    changed_ = changed_ || removed;
    return removed;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section) return false;
    const bool removed = RemoveEvery(&sections_, section);
    changed_ = changed_ || removed;
    return removed;
}

size_t IniFile::FlushLength() const {
    size_t length = 0;
    for (const IniSection* s = sections_; s; s = s->next) {
        length += SectionLength(s->name);
        for (const IniKey* k = s->keys; k; k = k->next) length += KeyLength(k->name, k->value);
    }
    return length;
}

std::string IniFile::Flush() {
    std::string text;
    text.reserve(FlushLength());
    InWriteOrder(sections_, [&](const IniSection* s) {
        text += '[';
        text += s->name;
        text += "]\r\n";
        InWriteOrder(s->keys, [&](const IniKey* k) {
            text += k->name;
            text += "=\"";
            // As it is, between quotes; a line end inside would start a key or section of its own,
            // so it is written as a space (same length).
            for (char c : k->value) text += (c == '\r' || c == '\n') ? ' ' : c;
            text += "\"\r\n";
        });
    });
    if (changed_) {
        // A failed write is not reported: the record keeps its contents either way.
        if (hasName_ && g_IniFileAccess.write) g_IniFileAccess.write(name_.c_str(), text.data(), text.size());
        changed_ = false;
    }
    return text;
}
