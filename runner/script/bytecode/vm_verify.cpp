// The stack discipline check of a code buffer (see vm_verify.h): every path through the code is
// followed with the types of the items on the value stack, and the buffer is refused when two
// paths meet with different stacks, when an instruction reads an item as another type than it
// was pushed as, pops past the call's own stack, or reads operand bytes it does not have.
#include "runner/script/bytecode/vm_verify.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_operands.h"
#include "runner/script/registry/function_registry.h"

namespace vm_verify_cpp {

// Abstract items: d f i l b (raw), v (value), s (string record), p (pointer to an array cell made
// by pushac), e (a with-block's items).
struct Item {
    // One of the letters above. Two paths into an instruction must agree on it item by item.
    char t;
    // Goes from true to false when a second path brings another constant, or none, to the same
    // place. Queue never turns it back, which is what lets loops settle.
    bool known;
    int32_t c;  // the constant, when known (int32 items and values made from them)
};
using State = std::vector<Item>;

// Queue refuses deeper stacks at an instruction, and a dup is measured before it copies, so one
// instruction cannot grow a state without limit.
constexpr size_t kMaxItems = 4096;
// An instruction is followed again when one of its constants is forgotten, so visits can outnumber
// instructions. Code that needs more than this is refused.
constexpr int32_t kMaxVisits = 1 << 20;

// Gives 0 for a nibble that has no item of its own. Callers use that to tell "nothing to pop" or
// "the run stops" from a real type.
char TypeChar(int32_t nibble) {
    switch (nibble) {
        case VT_D: return 'd';
        case VT_F: return 'f';
        case VT_I: return 'i';
        case VT_L: return 'l';
        case VT_B: return 'b';
        case VT_V: return 'v';
        case VT_S: return 's';
        default: return 0;
    }
}

class Verifier {
public:
    // The code is kept as a pointer and not copied, so the buffer must outlive the verifier. With
    // no try hook registered tryHook_ is -1, and CallInstruction then treats no call as the hook.
    Verifier(const uint8_t* code, int32_t size) : code_(code), size_(size) {
        int32_t index = -1;
        tryHook_ = Function_Find("@@try_hook@@", &index) ? index : -1;
    }

    // Follows the code from offset 0 with an empty stack until no path is left to take. An empty
    // buffer passes: offset 0 is then the end itself, and nothing enters work_.
    bool Run(VMEndItems* ends) {
        if (!Mark()) return false;
        Queue(0, State{});
        int32_t visits = 0;
        while (!work_.empty()) {
            if (++visits > kMaxVisits) return false;
            const int32_t at = work_.back();
            work_.pop_back();
            // A copy, because stepping pops and pushes on it while Queue may merge into the stored
            // state of the same offset.
            State state = states_[at];
            if (!Step(at, state)) return false;
        }
        // Written only once every path has passed, so a refused buffer leaves the caller's list as
        // it was. The items are moved out of ends_.
        if (ends) {
            ends->places.clear();
            for (auto& place : ends_) ends->places.push_back(std::move(place));
            if (endSeen_) Record(size_, end_, ends);
            // The places were collected in the order the paths were followed; VMEndItems::At
            // searches by halves and needs them ascending by offset.
            std::sort(ends->places.begin(), ends->places.end());
        }
        return true;
    }

private:
    // Marks where instructions start; false for code that is not a whole number of instructions
    // (an operand would be read past the end).
    bool Mark() {
        // Every word read later is at a multiple of 4 inside the buffer. The slot beyond the last
        // word stands for the end: 12 bytes give four slots, and slot 3 is the end.
        if (size_ < 0 || (size_ & 3)) return false;
        starts_.assign(size_t(size_ / 4 + 1), 0);
        // A sweep over the whole buffer, reached by a path or not. The 64-bit offset keeps the
        // addition from overflowing for a size near the int32 limit.
        for (int64_t at = 0; at < size_;) {
            starts_[size_t(at / 4)] = 1;
            at += VM_InstructionSize(Word(int32_t(at)));
            // An 8-byte instruction at offset 8 of a 12-byte buffer brings at to 16 and is
            // refused, as its operand would lie outside.
            if (at > size_) return false;
        }
        starts_[size_t(size_ / 4)] = 1;
        return true;
    }
    // Copied byte by byte because the buffer need not be aligned for a 32-bit read. The offset
    // must be that of a word inside the code.
    uint32_t Word(int32_t at) const {
        uint32_t w;
        std::memcpy(&w, code_ + at, 4);
        return w;
    }
    // Reads the four bytes behind the instruction word, so the caller must first know that the
    // instruction has an operand of at least that size.
    int32_t Operand32(int32_t at) const {
        int32_t v;
        std::memcpy(&v, code_ + at + 4, 4);
        return v;
    }

