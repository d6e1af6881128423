#include "tools/content/name_pattern.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace name_pattern_cpp {

using Bytes = std::bitset<256>;
using Step = NamePattern::Step;

// A repetition's count is written out step by step: beyond this a pattern is surely a mistake.
constexpr int32_t kMostRepeats = 100;

bool IsWord(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

Bytes Where(bool (*pick)(unsigned char)) {
    Bytes bytes;
    for (int32_t c = 0; c < 256; ++c) bytes[size_t(c)] = pick((unsigned char)c);
    return bytes;
}
Bytes Digits() { return Where([](unsigned char c) { return c >= '0' && c <= '9'; }); }
Bytes Words() { return Where(IsWord); }
Bytes Spaces() { return Where([](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }); }

// The parsed pattern: a tree of these.
struct Node {
    enum Kind { kBytes, kSequence, kChoice, kRepeat, kBegin, kEnd, kWordEdge, kNotWordEdge, kAhead, kNotAhead } kind;
    Bytes bytes;
    std::vector<std::unique_ptr<Node>> parts;
    int32_t least = 0, most = -1;  // kRepeat; -1: no bound
};
using NodePtr = std::unique_ptr<Node>;

NodePtr Make(Node::Kind kind) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    return node;
}

class Parser {
public:
    explicit Parser(const std::string& pattern) : text_(pattern) {}

    NodePtr Whole() {
        NodePtr node = Choice();
        if (at_ < text_.size()) Refuse(text_[at_] == ')' ? "a ')' closes no group" : "an unexpected '" + std::string(1, text_[at_]) + "'");
        return node;
    }

private:
    [[noreturn]] void Refuse(const std::string& what) const { throw std::invalid_argument(what + " (at " + std::to_string(at_) + ")"); }
    bool More() const { return at_ < text_.size(); }
    char Peek() const { return text_[at_]; }

    NodePtr Choice() {
        NodePtr first = Sequence();
        if (!More() || Peek() != '|') return first;
        NodePtr choice = Make(Node::kChoice);
        choice->parts.push_back(std::move(first));
        while (More() && Peek() == '|') {
            ++at_;
            choice->parts.push_back(Sequence());
        }
        return choice;
    }

