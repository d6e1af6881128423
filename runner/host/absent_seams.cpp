// The seams of the absent features (absent_features.h): empty in the runner until their feature
// is built, which fills them and takes them off this list.
#include <cstring>
#include <iterator>

#include "runner/host/absent_features.h"

namespace absent_seams_cpp {

const AbsentSeam kAbsentSeams[] = {
    {"g_DialogProvider.inputQuery", AbsentFeature::kTextAndFileDialogs},
    {"g_DialogProvider.openFile", AbsentFeature::kTextAndFileDialogs},
    {"g_DialogProvider.saveFile", AbsentFeature::kTextAndFileDialogs},
};

}  // namespace absent_seams_cpp

const AbsentSeam* AbsentFeature_Seams(size_t* count) {
    *count = std::size(absent_seams_cpp::kAbsentSeams);
    return absent_seams_cpp::kAbsentSeams;
}

const AbsentSeam* AbsentFeature_OfSeam(const char* seam) {
    for (const AbsentSeam& s : absent_seams_cpp::kAbsentSeams)
        if (*s.seam && std::strcmp(s.seam, seam) == 0) return &s;
    return nullptr;
}

const char* AbsentFeature_Name(AbsentFeature feature) {
    switch (feature) {
        case AbsentFeature::kTextAndFileDialogs: return "text input and file dialogs (SDL2 has none)";
    }
    return "an absent feature";
}
