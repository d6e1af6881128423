// The writer the save kill test starts and kills: it writes two whole saves over the target in
// turn, through the runner's atomic file write (the one a game save goes through), until it is
// killed. One byte on standard output says its loop has begun.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "runner/file/file_areas.h"

namespace {
std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// save_writer <target> <first save> <second save>
int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string target = argv[1];
    const std::string saves[] = {ReadWhole(argv[2]), ReadWhole(argv[3])};
    if (!File_WriteAtomic(target + ".warm_up", saves[0].data(), saves[0].size())) return 1;
    const char go = 1;
    if (write(STDOUT_FILENO, &go, 1) != 1) return 1;
    for (unsigned k = 0;; ++k) File_WriteAtomic(target, saves[k % 2].data(), saves[k % 2].size());
}