    // Adds a path into at with state; false when it meets another path with a different stack.
    bool Queue(int64_t at, State state) {
        // Set ahead of the checks: ItemsBelow only asks whether the instruction passes control on
        // to some place.
        queued_ = true;
        // Branch targets arrive here unchecked and may be negative or far past the end, so the
        // range test must precede the lookup in starts_. A target inside an operand is refused
        // too.
        if (at < 0 || at > size_ || (at & 3) || !starts_[size_t(at / 4)]) return false;
        if (at == size_) {  // running off the end: every path must leave the same items
            // The first path to arrive sets what the others must match. Only types are compared,
            // as no instruction follows that could use a constant.
            if (!endSeen_) {
                endSeen_ = true;
                end_ = std::move(state);
                return true;
            }
            if (end_.size() != state.size()) return false;
            for (size_t k = 0; k < end_.size(); ++k)
                if (end_[k].t != state[k].t) return false;
            return true;
        }
        if (state.size() > kMaxItems) return false;
        auto it = states_.find(int32_t(at));
        // First arrival: the state is stored and the instruction waits to be followed.
        if (it == states_.end()) {
            states_.emplace(int32_t(at), std::move(state));
            work_.push_back(int32_t(at));
            return true;
        }
        State& seen = it->second;
        if (seen.size() != state.size()) return false;
        bool changed = false;
        for (size_t k = 0; k < seen.size(); ++k) {
            if (seen[k].t != state[k].t) return false;
            // Where one path brings 3 and another 5, the item stays an int but its constant is
            // forgotten. The instruction is then followed again, so that later ones which relied
            // on the 3, such as a pushenv, are checked without it.
            if (seen[k].known && (!state[k].known || state[k].c != seen[k].c)) {
                seen[k].known = false;
                changed = true;
            }
        }
        if (changed) work_.push_back(int32_t(at));
        return true;
    }

    // The nibbles of what s leaves where the code ends at offset (top first); nothing for none.
    static void Record(int32_t offset, const State& s, VMEndItems* ends) {
        // An end that leaves nothing gets no entry, so At answers null for it.
        if (s.empty()) return;
        std::string nibbles;
        for (auto it = s.rbegin(); it != s.rend(); ++it) nibbles.push_back(char(ItemNibble(it->t)));
        ends->places.emplace_back(offset, std::move(nibbles));
    }
    void RecordEnd(int32_t at, const State& s) {
        if (s.empty()) return;
        for (const auto& place : ends_)
            if (place.first == at) return;  // paths into one instruction carry the same items
        // Record does the conversion on a list of its own. The stack is not empty here, so that
        // list has exactly one entry and front() is valid.
        VMEndItems one;
        Record(at, s, &one);
        ends_.push_back(std::move(one.places.front()));
    }
    // The way back from TypeChar, with two additions: a with-block's items become VT_E, and a
    // pointer made by pushac counts as a value.
    static int32_t ItemNibble(char t) {
        switch (t) {
            case 'd': return VT_D;
            case 'f': return VT_F;
            case 'i': return VT_I;
            case 'l': return VT_L;
            case 'b': return VT_B;
            case 's': return VT_S;
            case 'e': return VT_E;
            default: return VT_V;  // 'v', and 'p' (a pointer value)
        }
    }

