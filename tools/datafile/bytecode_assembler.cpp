/*
 * Translates assembly text into 32-bit instruction words and lists such words as text again. An
 * Assembler splits the text into token lines and notes the labels, then encodes every line twice:
 * once to learn the sizes and so the label offsets, once to write the result. Both passes share
 * Encode, so a line must give the same number of words in each. Strings and named references are
 * recorded in the second pass alone. Bytecode_List walks the words twice as well, first for branch
 * targets and then to print, and uses the same name tables as the Assembler.
 */
#include "tools/datafile/bytecode_assembler.h"

#include <cstring>
#include <map>
#include <sstream>

#include "runner/platform/ascii.h"

namespace bytecode_assembler_cpp {

// Flags of a reference word, all above the 27 bits that hold the variable id. kNoIndex works in
// reverse: a plain reference sets it, and one written with "[]" leaves it clear.
constexpr uint32_t kNoIndex = 1u << 31, kScopeImmediate = 1u << 29, kInstanceScope = 1u << 30, kBuild = 1u << 28;

// The position is the 4-bit type number in an instruction: "v" is 5, "e" is 15. An empty entry is
// a number that has no spelling in the text.
const char* const kTypeNames[16] = {"d", "f", "i", "l", "b", "v", "s", "ds", "~", "u", "", "", "", "", "", "e"};

// Returns -1 for an unknown name. The check for an empty entry keeps empty text, as after the dot
// in "push.", from matching one of the unnamed types.
int TypeOf(const std::string& t) {
    for (int k = 0; k < 16; ++k)
        if (kTypeNames[k][0] && t == kTypeNames[k]) return k;
    return -1;
}

// The size of the operand that follows an instruction of this type. Type 15 has none, because its
// value sits in the low 16 bits of the instruction itself.
uint32_t OperandBytes(int nibble) {
    switch (nibble) {
        case 0: case 3: return 8;
        case 1: case 2: case 4: case 5: case 6: case 7: return 4;
        default: return 0;
    }
}

struct Operator { const char* name; uint32_t opcode; };
// Read in both directions: Encode searches by name, Bytecode_List by opcode. Names and opcodes
// must therefore both stay unique.
const Operator kOperators[] = {{"conv", 0x07}, {"mul", 0x08}, {"div", 0x09}, {"rem", 0x0A}, {"mod", 0x0B},
                               {"add", 0x0C},  {"sub", 0x0D}, {"and", 0x0E}, {"or", 0x0F},  {"xor", 0x10},
                               {"neg", 0x11},  {"not", 0x12}, {"shl", 0x13}, {"shr", 0x14}, {"set", 0x15}};

struct Extended { const char* name; int32_t sub; };
// The number goes into the low 16 bits of a word whose upper half is 0xFFFF, so chkindex (-1) is
// 0xFFFFFFFF. The word with -11, pushref, is not listed here because it takes an operand.
const Extended kExtended[] = {{"break", 0},       {"chkindex", -1}, {"pushaf", -2},      {"popaf", -3},
                              {"pushac", -4},     {"setowner", -5}, {"isstaticok", -6},  {"setstatic", -7},
                              {"savearef", -8},   {"restorearef", -9}, {"isnullish", -10}};

struct Scope { const char* name; int32_t value; };
// These values go into the instruction's immediate, not into the reference word. A value without a
// row, such as -11, is written and listed as a plain number.
const Scope kScopes[] = {{"self", -1},   {"other", -2}, {"all", -3},   {"noone", -4},  {"global", -5},
                         {"builtin", -6}, {"local", -7}, {"localself", -8}, {"stack", -9}, {"keyed", -10},
                         {"outer", -13}, {"unset", -14}, {"arg", -15}, {"static", -16}};

// The number is the line in the source text, kept for error messages. It differs from the position
// in the list of lines, since blank lines and lines with labels alone are not stored.
struct Line {
    int number;
    std::vector<std::string> tokens;
};

// Splits on blanks, keeping "..." together (with \" and \\ inside).
bool Tokenize(const std::string& text, std::vector<std::string>* out) {
    size_t i = 0;
    while (i < text.size()) {
        // Outside quotes a semicolon starts a comment that runs to the end of the line; inside
        // quotes it is ordinary text.
        if (text[i] == ';') break;
        if (Ascii_IsSpace(text[i])) { ++i; continue; }
        std::string token;
        if (text[i] == '"') {
            // The outer quotes stay on the token so that push.s can tell text from a #index. A
            // backslash is dropped and the character after it taken as it stands, so \n gives the
            // letter n and not a line break.
            token += '"';
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                token += text[i++];
            }
            if (i >= text.size()) return false;
            ++i;
            token += '"';
        } else {
            while (i < text.size() && !Ascii_IsSpace(text[i]) && text[i] != ';') token += text[i++];
        }
        out->push_back(token);
    }
    return true;
}

