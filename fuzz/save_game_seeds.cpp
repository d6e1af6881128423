// Writes the save-game target's seed: the saved game of its small running game.
#include <cstdio>

#include "fuzz/save_game_world.h"
#include "runner/room/save_game.h"
#include "runner/script/value/ibuffer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_game_seeds <file>\n");
        return 2;
    }
    SaveGameWorld_Make();
    MemoryBuffer buffer;
    SaveGame_Write(&buffer);
    SaveGameWorld_Free();
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    const bool written = std::fwrite(buffer.Data(), 1, buffer.Position(), out) == buffer.Position();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
