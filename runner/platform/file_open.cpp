#include "runner/platform/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char* File_NotRegularText(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

int File_OpenRegularToRead(const std::string& path, struct stat* info, std::string* why, int* error) {
    if (error) *error = 0;
    // What is plainly no file is not opened at all: even an open that does not wait lets a FIFO's
    // waiting writer in, to find its reader gone.
    if (stat(path.c_str(), info) == 0 && !S_ISREG(info->st_mode)) {
        *why = File_NotRegularText(info->st_mode);
        return -1;
    }
    // Opened without waiting: the open of a FIFO would otherwise block until a writer comes (a
    // regular file can have become one since the look above).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = errno;
        *why = std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, info) != 0) {
        *why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info->st_mode)) {
        *why = File_NotRegularText(info->st_mode);
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    close(fd);
    return -1;
}

namespace {

// The pipe the runner's own output or errors go into ("/dev/stdout" in a pipeline): the runner
// holds it open, so a writer that opens and closes it per line neither waits nor ends its reader.
bool IsOwnOutput(const struct stat& info) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own;
        if (fstat(fd, &own) == 0 && own.st_dev == info.st_dev && own.st_ino == info.st_ino) return true;
    }
    return false;
}

}  // namespace

bool File_CanWrite(const std::string& path, std::string* why, bool heldOpen) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode) && heldOpen) return true;
        if ((S_ISFIFO(info.st_mode) && !IsOwnOutput(info)) || S_ISSOCK(info.st_mode)) {
            *why = File_NotRegularText(info.st_mode);
            return false;
        }
        // Opened as its writer will open it, minus the truncation: a directory, a file without
        // write permission and a read-only file system answer here.
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            *why = std::strerror(errno);
            return false;
        }
        close(fd);
        return true;
    }
    if (errno != ENOENT) {
        *why = std::strerror(errno);
        return false;
    }
    // Nothing there yet: its writer makes it, if the folder takes a new file.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

int File_OpenToWrite(const std::string& path, std::string* why, bool append) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A FIFO's open for writing without waiting fails so exactly when nobody reads it.
        *why = errno == ENXIO ? "is a FIFO with no reader" : std::strerror(errno);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
