#include "runner/host/file_host.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/ds/ds_grid.h"
#include "runner/file/csv.h"
#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_system.h"
#include "runner/file/high_score.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/file/zip_builtins.h"
#include "runner/host/command_line.h"
#include "runner/input/interaction_builtins.h"
#include "runner/net/async_requests.h"
#include "runner/platform/thread.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/window/dialogs.h"

namespace file_host {

bool DirectoryExistsService(const std::string& path) { return Directory_Exists(path); }
bool DirectoryCreateService(const std::string& path) { return Directory_Create(path); }
void DirectoryDestroyService(const std::string& path) { Directory_Destroy(path); }

// A sheet into a new grid, every field a string; fields past the first row's width are dropped.
// The cells are filled as the sheet is walked, and the empty fields and those of one byte share
// one text each (a text is never changed in place): a sheet of commas costs its cells and no
// more. An allocation failure leaves no grid behind.
int32_t StoreCsvGrid(const CsvSheet& sheet) {
    const int32_t index = DsGrid_Create(sheet.Columns(), int32_t(sheet.Rows()));
    CDS_Grid* grid = g_DsGrids.Get(index);
    if (!grid) return -1;
    RValue shared[257];  // each byte's text, then the empty text
    for (RValue& text : shared) text.InitUndefined();
    auto store = [&](int32_t x, int32_t y, std::string_view field) {
        RValue* cell = grid->Cell(x, y);
        if (field.size() <= 1) {
            RValue& text = shared[field.empty() ? 256 : uint8_t(field[0])];
            if (text.Kind() != VALUE_STRING) RValue_SetString(&text, field.empty() ? "" : field.data(), field.size());
            grid->StoreCell(cell, text);
            return;
        }
        RValue text;
        text.InitUndefined();
        RValue_SetString(&text, field.data(), field.size());
        grid->StoreCell(cell, text);
        text.Free();
    };
    try {
        sheet.ForEachCell(store);
    } catch (...) {
        for (RValue& text : shared) text.Free();
        g_DsGrids.Free(index);
        delete grid;
        throw;
    }
    for (RValue& text : shared) text.Free();
    return index;
}

// Zip work goes to the job manager when there is one; without one it runs at once.
bool QueueZipTask(ZipTaskRoutine routine, void* argument, bool onMainWorker) {
    JobManager* jobs = LoadSave_JobManager();
    if (!jobs) {
        routine(argument);
        return true;
    }
    return jobs->QueueTask(routine, 0, argument, -1, nullptr, 0, onMainWorker) >= 0;
}

// A file that cannot be written into the save area is progress lost (a full disk, a folder made
// read-only): the player is told once a run, in the runner's message dialog under the caption
// every dialog has (the game's own name), with the folder and the reason; every failure is on the
// console besides. The message does not hold the game: it is answered while the frames go on. A
// write off the main thread (background unzipping) tells nobody: dialogs open from the main thread.
//
// A settings file (an INI file) lost alone costs the settings, not the progress (a shared folder
// whose settings file another user owns takes the save and refuses the settings): its notice says
// so, with the file's name, once a run. The progress's notice covers the settings: a settings
// file that fails after it tells nothing more, while progress lost after the settings' notice is
// still told.
//
// The words are the runner's own, in English, until the game gives its own (save_failure_words),
// in the player's language; a game that will give them once it knows that language
// (save_failure_wait) has a failure met before then wait for them, and tells that one itself.
std::atomic<bool> g_saveFailureTold{false};
std::atomic<bool> g_settingsFailureTold{false};

// The causes the game words apart, in the order save_failure_words takes them; any other is told
// in the system's own words.
enum SaveFailureCause { kNoRoom, kReadOnly, kNotAllowed, kTooLarge, kDiskError, kCauses };

int CauseOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return kNoRoom;
    case EROFS: return kReadOnly;
    case EACCES:
    case EPERM: return kNotAllowed;
    case EFBIG: return kTooLarge;
    case EIO: return kDiskError;
    default: return -1;
    }
}

struct SaveFailureWords {
    bool given = false;
    std::string before, after;  // the notice is before, the reason, what to do for it, after
    std::string causes[kCauses];
    std::string advice[kCauses + 1];  // the last for a cause the system words
    // The settings' notice: writing, the file's name, into (the folder), the reason, what to do
    // for it (for a write not allowed, its own words), then.
    std::string settingsWriting, settingsInto, settingsThen, settingsNotAllowed;
};
SaveFailureWords g_words;
bool g_waiting = false;
// A failure that waits for the game's words: its error (0: none) and, for the settings, the
// file's name.
int g_waited = 0;
int g_waitedSettings = 0;
std::string g_waitedSettingsName;

// The reason in the game's words where it has them, else the system's.
std::string Reason(int error) {
    const int cause = CauseOf(error);
    if (g_words.given && cause >= 0 && !g_words.causes[cause].empty()) return g_words.causes[cause];
    return std::strerror(error);
}

