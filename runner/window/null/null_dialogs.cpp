#include "runner/window/null/null_dialogs.h"

#include <deque>
#include <fstream>
#include <new>
#include <sstream>

#include "runner/script/error/console.h"
#include "runner/window/dialogs.h"

namespace null_dialogs_cpp {

enum class Kind { kInput, kQuestion, kMessage, kLogin, kOpen, kSave, kError };

struct Answer {
    Kind kind;
    bool ok = false;         // OK, Yes
    std::string text;        // the typed text, the path, the user name
    std::string password;
    int32_t button = -1;     // the error dialog's button
};

std::deque<Answer> g_answers;
bool g_scripted = false;

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::kInput: return "input";
        case Kind::kQuestion: return "question";
        case Kind::kMessage: return "message";
        case Kind::kLogin: return "login";
        case Kind::kOpen: return "open";
        case Kind::kSave: return "save";
        case Kind::kError: return "error";
    }
    return "?";
}

// The first word of text and what follows the blank after it.
std::pair<std::string, std::string> Split(const std::string& text) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) return {text, ""};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

bool Parse(const std::string& line, Answer* out) {
    const auto [kindWord, rest] = Split(line);
    const auto [verb, tail] = Split(rest);
    const Kind kinds[] = {Kind::kInput, Kind::kQuestion, Kind::kMessage, Kind::kLogin, Kind::kOpen, Kind::kSave, Kind::kError};
    for (Kind kind : kinds) {
        if (kindWord != KindName(kind)) continue;
        out->kind = kind;
        switch (kind) {
            case Kind::kQuestion:
                out->ok = verb == "yes";
                return (verb == "yes" || verb == "no") && tail.empty();
            case Kind::kMessage:
                out->ok = true;
                return verb == "ok" && tail.empty();
            case Kind::kError: {
                const std::pair<const char*, int32_t> buttons[] = {
                    {"abort", ERROR_DIALOG_ABORT}, {"ignore", ERROR_DIALOG_IGNORE},
                    {"copy", ERROR_DIALOG_COPY},   {"clear", ERROR_DIALOG_CLEAR}};
                for (const auto& [name, id] : buttons)
                    if (verb == name) out->button = id;
                return out->button >= 0 && tail.empty();
            }
            case Kind::kLogin:
                if (verb == "ok") {
                    const auto [user, password] = Split(tail);
                    out->ok = true;
                    out->text = user;
                    out->password = password;
                    return true;
                }
                return verb == "cancel" && tail.empty();
            default:
                out->ok = verb == "ok";
                out->text = tail;
                return (verb == "ok" && (kind == Kind::kInput || !tail.empty())) || (verb == "cancel" && tail.empty());
        }
    }
    return false;
}

// The next answer when it is one for this kind of dialog; a line written for another kind stays
// queued and this dialog is cancelled.
bool Take(Kind kind, Answer* out) {
    if (g_answers.empty()) return false;
    if (g_answers.front().kind != kind) {
        DebugConsole.Output("Dialog answers: the next answer is for %s, not for the %s dialog now open: cancelled\n",
                            KindName(g_answers.front().kind), KindName(kind));
        return false;
    }
    *out = g_answers.front();
    g_answers.pop_front();
    return true;
}

void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

bool InputQuery(const char*, const char*, const char*, std::string* answer) {
    Answer a;
    if (!Take(Kind::kInput, &a) || !a.ok) return false;
    *answer = a.text;
    return true;
}

bool Question(const char*, const char*) {
    Answer a;
    return Take(Kind::kQuestion, &a) && a.ok;
}