// The whole token must be a number: "12x" fails and leaves the result untouched. Base 0 lets the
// prefix decide, so 0x10 is 16 and 010 is 8.
bool ParseInt(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (*end) return false;
    *out = v;
    return true;
}

// Handles one text. It keeps a reference to the names and pointers to the result and the error, so
// all three must outlive it. Labels are gathered from the whole text before anything is encoded,
// which is why a branch can name a label further down.
class Assembler {
public:
    Assembler(const AssemblerNames& names, AssembledCode* out, std::string* error) : names_(names), out_(out), error_(error) {}

    bool Run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        std::vector<Line> lines;
        while (std::getline(in, raw)) {
            ++number;
            Line line{number, {}};
            if (!Tokenize(raw, &line.tokens)) return Fail(number, "unterminated string");
            // A line may carry several labels, with or without an instruction behind them. They
            // wait in pendingLabels_ until the next instruction line, and all of them then get its
            // position.
            while (!line.tokens.empty() && line.tokens.front().back() == ':') {
                const std::string label = line.tokens.front().substr(0, line.tokens.front().size() - 1);
                if (labels_.count(label)) return Fail(number, "label defined twice: " + label);
                // The negative value means that no instruction has followed yet. A label at the
                // very end of the text keeps it and is later given the total size of the code.
                labels_[label] = -1 - int64_t(lines.size());  // resolved below
                line.tokens.erase(line.tokens.begin());
                pendingLabels_.push_back(label);
            }
            if (line.tokens.empty()) continue;
            for (const std::string& l : pendingLabels_) labels_[l] = int64_t(lines.size());
            pendingLabels_.clear();
            lines.push_back(line);
        }
        // Pass one: the offsets; pass two: the words.
        std::vector<int64_t> offsets;
        int64_t at = 0;
        for (const Line& line : lines) {
            offsets.push_back(at);
            std::vector<uint32_t> words;
            pass_ = 1;
            // Only the number of words matters here, so the offset is 0 and labels read as 0. Most
            // mistakes in the text are reported at this point, before a word of the result is
            // written.
            if (!Encode(line, 0, &words)) return false;
            at += int64_t(words.size()) * 4;
        }
        // Turns line positions into byte offsets. If the first line takes two words, a label on
        // the second line changes from 1 to 8.
        for (auto& [label, value] : labels_) value = value >= 0 && size_t(value) < offsets.size() ? offsets[size_t(value)] : at;
        pass_ = 2;
        out_->words.clear();
        for (size_t k = 0; k < lines.size(); ++k)
            if (!Encode(lines[k], offsets[k], &out_->words)) return false;
        return true;
    }

