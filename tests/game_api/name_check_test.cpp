// A name that game code reads but nothing ever writes is reported when the code is linked, so a
// misspelling cannot become a new, always-undefined variable.
#include <string>

#include "tests/game_api/game_fixture.h"

namespace name_check_game {

using namespace zvs;

ZVS_SCRIPT(NameCheckHeal) {
    self[v<"ncHealth">] = 10;
    // The misspelling: read here, written nowhere.
    self[v<"ncHealth">] += Value(self[v<"ncHelath">]);
    self[v<"ncCounted">] += 1;
    Value made = Struct({{v<"ncField">, 1}});
    return Value(made[v<"ncField">]) + Value(self[v<"ncCounted">]);
}

ZVS_CONSTRUCTOR(NameCheckCard) {}
ZVS_METHOD(NameCheckCard, ncPlay) {}

ZVS_SCRIPT(NameCheckUse) {
    Value card = Arg(0);
    card.Call(v<"ncPlay">);
    return Value(card[v<"ncOnlyRead">]) + Value(card[v<"message">]);
}

}  // namespace name_check_game

namespace game_test {
namespace name_check_test {

using NameCheck = GameFixture;

TEST_F(NameCheck, ReportsNamesReadButNeverWritten) {
    const std::string faults = NameFaults();
    struct Case {
        const char* name;
        bool reported;
    };
    const Case cases[] = {
        {"ncHelath", true},     // read only
        {"ncOnlyRead", true},   // read only, in another function
        {"ncHealth", false},    // assigned
        {"ncCounted", false},   // only added to
        {"ncField", false},     // a struct literal's field
        {"ncPlay", false},      // a method its type binds
        {"message", false},     // written by the runtime on its error structs
    };
    for (const Case& c : cases) {
        const bool reported = faults.find("\"" + std::string(c.name) + "\"") != std::string::npos;
        EXPECT_EQ(reported, c.reported) << c.name << "\n" << faults;
    }
}

}  // namespace name_check_test
}  // namespace game_test
