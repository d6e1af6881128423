// Source lines of bytecode: a code entry's line table maps bytecode offsets to character
// positions in its source text, and the text's directive table ("#line <file> <n>" directives
// and line ends) maps positions to lines. Error reports and the debugger's stepping read them.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_lines.h"

namespace vm_lines_cpp {

struct Directive {
    int32_t position;  // in code points: 0, or the line end that starts the line
    int32_t line;
    int32_t fileIndex;  // into the table's names; -1: none
    size_t byte;       // where the line's text begins
};

struct DirectiveTable {
    std::vector<Directive> entries;
    std::vector<std::string> files;
};

bool StartsDirective(const char* p) { return std::strncmp(p, "#line ", 6) == 0; }

DirectiveTable Build(const char* source) {
    DirectiveTable t;
    t.entries.push_back({0, 1, -1, 0});
    int32_t line = 1, file = -1, position = 0;
    // A directive on the first line counts too: its own line gets the number it gives.
    auto directive = [&](const char* p) {
        p += 6;
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        t.files.emplace_back(start, size_t(p - start));
        file = int32_t(t.files.size() - 1);
        line = int32_t(std::strtol(p, nullptr, 10)) - 1;
    };
    if (StartsDirective(source)) {
        directive(source);
        t.entries[0] = {0, line + 1, file, 0};
        line += 1;
    }
    for (const char* p = source; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            if (StartsDirective(p + 1)) directive(p + 1);
            ++line;
            t.entries.push_back({position, line, file, size_t(p + 1 - source)});
        }
        if ((c & 0xC0) != 0x80) ++position;  // code points, not bytes
    }
    t.entries.push_back({position + 1, line, file, std::strlen(source)});  // closes the table
    return t;
}

// Tables by source text, made on first use (a text's address stands for it while it lives).
const DirectiveTable& TableOf(const char* source) {
    static std::unordered_map<const char*, std::unique_ptr<DirectiveTable>> cache;
    auto& slot = cache[source];
    if (!slot) slot = std::make_unique<DirectiveTable>(Build(source));
    return *slot;
}

// The directive entry of the line holding the position.
const Directive* EntryAt(const DirectiveTable& t, int32_t position) {
    const Directive* found = nullptr;
    for (size_t k = 0; k + 1 < t.entries.size(); ++k) {
        if (t.entries[k].position > position) break;
        found = &t.entries[k];
    }
    return found;
}

}  // namespace vm_lines_cpp

using namespace vm_lines_cpp;

const VMLinePair* Debug_FindLineEntry(const VMBuffer* lineTable, int32_t offset) {
    if (!lineTable || !lineTable->code || lineTable->size < int32_t(sizeof(VMLinePair))) return nullptr;
    const auto* pairs = reinterpret_cast<const VMLinePair*>(lineTable->code);
    const size_t count = size_t(lineTable->size) / sizeof(VMLinePair);
    // Pairs ascend by offset: the last one at or before the offset.
    size_t low = 0, high = count;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (pairs[mid].offset <= offset) low = mid + 1;
        else high = mid;
    }
    return low == 0 ? nullptr : &pairs[low - 1];
}

int32_t Debug_GetLineNumber(const VMLinePair* pair, const char* source, std::string* fileName) {
    if (!pair || !source || pair->position < 0) return -1;
    const DirectiveTable& t = TableOf(source);
    const Directive* d = EntryAt(t, pair->position);
    if (!d) return -1;
    if (fileName) *fileName = d->fileIndex >= 0 ? t.files[size_t(d->fileIndex)] : std::string();
    return d->line;
}

const char* Debug_GetSourceLineText(const VMLinePair* pair, const char* source) {
    static std::string text;
    if (!pair || !source || pair->position < 0) return "<unknown source line>";
    const DirectiveTable& t = TableOf(source);
    const Directive* d = EntryAt(t, pair->position);
    if (!d) return "<unknown source line>";
    const char* start = source + d->byte;
    size_t length = 0;
    while (start[length] && start[length] != '\n' && start[length] != '\r') ++length;
    text.assign(start, length);
    return text.c_str();
}

bool VM_CurrentLine(const VMExec* ctx, int32_t* line, const char** lineText) {
    const char* source = ctx ? VM_Source(ctx) : nullptr;
    if (!source || !*source) return false;
    const VMLinePair* pair = Debug_FindLineEntry(VM_LineTable(ctx), ctx->instrStart);
    const int32_t found = Debug_GetLineNumber(pair, source, nullptr);
    if (found < 0) return false;
    *line = found;
    if (lineText) *lineText = Debug_GetSourceLineText(pair, source);
    return true;
}

VMStep g_VMStep;

VMStep VM_StepPosition(const VMExec* ctx) {
    VMStep p;
    if (!ctx) return p;
    const char* source = VM_Source(ctx);
    const bool hasSource = source && *source;
    p.source = hasSource ? static_cast<const void*>(source) : static_cast<const void*>(ctx->bytes);
    const VMLinePair* pair = hasSource ? Debug_FindLineEntry(VM_LineTable(ctx), ctx->instrStart) : nullptr;
    p.line = pair ? Debug_GetLineNumber(pair, source, nullptr) : -1;
    // Code without lines steps an instruction at a time.
    if (p.line < 0) p.line = ctx->instrStart;
    for (const VMExec* e = g_VMCurrent; e; e = e->outer) p.depthSum += e->depth + 1;
    return p;
}

bool VM_StepArrives(const VMExec* ctx) {
    const VMStep& step = g_VMStep;
    if (step.mode < 0) return false;
    const VMStep here = VM_StepPosition(ctx);
    if (here.source == step.source && here.line == step.line) return false;
    switch (step.mode) {
        case 0: return true;
        // Over and out run on through deeper calls; back at the step's depth or above, over stops
        // at once and out only outside the code the step began in.
        case 1: return here.depthSum <= step.depthSum;
        case 2: return here.depthSum <= step.depthSum && here.source != step.source;
        default: return false;
    }
}
