// autoplay <level> <hero> <seed> [--watch] [--verbose] [--save <file>] [--open <level>]...
// [runner options...]: one run of the automatic player (tests/e2e/autoplay_driver.h) on the
// automatic player's data file, its report line last. With --watch it plays in a window on the
// real clock, for a person to follow; with --watch or --verbose it prints the runner's lines as
// they come (the player's choices among them). With --save the run starts from that save file,
// when it exists, and leaves its own save there: runs one after another carry their progress on.
// --open opens one more level in the save (a quest that shows once that level is open then
// shows). The level and the hero go by their catalogue names or by the names the game shows; one
// the game does not have is refused with a line of the names it takes (exit status 2). The exit
// status is 0 for a run that reached its end screen and the hub again with no script error, the
// runner itself ending with 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/autoplay_driver.h"

int main(int argc, char** argv) {
    autoplay::Options options;
    options.runner = RUNNER_EXECUTABLE;
    options.dataFile = AUTOPLAY_DATA_FILE;
    std::string positional[3];
    int given = 0;
    bool verbose = false;
    std::string saveFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--watch") == 0) options.watch = true;
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) saveFile = argv[++i];
        else if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
        else if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) options.open.push_back(argv[++i]);
        else if (given < 3 && argv[i][0] != '-') positional[given++] = argv[i];
        else options.extra.push_back(argv[i]);
    }
    if (given < 3) {
        std::fprintf(stderr, "usage: autoplay <level> <hero> <seed> [--watch] [--verbose] [--save <file>] [--open <level>]... [runner options...]\n"
                             "  level and hero by their catalogue names (Tutorial, KnightGuy, BombGuy ...) or as the game shows them\n"
                             "  (Knight, Bomber, \"Big cages\" ...)\n");
        return 2;
    }
    options.level = positional[0];
    options.hero = positional[1];
    options.seed = uint32_t(std::strtoul(positional[2].c_str(), nullptr, 10));
    if (options.watch) options.silence = 600;
    if (options.watch || verbose) {
        options.echo = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }
    if (!saveFile.empty()) {
        std::ifstream in(saveFile, std::ios::binary);
        options.save.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const autoplay::Report report = autoplay::Play(options);
    // A name the game does not have: the line that says the names it takes, nothing played.
    if (report.end == "unknown") {
        std::fputs(report.output.c_str(), stderr);
        return 2;
    }
    if (!saveFile.empty() && !report.save.empty()) std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << report.save;
    if (!options.watch && !verbose && (report.end.empty() || report.end.rfind("stuck", 0) == 0)) std::fputs(report.output.c_str(), stdout);
    std::printf("%s\n", report.Line().c_str());
    // A sanitizer's report at the runner's exit fails the run as a script error does.
    if (report.exitCode > 0) std::printf("autoplay: the runner ended with exit code %d\n", report.exitCode);
    const bool ended = report.end == "win" || report.end == "lose";
    return ended && report.scriptErrors == 0 && !report.signalled && report.exitCode == 0 ? 0 : 1;
}
