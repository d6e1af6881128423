// A consistency check of every structure an instance sits in, for tests: the id map, the object
// types' own and family lists, the pending lists of a pass, the collision lists and the rooms'
// active and deactivated lists with their layers. Walks everything, so it is for tests only.
#pragma once

#include <string>

// True when everything agrees; otherwise false, with one line per problem appended to problems
// (when given).
bool Instance_Audit(std::string* problems);
// The same check, answering the problems found (empty when everything agrees).
std::string Instance_Audit();
