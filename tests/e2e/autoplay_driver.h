// The automatic player's driver: the real runner on the automatic player's data file
// (fixtures/autoplay), its "-playback" input a pipe the driver fills one frame at a time. The
// player in the game says each frame's pointer ("autoplay: in <frame> <x> <y> <buttons>"); the
// driver writes it as that frame's record, and the runner, which reads one record a frame and
// waits for it, goes on: the run is the same for the same seed, frame for frame. The driver
// measures the runner's CPU time, counts its script errors and ends a runner that stops talking.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace autoplay {

struct Catalogue;

struct Options {
    std::string runner, dataFile;
    // By their catalogue names (KnightGuy, BigCages) or the names the game shows (Knight, Big cages).
    std::string level, hero;
    uint32_t seed = 1;
    // In a window on the real clock, for a person to watch; otherwise headless on the stepped
    // clock, as fast as the machine goes.
    bool watch = false;
    // Unwatched, drawn through GL on the window in memory, as a player's frames are (only the
    // frames a "-drawframes" among the extra options names are rasterised), in place of the
    // recording device.
    bool gl = false;
    // Wall seconds without a line from the runner before it is called hung and ended (stretched
    // by TimeScale in a sanitized build).
    double silence = 60;
    std::vector<std::string> extra;        // more runner options
    // The save the run starts from; empty: a save that has finished the tutorial with the hero
    // unlocked.
    std::string save;
    std::vector<std::string> open;         // more levels the save has open (their quests show)
    std::function<void(const std::string&)> echo;  // each runner line but the pointer's, as it comes
    // The game's list, when the caller has it; else the run asks the game for it.
    const Catalogue* catalogue = nullptr;
};

struct Report {
    std::string level, hero;
    uint32_t seed = 0;
    int32_t floors = 0, fights = 0, cards = 0, frames = 0;
    double fps = 60;
    // "win", "lose", "closed" (the game closed itself), "stuck(<screen>)", "unknown" (a level or
    // hero the game does not have: the one line of the output says the names it takes); empty:
    // the player never finished.
    std::string end;
    std::string lastScreen;  // the last screen the player said it saw
    double cpuSeconds = 0;
    int32_t scriptErrors = 0;
    int exitCode = -1;
    bool signalled = false;
    std::string output;  // every line but the pointer's
    std::string save;    // the save file as the run left it
    double SimulatedSeconds() const { return fps > 0 ? frames / fps : 0; }
    // The one line that sums the run up.
    std::string Line() const;
};

// The report's level and hero are the catalogue's names.
Report Play(const Options& options);

// The written levels and the heroes that can start a run, as the game's own catalogues say: their
// catalogue names, and beside each (at the same place) the name the game shows.
struct Catalogue {
    std::vector<std::string> levels, heroes;
    std::vector<std::string> shownLevels, shownHeroes;
};
Catalogue List(const std::string& runner, const std::string& dataFile);

// The level and the hero by their catalogue names, each given by either of its names; false for
// one the catalogue does not hold, with the one line that refuses it and lists the names taken.
bool Resolve(const Catalogue& catalogue, std::string* level, std::string* hero, std::string* refusal);

}  // namespace autoplay