// What the player can do for the cause, in the game's words once given, else the runner's own.
std::string Advice(int error) {
    const int cause = CauseOf(error);
    if (g_words.given) return g_words.advice[cause >= 0 ? cause : kCauses];
    switch (cause) {
    case kNoRoom: return ". Make room on its disk";
    case kReadOnly: return ". Mount its disk for writing";
    case kNotAllowed: return ". Let the folder be written to";
    case kTooLarge: return ". Start the game again without a limit on the size of the files it writes (ulimit -f)";
    case kDiskError: return ". Check its disk and how it is connected";
    default: return ". Make room on its disk or let the folder be written to";
    }
}

// A settings file not allowed may be another user's in a folder the game writes to (one others
// share): the folder's advice alone would not find it.
std::string SettingsAdvice(int error) {
    if (CauseOf(error) != kNotAllowed) return Advice(error);
    if (g_words.given) return g_words.settingsNotAllowed;
    return ". Let the file and its folder be written to (in a folder others share, the file must be your own)";
}

std::string AreaFolder() {
    std::string folder = File_GetSavePrePend();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string SettingsNotice(const std::string& name, int error) {
    if (g_words.given)
        return g_words.settingsWriting + " " + name + " " + g_words.settingsInto + " " + Reason(error) + SettingsAdvice(error) +
               g_words.settingsThen;
    return "Your settings cannot be saved: writing " + name + " into the folder " + AreaFolder() + " failed (" + std::strerror(error) +
           ")" + SettingsAdvice(error) + "; the game tries again at each save. Your progress is saved.";
}

void TellSaveFailure(const std::string& path, int error) {
    const std::string& area = File_GetSavePrePend();
    if (area.empty() || path.compare(0, area.size(), area) != 0 || !Thread_IsMainThread()) return;
    const bool settings = File_IsSettingsFile(path);
    if (g_saveFailureTold || (settings && g_settingsFailureTold)) return;
    const std::string name = path.substr(area.size());
    if (g_waiting) {
        if (!settings && g_waited == 0) g_waited = error;
        if (settings && g_waitedSettings == 0) {
            g_waitedSettings = error;
            g_waitedSettingsName = name;
        }
        return;
    }
    std::string text;
    if (settings) {
        g_settingsFailureTold = true;
        text = SettingsNotice(name, error);
    } else if (g_words.given) {
        g_saveFailureTold = true;
        text = g_words.before + Reason(error) + Advice(error) + g_words.after;
    } else {
        g_saveFailureTold = true;
        text = "Your progress cannot be saved: writing into the folder " + AreaFolder() + " failed (" + std::strerror(error) + ")" +
               Advice(error) + "; the game tries again at each save, and your last save stays as it was.";
    }
    InputQuery_ShowMessageAsync(Interaction_Caption().c_str(), text.c_str());
}

// save_failure_told(): the game has told the player itself that its progress is not being saved
// (a save it holds, in a notice that says what a failed write would): the run's one notice is
// that one, and a failed write after it, or one waiting, is said on the console only.
BUILTIN(F_SaveFailureTold) {
    g_saveFailureTold = true;
    g_settingsFailureTold = true;
    g_waiting = false;
    g_waited = g_waitedSettings = 0;
    result.SetUndefined();
}

// save_failure_wait(): the game gives its words once it knows the player's language; a write that
// fails before then waits for them.
BUILTIN(F_SaveFailureWait) {
    g_waiting = true;
    result.SetUndefined();
}

// save_failure_words(before, after, no room, read-only, not allowed, too large, disk error, then
// what to do for each of them and for another cause, then the settings' notice: writing, into the
// folder, then, and what to do for a write not allowed): the notices from now on. The progress's:
// before, the reason in the words given for its cause (the system's words for a cause given none,
// or another), what to do for that cause, after; the settings': writing, the file's name, into,
// the reason, what to do, then. Answers the reason and what to do of a progress failure that
// waited for them, which is the game's to tell (the run's notice is then told), or "" when none
// waited; a settings failure that waited alone is told here.
constexpr int kWordsArguments = 2 + kCauses + kCauses + 1 + 4;
BUILTIN(F_SaveFailureWords) {
    ArgView a(argc, args);
    if (!a.Expect(kWordsArguments, "save_failure_words")) return;
    int at = 0;
    auto next = [&](std::string& words) {
        const ArgText text = a.Text(at++);
        words.assign(text.data, text.size);
    };
    next(g_words.before);
    next(g_words.after);
    for (std::string& words : g_words.causes) next(words);
    for (std::string& words : g_words.advice) next(words);
    next(g_words.settingsWriting);
    next(g_words.settingsInto);
    next(g_words.settingsThen);
    next(g_words.settingsNotAllowed);
    g_words.given = true;
    g_waiting = false;
    std::string waited;
    if (g_waited != 0 && !g_saveFailureTold) {
        waited = Reason(g_waited) + Advice(g_waited);
        g_saveFailureTold = true;
    } else if (g_waitedSettings != 0 && !g_saveFailureTold && !g_settingsFailureTold) {
        g_settingsFailureTold = true;
        InputQuery_ShowMessageAsync(Interaction_Caption().c_str(), SettingsNotice(g_waitedSettingsName, g_waitedSettings).c_str());
    }
    g_waited = g_waitedSettings = 0;
    RValue_SetString(&result, waited.c_str(), waited.size());
}

// The fault's name as the game's notices take it.
const char* FaultName(SaveAreaFault fault) {
    switch (fault) {
    case SaveAreaFault::kNone: return "";
    case SaveAreaFault::kNoFolder: return "NoFolder";
    case SaveAreaFault::kTooLong: return "TooLong";
    case SaveAreaFault::kNotAFolder: return "NotAFolder";
    case SaveAreaFault::kClosed: return "Closed";
    case SaveAreaFault::kCannotBeMade: return "CannotBeMade";
    case SaveAreaFault::kUnreachable: return "Unreachable";
    case SaveAreaFault::kNotWritable: return "NotWritable";
    }
    return "";
}

// save_area_problem(): "" when the save area can be used; else why not, found at the start, as
// an array: the fault's name, the variable the folder comes from and its value, the save area's
// folder, the folder at fault, the system's reason by the cause a failed write has (its place
// among save_failure_words' causes, -1 for another) and in the system's words.
BUILTIN(F_SaveAreaProblem) {
    const SaveAreaProblem& p = PlatformPaths_SaveAreaProblem();
    if (p.fault == SaveAreaFault::kNone) {
        RValue_SetString(&result, "", 0);
        return;
    }
    RefArray* made = RefArray_NewSized(7);
    result.Free();
    RValue_InitArray(&result, made);
    RValue* array = made->elements;
    auto text = [&](int32_t at, const std::string& value) { RValue_SetString(&array[at], value.c_str(), value.size()); };
    text(0, FaultName(p.fault));
    text(1, p.variable);
    text(2, p.value);
    text(3, p.area);
    text(4, p.at);
    array[5].SetReal(p.error != 0 ? CauseOf(p.error) : -1);
    text(6, p.error != 0 ? std::strerror(p.error) : "");
}

// save_settings_files(name, ...): the files in the save area the game keeps its settings in; a
// failed write of one is told as the settings', the progress saved (File_SetSettingsFiles).
BUILTIN(F_SaveSettingsFiles) {
    ArgView a(argc, args);
    std::vector<std::string> names;
    for (int i = 0; i < argc; ++i) {
        const ArgText name = a.Text(i);
        names.emplace_back(name.data, name.size);
    }
    File_SetSettingsFiles(std::move(names));
    result.SetUndefined();
}

const BuiltinFunctionEntry kRows[] = {{"save_settings_files", F_SaveSettingsFiles, -1},
                                      {"save_failure_told", F_SaveFailureTold, 0},
                                      {"save_failure_wait", F_SaveFailureWait, 0},
                                      {"save_failure_words", F_SaveFailureWords, kWordsArguments},
                                      {"save_area_problem", F_SaveAreaProblem, 0}};

}  // namespace file_host

