// A world with the persistent meta object (object 32, "Meta") holding the hero catalogue and a
// level catalogue of named entries, as the catalogues built after them read them.
#pragma once

#include <string>

#include "tests/game/test_world.h"

namespace game_test {

// The levels an artifact names, each an entry whose Name is its member's.
inline constexpr const char* kMetaWorldLevels[] = {"Jungle",    "Sewers", "Town",        "Dungeon", "Graveyard", "Swamp",
                                                   "BigCages",  "Lab",    "Tower",       "Nursery", "Maintenance",
                                                   "MeatPit",   "Rocks",  "Church",      "Bridge"};

class MetaWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_MetaWorldMeta_Create_0"}});
        Room(0, "rMeta", {32});
        Start();
        meta = Value(Obj(First(32)));
    }
    Value Member(const Value& owner, const std::string& name) {
        return top->Call(zvs::fn<"variable_struct_get">, owner, name.c_str());
    }
    Value meta;
};

}  // namespace game_test
