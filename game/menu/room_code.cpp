// The creation code of the first two rooms: RoomInit moves straight on to the menu room (its
// persistent objects, the meta object first, live on), and in RoomMenu each of the four link
// buttons is given its address, icon and caption key after its Create event.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;

ZVS_ROOM_CODE(Room_RoomInit_Create) { Call(fn<"room_goto_next">); }

// Each link button: its address, its icon and the key of its caption (also the name of the store
// statistic its clicks count).
ZVS_ROOM_CODE(RoomCC_RoomMenu_0_Create) {
    self[v<"link">] = "https://example.org/qazo/chat-invite";
    self[v<"sprite">] = Call(fn<"asset_get_index">, "sSocialChat");
    self[v<"text">] = "ChatPopup";
}
ZVS_ROOM_CODE(RoomCC_RoomMenu_1_Create) {
    self[v<"link">] = "https://example.org/qazo/microblog";
    self[v<"sprite">] = Call(fn<"asset_get_index">, "sSocialMicroblog");
    self[v<"text">] = "MicroblogPopup";
}
ZVS_ROOM_CODE(RoomCC_RoomMenu_2_Create) {
    self[v<"link">] = "https://example.org/qazo/network";
    self[v<"sprite">] = Call(fn<"asset_get_index">, "sSocialNetwork");
    self[v<"text">] = "NetworkPopup";
}
ZVS_ROOM_CODE(RoomCC_RoomMenu_3_Create) {
    self[v<"link">] = "https://example.org/qazo/wiki";
    self[v<"sprite">] = Call(fn<"asset_get_index">, "sSocialWiki");
    self[v<"text">] = "WikiPopup";
}

}  // namespace menu
