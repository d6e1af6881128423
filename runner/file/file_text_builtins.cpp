// Text and binary files by number: two tables of 32 slots, slot 0 never handed out.
#include <cstdio>
#include <string>

#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/file_handle.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace file_text_builtins {

// Script-visible file numbers are indexes into two fixed tables, one for text and one for binary
// files, so 1 may name a text file and a binary file at once. An open call finds the lowest free
// index, stores the handle there and returns the index; later calls look the slot up and work on
// its handle, and closing makes the number available again. With 32 entries and index 0 skipped,
// 31 files of each kind can be open together.
constexpr int32_t kSlots = 32;

enum TextState { kFree = 0, kReading = 1, kWriting = 2 };

// The reading and writing built-ins use the handle without a null test, so state may leave kFree
// only once a handle has been stored.
struct TextSlot {
    std::string name;
    FileHandle* handle = nullptr;
    int32_t state = kFree;
};

// The name holds the resolved path, not the script's text, because F_FileBinRewrite opens the file
// again from it. The mode is kept because the byte built-ins check it before touching the handle.
struct BinarySlot {
    std::string name;
    int32_t mode = 0;
    FileHandle* handle = nullptr;
    bool open = false;
};

TextSlot g_text[kSlots];
BinarySlot g_binary[kSlots];

const char* const kTableFull = "Cannot open another file (maximum exceeded).";

// Lowest number first: with 1 and 2 open, closing 1 makes the next open return 1 again, so a
// script that kept the old number then reaches the new file.
int32_t FreeTextSlot() {
    for (int32_t i = 1; i < kSlots; ++i)
        if (g_text[i].state == kFree) return i;
    return -1;
}

// A free text slot, or -1 after the table-full error.
int32_t TakeFreeTextSlot() {
    // Nothing is reserved here. The slot stays free until the caller sets its state, so a second
    // call before that returns the same number.
    const int32_t slot = FreeTextSlot();
    if (slot < 0) Script_RuntimeError("%s", kTableFull);
    return slot;
}

int32_t FreeBinarySlot() {
    for (int32_t i = 1; i < kSlots; ++i)
        if (!g_binary[i].open) return i;
    return -1;
}

// The slot when the number is in range and the slot is in the state, else null.
TextSlot* TextIn(int32_t file, int32_t state) {
    // Range is tested before the table is indexed, since the number comes straight from a script.
    // A file open in the other direction gives null just like a closed one.
    if (file < 1 || file >= kSlots || g_text[file].state != state) return nullptr;
    return &g_text[file];
}

// Asks for both the open flag and a handle, whereas FreeBinarySlot goes by the flag alone.
BinarySlot* OpenBinary(int32_t file) {
    if (file < 1 || file >= kSlots || !g_binary[file].open || !g_binary[file].handle) return nullptr;
    return &g_binary[file];
}

void SetTextResult(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str(), text.size()); }

// Takes a slot and opens the resolved path in it for writing; the slot number or -1.
int32_t OpenForWriting(const std::string& name, const std::string& path, const char* mode, int32_t slot) {
    File_CreatePathDirectories(path);
    FileHandle* handle = FileHandle::Open(path, mode);
    if (!handle) {
        DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", name.c_str());
        return -1;
    }
    // The slot is filled only after the open succeeded, so a failed open leaves it free for the
    // next call.
    g_text[slot].name = path;
    g_text[slot].handle = handle;
    g_text[slot].state = kWriting;
    return slot;
}

}  // namespace file_text_builtins

using namespace file_text_builtins;
// Only empties the tables: handles are neither closed nor discarded here, which is the work of
// File_Shutdown.
void FileTables_Reset() {
    for (TextSlot& slot : g_text) slot = TextSlot{};
    for (BinarySlot& slot : g_binary) slot = BinarySlot{};
}

void File_Shutdown() {
    for (BinarySlot& slot : g_binary) {
        if (slot.handle) FileHandle::Close(slot.handle);
        slot = BinarySlot{};
    }
    // Text files still open are not written; their memory goes all the same.
    for (TextSlot& slot : g_text) {
        // Runs for every slot, free ones included, so Discard is also given null handles.
        FileHandle::Discard(slot.handle);
        slot = TextSlot{};
    }
    Ini_Reset();
    FileFind_Reset();
}

// ---------------------------------------------------------------------------------------------
// Text files

BUILTIN(F_FileTextOpenRead) {
    ArgView a(argc, args);
    // Set first so that each early return below reports -1 to the script.
    result.SetReal(-1);
    const int32_t slot = TakeFreeTextSlot();
    if (slot < 0) return;
    const std::string name = a.String(0);
    const std::string path = FileArea_FindForRead(name.c_str());
    FileHandle* handle = path.empty() ? nullptr : FileHandle::Open(path, "rt");
    if (!handle) {
        DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", name.c_str());
        return;
    }
    g_text[slot].name = path;
    g_text[slot].handle = handle;
    g_text[slot].state = kReading;
    result.SetReal(slot);
}