    // Takes the top item if its letter is among those allowed and hands out its constant through
    // out. On a mismatch the stack stays as it was.
    bool Pop(State& s, const char* allowed, Item* out = nullptr) {
        if (s.empty() || !std::strchr(allowed, s.back().t)) return false;
        if (out) *out = s.back();
        s.pop_back();
        Lower(s.size());
        return true;
    }
    // How deep into the stack the instruction being stepped reaches (ItemsBelow).
    void Lower(size_t depth) { low_ = std::min(low_, depth); }
    static void Push(State& s, char t, bool known = false, int32_t c = 0) { s.push_back(Item{t, known, c}); }

    // The operand types of an operator: nibbles above .s take no item.
    bool PopOperand(State& s, int32_t nibble) {
        // The match below is exact, so a pushac pointer is not accepted where an operator wants a
        // value.
        if (nibble > VT_S) return true;
        const char t = TypeChar(nibble);
        const char allowed[2] = {t, 0};
        return Pop(s, allowed);
    }

    // An instruction that always stops the run. It leaves on the stack what the check has not
    // popped for it: where an instruction's operands are popped first, its handler lets them go
    // before it stops.
    bool Stops() {
        // True means the path is accepted and simply ends: nothing is queued behind the
        // instruction.
        stops_ = true;
        return true;
    }

