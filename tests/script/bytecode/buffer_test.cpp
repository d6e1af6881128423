// The code buffer: the check every buffer passes before it runs, the prepared tables of each
// buffer, and the assembler's listing back to text.
#include "tests/script/bytecode/bytecode_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include "runner/script/bytecode/vm_verify.h"

namespace bytecode_test {

TEST_F(BytecodeFixture, BuffersThatNoStackDisciplineFitsAreRefused) {
    const char* refused[] = {
        "popz.v",                                      // nothing to pop
        "push.i 1\npopz.v",                            // an int32 read as a value
        "push.d 1\nret.i",                             // a double returned as an int32
        ".word 0xB6000100",                            // a branch past the end
        ".word 0xC0000000",                            // push.d without its operand
        "push.i 1\nbt join\npush.i 2\njoin:\nret.i",   // two paths meet with different stacks
        "push.i 1\nbt end\npush.i 2\nend:",          // two paths end with different stacks
        "push.v outer.0\nconv.v.i\npushenv end\nend:\npopenv end",  // with-block scope not known
        "push.i 1\npopenv.break",                      // popenv without a block
        "push.i 1\npush.i 2\npop.e.i imm=2",           // a swap past the bottom of the stack
    };
    for (const char* program : refused)
        EXPECT_EQ(Answer(program), "error: Bytecode of test is malformed") << program;
    // A buffer that is not a whole number of words.
    CCode* code = Code("exit.i");
    code->codeBuffer->size = 6;
    EXPECT_EQ(RunCode(code).error, "Bytecode of test is malformed");
}

// A stream whose last instruction lacks its operand is refused without a byte read past its end,
// also when its stopped run is let go: the code ends where a page the process may not read begins.
TEST_F(BytecodeFixture, ARefusedStreamIsNeverReadPastItsEnd) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    const uint32_t callWithoutOperand = 0xD982FF03u;
    uint8_t* code = pages + page - 4;
    std::memcpy(code, &callWithoutOperand, 4);
    CCode* entry = Code("exit.i");
    Mem_Free(entry->codeBuffer->code);
    entry->codeBuffer->code = code;
    entry->codeBuffer->size = 4;
    EXPECT_EQ(RunCode(entry).error, "Bytecode of test is malformed");
    EXPECT_FALSE(VM_Verify(code, 4));
    std::string items;
    EXPECT_FALSE(VM_ItemsBelow(code, 4, 0, &items));
    entry->codeBuffer->code = nullptr;
    munmap(pages, 2 * page);
}

// New code at the address of code that was freed without its buffer's release (a program may
// leave that service unset) is checked on its own: it never runs under the old code's tables.
TEST_F(BytecodeFixture, CodeAtAReusedAddressIsCheckedAgain) {
    VMBuffer* valid = Buffer("pushi 1\nret.i");
    VMBuffer* refused = Buffer("popz.v\npopz.v\npopz.v");
    ASSERT_GE(refused->size, valid->size);
    VMBuffer first;
    first.code = valid->code;
    first.size = valid->size;
    ASSERT_TRUE(VMBuffer_Prepare(&first));
    // Freed without a release: the same bytes now hold code no stack discipline fits.
    std::memcpy(valid->code, refused->code, size_t(valid->size));
    VMBuffer second;
    second.code = valid->code;
    second.size = valid->size;
    EXPECT_FALSE(VMBuffer_Prepare(&second));
    VMBuffer_Release(&first);
    first.code = nullptr;
    second.code = nullptr;
    delete valid;
    delete refused;
}

TEST(BytecodeListing, AssemblesBackToTheSameWords) {
    const char* program = R"(
start:
    push.d 1.5
    push.f 2.5
    push.i start
    push.l -9
    push.b true
    push.s "a \"quoted\" text"
    push.e -3
    pushi 12
    push.v self.7
    push.v @.100003[]
    push.v 100005.100004+build
    pushloc local.9
    pushglb global.10
    pushbltn builtin.11
    pop.v.v other.12
    pop.i.d stack.13
    pop.v.~ keyed.14
    pop.e.v imm=258
    popz.v
    dup.v 1
    dup.i swap 2 3
    conv.i.v
    add.v.v v=1
    set.d.i v=3
    shr.i.i imm=-32768
    call.i 100002 3
    call.v 2
    b start
    bt end
    bf start
    pushenv end
    pushenv.obj end
    popenv.break
end:
    popenv start
    chkindex
    pushac
    pushref 16777221
    ret.v
    exit.i
    .word 0x01020304
)";
    AssembledCode first, second;
    std::string error;
    ASSERT_TRUE(Bytecode_Assemble(program, AssemblerNames{}, &first, &error)) << error;
    const std::string listing = Bytecode_List(first.words, AssemblerNames{}, first.strings);
    ASSERT_TRUE(Bytecode_Assemble(listing, AssemblerNames{}, &second, &error)) << error << "\n" << listing;
    EXPECT_EQ(first.words, second.words) << listing;
    EXPECT_NE(listing.find("push.s \"a \\\"quoted\\\" text\""), std::string::npos) << listing;

    AssembledCode wrong;
    EXPECT_FALSE(Bytecode_Assemble("b nowhere", AssemblerNames{}, &wrong, &error));
    EXPECT_EQ(error, "line 1: unknown label nowhere");
    EXPECT_FALSE(Bytecode_Assemble("\n\nfrob.i", AssemblerNames{}, &wrong, &error));
    EXPECT_EQ(error, "line 3: unknown instruction frob.i");
}

TEST(BytecodeListing, TheRuntimeListingOfAnInstruction) {
    const uint32_t words[] = {0xC0020000u, 7, 0xB6000000u | 0x7FFFFEu, 0x9C050000u};
    char line[256];
    const auto* code = reinterpret_cast<const uint8_t*>(words);
    int32_t next = Debug_FormatInstruction(code, 16, 0, line, sizeof line);
    EXPECT_EQ(next, 8);
    EXPECT_NE(std::string(line).find(" 00000000 : 000002c007000000         push.i    7\n"), std::string::npos) << line;
    next = Debug_FormatInstruction(code, 16, 8, line, sizeof line);
    EXPECT_NE(std::string(line).find("b         0x00000000\n"), std::string::npos) << line;
    Debug_FormatInstruction(code, 16, 12, line, sizeof line);
    EXPECT_NE(std::string(line).find("ret.v"), std::string::npos) << line;
    // A string operand shows its text (its index when no string table is at hand).
    const uint32_t pushString[] = {0xC0060000u, 0};
    Debug_FormatInstruction(reinterpret_cast<const uint8_t*>(pushString), 8, 0, line, sizeof line);
    EXPECT_NE(std::string(line).find("push.s    \"0\"\n"), std::string::npos) << line;
    g_VMStringTable = [](int32_t index) { return index == 0 ? "hello" : static_cast<const char*>(nullptr); };
    Debug_FormatInstruction(reinterpret_cast<const uint8_t*>(pushString), 8, 0, line, sizeof line);
    g_VMStringTable = nullptr;
    EXPECT_NE(std::string(line).find("push.s    \"hello\"\n"), std::string::npos) << line;
    EXPECT_STREQ(VM_OpcodeName(0xFFFFFFF6u), "isnullish");
    EXPECT_STREQ(VM_OpcodeName(0x01000000u), "unknown");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    EXPECT_EQ(VM_OperandSize(VT_L), 8u);
    EXPECT_EQ(VM_OperandSize(VT_E), 0u);
}

}  // namespace bytecode_test
