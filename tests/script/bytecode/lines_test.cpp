// Source lines of bytecode: the line table's lookup by offset, the lines and files of a source
// text with "#line" directives (positions count code points), and the line an error reports.
#include "tests/script/bytecode/bytecode_fixture.h"

#include "runner/script/bytecode/vm_lines.h"

namespace bytecode_test {

class Lines : public BytecodeFixture {
protected:
    static VMBuffer* Table(const std::vector<VMLinePair>& pairs) {
        auto* buffer = new VMBuffer;
        buffer->size = int32_t(pairs.size() * sizeof(VMLinePair));
        buffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(buffer->size) + 4, __FILE__, __LINE__, true));
        std::memcpy(buffer->code, pairs.data(), size_t(buffer->size));
        return buffer;
    }
};

TEST_F(Lines, PositionsToLinesAndFiles) {
    struct Case { const char* source; int32_t position; int32_t line; const char* file; const char* text; };
    const Case cases[] = {
        {"a = 1;\nb = 2;\n#line other.gml 10\nc = 3;\nd = 4;", 0, 1, "", "a = 1;"},
        {"a = 1;\nb = 2;\n#line other.gml 10\nc = 3;\nd = 4;", 9, 2, "", "b = 2;"},
        // The directive's own line takes its number; the lines after it count on.
        {"a = 1;\nb = 2;\n#line other.gml 10\nc = 3;\nd = 4;", 15, 10, "other.gml", "#line other.gml 10"},
        {"a = 1;\nb = 2;\n#line other.gml 10\nc = 3;\nd = 4;", 35, 11, "other.gml", "c = 3;"},
        {"a = 1;\nb = 2;\n#line other.gml 10\nc = 3;\nd = 4;", 41, 12, "other.gml", "d = 4;"},
        {"#line first.gml 5\nx", 0, 5, "first.gml", "#line first.gml 5"},
        {"#line first.gml 5\nx", 18, 6, "first.gml", "x"},
        // Two two-byte characters are two positions: position 3 is the second line's first.
        {"\xc3\xa9\xc3\xa9\nb", 3, 2, "", "b"},
    };
    for (const Case& c : cases) {
        const VMLinePair pair{0, c.position};
        std::string file = "?";
        EXPECT_EQ(Debug_GetLineNumber(&pair, c.source, &file), c.line) << c.source << " @" << c.position;
        EXPECT_EQ(file, c.file) << c.source << " @" << c.position;
        EXPECT_STREQ(Debug_GetSourceLineText(&pair, c.source), c.text) << c.source << " @" << c.position;
    }
    EXPECT_EQ(Debug_GetLineNumber(nullptr, "a", nullptr), -1);
    EXPECT_STREQ(Debug_GetSourceLineText(nullptr, "a"), "<unknown source line>");

    // The last pair at or before the offset; none before the first.
    std::unique_ptr<VMBuffer> table(Table({{4, 0}, {12, 7}, {20, 33}}));
    const std::pair<int32_t, int32_t> lookups[] = {{0, -1}, {4, 0}, {11, 0}, {12, 7}, {19, 7}, {400, 33}};
    for (auto [offset, position] : lookups) {
        const VMLinePair* found = Debug_FindLineEntry(table.get(), offset);
        EXPECT_EQ(found ? found->position : -1, position) << offset;
    }
    EXPECT_EQ(Debug_FindLineEntry(nullptr, 0), nullptr);
}

// An error raised by an instruction reports the line its offset maps to, with that line's text.
TEST_F(Lines, AnErrorReportsTheLineOfItsInstruction) {
    CCode* code = Code("push.i 1\npush.i 0\ndiv.i.i\nret.i", "divider");
    code->source = "var one = 1;\nreturn one / 0;\n";
    code->debugBuffer = Table({{0, 0}, {16, 20}});
    RValue result;
    result.InitUndefined();
    std::string longMessage;
    double line = -1;
    try {
        VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 0, nullptr);
    } catch (const QZZVSException& e) {
        RValue member;
        member.InitUnset();
        JS_GetPropertyValue(e.Value().obj, &member, "line");
        line = member.AsReal();
        member.Free();
        member.InitUnset();
        JS_GetPropertyValue(e.Value().obj, &member, "longMessage");
        longMessage = RValue_StringText(member) ? RValue_StringText(member) : "";
        member.Free();
    }
    EXPECT_EQ(line, 2);
    EXPECT_NE(longMessage.find("(line 2) - return one / 0;"), std::string::npos) << longMessage;

    // Without a line table the report names the code alone, and the line is 0.
    CCode* bare = Code("push.i 1\npush.i 0\ndiv.i.i\nret.i", "bare");
    line = -1;
    try {
        VM_ExecuteCode(bare, nullptr, nullptr, &result, nullptr, 0, nullptr);
    } catch (const QZZVSException& e) {
        RValue member;
        member.InitUnset();
        JS_GetPropertyValue(e.Value().obj, &member, "line");
        line = member.AsReal();
        member.Free();
    }
    EXPECT_EQ(line, 0);
    result.Free();
}

}  // namespace bytecode_test