private:
    // Returns false so that a caller can report and give up in one return statement.
    bool Fail(int line, const std::string& why) {
        *error_ = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    // An unknown name fails in either pass. In pass one the map still holds line positions, which
    // must not be taken for offsets, so a known name gives 0.
    bool Label(const std::string& name, int64_t* out) {
        auto it = labels_.find(name);
        if (it == labels_.end()) return false;
        *out = pass_ == 1 ? 0 : it->second;
        return true;
    }

    // Reads either $name, through the lookup, or a plain number. A missing lookup or a negative id
    // counts as an unknown name. lastName_ is set only when a $name was found, so Remember records
    // nothing for a number.
    bool Name(const std::string& token, const std::function<int32_t(const std::string&)>& lookup, int64_t* out) {
        lastName_.clear();
        if (token.size() > 1 && token[0] == '$') {
            const int32_t id = lookup ? lookup(token.substr(1)) : -1;
            if (id < 0) return false;
            *out = id;
            lastName_ = token.substr(1);
            return true;
        }
        return ParseInt(token, out);
    }

    // Records the $name just read (pass two) for the operand about to be written at words->size().
    void Remember(bool function, const std::vector<uint32_t>& words, size_t instruction, int32_t scope = 0) {
        // Pass one is skipped because it would record each reference a second time.
        if (pass_ != 2 || lastName_.empty()) return;
        // words.size() is the position the operand is about to take. The call must therefore stand
        // after the push of the instruction word and before the push of the operand.
        out_->references.push_back({function, lastName_, instruction, words.size(), scope});
    }

    // <scope>.<id>[modifiers] -> the reference word and the instruction's immediate.
    bool Reference(const std::string& token, uint32_t* ref, int32_t* immediate) {
        const size_t dot = token.find('.');
        if (dot == std::string::npos) return false;
        const std::string scope = token.substr(0, dot);
        std::string rest = token.substr(dot + 1);
        bool indexed = false, build = false;
        // "+build" is cut out first, so that the "[]" of a token such as self.5[]+build is then at
        // the end, where the next test looks for it.
        if (size_t plus = rest.find("+build"); plus != std::string::npos) {
            build = true;
            rest.erase(plus, 6);
        }
        if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "[]") == 0) {
            indexed = true;
            rest.resize(rest.size() - 2);
        }
        int64_t id;
        if (!Name(rest, names_.variable, &id) || id < 0 || id > 0x07FFFFFF) return false;
        *ref = uint32_t(id);
        // self.5 gives the word 0xA0000005 with immediate -1; self.5[] gives 0x20000005 with the
        // same immediate.
        if (!indexed) *ref |= kNoIndex;
        if (build) *ref |= kBuild;
        *immediate = 0;
        // "@" means that the instruction states no scope: the scope flag stays clear and the
        // immediate is 0. Bytecode_List prints "@" for such a word.
        if (scope == "@") return true;
        *ref |= kScopeImmediate;
        for (const Scope& s : kScopes)
            if (scope == s.name) {
                *immediate = s.value;
                return true;
            }
        int64_t value;
        if (!ParseInt(scope, &value)) return false;
        // Numbers from 100000 up do not fit 16 bits, so the base is taken off and a flag set
        // instead: 100005 is stored as 5 with kInstanceScope. RefText adds the base again.
        if (value >= 100000) {
            *ref |= kInstanceScope;
            value -= 100000;
        }
        if (value < -32768 || value > 32767) return false;
        *immediate = int32_t(value);
        return true;
    }

    // Packs the opcode into the top 8 bits, then the second type, the first type and 16 bits of
    // immediate. add.i.v is 0x0C520000: the second type (v, 5) stands above the first (i, 2).
    static uint32_t Word(uint32_t opcode, int t1, int t2, int32_t immediate) {
        return opcode << 24 | uint32_t(t2 & 15) << 20 | uint32_t(t1 & 15) << 16 | (uint32_t(immediate) & 0xFFFF);
    }

    // Options apply from left to right. "v=3" replaces bits 8 to 11 alone and gives 0x300, while
    // "imm=" replaces the whole immediate and with it any "v=" before it.
    bool Options(const Line& line, size_t from, int32_t* immediate) {
        for (size_t k = from; k < line.tokens.size(); ++k) {
            const std::string& t = line.tokens[k];
            int64_t v;
            if (t.rfind("v=", 0) == 0 && ParseInt(t.substr(2), &v)) *immediate = int32_t((*immediate & ~0xF00) | (v & 15) << 8);
            else if (t.rfind("imm=", 0) == 0 && ParseInt(t.substr(4), &v)) *immediate = int32_t(v);
            else return Fail(line.number, "unknown option " + t);
        }
        return true;
    }

    // Appends the words of one line. The first token is split at its dots into the mnemonic and
    // its types, and the first form that matches writes the words and returns. The offset serves
    // branches only. After a failure the list may hold part of the instruction.
    bool Encode(const Line& line, int64_t offset, std::vector<uint32_t>* words) {
        const std::vector<std::string>& tk = line.tokens;
        std::string head = tk[0];
        std::vector<std::string> parts;
        {
            std::string part;
            std::istringstream split(head);
            while (std::getline(split, part, '.')) parts.push_back(part);
            // getline yields no empty last part, so a trailing dot is added by hand; "break." then
            // has two parts and is not taken for "break".
            if (!head.empty() && head.back() == '.') parts.push_back("");
        }
        const std::string& m = parts[0];
        auto arg = [&](size_t k) -> const std::string& {
            static const std::string empty;
            return k < tk.size() ? tk[k] : empty;
        };
        auto type = [&](size_t k) { return k < parts.size() ? TypeOf(parts[k]) : -1; };
        // The distance counts words from the branch itself and is kept in 23 bits. A "b" at offset
        // 8 to a label at offset 0 has distance -2 and becomes 0xB67FFFFE. Bit 23 stays free for
        // the extra flag.
        auto branch = [&](uint32_t opcode, const std::string& label, uint32_t extra) {
            int64_t target;
            if (!Label(label, &target)) return Fail(line.number, "unknown label " + label);
            const int64_t distance = (target - offset) / 4;
            words->push_back(opcode << 24 | extra | (uint32_t(distance) & 0x7FFFFF));
            return true;
        };
        for (const Operator& op : kOperators) {
            if (m != op.name) continue;
            // A single type stands for both, so neg.v is the same as neg.v.v.
            const int t1 = type(1), t2 = parts.size() > 2 ? type(2) : t1;
            if (t1 < 0 || t2 < 0) return Fail(line.number, "operand types expected: " + head);
            int32_t immediate = 0;
            if (!Options(line, 1, &immediate)) return false;
            words->push_back(Word(op.opcode, t1, t2, immediate));
            return true;
        }
        for (const Extended& e : kExtended)
            if (m == e.name && parts.size() == 1) {
                words->push_back(0xFFFF0000u | (uint32_t(e.sub) & 0xFFFF));
                return true;
            }
        if (m == "pushref") {
            int64_t v;
            // $name: a function, which the data file's loader patches as a script reference.
            const bool named = arg(1).size() > 1 && arg(1)[0] == '$';
            if (!(named ? Name(arg(1), names_.function, &v) : ParseInt(arg(1), &v)))
                return Fail(line.number, "pushref needs a packed asset id or a $function");
            // The low half is -11, and the first type is i, which tells Bytecode_List that one
            // operand word follows.
            words->push_back(0xFFF2FFF5u);
            if (named) Remember(true, *words, words->size() - 1);
            words->push_back(uint32_t(v));
            return true;
        }
        if (m == "b") return branch(0xB6, arg(1), 0);
        if (m == "bt") return branch(0xB7, arg(1), 0);
        if (m == "bf") return branch(0xB8, arg(1), 0);
        // "obj" sets bit 23, the one bit between the opcode and the distance.
        if (m == "pushenv") return branch(0xBA, arg(1), parts.size() > 1 && parts[1] == "obj" ? 1u << 23 : 0);
        if (m == "popenv") {
            // This form has no target. Its word is fixed, and Bytecode_List tests for it before it
            // reads a distance.
            if (parts.size() > 1 && parts[1] == "break") {
                words->push_back(0xBBF00000u);
                return true;
            }
            return branch(0xBB, arg(1), 0);
        }
        if (m == "pushi") {
            int64_t v;
            if (!ParseInt(arg(1), &v) || v < -32768 || v > 32767) return Fail(line.number, "pushi takes a 16-bit number");
            // The number is part of the instruction, so no operand word follows: pushi -1 is
            // 0x840FFFFF.
            words->push_back(Word(0x84, 15, 0, int32_t(v)));
            return true;
        }
        if (m == "pushloc" || m == "pushglb" || m == "pushbltn") {
            uint32_t ref;
            int32_t immediate;
            if (!Reference(arg(1), &ref, &immediate)) return Fail(line.number, "bad reference " + arg(1));
            const uint32_t opcode = m == "pushloc" ? 0xC1 : m == "pushglb" ? 0xC2 : 0xC3;
            // The scope goes into the instruction and the variable into the word after it;
            // Remember stands between the two pushes for that reason.
            words->push_back(Word(opcode, 5, 0, immediate));
            Remember(false, *words, words->size() - 1, immediate);
            words->push_back(ref);
            return true;
        }
        if (m == "push" || m == "pushv") {
            const int t = type(1);
            const uint32_t opcode = m == "push" ? 0xC0 : 0x80;
            switch (t) {
                case 0: case 1: case 3: {
                    const std::string& v = arg(1);
                    words->push_back(Word(opcode, t, 0, 0));
                    if (t == 0) {
                        const double d = std::strtod(v.c_str(), nullptr);
                        uint32_t w[2];
                        std::memcpy(w, &d, 8);
                        words->push_back(w[0]);
                        words->push_back(w[1]);
                    } else if (t == 1) {
                        const float f = std::strtof(v.c_str(), nullptr);
                        uint32_t w;
                        std::memcpy(&w, &f, 4);
                        words->push_back(w);
                    } else {
                        int64_t l;
                        if (!ParseInt(v, &l)) return Fail(line.number, "push.l needs a number");
                        // The low half comes first: 5000000000 is written as 0x2A05F200 and then
                        // 1.
                        words->push_back(uint32_t(uint64_t(l)));
                        words->push_back(uint32_t(uint64_t(l) >> 32));
                    }
                    return true;
                }
                case 2: case 4: {
                    int64_t v;
                    // Takes true or false (type b), a number, or a label, whose byte offset is
                    // then pushed as a value. The number is tried first, so a label spelled like a
                    // number cannot be reached here.
                    if (t == 4 && (arg(1) == "true" || arg(1) == "false")) v = arg(1) == "true";
                    else if (!ParseInt(arg(1), &v) && !Label(arg(1), &v)) return Fail(line.number, "push needs a number or label");
                    words->push_back(Word(opcode, t, 0, 0));
                    words->push_back(uint32_t(v));
                    return true;
                }
                case 6: case 7: {
                    const std::string& v = arg(1);
                    int64_t index;
                    if (v.size() >= 2 && v.front() == '"') {
                        const std::string text = v.substr(1, v.size() - 2);
                        // With a lookup the caller assigns the index, and is asked in pass two
                        // only, once for each use. Without one the text is appended to the result
                        // and numbered from firstString: with 100 there, the second string pushed
                        // gets 101. Equal texts are not merged.
                        if (names_.string) {
                            index = pass_ == 2 ? names_.string(text) : 0;
                            if (index < 0) return Fail(line.number, "no string index for " + v);
                        } else {
                            if (pass_ == 2) out_->strings.push_back(text);
                            index = names_.firstString + int64_t(pass_ == 2 ? out_->strings.size() - 1 : 0);
                        }
                    } else if (v.size() > 1 && v[0] == '#' && ParseInt(v.substr(1), &index)) {
                    } else {
                        return Fail(line.number, "push.s needs \"text\" or #index");
                    }
                    words->push_back(Word(opcode, t, 0, 0));
                    words->push_back(uint32_t(index));
                    return true;
                }
                case 15: {
                    int64_t v;
                    if (!ParseInt(arg(1), &v) || v < -32768 || v > 32767) return Fail(line.number, "push.e takes a 16-bit number");
                    // The value fits the immediate, so unlike the other types this one has no
                    // operand word.
                    words->push_back(Word(opcode, 15, 0, int32_t(v)));
                    return true;
                }
                case 5: {
                    uint32_t ref;
                    int32_t immediate;
                    if (!Reference(arg(1), &ref, &immediate)) return Fail(line.number, "bad reference " + arg(1));
                    words->push_back(Word(opcode, 5, 0, immediate));
                    Remember(false, *words, words->size() - 1, immediate);
                    words->push_back(ref);
                    return true;
                }
                default: return Fail(line.number, "push needs a type: " + head);
            }
        }
        if (m == "pop" || m == "popv") {
            const int dest = type(1), source = type(2);
            if (dest < 0 || source < 0) return Fail(line.number, "pop.<dest>.<source> expected");
            const uint32_t opcode = m == "pop" ? 0x45 : 0x05;
            // This form names no variable: it takes options where the others take a reference, and
            // it is written with opcode 0x05 for pop and popv alike.
            if (dest == 15) {
                int32_t immediate = 0;
                if (!Options(line, 1, &immediate)) return false;
                words->push_back(Word(0x05, dest, source, immediate));
                return true;
            }
            uint32_t ref;
            int32_t immediate;
            if (!Reference(arg(1), &ref, &immediate)) return Fail(line.number, "bad reference " + arg(1));
            words->push_back(Word(opcode, dest, source, immediate));
            Remember(false, *words, words->size() - 1, immediate);
            // A destination of type d or l counts as two operand words, so the reference is
            // written twice to fill them.
            if (OperandBytes(dest) == 8) words->push_back(ref);
            words->push_back(ref);
            return true;
        }
        if (m == "popz") {
            const int t = type(1);
            if (t < 0) return Fail(line.number, "popz needs a type");
            words->push_back(Word(0x9E, t, 0, 0));
            return true;
        }
        if (m == "dup") {
            const int t = type(1);
            if (t < 0) return Fail(line.number, "dup needs a type");
            int64_t a = 0, b = 0;
            if (arg(1) == "swap") {
                if (!ParseInt(arg(2), &a) || !ParseInt(arg(3), &b)) return Fail(line.number, "dup swap <n> <m>");
                // Bit 15 marks a swap, the low 11 bits hold the first number and the next 4 the
                // second: "swap 2 3" gives 0x9802.
                words->push_back(Word(0x86, t, t, int32_t(0x8000 | (a & 0x7FF) | (b & 15) << 11)));
                return true;
            }
            // The operand is the count less one, so leaving it out gives 0, a single item.
            if (!arg(1).empty() && !ParseInt(arg(1), &a)) return Fail(line.number, "dup <count - 1>");
            words->push_back(Word(0x86, t, t, int32_t(a & 0x7FFF)));
            return true;
        }
        if (m == "call") {
            const int t = type(1);
            // call.v names no function: the argument count is in the instruction and nothing
            // follows. The other form puts the function's id in a word of its own.
            if (t == 5) {
                int64_t n;
                if (!ParseInt(arg(1), &n)) return Fail(line.number, "call.v <argc>");
                words->push_back(Word(0x99, 5, 0, int32_t(n)));
                return true;
            }
            int64_t function, n;
            if (!Name(arg(1), names_.function, &function)) return Fail(line.number, "unknown function " + arg(1));
            if (!ParseInt(arg(2), &n)) return Fail(line.number, "call.i <function> <argc>");
            words->push_back(Word(0xD9, 2, 0, int32_t(n)));
            Remember(true, *words, words->size() - 1);
            words->push_back(uint32_t(function));
            return true;
        }
        if (m == "ret" || m == "exit") {
            const int t = type(1);
            if (t < 0) return Fail(line.number, m + " needs a type");
            words->push_back(Word(m == "ret" ? 0x9C : 0x9D, t, 0, 0));
            return true;
        }
        // The leading dot makes the first part empty, so the whole token is compared.
        // Bytecode_List prints words it does not recognise in this form, and they assemble to the
        // same value again.
        if (head == ".word") {
            int64_t v;
            if (!ParseInt(arg(1), &v)) return Fail(line.number, ".word needs a number");
            words->push_back(uint32_t(v));
            return true;
        }
        return Fail(line.number, "unknown instruction " + head);
    }

    const AssemblerNames& names_;
    AssembledCode* out_;
    std::string* error_;
    // Holds positions in the list of lines until pass one is done, and byte offsets from then on.
    std::map<std::string, int64_t> labels_;
    std::vector<std::string> pendingLabels_;
    int pass_ = 1;
    // The $name that the last call of Name resolved, or empty after a plain number; Remember reads
    // it.
    std::string lastName_;
};

