// random_player <seed> <frames> <out> [<width> <height>]: writes the random player's session
// (tests/e2e/random_player.h) for a window that starts at width x height (641 x 480 unless
// given): the input recording as <out>, its window script as <out>.window and what it does, frame
// by frame, as <out>.log. Play it back, from a settings file that opens the game windowed at that
// size, with
//   runner -game data.win -framehashes -steppedclock -playback <out> -windowplayback <out>.window
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/random_player.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: random_player <seed> <frames> <out> [<width> <height>]\n");
        return 2;
    }
    const long seed = std::strtol(argv[1], nullptr, 10), frames = std::strtol(argv[2], nullptr, 10);
    const long width = argc == 6 ? std::strtol(argv[4], nullptr, 10) : 641, height = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 480;
    if (seed < 0 || frames <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "random_player: the seed is a number of 0 or more; frames, width and height are above 0\n");
        return 2;
    }
    const std::string out = argv[3];
    const game_harness::RandomSession session =
        game_harness::RandomPlayer(uint32_t(seed), int32_t(frames), int32_t(width), int32_t(height));
    if (!game_harness::WriteRandomSession(session, out)) {
        std::fprintf(stderr, "random_player: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
