// The check start-up and the game's test world run over the names game code uses, apart from the
// rest of the layer so that they need not include it.
#pragma once

namespace zvs {

// The variable names of the program's game code that nothing writes, one line each ("" when
// none): a name read somewhere but never assigned, added to, given as a struct literal field or
// bound as a method, nor a built-in variable nor a member the runtime writes on its own structs,
// is taken for a misspelling. Called once the code is linked (the built-in variables known).
const char* NameFaults();

}  // namespace zvs