BUILTIN(F_FileTextOpenWrite) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t slot = TakeFreeTextSlot();
    if (slot < 0) return;
    const std::string name = a.String(0);
    // A failed open comes back as -1 and becomes the script's result unchanged.
    result.SetReal(OpenForWriting(name, FileArea_SavePath(name.c_str()), "w", slot));
}

BUILTIN(F_FileTextOpenAppend) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t slot = TakeFreeTextSlot();
    if (slot < 0) return;
    const std::string name = a.String(0);
    const std::string path = FileArea_SavePath(name.c_str());
    // A file only the bundle has is copied into the save area first; the bundle never changes.
    // Whatever stands under the name in the save area (a file too large to read, one that may not
    // be read, a folder) is never copied over.
    if (!path.empty() && !FileArea_IsTaken(path)) {
        const std::string bundle = FileArea_BundlePath(name.c_str());
        std::vector<uint8_t> bytes;
        if (FileArea_IsReadable(bundle) && File_ReadWholeOrRefuse(bundle, bytes))
            File_WriteAtomic(path, bytes.data(), bytes.size());
    }
    result.SetReal(OpenForWriting(name, path, "a+", slot));
}

// Puts a string in the text table as if it were a file open for reading, so the text reading
// built-ins and F_FileTextClose work on it unchanged. The stored name is only a label, not a path.
BUILTIN(F_FileTextOpenFromString) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t slot = TakeFreeTextSlot();
    if (slot < 0) return;
    if (a[0].Kind() != VALUE_STRING) {
        DebugConsole.Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = RValue_StringText(a[0]);
    const size_t length = text ? std::char_traits<char>::length(text) : 0;  // up to the first NUL
    g_text[slot].name = "FileFromString";
    g_text[slot].handle = FileHandle::FromBytes(text, length);
    g_text[slot].state = kReading;
    result.SetReal(slot);
}

BUILTIN(F_FileTextClose) {
    ArgView a(argc, args);
    const int32_t file = a.Int32(0);
    if (file < 1 || file >= kSlots) {
        Script_RuntimeError("Trying to close text file that has not been opened.");
        return;
    }
    TextSlot& slot = g_text[file];
    // Closing an in-range number that is not open is silently accepted, so a second close does
    // nothing. F_FileBinClose reports an error in that case.
    if (slot.state == kFree) return;
    FileHandle::Close(slot.handle);
    slot = TextSlot{};
}

namespace file_text_builtins {

// The slot open for reading, or null after reporting.
TextSlot* Reading(const ArgView& a) {
    // On null the built-ins return at once, leaving their result as the caller set it up.
    TextSlot* slot = TextIn(a.Int32(0), kReading);
    if (!slot) Script_RuntimeError("File is not opened for reading.");
    return slot;
}

TextSlot* Writing(const ArgView& a) {
    TextSlot* slot = TextIn(a.Int32(0), kWriting);
    if (!slot) Script_RuntimeError("File not opened for writing.");
    return slot;
}

}  // namespace file_text_builtins

// At a line end this returns empty text however often it is called; F_FileTextReadln is what moves
// on to the next line.
BUILTIN(F_FileTextReadString) {
    ArgView a(argc, args);
    TextSlot* slot = Reading(a);
    if (!slot) return;
    FileHandle* h = slot->handle;
    std::string text;
    // The line end itself stays unread.
    while (!h->Eoln()) {
        const int32_t c = h->GetChar();
        // The value 255 is left out of the text here, while F_FileTextReadln appends each value it
        // gets.
        if (c != 255) text += char(c);
    }
    SetTextResult(result, text);
}

BUILTIN(F_FileTextReadReal) {
    ArgView a(argc, args);
    TextSlot* slot = Reading(a);
    if (!slot) return;
    slot->handle->ReadReal(&result);
}

// Returns the rest of the line with its "\n": "ab\ncd" gives "ab\n" and then "cd". After
// F_FileTextReadString has taken "ab", the first call gives just "\n".
BUILTIN(F_FileTextReadln) {
    ArgView a(argc, args);
    TextSlot* slot = Reading(a);
    if (!slot) return;
    FileHandle* h = slot->handle;
    std::string text;
    while (!h->Eof()) {
        const int32_t c = h->GetChar();
        text += char(c);
        if (c == '\n') break;
    }
    SetTextResult(result, text);
}

BUILTIN(F_FileTextEof) {
    ArgView a(argc, args);
    TextSlot* slot = Reading(a);
    if (!slot) return;
    result.SetReal(slot->handle->Eof() ? 1 : 0);
}

BUILTIN(F_FileTextEoln) {
    ArgView a(argc, args);
    TextSlot* slot = Reading(a);
    if (!slot) return;
    result.SetReal(slot->handle->Eoln() ? 1 : 0);
}

BUILTIN(F_FileTextWriteString) {
    ArgView a(argc, args);
    TextSlot* slot = Writing(a);
    if (!slot) return;
    slot->handle->WriteString(a.String(1));
}

