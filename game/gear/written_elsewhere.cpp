// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace gear::written_elsewhere {

// The meta object (Meta): writing the save file.
const zvs::WrittenElsewhere kByMeta{"SaveData"};
// The fight controller (Fight): its hero. The start-up script: the digit font.
const zvs::WrittenElsewhere kByFight{"Hero", "FontDigital"};
// The run controller: the run's item pool (StaffControl) and its card lists by rarity.
const zvs::WrittenElsewhere kByRunControl{"StaffControl", "CardsBase", "CardsCommon", "CardsRare", "CardsMythical"};

}  // namespace gear::written_elsewhere
