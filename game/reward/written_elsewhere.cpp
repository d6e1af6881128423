// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace reward::written_elsewhere {

// The event catalogue: a page's start function and answers, an answer's condition and target.
const zvs::WrittenElsewhere kByEvents{"StartFunc", "Answers", "AvailableFunc", "Goto", "GotoFunc"};
// The run state machine (oControl): the artifact reward's state.
const zvs::WrittenElsewhere kByRunControl{"GetNewArtifact"};
// The level template (ThisLevel): the texts of its paths, floor by floor.
const zvs::WrittenElsewhere kByLevel{"pathText", "ChangePathFunc"};
// The gamepad layer (oGamepad): its arrows and the vertical input of a step.
const zvs::WrittenElsewhere kByGamepad{"ArrowHor", "ArrowVer", "CheckVer"};
// The curse base: a curse's last level.
const zvs::WrittenElsewhere kByCurses{"MaxLvl"};
// The take button's sprite, set by whatever places the button in a room.
const zvs::WrittenElsewhere kByRoomLayout{"sBtnLoot"};

}  // namespace reward::written_elsewhere
