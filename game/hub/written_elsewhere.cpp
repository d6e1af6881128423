// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace hub::written_elsewhere {

// The meta object's flags it sets by name: the dark tutorial chosen (the dialogue sets it too).
const zvs::WrittenElsewhere kByMeta{"PlayDark"};
// The quest control (oQuestControl): the quests' awards before the hub is shown.
const zvs::WrittenElsewhere kByQuestControl{"UpdateQuests"};

}  // namespace hub::written_elsewhere
