// Writes the demo's data file: make_demo_data <path>.
#include <cstdio>
#include <fstream>

#include "game/demo/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_data <data file>\n");
        return 2;
    }
    const std::vector<uint8_t> image = DemoData_Build({});
    if (image.empty()) {
        std::fprintf(stderr, "make_demo_data: the demo's compiled code is not linked in\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "make_demo_data: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
