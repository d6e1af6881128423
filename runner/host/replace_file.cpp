/*
 * Resolves the name to a save path, creates its folder, then writes, syncs and closes a temporary
 * file before renaming it over the target; a failure after that file exists unlinks it.
 */
#include "runner/host/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "runner/host/save_location.h"

bool LoadSave_ReplaceFile(const char* name, const void* bytes, size_t length) {
    std::string path;
    LoadSave_SavePath(path, name);
    if (path.empty()) return false;
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    // mkstemp overwrites the six X's in place, so the later rename and unlink use the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const auto* p = static_cast<const char*>(bytes);
    size_t left = length;
    bool written = true;
    // A write may take fewer bytes than asked: with 10 left and 4 taken, 6 remain.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    written = ::fsync(fd) == 0 && written;
    // The call stands before && so that the descriptor is closed even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
