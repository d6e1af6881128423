#include "runner/input/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/input/input_state.h"
#include "runner/platform/file_open.h"
#include "runner/platform/quit_wake.h"
#include "runner/script/error/console.h"

namespace state_file_cpp {

std::FILE* g_file = nullptr;
bool g_playing = false;
bool g_recording = false;
// A FIFO played back whose writer may not have come yet: the first read waits for it.
bool g_awaitWriter = false;
// A FIFO played back: each read waits for its record, and a quit request ends the wait.
bool g_fifo = false;

// Opened without waiting, so that a FIFO's open does not hold the start up until its writer
// comes; reads then wait for records as a blocking stream does.
std::FILE* OpenPlayback(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat info;
    g_fifo = g_awaitWriter = fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

// A FIFO with no writer yet reads as ended: until a writer has written (or come and gone), its
// first record is waited for. False when a quit request came first, before the wait or during it.
bool AwaitWriter() {
    if (!g_awaitWriter) return true;
    g_awaitWriter = false;
    return QuitWake_WaitReadable(fileno(g_file));
}

// One record from a FIFO, its parts waited for as its writer sends them; a quit request (one that
// came before the read too, when no signal is left to break it) ends the wait. The bytes read.
size_t ReadFifoRecord(uint8_t* record, size_t size) {
    const int fd = fileno(g_file);
    size_t got = 0;
    while (got < size && QuitWake_WaitReadable(fd)) {
        const ssize_t n = read(fd, record + got, size - got);
        if (n > 0) got += size_t(n);
        else if (n == 0 || errno != EINTR) break;
    }
    return got;
}

// A quit request came while the reader took nothing.
constexpr const char* kQuitWhileWaiting = "a quit";

// One record into the recording: null when it went whole, else why it did not.
const char* WriteRecord(const uint8_t* record, size_t size) {
    const int fd = fileno(g_file);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, record + done, size - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!QuitWake_WaitWritable(fd)) return kQuitWhileWaiting;
            continue;
        }
        return n < 0 ? std::strerror(errno) : "nothing was written";
    }
    return nullptr;
}

struct StateWriter {
    uint8_t* at;
    void Int(int32_t v) {
        const uint32_t u = uint32_t(v);
        for (int32_t i = 0; i < 4; ++i) *at++ = uint8_t(u >> (8 * i));
    }
    void Bytes(const uint8_t* b, size_t n) {
        std::memcpy(at, b, n);
        at += n;
    }
};

struct StateReader {
    const uint8_t* at;
    int32_t Int() {
        uint32_t u = 0;
        for (int32_t i = 0; i < 4; ++i) u |= uint32_t(*at++) << (8 * i);
        return int32_t(u);
    }
    // Flags are stored as bytes; anything non-zero reads as 1.
    void Flags(uint8_t* b, size_t n) {
        for (size_t i = 0; i < n; ++i) b[i] = *at++ != 0;
    }
};

}  // namespace state_file_cpp

using namespace state_file_cpp;

void StateFile_Encode(uint8_t* out) {
    const InputFrameState& s = g_IOState;
    StateWriter w{out};
    w.Int(s.lastChar);
    for (uint32_t c : s.text) w.Int(int32_t(c));
    w.Int(s.lastKey);
    w.Int(s.currentKey);
    w.Bytes(s.keyDown, kInputKeys);
    w.Bytes(s.keyReleased, kInputKeys);
    w.Bytes(s.keyPressed, kInputKeys);
    for (int32_t v : s.lastButton) w.Int(v);
    for (int32_t v : s.currentButton) w.Int(v);
    w.Bytes(&s.buttonDown[0][0], sizeof s.buttonDown);
    w.Bytes(&s.buttonReleased[0][0], sizeof s.buttonReleased);
    w.Bytes(&s.buttonPressed[0][0], sizeof s.buttonPressed);
    w.Bytes(s.wheelUp, kInputDevices);
    w.Bytes(s.wheelDown, kInputDevices);
    w.Int(s.screenX);
    w.Int(s.screenY);
    w.Int(s.mouseX);
    w.Int(s.mouseY);
}

