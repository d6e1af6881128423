// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace game_ui::written_elsewhere {

// The meta object (Meta): the shared click tester and the highlight colour.
const zvs::WrittenElsewhere kByMeta{"MsClick", "Yellow"};
// The game's start-up (Meta.InitLanguage): the general UI font.
const zvs::WrittenElsewhere kByStartUp{"FontGeneral"};
// The run controller (oControl) keeps the bloom object in BloomCard; the bloom object its list.
const zvs::WrittenElsewhere kByBloom{"BloomCard", "BloomList"};
// The gamepad layer (oGamepad): the mode, the pad's slot, its confirm button (a gamepad button
// struct with its code), its two navigation machines and the list its button records join.
const zvs::WrittenElsewhere kByGamepad{"Gamepad", "Pad", "Cross", "gp_button", "GpMenuState", "State", "GpButtonsList"};

// The meta object: the chosen hero's index and record.
const zvs::WrittenElsewhere kByMetaHeroes{"HeroChosen", "HeroStructChosen"};
// The fight controller: its next-floor state and the hero's break-in sprite.
const zvs::WrittenElsewhere kByFight{"NextFloor", "SpriteHeroBreakIn"};
// The level builder: the current level (ThisLevel) and its door sprite.
const zvs::WrittenElsewhere kByLevel{"ThisLevel", "cur_spr_door"};

// The screen object (Screen): the view's right and bottom edges.
const zvs::WrittenElsewhere kByScreen{"XRight", "YBottom"};

}  // namespace game_ui::written_elsewhere