    bool Step(int32_t at, State s) {
        const uint32_t word = Word(at);
        const uint32_t op = VM_Opcode(word);
        const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
        const int32_t operandBytes = VM_HasOperand(word) ? int32_t(VM_OperandSize(t1)) : 0;
        // An instruction at 8 with a 4-byte operand is followed by the one at 16. Branches count
        // in words from the branch itself: 3 words from offset 8 lead to 20.
        const int32_t next = at + 4 + operandBytes;
        const int64_t target = int64_t(at) + 4 * int64_t(VM_BranchWords(word));
        // An opcode the machine does not know is no reason to refuse the buffer; the path ends
        // there.
        if (!VM_IsKnownOpcode(op)) return Stops();
        if (op == OP_BREAK) return Extended(at, word, s, next);
        // The low five bits choose the family. Opcodes that share them but differ above are sorted
        // out inside the cases that compare the whole op.
        switch (op & 0x1F) {
            case 0x07: {  // conv
                const int32_t variant = VM_Variant(word);
                // Either low bit of the variant overrides t2 as the result type: bit 0 gives a
                // bool, even with bit 1 set, and bit 1 alone gives a value.
                if (variant & 3) {
                    if (!PopOperand(s, t1)) return false;
                    Push(s, (variant & 1) ? 'b' : 'v');
                    return Queue(next, s);
                }
                if (t1 > VT_S || t2 > VT_S) return Stops();
                Item item{};
                // The temporary string lives until the whole condition has been evaluated, so the
                // pointer stays valid during Pop.
                if (!Pop(s, t1 == VT_V ? "v" : std::string(1, TypeChar(t1)).c_str(), &item)) return false;
                // The constant outlives a conversion only when the source is an int. A try hook's
                // offsets depend on this: 40 pushed as an int and converted to a value is still
                // known as 40 when CallInstruction reads it.
                Push(s, TypeChar(t2), item.known && t1 == VT_I, item.c);
                return Queue(next, s);
            }
            case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
            case 0x0E: case 0x0F: case 0x10: case 0x13: case 0x14: {
                // t1 is the type of the top item and t2 of the one below, hence the swapped order
                // in the call to VM_BinaryResultType, which takes the lower operand first.
                if (!PopOperand(s, t1) || !PopOperand(s, t2)) return false;
                int32_t result;
                if (ScriptObjectVariant(op & 0x1F, VM_Variant(word))) result = VT_V;
                else result = VM_BinaryResultType(op & 0x1F, t2, t1);
                if (result < 0) return Stops();  // the handler lets its operands go first
                Push(s, TypeChar(result));
                return Queue(next, s);
            }
            case 0x11: case 0x12: {
                const int32_t variant = VM_Variant(word);
                if (variant == 1 || variant == 2) {
                    if (!PopOperand(s, t1)) return false;
                    Push(s, ((op & 0x1F) == 0x12 && variant == 1) ? 'b' : 'v');
                    return Queue(next, s);
                }
                if (t1 > VT_S) return Queue(next, s);
                if (!PopOperand(s, t1)) return false;
                // A string operand gives a value, not a string; numeric types keep their own.
                Push(s, (t1 == VT_S || t1 == VT_V) ? 'v' : TypeChar(t1));
                return Queue(next, s);
            }
            case 0x15:
                if (!PopOperand(s, t1) || !PopOperand(s, t2)) return false;
                Push(s, 'b');
                return Queue(next, s);
            case 0x05:
                return PopInstruction(at, word, s, next);
            case 0x00:  // push, pushv (0x80, 0xC0)
                if (op != OP_PUSH && op != OP_PUSHV) return Stops();
                return PushInstruction(at, word, s, next);
            case 0x01: case 0x02: case 0x03:  // push.l, push.g, push.b
                if (op != OP_PUSHLOC && op != OP_PUSHGLB && op != OP_PUSHBLTN) return Stops();
                if (operandBytes < 4) return false;
                Push(s, 'v');
                return Queue(next, s);
            case 0x04:  // push.i
                if (op != OP_PUSHI) return Stops();
                // Kept as a known constant because a scope number often comes this way, and the
                // scope decides how many further items are popped.
                Push(s, 'i', true, VM_Immediate(word));
                return Queue(next, s);
            case 0x06:
                if (op != OP_DUP) return Stops();
                return DupInstruction(word, s, next);
            case 0x19:
                return CallInstruction(at, word, s, next);
            case 0x1C: {  // ret
                if (t1 == VT_E) {
                    RecordEnd(at, s);
                    return true;
                }
                const char t = TypeChar(t1);
                if (!t) return Stops();
                // A return of a value also accepts a pushac pointer. For other types the second
                // character is 0 and ends the list early.
                const char allowed[3] = {t, char(t == 'v' ? 'p' : 0), 0};
                if (!Pop(s, allowed)) return false;
                // Recorded after the returned item is popped, so the entry holds just what is left
                // under it.
                RecordEnd(at, s);
                return true;
            }
            case 0x1D:  // exit
                RecordEnd(at, s);
                return true;
            case 0x1E:  // popz
                // Items are matched by size class: d and l replace each other, as do f, i and b. A
                // string must match exactly although it takes 8 bytes as well.
                switch (t1) {
                    case VT_V: return Pop(s, "vp") && Queue(next, s);
                    case VT_S: return Pop(s, "s") && Queue(next, s);
                    case VT_D: case VT_L: return Pop(s, "dl") && Queue(next, s);
                    case VT_F: case VT_I: case VT_B: return Pop(s, "fib") && Queue(next, s);
                    default: return Queue(next, s);
                }
            case 0x16:  // b
                if (op != OP_B) return Stops();
                return Queue(target, s);
            case 0x17: case 0x18:  // bt, bf
                if (op != OP_BT && op != OP_BF) return Stops();
                if (!Pop(s, "ibf")) return false;
                // Both ways are followed with the same stack, the condition already popped.
                return Queue(target, s) && Queue(next, s);
            case 0x1A: {  // pushenv
                if (op != OP_PUSHENV) return Stops();
                if (word & (1u << 23)) {
                    if (!Pop(s, "v")) return false;
                } else {
                    Item scope{};
                    // The scope must be a known constant, because -9 means that one more item, a
                    // value, lies under it. Without the number the depth of the stack could not be
                    // told.
                    if (!Pop(s, "i", &scope) || !scope.known) return false;
                    if (scope.c == -9 && !Pop(s, "v")) return false;
                }
                // One marker stands for however many items the block keeps. Both the body and the
                // target start with it, so the popenv finds it on either way.
                Push(s, 'e');
                return Queue(target, s) && Queue(next, s);
            }
            case 0x1B: {  // popenv
                if (op != OP_POPENV) return Stops();
                if (!Pop(s, "e")) return false;
                // This form only drops the block's items and goes on; it has no way back into the
                // body.
                if (((word >> 16) & 0xFF) == 0xF0) return Queue(next, s);
                // The way back carries the marker again, so the body must return to its start with
                // the same stack it was entered with. The way out goes on without it.
                State inside = s;
                Push(inside, 'e');
                return Queue(target, inside) && Queue(next, s);
            }
            default:
                return Stops();
        }
    }

