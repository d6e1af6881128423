// The records behind v<"...">, fn<"..."> and script<"...">. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

namespace detail {
template <size_t N>
struct NameText {
    char text[N];
    consteval NameText(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    consteval NameText() : text{} {}
};
template <size_t P, size_t N>
consteval NameText<P + N - 1> Prefixed(const char (&prefix)[P], const NameText<N>& name) {
    NameText<P + N - 1> joined;
    for (size_t i = 0; i + 1 < P; ++i) joined.text[i] = prefix[i];
    for (size_t i = 0; i < N; ++i) joined.text[P - 1 + i] = name.text[i];
    return joined;
}
template <NameText N>
inline constexpr auto kScriptStoredName = Prefixed("zvs_Script_", N);

struct RegisteredVarName : VarName {
    // Registered with the link tables and with the names NameFaults looks over.
    explicit RegisteredVarName(const char* name);
};
// v<"hp">'s record: the name in its type, so that a write through it marks the name written.
template <NameText N>
struct VarNameOf : RegisteredVarName {
    using RegisteredVarName::RegisteredVarName;
};
// Names written somewhere in the program's game code, each marked once before main by the first
// write through v<"name"> that is compiled (an assignment, += ..., a struct literal field, a
// method bound by its type).
void MarkWritten(const char* name);
template <NameText N>
struct WrittenMark {
    WrittenMark() { MarkWritten(N.text); }
};
template <NameText N>
inline const WrittenMark<N> kWritten{};
template <NameText N>
inline void NoteWritten() {
    (void)&kWritten<N>;
}
struct RegisteredFunctionName : FunctionName {
    explicit RegisteredFunctionName(const char* name) : FunctionName(name) { CompiledCode_AddFunctionName(&link); }
};
// A script named by its stored name: linked as a function name, so a name that is no script
// fails the link.
struct RegisteredScriptName : ScriptName {
    explicit RegisteredScriptName(const char* storedName) : ScriptName(storedName, nullptr) {
        CompiledCode_AddFunctionName(&link);
    }
};
}  // namespace detail

}  // namespace zvs