void ShowAsync(int32_t id, int32_t kind, const char*, const char*, const char*) {
    Answer a;
    switch (kind) {
        case DIALOG_INPUT:
            if (Take(Kind::kInput, &a) && a.ok) InputQuery_Complete(id, 1, a.text.c_str());
            else InputQuery_Complete(id, 0, "");
            return;
        case DIALOG_QUESTION: {
            const bool yes = Take(Kind::kQuestion, &a) && a.ok;
            InputQuery_Complete(id, yes ? 1 : 0, yes ? "1" : "");
            return;
        }
        case DIALOG_MESSAGE:
            Take(Kind::kMessage, &a);
            InputQuery_Complete(id, 1, "OK");
            return;
        case DIALOG_LOGIN:
            if (Take(Kind::kLogin, &a) && a.ok) {
                std::string joined = a.text + "#" + a.password;
                InputQuery_CompleteLogin(id, int32_t(a.text.size()), joined.c_str());
                Wipe(joined);
                Wipe(a.password);
            } else {
                InputQuery_CompleteLogin(id, 0, "#");
            }
            return;
        default:
            InputQuery_Complete(id, 0, "");
    }
}

bool OpenFile(const char*, const char*, const char*, const char*, std::string* path) {
    Answer a;
    if (!Take(Kind::kOpen, &a) || !a.ok) return false;
    *path = a.text;
    return true;
}

bool SaveFile(const char*, const char*, const char*, const char*, const char*, std::string* path) {
    Answer a;
    if (!Take(Kind::kSave, &a) || !a.ok) return false;
    *path = a.text;
    return true;
}

// Nobody scripted: the dialog cannot be shown (the error path goes on as with no dialog).
int32_t Error(const char*, bool) {
    Answer a;
    return Take(Kind::kError, &a) ? a.button : -1;
}

}  // namespace null_dialogs_cpp

using namespace null_dialogs_cpp;

bool NullDialogs_Queue(const std::string& line) {
    Answer a;
    if (!Parse(line, &a)) return false;
    g_answers.push_back(std::move(a));
    g_scripted = true;
    return true;
}

namespace null_dialogs_cpp {

// A test answers a few dozen dialogs: a file of more answers than this is refused whole, so that
// megabytes of the shortest answer never make millions of them.
constexpr size_t kMostAnswers = 65536;

bool LoadLines(std::istream& in, const std::string& name, std::string* error) {
    std::deque<Answer> answers;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        Answer a;
        if (!Parse(line, &a)) {
            // The line itself is not repeated: it may hold a password.
            *error = name + " line " + std::to_string(number) + " is not a dialog answer";
            return false;
        }
        if (answers.size() == kMostAnswers) {
            *error = name + " holds more than " + std::to_string(kMostAnswers) + " answers";
            return false;
        }
        answers.push_back(std::move(a));
    }
    if (g_answers.empty()) g_answers.swap(answers);
    for (Answer& a : answers) g_answers.push_back(std::move(a));
    g_scripted = true;
    return true;
}

}  // namespace null_dialogs_cpp

bool NullDialogs_Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    return null_dialogs_cpp::LoadLines(in, path, error);
}

bool NullDialogs_LoadText(std::string text, const std::string& name, std::string* error) {
    // Read where it stands: the stream takes the text over rather than a copy of it.
    std::istringstream in(std::move(text));
    bool loaded = false;
    try {
        loaded = null_dialogs_cpp::LoadLines(in, name, error);
    } catch (const std::bad_alloc&) {
        *error = name + ": its answers take more than the memory can hold now";
    }
    // The answers keep their passwords for as long as they are needed; the text goes now.
    text = std::move(in).str();
    Wipe(text);
    return loaded;
}

bool NullDialogs_Scripted() { return g_scripted; }

void NullDialogs_Reset() {
    for (Answer& a : g_answers) Wipe(a.password);
    g_answers.clear();
    g_scripted = false;
}

void NullDialogs_Install(DialogProvider& provider) {
    provider.inputQuery = InputQuery;
    provider.question = Question;
    provider.showAsync = ShowAsync;
    provider.openFile = OpenFile;
    provider.saveFile = SaveFile;
    provider.error = Error;
    // The in-memory window has no clipboard of the system's: the error dialog's Copy keeps the
    // text nowhere.
    provider.copyText = [](const char*) {};
}

std::string NullDialogs_ChooseGameFile() {
    std::string path;
    return OpenFile("All Files (*.*)|*.*", "", nullptr, nullptr, &path) ? path : std::string();
}
