// The artifact tests' world: the spell world with the artifact catalogue built and a hero in the
// fight, artifacts made from their entries as the item factory makes them, and random(n) under the
// test's hand.
#pragma once

#include <string>

#include "tests/game/spell/spell_world.h"

namespace game_test {

class ArtifactWorld : public SpellWorld {
protected:
    // The catalogue, with what it reads of the meta object (no hero classes or levels are needed
    // here), and the hero that holds the artifacts.
    void SetUpCatalogueAndHero(double health, double attackTime) {
        using namespace zvs;
        Value meta = Instance(32);
        meta[v<"Heroes">] = top->Struct({});
        meta[v<"Levels">] = top->Struct({});
        artifacts = New(script<"MetaArtifactStock">);
        meta[v<"Artifacts">] = artifacts.Get();
        Obj{GlobalStruct_Get()}[v<"artifact_casts">] = "";
        hero = Hero(health, 5, attackTime);
    }
    zvs::Value Entry(const char* member) { return top->Call(zvs::fn<"variable_struct_get">, artifacts.Get(), member); }
    // The artifact as the factory makes it from its entry, for the fight's hero.
    zvs::Value Make(const char* member) { return Call(zvs::script<"CreateArtifact">, Entry(member)); }
    zvs::Value Hold(const char* member) {
        const zvs::Value artifact = Make(member);
        artifact.Call(zvs::v<"Equip">);
        return artifact;
    }
    // random(n) as a test sets it (FakeRandom in place of "random"): the fraction Roll gave, times n.
    static void Roll(double fraction) { zvs::Obj{GlobalStruct_Get()}[zvs::v<"test_random">] = fraction; }
    static void FakeRandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
        const double fraction = zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"test_random">]).AsReal();
        result.InitReal(argc > 0 ? fraction * args[0].AsReal() : fraction);
    }

    // An artifact with no catalogue entry, made by its constructor for the fight's hero.
    zvs::Value Built(const char* item);
    // A spell of the fighter replaced by a spy noting each cast in the casts log ("Draw();",
    // "Bash(hero,3);": a fighter or buff argument by its Name); the log since the last call.
    void Spy(const zvs::Value& fighter, const char* spell);
    static std::string Casts();
    // The run's item pool as far as artifacts reach it: its artifact and exhausted lists.
    zvs::Value PoolStandIn();

    Rooted artifacts;
    Rooted hero;
};

}  // namespace game_test
