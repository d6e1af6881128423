// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace artifact::written_elsewhere {

// The meta object (Meta): writing the save file; its artifact entries (their unlock state).
const zvs::WrittenElsewhere kByMeta{"SaveData", "Available"};
// The fight controller (Fight): its hero. The start-up script: the digit font.
const zvs::WrittenElsewhere kByFight{"Hero", "FontDigital"};
// The level controller: the run's level (ThisLevel) and its floor. The run controller: its
// state machine's Started state.
const zvs::WrittenElsewhere kByRun{"ThisLevel", "Floor", "Started"};

}  // namespace artifact::written_elsewhere
