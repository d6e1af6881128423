// The bytecode assembler: text to the instruction words of a code entry, and a listing of words
// back to the same text. One instruction a line; "name:" defines a label; ";" starts a comment.
//
//   operators      <op>.<right>.<left> [v=<variant>] [imm=<raw immediate>]
//                  op: conv mul div rem mod add sub and or xor neg not shl shr set; types d f i l b
//                  v s ds; conv.<from>.<to>; set's v= is the comparison code; shr imm=0x8000 is
//                  the unsigned shift
//   push           push.d 1.5 | push.f 2.5 | push.i 7 | push.i <label> | push.l 9 | push.b true |
//                  push.s "text" | push.s #3 | push.e -2 | push.v <ref> | pushi <n> (16 bits) |
//                  pushloc <ref> | pushglb <ref> | pushbltn <ref>
//   pop            pop.<dest>.<source> <ref> (dest i or v; source d f i l b v s, ~ delete,
//                  u unset) | pop.e.<type> imm=<raw> (the swap form) | popz.<type>
//   dup            dup.<type> <count - 1> | dup.<type> swap <n> <m>
//   calls          call.i <function> <argc> | call.v <argc>
//                  function: a number, or $name resolved by the caller's function lookup
//   flow           b | bt | bf <label>; ret.<type>; exit.i; pushenv <label>; pushenv.obj <label>;
//                  popenv <label>; popenv.break
//   extended       chkindex pushaf popaf pushac setowner isstaticok setstatic savearef
//                  restorearef isnullish break; pushref <packed asset id> | pushref $function
//   <ref>          <scope>.<id>[modifiers]: scope self other all noone global builtin local
//                  localself stack keyed outer arg static, a number (object index or instance id),
//                  or @ (popped from the stack); id a number or $name (the caller's variable
//                  lookup); modifiers "[]" (an index is popped) and "+build" (array building)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A $name operand: the data file's loader patches the word with the name's run-time id.
struct AssembledReference {
    bool function = false;  // a function index (call.i); else a variable reference
    std::string name;
    size_t instruction = 0;  // the word index of the instruction
    size_t operand = 0;      // the word index of the operand that holds the id
    int32_t scope = 0;       // a variable's scope as written (the immediate; 0 when popped)
};

struct AssembledCode {
    std::vector<uint32_t> words;
    std::vector<std::string> strings;  // the texts of push.s "...", in string-index order
    std::vector<AssembledReference> references;  // every $name, in code order
};

struct AssemblerNames {
    // Resolve $name operands; null lookups (or -1 answers) make the name an error.
    std::function<int32_t(const std::string&)> function;
    std::function<int32_t(const std::string&)> variable;
    // Names back for the listing (null: numbers).
    std::function<std::string(int32_t)> functionName;
    std::function<std::string(int32_t)> variableName;
    // The index of the first string of push.s "..." (the texts follow the caller's own).
    int32_t firstString = 0;
    // When set, push.s "..." takes its index from here (a data file's string table) instead.
    std::function<int32_t(const std::string&)> string;
};

// False with a message naming the line on a mistake.
bool Bytecode_Assemble(const std::string& text, const AssemblerNames& names, AssembledCode* out, std::string* error);
// The listing: one instruction a line in the assembler's syntax, branch targets as labels
// "L<offset>"; words that do not decode show as ".word 0x...".
std::string Bytecode_List(const std::vector<uint32_t>& words, const AssemblerNames& names,
                          const std::vector<std::string>& strings = {});