    static bool ScriptObjectVariant(uint32_t low, int32_t variant) {
        // Variant 0 is the plain operator, whose result comes from the operand types; where this
        // function answers true the result is a value whatever they are.
        if (!variant) return false;
        switch (low) {
            case 0x0C: return variant == 1 || variant == 2;
            case 0x0A: return false;
            case 0x08: case 0x09: case 0x0B: case 0x0D: return variant == 1;
            default: return true;  // and, or, xor, shl, shr
        }
    }

    // The items a variable reference takes (index, scope, target, key), top first.
    bool PopReference(uint32_t word, int32_t at, State& s, int32_t* scopeOut) {
        // Without an operand the scope is the immediate itself, and neither an index nor a scope
        // item is taken.
        if (!VM_HasOperand(word)) {
            *scopeOut = VM_Immediate(word);
        } else {
            if (VM_OperandSize(VM_Type1(word)) < 4) return false;
            const uint32_t ref = uint32_t(Operand32(at));
            // An index is on the stack unless the reference says there is none; the array-build
            // flag asks for one in either case.
            if (!(ref & VREF_NO_INDEX) || (ref & VREF_ARRAY_BUILD))
                if (!Pop(s, "i")) return false;
            int32_t scope = VM_Immediate(word);
            if (!(ref & VREF_SCOPE_IMMEDIATE)) {
                Item item{};
                // A scope taken from the stack must be a known constant, as the number decides
                // below whether values follow it.
                if (!Pop(s, "i", &item) || !item.known) return false;
                scope = item.c;
            }
            // The base is added before the tests for -9 and -10, so an instance number cannot be
            // mistaken for them: 5 becomes 100005.
            if (ref & VREF_INSTANCE_SCOPE) scope += kInstanceIdBase32;
            *scopeOut = scope;
        }
        if (*scopeOut == -9) return Pop(s, "v");
        if (*scopeOut == -10) return Pop(s, "v") && Pop(s, "v");
        return true;
    }
    static constexpr int32_t kInstanceIdBase32 = 100000;

    bool PushInstruction(int32_t at, uint32_t word, State& s, int32_t next) {
        const int32_t t1 = VM_Type1(word);
        const int32_t operandBytes = VM_HasOperand(word) ? int32_t(VM_OperandSize(t1)) : 0;
        switch (t1) {
            case VT_D: case VT_L: case VT_F: case VT_I: case VT_B:
                if (operandBytes < int32_t(VM_OperandSize(t1))) return false;
                // Only ints keep their constant; the operand is not read as an int for the other
                // types.
                Push(s, TypeChar(t1), t1 == VT_I, t1 == VT_I ? Operand32(at) : 0);
                return Queue(next, s);
            case VT_E:
                Push(s, 'i', true, VM_Immediate(word));
                return Queue(next, s);
            case VT_S: case VT_DS:
                if (operandBytes < 4) return false;
                Push(s, 's');
                return Queue(next, s);
            case VT_V: {
                if (operandBytes < 4) return false;
                int32_t scope;
                // The index, scope and target items go before the result is pushed, so a read
                // through scope -9 takes one value and leaves one.
                if (!PopReference(word, at, s, &scope)) return false;
                Push(s, 'v');
                return Queue(next, s);
            }
            default:
                return Queue(next, s);
        }
    }