    NodePtr Sequence() {
        NodePtr sequence = Make(Node::kSequence);
        while (More() && Peek() != '|' && Peek() != ')') {
            NodePtr atom = Atom();
            if (More() && (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{')) atom = Repeat(std::move(atom));
            sequence->parts.push_back(std::move(atom));
        }
        return sequence;
    }

    NodePtr Repeat(NodePtr atom) {
        const Node::Kind kind = atom->kind;
        if (kind == Node::kBegin || kind == Node::kEnd || kind == Node::kWordEdge || kind == Node::kNotWordEdge)
            Refuse("an anchor cannot repeat");
        NodePtr repeat = Make(Node::kRepeat);
        const char c = text_[at_++];
        if (c == '*') repeat->least = 0, repeat->most = -1;
        if (c == '+') repeat->least = 1, repeat->most = -1;
        if (c == '?') repeat->least = 0, repeat->most = 1;
        if (c == '{') {
            repeat->least = Count();
            repeat->most = repeat->least;
            if (More() && Peek() == ',') {
                ++at_;
                repeat->most = More() && Peek() == '}' ? -1 : Count();
            }
            if (!More() || Peek() != '}') Refuse("a '{' without its count and '}'");
            ++at_;
            if (repeat->most >= 0 && repeat->most < repeat->least) Refuse("a repetition of {n,m} with m below n");
        }
        if (More() && Peek() == '?') ++at_;  // lazy: the same yes or no
        if (More() && (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{')) Refuse("a repetition of a repetition");
        repeat->parts.push_back(std::move(atom));
        return repeat;
    }

    int32_t Count() {
        if (!More() || Peek() < '0' || Peek() > '9') Refuse("a '{' without its count and '}'");
        int32_t n = 0;
        while (More() && Peek() >= '0' && Peek() <= '9') {
            n = n * 10 + (Peek() - '0');
            ++at_;
            if (n > kMostRepeats) Refuse("a count over " + std::to_string(kMostRepeats));
        }
        return n;
    }

    NodePtr Atom() {
        const char c = text_[at_++];
        switch (c) {
            case '(': return Group();
            case '[': return Class();
            case '^': return Make(Node::kBegin);
            case '$': return Make(Node::kEnd);
            case '.': {
                NodePtr any = Make(Node::kBytes);
                any->bytes.set();
                any->bytes[size_t('\n')] = any->bytes[size_t('\r')] = false;
                return any;
            }
            case '\\': return Escape();
            case '*':
            case '+':
            case '?':
            case '{':
                --at_;
                Refuse("a repetition of nothing");
            case '}':
            case ']':
                --at_;
                Refuse("an unexpected '" + std::string(1, c) + "'");
            default: {
                NodePtr one = Make(Node::kBytes);
                one->bytes[(unsigned char)c] = true;
                return one;
            }
        }
    }

    NodePtr Group() {
        Node::Kind kind = Node::kSequence;
        if (More() && Peek() == '?') {
            const char how = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
            if (how == ':') kind = Node::kSequence;
            else if (how == '=') kind = Node::kAhead;
            else if (how == '!') kind = Node::kNotAhead;
            else Refuse("a group of '(?" + std::string(1, how) + "'");
            at_ += 2;
        }
        NodePtr inside = Choice();
        if (!More() || Peek() != ')') Refuse("a '(' without its ')'");
        ++at_;
        if (kind == Node::kSequence) return inside;
        NodePtr look = Make(kind);
        look->parts.push_back(std::move(inside));
        return look;
    }

    // One escape outside a class: a class of its own, an anchor, or the character itself.
    NodePtr Escape() {
        if (!More()) Refuse("a '\\' that ends the pattern");
        const char c = text_[at_++];
        if (c == 'b') return Make(Node::kWordEdge);
        if (c == 'B') return Make(Node::kNotWordEdge);
        NodePtr node = Make(Node::kBytes);
        node->bytes = EscapedBytes(c);
        return node;
    }

    Bytes EscapedBytes(char c) {
        switch (c) {
            case 'd': return Digits();
            case 'D': return ~Digits();
            case 'w': return Words();
            case 'W': return ~Words();
            case 's': return Spaces();
            case 'S': return ~Spaces();
            default: break;
        }
        Bytes one;
        one[(unsigned char)EscapedCharacter(c)] = true;
        return one;
    }

    char EscapedCharacter(char c) {
        switch (c) {
            case 't': return '\t';
            case 'n': return '\n';
            case 'r': return '\r';
            case 'f': return '\f';
            case 'v': return '\v';
            default: break;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            --at_;
            Refuse(std::string("the escape '\\") + c + "', which the kit does not read");
        }
        return c;
    }

    NodePtr Class() {
        NodePtr node = Make(Node::kBytes);
        const bool negated = More() && Peek() == '^';
        if (negated) ++at_;
        bool first = true;
        for (;;) {
            if (!More()) Refuse("a '[' without its ']'");
            if (Peek() == ']' && !first) break;
            if (Peek() == ']') Refuse("an empty class");
            first = false;
            // One member: a character, perhaps the start of a range, or an escaped class.
            char from = text_[at_++];
            if (from == '\\') {
                if (!More()) Refuse("a '[' without its ']'");
                const char e = text_[at_++];
                if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') {
                    node->bytes |= EscapedBytes(e);
                    if (More() && Peek() == '-' && at_ + 1 < text_.size() && text_[at_ + 1] != ']') Refuse("a range from a class");
                    continue;
                }
                from = e == 'b' ? '\b' : EscapedCharacter(e);
            }
            char to = from;
            if (More() && Peek() == '-' && at_ + 1 < text_.size() && text_[at_ + 1] != ']') {
                ++at_;
                to = text_[at_++];
                if (to == '\\') {
                    if (!More()) Refuse("a '[' without its ']'");
                    const char e = text_[at_++];
                    if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') Refuse("a range to a class");
                    to = e == 'b' ? '\b' : EscapedCharacter(e);
                }
                if ((unsigned char)to < (unsigned char)from) Refuse("a range that runs backwards");
            }
            for (int32_t b = (unsigned char)from; b <= (unsigned char)to; ++b) node->bytes[size_t(b)] = true;
        }
        ++at_;
        if (negated) node->bytes.flip();
        return node;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// The tree as steps: a program ends with kMatch; a look-ahead's tree is a program of its own.
class Compiler {
public:
    Compiler(std::vector<NamePattern::Program>& programs, std::vector<Bytes>& classes) : programs_(programs), classes_(classes) {}

    int32_t Compile(const Node& node) {
        const int32_t index = int32_t(programs_.size());
        programs_.emplace_back();
        NamePattern::Program program;
        Emit(node, program);
        program.push_back({Step::kMatch});
        programs_[size_t(index)] = std::move(program);
        return index;
    }

private:
    static int32_t Here(const NamePattern::Program& p) { return int32_t(p.size()); }

    void Emit(const Node& node, NamePattern::Program& p) {
        switch (node.kind) {
            case Node::kBytes: {
                auto found = std::find(classes_.begin(), classes_.end(), node.bytes);
                const int32_t bytes = int32_t(found - classes_.begin());
                if (found == classes_.end()) classes_.push_back(node.bytes);
                p.push_back({Step::kByte, Here(p) + 1, 0, bytes});
                return;
            }
            case Node::kSequence:
                for (const NodePtr& part : node.parts) Emit(*part, p);
                return;
            case Node::kChoice: {
                // split(first, split(second, ...)), each branch jumping past the last
                std::vector<size_t> jumps;
                for (size_t i = 0; i < node.parts.size(); ++i) {
                    const bool last = i + 1 == node.parts.size();
                    size_t split = 0;
                    if (!last) {
                        split = p.size();
                        p.push_back({Step::kSplit, Here(p) + 1, 0});
                    }
                    Emit(*node.parts[i], p);
                    if (!last) {
                        jumps.push_back(p.size());
                        p.push_back({Step::kJump});
                        p[split].other = Here(p);
                    }
                }
                for (size_t jump : jumps) p[jump].next = Here(p);
                return;
            }
            case Node::kRepeat: {
                const Node& body = *node.parts.front();
                for (int32_t i = 0; i < node.least; ++i) Emit(body, p);
                if (node.most < 0) {
                    const size_t split = p.size();
                    p.push_back({Step::kSplit, Here(p) + 1, 0});
                    Emit(body, p);
                    p.push_back({Step::kJump, int32_t(split)});
                    p[split].other = Here(p);
                    return;
                }
                std::vector<size_t> splits;
                for (int32_t i = node.least; i < node.most; ++i) {
                    splits.push_back(p.size());
                    p.push_back({Step::kSplit, Here(p) + 1, 0});
                    Emit(body, p);
                }
                for (size_t split : splits) p[split].other = Here(p);
                return;
            }
            case Node::kBegin: p.push_back({Step::kBegin, Here(p) + 1}); return;
            case Node::kEnd: p.push_back({Step::kEnd, Here(p) + 1}); return;
            case Node::kWordEdge: p.push_back({Step::kWordEdge, Here(p) + 1}); return;
            case Node::kNotWordEdge: p.push_back({Step::kNotWordEdge, Here(p) + 1}); return;
            case Node::kAhead:
            case Node::kNotAhead: {
                const int32_t inner = Compile(*node.parts.front());
                p.push_back({node.kind == Node::kAhead ? Step::kAhead : Step::kNotAhead, Here(p) + 1, inner});
                return;
            }
        }
    }

    std::vector<NamePattern::Program>& programs_;
    std::vector<Bytes>& classes_;
};

}  // namespace name_pattern_cpp

using namespace name_pattern_cpp;

NamePattern::NamePattern(const std::string& pattern) {
    const NodePtr tree = Parser(pattern).Whole();
    Compiler(programs_, classes_).Compile(*tree);
}

bool NamePattern::Search(std::string_view text) const { return Run(0, text, 0, true); }

// Every path of the program at once, a byte at a time: the set of steps waiting for the next byte.
// anywhere: a match may start at any position from start on; else only at start (a look-ahead).
bool NamePattern::Run(int32_t index, std::string_view text, size_t start, bool anywhere) const {
    const Program& program = programs_[size_t(index)];
    std::vector<int32_t> now, next;
    std::vector<size_t> seen(program.size(), SIZE_MAX);  // the position each step was last added at
    bool matched = false;
    auto isWord = [&](size_t at) { return at < text.size() && IsWord((unsigned char)text[at]); };
    // Follows the steps that take no byte from `at`, keeping the ones that wait for a byte.
    auto add = [&](auto& self, std::vector<int32_t>& list, int32_t pc, size_t at) -> void {
        if (seen[size_t(pc)] == at) return;
        seen[size_t(pc)] = at;
        const Step& step = program[size_t(pc)];
        switch (step.kind) {
            case Step::kByte: list.push_back(pc); return;
            case Step::kSplit:
                self(self, list, step.next, at);
                self(self, list, step.other, at);
                return;
            case Step::kJump: self(self, list, step.next, at); return;
            case Step::kBegin:
                if (at == 0) self(self, list, step.next, at);
                return;
            case Step::kEnd:
                if (at == text.size()) self(self, list, step.next, at);
                return;
            case Step::kWordEdge:
            case Step::kNotWordEdge: {
                const bool edge = (at > 0 && isWord(at - 1)) != isWord(at);
                if (edge == (step.kind == Step::kWordEdge)) self(self, list, step.next, at);
                return;
            }
            case Step::kAhead:
            case Step::kNotAhead:
                if (Run(step.other, text, at, false) == (step.kind == Step::kAhead)) self(self, list, step.next, at);
                return;
            case Step::kMatch: matched = true; return;
        }
    };
    add(add, now, 0, start);
    for (size_t at = start; !matched && at < text.size(); ++at) {
        next.clear();
        for (int32_t pc : now)
            if (classes_[size_t(program[size_t(pc)].bytes)][(unsigned char)text[at]]) add(add, next, program[size_t(pc)].next, at + 1);
        if (anywhere) add(add, next, 0, at + 1);
        if (!anywhere && next.empty()) break;
        std::swap(now, next);
    }
    return matched;
}