BUILTIN(F_FileTextWriteReal) {
    ArgView a(argc, args);
    TextSlot* slot = Writing(a);
    if (!slot) return;
    char text[64];
    // %g keeps six significant digits, so 3.14159265 is written as "3.14159 " and 1234567 as
    // "1.23457e+06 ". The trailing space keeps numbers written one after another apart.
    NumberText_Print(text, sizeof text, "%g ", a.Real(1));
    slot->handle->WriteString(text);
}

BUILTIN(F_FileTextWriteln) {
    ArgView a(argc, args);
    TextSlot* slot = Writing(a);
    if (!slot) return;
    // Lines end in CR and LF, two items of one byte each, even though the platform's own line end
    // is LF alone.
    slot->handle->Write("\r\n", 1, 2);
}

// ---------------------------------------------------------------------------------------------
// Binary files

BUILTIN(F_FileBinOpen) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t slot = FreeBinarySlot();
    if (slot < 0) {
        Script_RuntimeError("%s", kTableFull);
        return;
    }
    const std::string name = a.String(0);
    const int32_t mode = a.Int32(1);
    const std::string path = FileArea_FindOrSavePath(name.c_str());
    // Opening for reading must not leave new folders behind, so they are made only for the other
    // modes.
    if (mode != 0) File_CreatePathDirectories(path);
    FileHandle* handle = FileHandle::Open(path, mode == 0 ? "rb" : (mode == 1 ? "wb" : "rw"));
    if (!handle) {
        DebugConsole.Output("Error opening binary file %s\n", name.c_str());
        return;
    }
    g_binary[slot].name = path;
    // This decides later which byte calls work: F_FileBinReadByte wants 0 or 2, F_FileBinWriteByte
    // 1 or 2.
    g_binary[slot].mode = mode;
    g_binary[slot].handle = handle;
    g_binary[slot].open = true;
    result.SetReal(slot);
}

BUILTIN(F_FileBinRewrite) {
    ArgView a(argc, args);
    BinarySlot* slot = OpenBinary(a.Int32(0));
    if (!slot) {
        Script_RuntimeError("Trying to rewrite unopened file.");
        return;
    }
    // The old handle is closed before the file is opened again with "wb+", which empties it. The
    // script's number stays the same.
    FileHandle::Close(slot->handle);
    slot->handle = FileHandle::Open(slot->name, "wb+");
    // From here on the file counts as write-only, even if it was opened with mode 0:
    // F_FileBinReadByte reports an error for it.
    slot->mode = 1;
}

BUILTIN(F_FileBinClose) {
    ArgView a(argc, args);
    BinarySlot* slot = OpenBinary(a.Int32(0));
    if (!slot) {
        Script_RuntimeError("Trying to close unopened file.");
        return;
    }
    FileHandle::Close(slot->handle);
    *slot = BinarySlot{};
}

namespace file_text_builtins {

BinarySlot* Opened(const ArgView& a) {
    BinarySlot* slot = OpenBinary(a.Int32(0));
    if (!slot) Script_RuntimeError("File is not opened.");
    return slot;
}

}  // namespace file_text_builtins

BUILTIN(F_FileBinPosition) {
    ArgView a(argc, args);
    if (BinarySlot* slot = Opened(a)) result.SetReal(double(slot->handle->Tell()));
}

BUILTIN(F_FileBinSize) {
    ArgView a(argc, args);
    if (BinarySlot* slot = Opened(a)) result.SetReal(double(slot->handle->Size()));
}

BUILTIN(F_FileBinSeek) {
    ArgView a(argc, args);
    BinarySlot* slot = Opened(a);
    if (!slot) return;
    // The offset is taken as 64 bits, so positions beyond 2147483647 are not cut short.
    slot->handle->Seek(a.Int64(1), 0);
}

BUILTIN(F_FileBinReadByte) {
    ArgView a(argc, args);
    BinarySlot* slot = Opened(a);
    if (!slot) return;
    uint8_t byte = 0;
    // A wrong mode is caught first and leaves the handle untouched. Reading at the end of the file
    // raises the same error, so a script has to compare position and size beforehand.
    if ((slot->mode != 0 && slot->mode != 2) || slot->handle->Read(&byte, 1, 1) != 1) {
        result.SetReal(0);
        Script_RuntimeError("Error reading byte.");
        return;
    }
    result.SetReal(byte);
}

BUILTIN(F_FileBinWriteByte) {
    ArgView a(argc, args);
    BinarySlot* slot = Opened(a);
    // A file in the wrong mode is skipped without an error, unlike in F_FileBinReadByte; only an
    // unopened number is reported.
    if (!slot || (slot->mode != 1 && slot->mode != 2)) return;
    // Keeps the low eight bits: 300 is written as 44, 256 as 0 and -1 as 255.
    const uint8_t byte = uint8_t(a.Int64(1));
    slot->handle->Write(&byte, 1, 1);
}
