// Writes the demo's data file: make_demo_data <path> [scene] [bytecode], the scene one of room (the
// drawn room scene), animation, collision, layerscripts, spritefont (the seam scenes); "bytecode"
// writes the events as bytecode entries for the interpreter instead of naming the compiled code.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "game/demo/demo_data.h"

int main(int argc, char** argv) {
    struct Named {
        const char* name;
        DemoScene scene;
    };
    const Named scenes[] = {{"room", DemoScene::Room},
                            {"animation", DemoScene::Animation},
                            {"collision", DemoScene::Collision},
                            {"layerscripts", DemoScene::LayerScripts},
                            {"spritefont", DemoScene::SpriteFont}};
    DemoDataSettings settings;
    if (argc > 2 && std::strcmp(argv[argc - 1], "bytecode") == 0) settings.bytecode = true, --argc;
    bool known = argc == 2;
    for (const Named& n : scenes)
        if (argc == 3 && std::strcmp(argv[2], n.name) == 0) settings.scene = n.scene, known = true;
    if (!known) {
        std::fprintf(stderr,
                     "usage: make_demo_data <data file> [room|animation|collision|layerscripts|spritefont] [bytecode]\n");
        return 2;
    }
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