// The reverse of Reference. A scope marked as an instance is printed as a number of 100000 or more
// and never as a scope name. Without a variable name, the id is printed as a number, which
// Reference also accepts.
std::string RefText(uint32_t ref, int32_t immediate, const AssemblerNames& names) {
    std::string scope = "@";
    if (ref & kScopeImmediate) {
        int64_t value = immediate;
        if (ref & kInstanceScope) value += 100000;
        scope = std::to_string(value);
        for (const Scope& s : kScopes)
            if (s.value == value && !(ref & kInstanceScope)) scope = s.name;
    }
    const int32_t id = int32_t(ref & 0x07FFFFFF);
    std::string name = names.variableName ? names.variableName(id) : "";
    std::string text = scope + "." + (name.empty() ? std::to_string(id) : "$" + name);
    if (!(ref & kNoIndex)) text += "[]";
    if (ref & kBuild) text += "+build";
    return text;
}

// Escapes the two characters that Tokenize treats specially inside quotes, the quote and the
// backslash.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace bytecode_assembler_cpp

using namespace bytecode_assembler_cpp;

bool Bytecode_Assemble(const std::string& text, const AssemblerNames& names, AssembledCode* out, std::string* error) {
    // Results of an earlier run are dropped first. When the run fails, the result may still hold
    // what pass two had written, so it is to be used only after a true return.
    out->words.clear();
    out->strings.clear();
    out->references.clear();
    Assembler assembler(names, out, error);
    return assembler.Run(text);
}