    bool PopInstruction(int32_t at, uint32_t word, State& s, int32_t next) {
        const int32_t dest = VM_Type1(word), source = VM_Type2(word);
        // This form stores nothing. It first moves the top item down, then drops items from the
        // top, each distance being a signed byte counted in words.
        if (dest == VT_E) {
            int32_t size = 0;
            switch (source) {
                case VT_D: case VT_L: case VT_S: size = 8; break;
                case VT_F: case VT_I: case VT_B: size = 4; break;
                case VT_V: size = 16; break;
                default: break;
            }
            const int32_t e = 4 * int32_t(int8_t(word & 0xFF));
            if (size > 0 && e > 0) {
                // The top item moves below the e bytes under it: whole items only.
                if (s.empty() || ItemBytes(s.back().t) != size) return false;
                int32_t bytes = 0;
                size_t k = s.size() - 1;
                // Walks down until e bytes have been passed; k ends at the deepest item passed.
                // Two ints make up 8 bytes, but 4 bytes into a double overshoot and are refused. A
                // with-block's items cannot be crossed, as their size is not known here.
                while (bytes < e) {
                    if (k == 0) return false;
                    --k;
                    bytes += ItemBytes(s[k].t);
                    if (s[k].t == 'e') return false;
                }
                if (bytes != e) return false;
                const Item top = s.back();
                s.pop_back();
                // The items that were passed have moved too, so the instruction reaches down to k.
                Lower(k);
                s.insert(s.begin() + std::ptrdiff_t(k), top);
            }
            // With 4 in both bytes, a value under an int is first swapped with it, then the 16
            // bytes now on top are dropped, and the int alone remains. The order of the two steps
            // matters.
            int32_t move = 4 * int32_t(int8_t((word >> 8) & 0xFF));
            if (move < 0) return false;
            while (move > 0) {
                if (s.empty() || s.back().t == 'e') return false;
                move -= ItemBytes(s.back().t);
                s.pop_back();
                Lower(s.size());
            }
            // Below zero when the last item was larger than what was left to drop: the cut would
            // have gone through it.
            if (move != 0) return false;
            return Queue(next, s);
        }
        if (dest != VT_I && dest != VT_V) return Stops();
        // Sources that carry no item give 0, and then only the reference's items are popped.
        const char t = source == VT_DEL || source == VT_U ? 0 : TypeChar(source);
        if (!t && source != VT_DEL && source != VT_U) return Stops();  // "Pop :: Execution Engine"
        // The destination type tells where the stored item lies: with .i it is above the
        // reference's items, with .v below them. Hence the two pops around PopReference.
        if (dest == VT_I && t) {
            const char allowed[2] = {t, 0};
            if (!Pop(s, allowed)) return false;
        }
        int32_t scope;
        if (!PopReference(word, at, s, &scope)) return false;
        if (dest == VT_V && t) {
            const char allowed[2] = {t, 0};
            if (!Pop(s, allowed)) return false;
        }
        // A delete in one of these two scopes leaves a bool; in other scopes it leaves nothing.
        if (source == VT_DEL && (scope == -7 || scope == -13)) Push(s, 'b');
        return Queue(next, s);
    }

    // Sizes on the real stack, needed where an instruction counts bytes. A with-block's marker
    // gives 0, so loops that add up sizes must stop at it themselves.
    static int32_t ItemBytes(char t) {
        switch (t) {
            case 'd': case 'l': case 's': return 8;
            case 'v': case 'p': return 16;
            case 'e': return 0;
            default: return 4;
        }
    }

