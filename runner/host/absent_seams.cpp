// The seams of the absent features (absent_features.h): empty in the runner until their feature
// is built, which fills them and takes them off this list.
#include <array>
#include <cstring>

#include "runner/host/absent_features.h"

namespace absent_seams_cpp {

// None today: every seam is filled.
constexpr std::array<AbsentSeam, 0> kAbsentSeams{};

}  // namespace absent_seams_cpp

const AbsentSeam* AbsentFeature_Seams(size_t* count) {
    *count = absent_seams_cpp::kAbsentSeams.size();
    return absent_seams_cpp::kAbsentSeams.data();
}

const AbsentSeam* AbsentFeature_OfSeam(const char* seam) {
    for (const AbsentSeam& s : absent_seams_cpp::kAbsentSeams)
        if (*s.seam && std::strcmp(s.seam, seam) == 0) return &s;
    return nullptr;
}

const char* AbsentFeature_Name(AbsentFeature) { return "an absent feature"; }