std::string Bytecode_List(const std::vector<uint32_t>& words, const AssemblerNames& names,
                          const std::vector<std::string>& strings) {
    // Branch targets first, so that they can be labelled.
    std::map<size_t, bool> targets;
    for (size_t k = 0; k < words.size();) {
        const uint32_t w = words[k];
        const uint32_t op = w >> 24;
        if ((op & 0xE0) == 0xA0 && op >= 0xB6 && op <= 0xBB && w != 0xBBF00000u)
            targets[size_t(int64_t(k) + (int32_t(w << 9) >> 9))] = true;
        // The opcode's bit 0x40 says that an operand follows, and the first type gives its size.
        // Push (0xC0) of type v moves on by two words, pushi (0x84) by one.
        k += 1 + ((op & 0x40) ? OperandBytes(int((w >> 16) & 15)) / 4 : 0);
    }
    std::ostringstream out;
    // Labels are named after their byte offset: the instruction at word 3 is L12.
    auto label = [](size_t k) { return "L" + std::to_string(k * 4); };
    for (size_t k = 0; k < words.size();) {
        if (targets.count(k)) out << label(k) << ":\n";
        const uint32_t w = words[k];
        const uint32_t op = w >> 24;
        const int t1 = int((w >> 16) & 15), t2 = int((w >> 20) & 15);
        const int32_t imm = int32_t(int16_t(w & 0xFFFF));
        const size_t operandWords = (op & 0x40) ? OperandBytes(t1) / 4 : 0;
        // An instruction cut off by the end of the list is printed as a raw word, because its
        // operand would be read past the end.
        if (k + operandWords >= words.size() + (operandWords ? 0 : 1) && operandWords) {
            out << "    .word " << w << "\n";
            ++k;
            continue;
        }
        const uint32_t* operand = words.data() + k + 1;
        std::ostringstream line;
        bool known = true;
        std::string options;
        // The immediate is printed whole, so an operator written with "v=3" is listed with
        // "imm=768", which assembles to the same word.
        if ((imm & 0xFFFF) != 0) options = " imm=" + std::to_string(imm);
        const char* opName = nullptr;
        for (const Operator& o : kOperators)
            if (o.opcode == op) opName = o.name;
        if (opName) {
            line << opName << "." << kTypeNames[t1] << "." << kTypeNames[t2] << options;
        } else if (op == 0xFF && operandWords == 0) {
            const char* name = nullptr;
            for (const Extended& e : kExtended)
                if (e.sub == imm) name = e.name;
            // The type bits must all be set, as Encode writes them. Otherwise the name would lose
            // them, and the raw word is printed instead.
            if (name && (w & 0x00FF0000u) == 0x00FF0000u) line << name;
            else known = false;
        } else if (op == 0xFF && imm == -11 && operandWords == 1) {
            line << "pushref " << operand[0];
        } else if (op >= 0xB6 && op <= 0xBB && op != 0xB9) {
            if (w == 0xBBF00000u) {
                line << "popenv.break";
            } else {
                static const char* const kBranch[] = {"b", "bt", "bf", "", "pushenv", "popenv"};
                // Shifting left by 9 drops the opcode and bit 23, and the signed shift back
                // extends the sign: 0x7FFFFE becomes -2, so the target is two words back.
                const size_t target = size_t(int64_t(k) + (int32_t(w << 9) >> 9));
                line << kBranch[op - 0xB6] << ((op == 0xBA && (w & (1u << 23))) ? ".obj" : "") << " " << label(target);
                if (op == 0xB9) known = false;
            }
        } else if (op == 0x84) {
            line << "pushi " << imm;
        } else if ((op == 0xC0 || op == 0x80) && (op == 0x80 || operandWords || t1 == 15)) {
            const std::string m = op == 0xC0 ? "push" : "pushv";
            switch (t1) {
                // 17 significant digits for a double and 9 for a float are enough to read back the
                // same value.
                case 0: { double d; std::memcpy(&d, operand, 8); char b[64]; std::snprintf(b, sizeof b, "%.17g", d); line << m << ".d " << b; break; }
                case 1: { float f; std::memcpy(&f, operand, 4); char b[64]; std::snprintf(b, sizeof b, "%.9g", double(f)); line << m << ".f " << b; break; }
                case 2: line << m << ".i " << int32_t(operand[0]); break;
                case 3: { int64_t l; std::memcpy(&l, operand, 8); line << m << ".l " << l; break; }
                case 4: line << m << ".b " << (operand[0] ? "true" : "false"); break;
                case 5: line << m << ".v " << RefText(operand[0], imm, names); break;
                case 6: case 7: {
                    // Strings are numbered from firstString, as in Encode. An index outside the
                    // given list is printed as "#" and the number, which push.s also reads.
                    const int32_t index = int32_t(operand[0]) - names.firstString;
                    line << m << "." << kTypeNames[t1] << " ";
                    if (index >= 0 && size_t(index) < strings.size()) line << Quote(strings[size_t(index)]);
                    else line << "#" << int32_t(operand[0]);
                    break;
                }
                case 15: line << m << ".e " << imm; break;
                default: known = false; break;
            }
            if (op == 0x80 && t1 != 15) known = false;
        } else if (op >= 0xC1 && op <= 0xC3 && operandWords == 1) {
            static const char* const kNames[] = {"pushloc", "pushglb", "pushbltn"};
            line << kNames[op - 0xC1] << " " << RefText(operand[0], imm, names);
        } else if ((op == 0x45 || op == 0x05) && t1 == 15) {
            line << "pop.e." << kTypeNames[t2] << options;
        } else if ((op == 0x45 || op == 0x05) && operandWords >= 1 && (t1 == 2 || t1 == 5)) {
            line << (op == 0x45 ? "pop." : "popv.") << kTypeNames[t1] << "." << kTypeNames[t2] << " "
                 << RefText(operand[operandWords - 1], imm, names);
        } else if (op == 0x9E) {
            line << "popz." << kTypeNames[t1];
        } else if (op == 0x86) {
            // Takes the packing of Encode apart again: 0x9802 has bit 15 set and is printed as
            // "swap 2 3".
            if (imm & 0x8000) line << "dup." << kTypeNames[t1] << " swap " << (imm & 0x7FF) << " " << ((imm >> 11) & 15);
            else line << "dup." << kTypeNames[t1] << " " << (imm & 0x7FFF);
        } else if (op == 0x99 && t1 == 5) {
            line << "call.v " << (w & 0xFFFF);
        } else if (op == 0xD9 && t1 == 2 && operandWords == 1) {
            const int32_t function = int32_t(operand[0]);
            // The name lookup is optional; without a name the id is printed as a number.
            const std::string name = names.functionName ? names.functionName(function) : "";
            line << "call.i " << (name.empty() ? std::to_string(function) : "$" + name) << " " << (w & 0xFFFF);
        } else if (op == 0x9C || op == 0x9D) {
            line << (op == 0x9C ? "ret." : "exit.") << kTypeNames[t1];
        } else {
            known = false;
        }
        // Just this one word is used up, and the next is decoded afresh as an instruction.
        if (!known) {
            out << "    .word " << w << "\n";
            ++k;
            continue;
        }
        out << "    " << line.str() << "\n";
        k += 1 + operandWords;
    }
    return out.str();
}