    bool DupInstruction(uint32_t word, State& s, int32_t next) {
        const int32_t type = VM_Type1(word);
        const int32_t imm = int32_t(word & 0xFFFF);
        const char* allowed;
        switch (type) {
            case VT_V: allowed = "vp"; break;
            case VT_S: allowed = "s"; break;
            case VT_D: case VT_L: allowed = "dl"; break;
            case VT_F: case VT_I: case VT_B: allowed = "fib"; break;
            default: allowed = nullptr; break;
        }
        if (!(imm & 0x8000)) {
            if (!allowed) return Queue(next, s);
            // The immediate is one less than the count: 0 copies the top item, 1 the top two. The
            // size test comes first, so the subtraction below cannot wrap.
            const size_t c = size_t(imm & 0x7FFF) + 1;
            if (c > s.size() || s.size() + c > kMaxItems) return false;
            for (size_t k = s.size() - c; k < s.size(); ++k)
                if (!std::strchr(allowed, s[k].t)) return false;
            // Copied out beforehand, because a vector may not insert a range of its own elements.
            // Lower is not called: the originals are read but stay in place.
            State copy(s.end() - std::ptrdiff_t(c), s.end());
            s.insert(s.end(), copy.begin(), copy.end());
            return Queue(next, s);
        }
        if (type != VT_I && type != VT_V) return Queue(next, s);  // a script error, nothing moves
        // Swaps the top n items with the m under them. An immediate of 0x8802 gives n = 2 and m =
        // 1, so a b c becomes b c a; the order inside each group is kept.
        const size_t n = size_t(imm & 0x7FF), m = size_t((imm >> 11) & 0xF);
        if (n == 0 || m == 0) return Queue(next, s);
        if (n + m > s.size()) return false;
        const char* sized = type == VT_I ? "fib" : "vp";
        for (size_t k = s.size() - n - m; k < s.size(); ++k)
            if (!std::strchr(sized, s[k].t)) return false;
        State top(s.end() - std::ptrdiff_t(n), s.end());
        State below(s.end() - std::ptrdiff_t(n + m), s.end() - std::ptrdiff_t(n));
        s.resize(s.size() - n - m);
        // Both groups change place, so all n + m items count as reached.
        Lower(s.size());
        s.insert(s.end(), top.begin(), top.end());
        s.insert(s.end(), below.begin(), below.end());
        return Queue(next, s);
    }

    bool CallInstruction(int32_t at, uint32_t word, State& s, int32_t next) {
        const int32_t t1 = VM_Type1(word);
        const int32_t n = int32_t(word & 0xFFFF);
        if (t1 == VT_V) {
            // Two values go besides the n arguments, so a call with n = 3 takes five items and
            // leaves one.
            if (!Pop(s, "v") || !Pop(s, "v")) return false;
            for (int32_t k = 0; k < n; ++k)
                if (!Pop(s, "v")) return false;
            Push(s, 'v');
            return Queue(next, s);
        }
        if (t1 != VT_I || !VM_HasOperand(word)) return Stops();  // a type error
        const int32_t index = Operand32(at);
        if (index == 499999) {
            // One value is popped even for n = 0; the loop then starts at 1, so a larger n is the
            // full count.
            if (!Pop(s, "v")) return false;
            for (int32_t k = 1; k < n; ++k)
                if (!Pop(s, "v")) return false;
            Push(s, 'v');
            return Queue(next, s);
        }
        std::vector<Item> args;
        for (int32_t k = 0; k < n; ++k) {
            Item item{};
            if (!Pop(s, "v", &item)) return false;
            args.push_back(item);
        }
        // The test for index >= 0 keeps an operand of -1 from matching a hook that is not
        // registered.
        if (index == tryHook_ && index >= 0 && n == 2) {
            // A try block: its catch and finally resume with the stack as it was before the
            // hook's arguments, and the exception value on top.
            State resume = s;
            // VM_UnwindTo writes the exception 16 bytes below the recorded stack position, the
            // room of one value. The hook's own result is not part of this stack.
            Push(resume, 'v');
            for (const Item& offset : args) {
                // Both offsets must be constants, or the handlers could not be followed. They
                // count from the start of the code, not from the call. A negative one means there
                // is no such block: 40 and -1 describe a catch at 40 without a finally.
                if (!offset.known) return false;
                if (offset.c >= 0 && !Queue(offset.c, resume)) return false;
            }
        }
        Push(s, 'v');
        return Queue(next, s);
    }