std::span<const BuiltinFunctionEntry> SaveFailure_Rows() { return file_host::kRows; }

void LoadSave_InstallFileAreas() {
    g_FileAreas.savePath = LoadSave_SavePath;
    g_FileAreas.bundlePath = LoadSave_BundlePath;
    g_FileAreas.directoryExists = file_host::DirectoryExistsService;
    g_FileAreas.directoryCreate = file_host::DirectoryCreateService;
    g_FileAreas.directoryDestroy = file_host::DirectoryDestroyService;
    g_FileAreas.csvLoad = CSV_Load;
    CSV_SetGridStore(file_host::StoreCsvGrid);
    g_FileAreas.parameterCount = CommandLine_ParameterCount;
    g_FileAreas.parameter = CommandLine_Parameter;
    g_FileAreas.writeFailed = file_host::TellSaveFailure;
    // Each start-up pass is a run of its own, its game not heard from yet.
    file_host::g_saveFailureTold = false;
    file_host::g_settingsFailureTold = false;
    file_host::g_words = file_host::SaveFailureWords{};
    file_host::g_waiting = false;
    file_host::g_waited = file_host::g_waitedSettings = 0;
    g_ZipServices.postMapEvent = Async_PostMapEvent;
    g_ZipServices.queueTask = file_host::QueueZipTask;
    File_Install();
}

void Score_Install() {
    // The first step of the built-in registration, right after the header is read: the save area
    // is the game's from here on, so the high scores (and the gamepad mappings after them) are
    // read from it rather than refused as outside it.
    g_Registrar_HighScore = [] {
        PlatformPaths_SetGameName(DataFile_Header().gameName);
        Score_LoadHighscores();
    };
}
