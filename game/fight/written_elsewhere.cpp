// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace fight::written_elsewhere {

// The run controller (oControl): its hand-overs, its level-won state, the floor change's phase.
const zvs::WrittenElsewhere kByRunControl{"NextState", "LoseLevel", "WinLevel", "swapStage"};
// The level builder (LevelControl): the current stage.
const zvs::WrittenElsewhere kByLevelBuilder{"CurrentEvent"};
// The gamepad layer (oGamepad): its steps, the lowered hand and the buttons the hand answers.
const zvs::WrittenElsewhere kByGamepad{"CheckHor", "HiddenCards", "L2", "R2", "Square"};
// The rebirth buffs: the hit points they bring the hero back with. The meta object: potions on.
const zvs::WrittenElsewhere kByItems{"GetHp", "Potion"};

}  // namespace fight::written_elsewhere
