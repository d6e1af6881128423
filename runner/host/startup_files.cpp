// Start-up's work on files: the command line text, the files read beside the game, and the "@"
// file move.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <new>
#include <string>
#include <vector>

#include "runner/host/startup.h"
#include "runner/platform/file_open.h"
#include "runner/script/error/console.h"

std::string Runner_QuoteArgument(const std::string& argument, bool always) {
    bool quote = always || argument.empty();
    for (const char c : argument)
        if (static_cast<unsigned char>(c) <= 32 || c == '"') quote = true;
    if (!quote) return argument;
    std::string text = "\"";
    for (const char c : argument) {
        text += c;
        if (c == '"') text += '"';
    }
    text += '"';
    return text;
}

std::string Runner_BuildCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (!line.empty()) line += ' ';
        line += Runner_QuoteArgument(argv[i]);
    }
    return line;
}

SideFileRead Runner_ReadSideFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes,
                                 std::string* why, const std::atomic<bool>* stop) {
    bytes->clear();
    why->clear();
    struct stat info;
    int error = 0;
    const int fd = File_OpenRegularToRead(path, &info, why, &error);
    if (fd < 0) return error == ENOENT || error == ENOTDIR ? SideFileRead::kMissing : SideFileRead::kRefused;
    if (uint64_t(info.st_size) > limit) {
        *why = "is " + std::to_string(uint64_t(info.st_size)) + " bytes, more than the " + std::to_string(limit) +
               " it may have";
        close(fd);
        return SideFileRead::kTooLarge;
    }
    SideFileRead result = SideFileRead::kRead;
    size_t done = 0;
    try {
        // One buffer of the size the file has; a file that grows while it is read is still held to
        // the limit.
        bytes->resize(std::min<size_t>(size_t(info.st_size), limit) + 1);
        constexpr size_t kSlice = 1u << 20;  // a quit request is seen between slices
        for (;;) {
            if (stop && *stop) {
                *why = "was not read to its end: a quit was requested";
                result = SideFileRead::kRefused;
                break;
            }
            if (done == bytes->size()) {
                if (done > limit) {
                    *why = "grew beyond the " + std::to_string(limit) + " bytes it may have while it was read";
                    result = SideFileRead::kTooLarge;
                    break;
                }
                bytes->resize(std::min(done * 2, limit + 1));
            }
            const ssize_t n = read(fd, bytes->data() + done, std::min(bytes->size() - done, kSlice));
            if (n > 0) {
                done += size_t(n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                *why = std::string("cannot be read: ") + std::strerror(errno);
                result = SideFileRead::kRefused;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        *why = "is " + std::to_string(uint64_t(info.st_size)) + " bytes, more than the memory can take now";
        result = SideFileRead::kTooLarge;
    }
    close(fd);
    if (result != SideFileRead::kRead) {
        *bytes = std::vector<uint8_t>();
        return result;
    }
    bytes->resize(done);
    return SideFileRead::kRead;
}

namespace {

constexpr size_t kMaxMoveNameLength = 2048;

// Splits a name at its "@" characters; false when a part could spell a path outside the folder
// or a different path on another system.
bool SplitAtName(const std::string& name, std::vector<std::string>* parts) {
    size_t start = 0;
    for (;;) {
        const size_t at = name.find('@', start);
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
        parts->push_back(part);
        if (at == std::string::npos) return true;
        start = at + 1;
    }
}

// Makes the directory `name` inside the open directory `parent` when missing, and opens it
// without following a link. -1 when it cannot be made or is no real directory.
int OpenSubdirectory(int parent, const std::string& name) {
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    return openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Moves `from` (inside `directory`) to the nested path of its parts; false when refused.
bool MoveOne(int directory, const std::string& from, const std::vector<std::string>& parts) {
    int folder = fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = OpenSubdirectory(folder, parts[i]);
        close(folder);
        if (next < 0) return false;
        folder = next;
    }
    // A link is never made over an existing name: the target can never be overwritten, even
    // when another process creates it meanwhile.
    bool moved = linkat(directory, from.c_str(), folder, parts.back().c_str(), 0) == 0;
    if (moved && unlinkat(directory, from.c_str(), 0) != 0) {
        unlinkat(folder, parts.back().c_str(), 0);
        moved = false;
    }
    close(folder);
    return moved;
}

}  // namespace

int32_t Runner_MoveAtFiles(const std::string& directoryPath) {
    const int directory = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return 0;
    const int listing = fcntl(directory, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) close(listing);
        close(directory);
        return 0;
    }
    // Collected first: moving while listing could show an entry twice.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.find('@') != std::string::npos) names.push_back(name);
    }
    closedir(dir);

    int32_t moved = 0;
    for (const std::string& name : names) {
        struct stat info;
        if (name.size() > kMaxMoveNameLength || name[0] == '.') continue;  // hidden files stay
        if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if ((info.st_mode & S_IWUSR) == 0 || faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0) continue;
        std::vector<std::string> parts;
        if (!SplitAtName(name, &parts)) {
            DebugConsole.Output("Not moving %s: its name is not a path inside the game's folder\n", name.c_str());
            continue;
        }
        std::string target = parts[0];
        for (size_t i = 1; i < parts.size(); ++i) target += "/" + parts[i];
        if (MoveOne(directory, name, parts)) {
            VerboseLog->Output("Moved %s to %s\n", name.c_str(), target.c_str());
            ++moved;
        } else {
            DebugConsole.Output("Not moving %s to %s: %s\n", name.c_str(), target.c_str(),
                                errno == EEXIST ? "the target exists" : std::strerror(errno));
        }
    }
    close(directory);
    return moved;
}
