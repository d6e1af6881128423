// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace game_text::written_elsewhere {

// The meta object (Meta): the language's spacing and the game's red.
const zvs::WrittenElsewhere kByMeta{"CharSpace", "Red"};
// The screen (Screen).
const zvs::WrittenElsewhere kByScreen{"ScreenShake"};
// The objects that show texts with a typewriter reveal: how many characters are out.
const zvs::WrittenElsewhere kByTextBoxes{"charNumber"};

}  // namespace game_text::written_elsewhere
