// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace menu::written_elsewhere {

// The run state machine (oControl): the gold it shows.
const zvs::WrittenElsewhere kByRunControl{"VisualGold", "EndPlusRun"};
// The fight controller (Fight): the hero's killer, the level's start picture and the fighters
// drawn; the killed-by panel (oKillBy).
const zvs::WrittenElsewhere kByFight{"killedBy", "draw_start", "start_index", "draw_fighters", "SetBriefFighters", "MaxCoef"};
// The level builder (ThisLevel, LevelControl.Level): a level's hero change and stages.
const zvs::WrittenElsewhere kByLevel{"ChangeHero"};
// The quest control (oQuestControl) and the hub (oHub).
const zvs::WrittenElsewhere kByScreens{"Activate", "Init"};
// The gamepad layer (oGamepad): its menu focus and horizontal input.
const zvs::WrittenElsewhere kByGamepad{"GpMenuState", "CheckHor", "IsIntegrate", "Is"};
// Whoever places the start door or makes the end button (the run's lost fight) gives it its
// sprites.
const zvs::WrittenElsewhere kByPlacer{"sDoorStart", "sBtnStart", "sLang", "sBtnEnd"};
// The levels catalogue's Lab and final level entries, and the meta object's tickets.
const zvs::WrittenElsewhere kByMeta{"Lab", "MeatPit", "Tickets", "FontDarkSouls"};

}  // namespace menu::written_elsewhere
