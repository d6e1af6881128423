// A game whose save folder is a full disk: its folder a tmpfs of 64 KiB of its own (in a mount
// namespace, as a user of its own where the test is not root), holding the files staged for it and
// then filled, so that every write the game makes there fails for want of room while every read
// and rename works.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/runner_process.h"

namespace e2e {

// The command that runs the runner with `game` over the full folder `folder` (made if missing),
// which first takes the files of the folder `staged` (none when it is empty); its program in
// `program`. Empty when this machine cannot make a mount namespace.
inline std::vector<std::string> OnAFullDisk(const std::string& folder, const std::string& staged, const std::vector<std::string>& game,
                                            std::string* program) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> args;
    if (geteuid() != 0) args = {"--user", "--map-root-user"};
    args.insert(args.end(), {"--mount", "--propagation", "private", "/bin/sh", "-c",
                             "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 97; [ -z \"$1\" ] || cp -R \"$1\"/. \"$0\" || exit 98; "
                             "shift; cat /dev/zero > \"$0/fill\" 2>/dev/null; [ $# -eq 0 ] && exit 0; exec \"$@\"",
                             folder, staged});
    *program = "/usr/bin/unshare";
    // The wrapper works here when it runs to its end given no command.
    RunnerProcess probe;
    if (!probe.Start(args, *program) || probe.Wait(20) != 0) return {};
    args.push_back(RUNNER_EXECUTABLE);
    args.insert(args.end(), game.begin(), game.end());
    return args;
}

}  // namespace e2e
