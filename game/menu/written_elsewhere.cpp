// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace menu::written_elsewhere {

// The hub (oHub).
const zvs::WrittenElsewhere kByScreens{"Init"};

}  // namespace menu::written_elsewhere
