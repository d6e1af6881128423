// The enemy world's dialogue: a stand-in for the dialogue object that notes each dialogue shown,
// "Say(<text>|<text>|...;<frame>,<frame>,...)", and keeps the function its end calls.
#include "tests/game/enemy/enemy_world.h"

namespace enemy_world {

using namespace zvs;

namespace {
std::string Joined(const Value& array, const char* between) {
    std::string out;
    for (int32_t i = 0; i < array.Length(); ++i) out += std::string(i ? between : "") + Value(array[i]).String().Chars();
    return out;
}
}  // namespace

ZVS_FUNCTION_OF(EnemyTestDialogue, Nothing) {}
// As the dialogue object starts one: its end function is cleared.
ZVS_FUNCTION_OF(EnemyTestDialogue, ShowDialogue) {
    Obj global(GlobalStruct_Get());
    const std::string said = "Say(" + Joined(Arg(0), "|") + ";" + Joined(Arg(1), ",") + ")";
    global[v<"dialogue_log">] = Value(global[v<"dialogue_log">]) + Value(said.c_str());
    self[v<"EndDialogueFunc">] = Method(m::EnemyTestDialogue::Nothing);
}
ZVS_EVENT(EnemyTestDialogue, Create, 0) {
    self[v<"Type">] = "Noone";
    self[v<"dialogue_x">] = noone;
    self[v<"dialogue_y">] = noone;
    self[v<"ShowDialogue">] = Method(m::EnemyTestDialogue::ShowDialogue);
    self[v<"EndDialogueFunc">] = Method(m::EnemyTestDialogue::Nothing);
}

}  // namespace enemy_world

namespace game_test {

using namespace zvs;

void EnemyWorld::SetUp() {
    CardWorld::SetUp();
    if (HasFatalFailure()) return;
    Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, kGold}});
    Meta()[v<"Levels">] = top->Struct({{v<"MeatPit">, top->Struct({{v<"Completed">, false}})}});
    Obj global(GlobalStruct_Get());
    global[v<"dialogue_log">] = "";
    global[v<"ChangeVar">] = New(script<"ChangeManager">);
    Object(kDialogue, "oDialogue", {{EVENT_CREATE, 0, "zvs_Object_EnemyTestDialogue_Create_0"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kDialogue);
    hero = Hero(500, 0, kIdle);
}

std::string EnemyWorld::Said() {
    Obj global(GlobalStruct_Get());
    std::string said = Text(global[v<"dialogue_log">]);
    global[v<"dialogue_log">] = "";
    return said;
}

}  // namespace game_test
