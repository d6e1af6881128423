// Shader code blobs for tests: header, tables, names and program text, laid out as the data-file
// builder lays them out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Writes a blob: header, tables, names and program text, as the data-file builder lays them out.
struct ShaderBlob {
    struct Buffer { std::string name; int32_t slot, size; };
    struct Var { std::string name; int32_t buffer, offset, size, type, columns, rows, elements; };
    struct Sampler { std::string name; int32_t slot; };
    struct Input { std::string name; int32_t index; };
    std::vector<Buffer> buffers;
    std::vector<Var> vars;
    std::vector<Sampler> samplers;
    std::vector<Input> inputs;
    std::string code = "void main() {}";

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out(52, 0);
        auto put = [&](size_t at, int32_t v) {
            out.resize(std::max(out.size(), at + 4));
            std::memcpy(out.data() + at, &v, 4);
        };
        std::vector<std::pair<size_t, std::string>> names;  // field to fill, text
        const size_t cbAt = out.size();
        for (size_t i = 0; i < buffers.size(); ++i) {
            names.push_back({cbAt + i * 20, buffers[i].name});
            put(cbAt + i * 20 + 4, buffers[i].slot);
            put(cbAt + i * 20 + 16, buffers[i].size);
        }
        const size_t varAt = out.size();
        for (size_t i = 0; i < vars.size(); ++i) {
            const Var& v = vars[i];
            names.push_back({varAt + i * 32, v.name});
            const int32_t f[7] = {v.buffer, v.offset, v.size, v.type, v.columns, v.rows, v.elements};
            for (int k = 0; k < 7; ++k) put(varAt + i * 32 + 4 + size_t(k) * 4, f[k]);
        }
        const size_t smpAt = out.size();
        for (size_t i = 0; i < samplers.size(); ++i) {
            names.push_back({smpAt + i * 12, samplers[i].name});
            put(smpAt + i * 12 + 4, samplers[i].slot);
        }
        const size_t inAt = out.size();
        for (size_t i = 0; i < inputs.size(); ++i) {
            names.push_back({inAt + i * 20, inputs[i].name});
            put(inAt + i * 20 + 4, inputs[i].index);
        }
        for (auto& [field, text] : names) {
            put(field, int32_t(out.size()));
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
        const size_t codeAt = out.size();
        out.insert(out.end(), code.begin(), code.end());
        const int32_t header[13] = {1, int32_t(buffers.size()), int32_t(vars.size()), int32_t(samplers.size()), 0,
                                    int32_t(inputs.size()), int32_t(code.size()),
                                    buffers.empty() ? 0 : int32_t(cbAt), vars.empty() ? 0 : int32_t(varAt),
                                    samplers.empty() ? 0 : int32_t(smpAt), 0, inputs.empty() ? 0 : int32_t(inAt),
                                    int32_t(codeAt)};
        std::memcpy(out.data(), header, sizeof header);
        return out;
    }
};
