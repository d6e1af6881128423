// The hungry hero's draft stock: its top-level code runs at start-up with the others and binds
// nothing, the draft's cards having gone into the hungry stock.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(CardHungryStockDraft) {}

}  // namespace card
