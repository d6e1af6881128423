// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace fight_fx::written_elsewhere {

// The fight controller (Fight): its roster, its hero and the states of its machine.
const zvs::WrittenElsewhere kByFight{"Enemies", "EnemiesTaunt", "Hero", "Fighting", "PreFight"};
// The meta object (Meta): the unlocks and settings.
const zvs::WrittenElsewhere kByMeta{"BulletTime", "SfxValume"};
// The screen (Screen) and the foreground drawer (oDrawForeground).
const zvs::WrittenElsewhere kByScreen{"Width", "ScreenShake", "ListDrawGui"};
// The game's start-up script: its globals.
const zvs::WrittenElsewhere kByStartUp{"GameState", "Gamepad", "FontDigital"};
// The gamepad layer (oGamepad): its buttons and their checks.
const zvs::WrittenElsewhere kByGamepad{"Triangle", "Pressed", "R1", "L1", "CheckPressed"};

}  // namespace fight_fx::written_elsewhere
