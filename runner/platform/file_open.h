// Opening the files a user names (the game file, the command line's files, the files beside the
// game) without ever waiting on one: the open of a FIFO does not block for its other end, and a
// path that is no file to read or write is said in words.
#pragma once

#include <sys/stat.h>

#include <string>

// What is said of a path that is no regular file: "is a directory, not a file", "is a FIFO, not a
// regular file", "is a socket, not a regular file", "is a device, not a regular file".
const char* File_NotRegularText(mode_t mode);

// Opens a regular file to read, in blocking mode, with its status in *info. -1 when it cannot be
// opened or is no regular file, with what is said of it in *why ("cannot be opened: No such file
// or directory", "is a directory, not a file") and the open's errno in *error (0 when it was
// refused for what it is). What is no regular file is not opened at all, and nothing waits.
int File_OpenRegularToRead(const std::string& path, struct stat* info, std::string* why, int* error = nullptr);

// Whether a file can be written at `path`: a regular file or a device that opens for writing, or
// nothing yet in a folder that takes a new file. Nothing is made or changed. A FIFO or a socket is
// refused without opening it (its writer would wait for a reader, or take a reader's other end
// away), but for the pipe of the runner's own output or errors, and but for a FIFO when the file
// is to be opened once and held (`heldOpen`): its opener (File_OpenToWrite) tells whether it has
// a reader; opened and closed here, it would end that reader's input. False with the reason in
// *why ("Is a directory", "is a FIFO, not a regular file").
bool File_CanWrite(const std::string& path, std::string* why, bool heldOpen = false);

// Opens a file to write from its start (made or emptied as "wb" does; with `append`, made or
// written at its end as "ab" does), in blocking mode, without waiting in the open: a FIFO with a
// reader is taken, one without is refused ("is a FIFO with no reader"). -1 with the reason in
// *why when it cannot be opened.
int File_OpenToWrite(const std::string& path, std::string* why, bool append = false);
