// Writes the seed inputs of the sequence-chunk fuzz target into a folder: small game data files
// made with the builder that reach every branch of the readers.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/timeline_chunks.h"

namespace {

bool Save(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

std::vector<uint8_t> Timelines() {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteTmln(b, {{true, "tlWalk", {{0, 4}, {10, -1}, {25, 7, true}}}, {false, "", {}}, {true, "", {}}});
    return b.Build();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sequence_chunk_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    return Save(folder, "timelines", Timelines()) ? 0 : 1;
}
