// The additions of artifact_world.h to SpellWorld.
#include "tests/game/artifact/artifact_world.h"

namespace artifact_world {

using namespace zvs;

namespace {
std::string TextOf(const Value& value) {
    // Chars() can be null, and building a std::string from null is undefined, so that case becomes
    // "".
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}
}  // namespace

// The spy's Play: "<spell>(<args>);" onto the global casts log.
ZVS_FUNCTION_OF(ArtifactTestSpy, Play) {
    std::string heard = TextOf(self[v<"spied">]) + "(";
    for (int32_t i = 0; i < ArgCount(); ++i) {
        const Value arg = Arg(i);
        // A struct argument is logged by its Name, so a call with the hero and 3 adds "hero,3".
        heard += (i ? "," : "") + (arg.IsStruct() ? TextOf(arg[v<"Name">]) : TextOf(arg));
    }
    Obj global = Global();
    // Appending relies on SetUpCatalogueAndHero having set the log to "" first.
    global[v<"artifact_casts">] = Value(global[v<"artifact_casts">]) + Value((heard + ");").c_str());
}

}  // namespace artifact_world

namespace game_test {

using namespace zvs;

Value ArtifactWorld::Built(const char* item) {
    Value artifact = top->NewFrom(ScriptByName(item));
    // Equip plays the buff on this holder, so the fixture's hero must exist before the call.
    artifact[v<"Hero">] = hero.Get();
    return artifact;
}

void ArtifactWorld::Spy(const Value& fighter, const char* spell) {
    Value spy = top->Struct({{v<"spied">, spell}});
    spy[v<"Play">] = top->Method(artifact_world::m::ArtifactTestSpy::Play, spy.Object());
    // Both entry points share one method, so the log doesn't tell Play from PlayCard.
    spy[v<"PlayCard">] = top->Method(artifact_world::m::ArtifactTestSpy::Play, spy.Object());
    top->Call(fn<"variable_struct_set">, Value(fighter[v<"Spell">]), spell, spy);
}

std::string ArtifactWorld::Casts() {
    Obj global(GlobalStruct_Get());
    const std::string log = Text(global[v<"artifact_casts">]);
    // Reading empties the log, so a second call with no cast between returns "".
    global[v<"artifact_casts">] = "";
    return log;
}

Value ArtifactWorld::PoolStandIn() {
    Value pool = top->Struct({});
    for (const VarName* list : std::initializer_list<const VarName*>{&v<"Artifacts">, &v<"Exhausted">, &v<"CardsBase">, &v<"CardsCommon">, &v<"CardsRare">})
        pool[*list] = New(script<"List">);
    // Tests add members such as AddCard to the returned struct before equipping, and the artifact
    // finds them through this global.
    Obj{GlobalStruct_Get()}[v<"StaffControl">] = pool;
    return pool;
}

}  // namespace game_test
