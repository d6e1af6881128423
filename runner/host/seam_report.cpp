#include "runner/host/seam_report.h"

#include <functional>
#include <type_traits>

#include "runner/script/error/console.h"
#include "runner/sprite/asset_lookup.h"

namespace seam_report_cpp {

template <typename T>
struct IsStdFunction : std::false_type {};
template <typename R, typename... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// Whether a member is a seam (a callable a higher layer fills) and, if so, whether it is empty.
// Members of other types (settings beside the callables) are no seams.
template <typename T>
constexpr bool kIsSeam = (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) || IsStdFunction<T>::value;

template <typename T>
bool IsEmpty(const T& member) {
    if constexpr (std::is_pointer_v<T>) return member == nullptr;
    else return !member;
}

struct Row {
    const char* name;
    bool (*empty)();
};

#define SEAM_MEMBER(global, member)                                                           \
    {#global "." #member, [] {                                                                \
         using Member = std::remove_cvref_t<decltype(global.member)>;                          \
         if constexpr (kIsSeam<Member>) return IsEmpty(global.member);                         \
         else return false;                                                                    \
     }},
#define SEAM_GLOBAL(global)                                                                   \
    {#global, [] {                                                                            \
         using Global = std::remove_cvref_t<decltype(global)>;                                 \
         if constexpr (kIsSeam<Global>) return IsEmpty(global);                                \
         else return false;                                                                    \
     }},

}  // namespace seam_report_cpp

// The table's headers and rows (scripts/seam_table writes them into the build folder at every
// build, from the headers as they are).
#include "seam_table_includes.inc"

namespace seam_report_cpp {
const Row kRows[] = {
#include "seam_table_rows.inc"
};
}  // namespace seam_report_cpp

std::vector<EmptySeam> SeamReport_Empty() {
    std::vector<EmptySeam> out;
    for (const seam_report_cpp::Row& row : seam_report_cpp::kRows)
        if (row.empty()) out.push_back({row.name, AbsentFeature_OfSeam(row.name)});
    // The asset tables the lookups by name search, one row a kind, filled by each kind's module
    // (sprites and scripts answer from their own tables, tile sets from the backgrounds' row).
    const char* const kinds[ASSET_KIND_COUNT] = {
        "OBJECT", "SPRITE", "SOUND", "ROOM", "BACKGROUND", "PATH", "SCRIPT", "FONT", "TIMELINE", "TILESET", "SHADER",
        "SEQUENCE", "ANIMCURVE", "PARTICLESYSTEM"};
    for (int32_t kind = 0; kind < ASSET_KIND_COUNT; ++kind) {
        if (kind == ASSET_SPRITE || kind == ASSET_SCRIPT || kind == ASSET_TILESET) continue;
        if (g_AssetTables[kind].count && g_AssetTables[kind].name) continue;
        const std::string name = std::string("g_AssetTables[ASSET_") + kinds[kind] + "]";
        out.push_back({name, AbsentFeature_OfSeam(name.c_str())});
    }
    return out;
}

int SeamReport_Print() {
    using namespace seam_report_cpp;
    int unfilled = 0, absent = 0, stale = 0;
    const std::vector<EmptySeam> empty = SeamReport_Empty();
    for (const EmptySeam& seam : empty) {
        if (seam.absent) {
            ++absent;
            DebugConsole.Output("Seam %s: empty, %s\n", seam.name.c_str(), AbsentFeature_Name(seam.absent->feature));
        } else {
            ++unfilled;
            DebugConsole.Output("Seam %s: EMPTY, filled by nothing\n", seam.name.c_str());
        }
    }
    // A seam listed as waiting that is filled now: its list entry is out of date.
    auto isEmpty = [&](const char* name) {
        for (const EmptySeam& seam : empty)
            if (seam.name == name) return true;
        return false;
    };
    size_t count = 0;
    const AbsentSeam* listed = AbsentFeature_Seams(&count);
    std::vector<const char*> waiting;
    for (size_t i = 0; i < count; ++i) waiting.push_back(listed[i].seam);
    for (const char* name : waiting)
        if (!isEmpty(name)) {
            ++stale;
            DebugConsole.Output("Seam %s: LISTED as waiting but filled (or gone): take it off its list\n", name);
        }
    DebugConsole.Output("Seam report: %d empty seams of absent features, %d empty seams filled by nothing, %d listed "
                        "seams out of date\n",
                        absent, unfilled, stale);
    return unfilled + stale;
}
