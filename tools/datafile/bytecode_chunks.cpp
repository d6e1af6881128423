/*
 * Assembles all the sources first, then writes CODE with each $name operand turned into a link of
 * a chain, and VARI with the chain heads; FUNC comes from a separate call. Chains are built in
 * code-index order, whatever order the sources arrive in, so links point forward in the file. Each
 * occurrence owns a label, and links are label differences that the builder fills in when it
 * builds the image. The function chains stay in the object between the two calls, so both calls
 * must be given the same builder.
 */
#include "tools/datafile/bytecode_chunks.h"

#include <algorithm>
#include <map>

#include "tools/datafile/bytecode_assembler.h"

namespace bytecode_chunks_cpp {

// The chain half of an occurrence carries a flag: with bit 0x40000000 set it numbers a function
// chain, without it a variable chain. source points into the caller's vector and owns nothing.
struct Assembled {
    const BytecodeSource* source;
    AssembledCode code;
    // Per word: the occurrence placed there (chain, position in it), -1 when none.
    std::vector<std::pair<int32_t, int32_t>> occurrence;
};

// Finds or adds the chain of a name.
template <class Chain>
int32_t ChainOf(std::vector<Chain>& chains, std::map<std::string, int32_t>& index, const std::string& name) {
    // emplace leaves a known name's entry alone, so only a new name gets a chain. Its number is
    // the vector's size before the push, which keeps map and vector in step.
    auto [it, added] = index.emplace(name, int32_t(chains.size()));
    if (added) chains.push_back({name, {}, -1});
    return it->second;
}

}  // namespace bytecode_chunks_cpp

using namespace bytecode_chunks_cpp;

bool BytecodeChunks::Write(DataFileBuilder& b, const std::vector<BytecodeSource>& sources, std::string* error) {
    // Names resolve to 0 here: the loader patches the real ids.
    AssemblerNames names;
    // The answer is 0 and not -1, because the assembler takes -1 as an unknown name.
    names.function = [](const std::string&) { return 0; };
    names.variable = [](const std::string&) { return 0; };
    names.string = [&b](const std::string& text) { return b.StringIndex(text); };

    int32_t count = 0;
    std::vector<Assembled> assembled;
    for (const BytecodeSource& s : sources) {
        if (s.codeIndex < 0) {
            *error = "code \"" + s.name + "\" has no code index";
            return false;
        }
        Assembled a{&s, {}, {}};
        std::string why;
        if (!Bytecode_Assemble(s.text, names, &a.code, &why)) {
            *error = "code \"" + s.name + "\": " + why;
            return false;
        }
        count = std::max(count, s.codeIndex + 1);
        assembled.push_back(std::move(a));
    }
    // Pointers into assembled are taken only now that it has stopped growing, since a push_back
    // could move the elements. Gaps stay null and become empty entries.
    std::vector<Assembled*> byIndex(size_t(count), nullptr);
    for (Assembled& a : assembled) {
        if (byIndex[size_t(a.source->codeIndex)]) {
            *error = "two entries at code index " + std::to_string(a.source->codeIndex);
            return false;
        }
        byIndex[size_t(a.source->codeIndex)] = &a;
    }

    // The chains, in file order: a variable's occurrence is its instruction word (the operand
    // after it holds the link), a function's is the operand word itself.
    std::vector<Chain> variables;
    std::map<std::string, int32_t> variableIndex, functionIndex;
    functions_.clear();
    for (Assembled* a : byIndex) {
        if (!a) continue;
        auto& occurrence = a->occurrence;
        occurrence.assign(a->code.words.size(), {-1, -1});
        for (const AssembledReference& r : a->code.references) {
            std::vector<Chain>& chains = r.function ? functions_ : variables;
            const int32_t c = ChainOf(chains, r.function ? functionIndex : variableIndex, r.name);
            const size_t at = r.function ? r.operand : r.instruction;
            // The first scope other than 0 and -1 settles the kind: scopes 0, -1, -5 in turn give
            // -5, and later ones change nothing.
            if (!r.function && chains[size_t(c)].kind == -1 && r.scope != 0) chains[size_t(c)].kind = r.scope;
            // The position is read before the label is added: the third occurrence of function
            // chain 2 stores {0x40000002, 2}.
            occurrence[at] = {int32_t(c) | (r.function ? 0x40000000 : 0), int32_t(chains[size_t(c)].labels.size())};
            chains[size_t(c)].labels.push_back(b.NewLabel());
        }
    }

    b.BeginChunk("CODE");
    std::vector<DataFileBuilder::Label> records;
    for (int32_t i = 0; i < count; ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (int32_t i = 0; i < count; ++i) {
        const Assembled* a = byIndex[size_t(i)];
        b.Place(records[size_t(i)]);
        b.StringRef(a ? a->source->name : "");
        b.U32(a ? uint32_t(a->code.words.size() * 4) : 0);
        b.U16(a ? a->source->locals : 0);
        b.U16(a ? a->source->arguments : 0);
        b.I32(8);  // from this field to the instructions
        b.U32(a ? a->source->flags : 0);
        if (!a) continue;
        // The word after a variable occurrence links to the next one; a function's operand word
        // links itself.
        int32_t linkChain = -1, linkPosition = -1;
        for (size_t w = 0; w < a->code.words.size(); ++w) {
            const uint32_t word = a->code.words[w];
            const auto [chainCode, position] = a->occurrence[w];
            if (chainCode >= 0) {
                const bool function = chainCode & 0x40000000;
                const Chain& chain = (function ? functions_ : variables)[size_t(chainCode & 0xFFFFFF)];
                // Placed before the word is written, so the label marks the word itself.
                b.Place(chain.labels[size_t(position)]);
                if (function) {
                    if (size_t(position) + 1 < chain.labels.size()) b.LabelDelta(chain.labels[size_t(position)], chain.labels[size_t(position) + 1]);
                    else b.U32(0);
                    continue;
                }
                b.U32(word);
                linkChain = chainCode, linkPosition = position;
                continue;
            }
            if (linkChain >= 0) {
                // A variable's operand: the flag bits stay, the low 28 bits link to the next.
                const Chain& chain = variables[size_t(linkChain)];
                // The distance runs from instruction word to instruction word, though it is stored
                // one word later, in the operand. With instructions at 100 and 140 and an operand
                // of 0xA0000000, the stored word is 0xA0000028. The last occurrence keeps just its
                // top four bits.
                if (size_t(linkPosition) + 1 < chain.labels.size())
                    b.LabelDelta(chain.labels[size_t(linkPosition)], chain.labels[size_t(linkPosition) + 1], 0, 0x0FFFFFFFu, word);
                else
                    b.U32(word & 0xF0000000u);
                linkChain = -1;
                continue;
            }
            b.U32(word);
        }
    }
    b.EndChunk();

    std::vector<DataFileBuilder::VariableRef> refs;
    for (const Chain& c : variables) refs.push_back({c.name, c.kind == -5 ? -5 : -1, 0, c.labels});
    b.Vari(0, 0, 0, refs);
    wroteCode_ = true;
    return true;
}

// Does nothing until a Write has succeeded. It only names the chain heads; the links between
// occurrences already lie in CODE.
void BytecodeChunks::WriteFunctions(DataFileBuilder& b) const {
    if (!wroteCode_) return;
    std::vector<DataFileBuilder::FunctionRef> refs;
    for (const Chain& c : functions_) refs.push_back({c.name, c.labels});
    b.Func(refs);
}
