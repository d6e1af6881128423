// Writes the demo's data file: make_demo_data <path> [room] (room: the drawn room scene).
#include <cstdio>
#include <fstream>
#include <string>

#include "game/demo/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "room")) {
        std::fprintf(stderr, "usage: make_demo_data <data file> [room]\n");
        return 2;
    }
    DemoDataSettings settings;
    if (argc == 3) settings.scene = DemoScene::Room;
    const std::vector<uint8_t> image = DemoData_Build(settings);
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