    bool Extended(int32_t at, uint32_t word, State& s, int32_t next) {
        (void)at;
        switch (VM_Immediate(word)) {
            case BRK_BREAK: case BRK_SETSTATIC: case BRK_SAVEAREF: case BRK_RESTOREAREF: return Queue(next, s);
            // Only looks at the index, which stays on the stack for the instruction that uses it.
            case BRK_CHKINDEX: return !s.empty() && s.back().t == 'i' && Queue(next, s);
            // The comma keeps the order: the result is pushed only after both pops have succeeded.
            case BRK_PUSHAF: return Pop(s, "i") && Pop(s, "vp") && (Push(s, 'v'), Queue(next, s));
            case BRK_POPAF: return Pop(s, "i") && Pop(s, "vp") && Pop(s, "v") && Queue(next, s);
            // The result is a pointer, which later array instructions accept in place of a value
            // but operators do not.
            case BRK_PUSHAC: return Pop(s, "i") && Pop(s, "vp") && (Push(s, 'p'), Queue(next, s));
            case BRK_SETOWNER: return Pop(s, "i") && Queue(next, s);
            case BRK_ISSTATICOK: Push(s, 'i'); return Queue(next, s);
            case BRK_ISNULLISH:
                // The tested item stays; the answer is added above it.
                if (s.empty() || (s.back().t != 'v' && s.back().t != 'p')) return false;
                Push(s, 'i');
                return Queue(next, s);
            case BRK_PUSHREF:
                if (!VM_HasOperand(word) || VM_OperandSize(VM_Type1(word)) != 4) return Stops();
                Push(s, 'v');
                return Queue(next, s);
            default:
                return Stops();
        }
    }

public:
    // After Run: the items below what the instruction at offset pops or moves (bottom first).
    bool ItemsBelow(int32_t offset, std::string* items) {
        // Needs a successful Run, whose states it reads. An offset no path reached has none and
        // gives false.
        const auto it = states_.find(offset);
        if (it == states_.end()) return false;
        const State before = it->second;
        // Starts at the full depth and shrinks with every pop or move; later pushes do not raise
        // it. With v i i before an addition of ints it ends at 1, and the answer is the v alone.
        low_ = before.size();
        queued_ = false;
        stops_ = false;
        // The result is not needed, as Run has already accepted this instruction; the two flags
        // say how it ended.
        Step(offset, before);
        // Neither followed nor a stop: a ret or exit, whose run ends there.
        if (!queued_ && !stops_) return false;
        items->clear();
        for (size_t k = 0; k < low_; ++k) items->push_back(char(ItemNibble(before[k].t)));
        return true;
    }

private:
    const uint8_t* code_;
    int32_t size_;
    // The largest value, so that pops made during Run have nothing to misreport; ItemsBelow sets
    // its own start.
    size_t low_ = SIZE_MAX;
    bool queued_ = false;
    bool stops_ = false;
    int32_t tryHook_;
    std::vector<uint8_t> starts_;
    std::unordered_map<int32_t, State> states_;
    // An offset may wait here more than once. Each visit reads the stored state of that moment, so
    // a repeat does no harm.
    std::vector<int32_t> work_;
    std::vector<std::pair<int32_t, std::string>> ends_;
    bool endSeen_ = false;
    State end_;
};

}  // namespace vm_verify_cpp

// ends may be null when only the verdict is wanted, and is left untouched when the buffer is
// refused.
bool VM_Verify(const uint8_t* code, int32_t size, VMEndItems* ends) {
    vm_verify_cpp::Verifier verifier(code, size);
    return verifier.Run(ends);
}

// Checks the whole buffer anew on each call. On false, items keeps what it held.
bool VM_ItemsBelow(const uint8_t* code, int32_t size, int32_t offset, std::string* items) {
    vm_verify_cpp::Verifier verifier(code, size);
    return verifier.Run(nullptr) && verifier.ItemsBelow(offset, items);
}

const std::string* VMEndItems::At(int32_t offset) const {
    // Finds the first place not before offset, which counts only on an exact match. The pointer
    // refers into places and is valid until that list changes.
    auto it = std::lower_bound(places.begin(), places.end(), offset,
                               [](const std::pair<int32_t, std::string>& place, int32_t at) { return place.first < at; });
    return it != places.end() && it->first == offset ? &it->second : nullptr;
}
