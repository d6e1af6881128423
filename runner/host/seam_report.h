// The seam report: every member of the runner's service and hook structs, and every hook that is
// a global of its own (the seams through which a layer below reaches a higher one), that is still
// empty once start-up has wired them, each named by its global, with the absent feature it waits for when it belongs to one. Start-up prints it
// before the first frame in debug builds and with "-seamreport".
#pragma once

#include <string>
#include <vector>

#include "runner/host/absent_features.h"

struct EmptySeam {
    std::string name;             // "g_Name.member", or "g_Name" for a global hook
    const AbsentSeam* absent;     // the feature it waits for, or null: a seam nobody filled
};

// The empty seams, in the order of the table of seams.
std::vector<EmptySeam> SeamReport_Empty();
// Prints the report: one line per empty seam (of an absent feature, or filled by nothing), one
// per listed seam that is filled after all, then a count line. The number
// of faults: empty seams filled by nothing plus listed seams that are out of date.
int SeamReport_Print();
