// random_player <seed> <frames> <out> [<width> <height>] [--spare-exit [<w>x<h>]]: writes the
// random player's session (tests/e2e/random_player.h) for a window that starts at width x height
// (641 x 480 unless given): the input recording as <out>, its window script as <out>.window and
// what it does, frame by frame, as <out>.log. Play it back, from a settings file that opens the
// game windowed at that size, with
//   runner -game data.win -framehashes -steppedclock -playback <out> -windowplayback <out>.window
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/random_player.h"

int main(int argc, char** argv) {
    // --spare-exit [<width>x<height>]: no press begins on the main menu's Exit (the display's size
    // for the full screen, when it is not the window's), so one game goes on for the whole session.
    game_harness::SpareExit spare;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--spare-exit") != 0) {
            args.emplace_back(argv[i]);
            continue;
        }
        spare.on = true;
        if (i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &spare.displayWidth, &spare.displayHeight) == 2) ++i;
    }
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: random_player <seed> <frames> <out> [<width> <height>] [--spare-exit [<width>x<height>]]\n");
        return 2;
    }
    const long seed = std::strtol(args[0].c_str(), nullptr, 10), frames = std::strtol(args[1].c_str(), nullptr, 10);
    const long width = args.size() == 5 ? std::strtol(args[3].c_str(), nullptr, 10) : 641,
               height = args.size() == 5 ? std::strtol(args[4].c_str(), nullptr, 10) : 480;
    if (seed < 0 || frames <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "random_player: the seed is a number of 0 or more; frames, width and height are above 0\n");
        return 2;
    }
    const std::string out = args[2];
    const game_harness::RandomSession session =
        game_harness::RandomPlayer(uint32_t(seed), int32_t(frames), int32_t(width), int32_t(height), spare);
    if (!game_harness::WriteRandomSession(session, out)) {
        std::fprintf(stderr, "random_player: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
