// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace pool::written_elsewhere {

// The meta catalogues (Meta): the card catalogue and its neutral attack; what the entries of
// cards, artifacts, curses and potions hold (the item type each makes, a curse's mark and level,
// a potion's description and chosen level).
const zvs::WrittenElsewhere kByMeta{"Cards", "NeutralAttack", "Card", "Artifact", "Curse", "Lvl", "Description", "SelectedLvl", "Index"};
// The screen object (Screen): its height. The fight controller (Fight): its hero.
const zvs::WrittenElsewhere kByScreen{"Height", "Hero"};
// The level template (LevelControl's Level): the rarity weights of card and gear draws.
const zvs::WrittenElsewhere kByLevel{"CardChances", "GearChances"};

}  // namespace pool::written_elsewhere