bool StateFile_Decode(const uint8_t* bytes, size_t size) {
    if (!bytes || size < size_t(kStateFileRecordSize)) return false;
    InputFrameState& s = g_IOState;
    StateReader r{bytes};
    s.lastChar = r.Int();
    int32_t length = -1;
    for (int32_t i = 0; i <= kKeyboardStringMax; ++i) {
        s.text[i] = uint32_t(r.Int());
        if (s.text[i] == 0 && length < 0) length = i;
    }
    // The file does not store the length; a text with no 0 is cut at its last slot.
    if (length < 0) length = kKeyboardStringMax, s.text[kKeyboardStringMax] = 0;
    g_KeyboardStringLength = length;
    s.lastKey = r.Int();
    s.currentKey = r.Int();
    r.Flags(s.keyDown, kInputKeys);
    r.Flags(s.keyReleased, kInputKeys);
    r.Flags(s.keyPressed, kInputKeys);
    for (int32_t& v : s.lastButton) v = r.Int();
    for (int32_t& v : s.currentButton) v = r.Int();
    r.Flags(&s.buttonDown[0][0], sizeof s.buttonDown);
    r.Flags(&s.buttonReleased[0][0], sizeof s.buttonReleased);
    r.Flags(&s.buttonPressed[0][0], sizeof s.buttonPressed);
    r.Flags(s.wheelUp, kInputDevices);
    r.Flags(s.wheelDown, kInputDevices);
    s.screenX = r.Int();
    s.screenY = r.Int();
    s.mouseX = r.Int();
    s.mouseY = r.Int();
    // The file holds the mouse alone; device 0 is the mouse, as live input makes it.
    s.deviceX[0] = s.mouseX;
    s.deviceY[0] = s.mouseY;
    return true;
}

void StateFile_Open(const std::string& recordFile, const std::string& playbackFile) {
    StateFile_Close();
    if (!playbackFile.empty()) {
        g_playing = true;
        g_file = OpenPlayback(playbackFile);
    } else if (!recordFile.empty()) {
        // Opened without waiting: a FIFO that nobody reads is refused instead of holding the start.
        std::string why;
        const int fd = File_OpenToWrite(recordFile, &why);
        // Its writes never block: a reader that stops reading is waited for as long as no quit
        // request has come (this description is the recorder's own).
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        g_file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !g_file) {
            why = std::strerror(errno);
            close(fd);
        }
        g_recording = g_file != nullptr;
        if (!g_file)
            DebugConsole.Output("-record: %s cannot be written (%s); the input is not recorded\n", recordFile.c_str(), why.c_str());
    }
    if (g_file) std::setvbuf(g_file, nullptr, _IONBF, 0);
}

void StateFile_Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_playing = g_recording = g_awaitWriter = g_fifo = false;
}

bool StateFile_Playing() { return g_playing; }
bool StateFile_Recording() { return g_recording; }

void StateFile_ReadFrame() {
    if (!g_playing || !g_file) return;
    // A quit request while the record was awaited plays no record: the frame ends as it would.
    if (!AwaitWriter()) return;
    uint8_t record[kStateFileRecordSize];
    const size_t got = g_fifo ? ReadFifoRecord(record, sizeof record) : std::fread(record, 1, sizeof record, g_file);
    // A cut last record (or one a quit request cut) is not half applied.
    if (got == sizeof record) StateFile_Decode(record, got);
}

void StateFile_WriteFrame() {
    if (!g_recording || !g_file) return;
    uint8_t record[kStateFileRecordSize];
    StateFile_Encode(record);
    // A write that fails (a pipe whose reader went away, a full disk) stops the recording with
    // one line; the game goes on. A reader that takes nothing is waited for until a quit request
    // comes, which ends the recording there (its last record cut, as a playback takes it).
    const char* why = WriteRecord(record, sizeof record);
    if (why) {
        std::fclose(g_file);
        g_file = nullptr;
        g_recording = false;
        if (why == kQuitWhileWaiting)
            DebugConsole.Output("-record: the game quits while the recording's reader takes nothing; the recording ends "
                                "here, its last record cut\n");
        else
            DebugConsole.Output("-record: the recording cannot be written on (%s); it stops here, the game goes on\n", why);
    }
}
