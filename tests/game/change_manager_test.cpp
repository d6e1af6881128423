// The change manager over one struct's variables: levels per key, taking changes back in any
// order, and the value from before the first change coming back.
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace change_manager_test {

using namespace zvs;

// Every test starts from a new manager and a new struct, with "idle" and "stand" as the values to
// come back to.
class ChangeManagerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        manager = New(script<"ChangeManager">);
        look = top->Struct({{v<"Sprite">, "idle"}, {v<"SpriteIdle">, "stand"}});
        top->Global()[v<"ChangeTestLook">] = look;
        top->Global()[v<"ChangeTestManager">] = manager;
    }
    // Each call builds a new two-element array, target then variable name. Set and Back therefore
    // never share an array, and the manager has to match keys by what they hold.
    Value Key(const char* variable) {
        Value key = top->Call(fn<"array_create">, 0);
        key.Push(look);
        key.Push(variable);
        return key;
    }
    Value Set(const char* variable, const Value& value) { return manager.Call(v<"Set">, Key(variable), value); }
    void Back(const char* variable, int level) { manager.Call(v<"Back">, Key(variable), level); }
    std::string Sprite() { return Text(look[v<"Sprite">]); }
    // The entries as "value@level" of one variable, in list order.
    std::string Entries(const char* variable) {
        std::string out;
        // An entry is key, value, level, and the key's second element is the variable. Only that
        // name is compared, so a second target with the same variable would be mixed in.
        for (Value entry : Value(manager[v<"ListChanges">]).Call(v<"GetArray">).Elements())
            if (Text(Value(entry[0])[1]) == variable) out += Text(entry[1]) + "@" + Text(entry[2]) + " ";
        return out;
    }

    Value manager, look;
};

// The first Set records the old value at level 0 beside its own entry at level 1; the returned
// level is what Back needs later. Taking back level 1 while "b" holds level 2 leaves the struct
// showing "b".
TEST_F(ChangeManagerTest, TheNewestChangeInForceShows) {
    EXPECT_EQ(Set("Sprite", "a").AsReal(), 1);
    EXPECT_EQ(Entries("Sprite"), "idle@0 a@1 ");
    EXPECT_EQ(Sprite(), "a");
    EXPECT_EQ(Set("Sprite", "b").AsReal(), 2);
    EXPECT_EQ(Sprite(), "b");
    Back("Sprite", 1);
    EXPECT_EQ(Sprite(), "b") << "level 2 is still in force";
    Back("Sprite", 2);
    EXPECT_EQ(Sprite(), "idle");
}

TEST_F(ChangeManagerTest, TakenBackInTheOtherOrder) {
    Set("Sprite", "a");
    Set("Sprite", "b");
    Back("Sprite", 2);
    EXPECT_EQ(Sprite(), "a");
    Back("Sprite", 1);
    EXPECT_EQ(Sprite(), "idle");
}

// Levels count separately for each variable, so both Sets return 1. One name begins with the
// other, which would show up a match on part of a name.
TEST_F(ChangeManagerTest, KeysOfOneTargetAreApart) {
    EXPECT_EQ(Set("Sprite", "a").AsReal(), 1);
    EXPECT_EQ(Set("SpriteIdle", "sit").AsReal(), 1);
    Back("Sprite", 1);
    EXPECT_EQ(Sprite(), "idle");
    EXPECT_EQ(Text(look[v<"SpriteIdle">]), "sit");
    EXPECT_EQ(Entries("SpriteIdle"), "stand@0 sit@1 ");
}

TEST_F(ChangeManagerTest, AfterAllIsTakenBackTheFirstBaseValueReturns) {
    Set("Sprite", "a");
    Back("Sprite", 1);
    // This write goes past the manager. With no change in force, the next Set records "w" as
    // another level 0 entry behind "idle@0", and its own level starts at 1 again.
    look[v<"Sprite">] = "w";
    EXPECT_EQ(Set("Sprite", "c").AsReal(), 1);
    EXPECT_EQ(Entries("Sprite"), "idle@0 w@0 c@1 ");
    Back("Sprite", 1);
    EXPECT_EQ(Sprite(), "idle") << "the earliest base entry wins among equals";
}

TEST_F(ChangeManagerTest, BackOfAnUnknownKeyOrLevel) {
    Back("Sprite", 1);
    EXPECT_EQ(Sprite(), "idle");
    EXPECT_EQ(Entries("Sprite"), "");
    Set("Sprite", "a");
    // The direct write makes the re-apply visible: Back removes nothing for level 7, yet still
    // writes "a" over "elsewhere".
    look[v<"Sprite">] = "elsewhere";
    Back("Sprite", 7);
    EXPECT_EQ(Sprite(), "a") << "an unknown level re-applies the highest remaining value";
    EXPECT_NE(ErrorOf([&] { manager.Call(v<"Set">, 5, "x"); }), "") << "a key that is no array";
}

}  // namespace change_manager_test
}  // namespace game_test
