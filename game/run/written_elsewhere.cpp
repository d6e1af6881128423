// Members this area reads that code not built yet writes: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace run::written_elsewhere {

// The run state machine (oControl's State): the states the music fades by.
const zvs::WrittenElsewhere kByRunControl{"Banner", "GetNewArtifact"};
// The menu's language picker (oLanguage): its flag's width.
const zvs::WrittenElsewhere kByScreens{"flag_width"};

}  // namespace run::written_elsewhere
