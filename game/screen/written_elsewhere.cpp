// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace game_screen::written_elsewhere {

// The game's start-up script: its globals.
const zvs::WrittenElsewhere kByStartUp{"GameState", "MenuState", "Gamepad", "FontGeneral"};
// The meta object (Meta): the player's settings and the run's modes.
const zvs::WrittenElsewhere kByMeta{"ShakeOn", "ShaderOn", "Communism", "Trained", "LevelChosen"};
// The fight controller (Fight) and the current level (ThisLevel, LevelControl.Level): their
// drawing and the floors' stages.
const zvs::WrittenElsewhere kByLevel{"DrawForeground", "ThisLevel", "Level", "Floor", "StageTypes", "cur_spr_light",
                                    "random_index"};
// The run state machine (oControl): its states.
const zvs::WrittenElsewhere kByRunControl{"ChangeLevel", "Neutral", "Progress", "Started", "Lose", "GetNewCards"};
// The items drawn by the background layer and glowing through the bloom.
const zvs::WrittenElsewhere kByItems{"DrawGui", "UnsubBloom", "DrawBloom"};
// The screens between fights (oCardBreak, oArtifactGiver) and the level map (oMap).
const zvs::WrittenElsewhere kByScreens{"Active", "zooming_x", "zooming_y"};
// The gamepad layer (oGamepad).
const zvs::WrittenElsewhere kByGamepad{"StateControl", "IsIntegrate", "Button"};

}  // namespace game_screen::written_elsewhere
