// The meta object of MetaWorld: the hero catalogue, and a level catalogue of named entries.
#include "tests/game/meta/meta_world.h"

namespace game_test {

using namespace zvs;

ZVS_EVENT(MetaWorldMeta, Create, 0) {
    self[v<"Heroes">] = New(script<"MetaHeroStock">);
    Value levels = Struct({});
    for (const char* name : kMetaWorldLevels) {
        Value level = Struct({});
        level[v<"Name">] = name;
        Call(fn<"variable_struct_set">, levels, name, level);
    }
    self[v<"Levels">] = levels;
}

}  // namespace game_test
