// Text literals of game code (text<"...">): one string value per literal, made when the program
// starts and shared by every use. Each use must read as the same text a copied C text gives, take
// and give back exactly the references it uses, and never free the literal's record, however
// many values that held it are released.
#include <string>

#include "tests/game_api/game_fixture.h"

namespace literal_game {

using namespace zvs;


// function LitCreature(_name, _hp) constructor { litName = _name; litHp = _hp; }
ZVS_CONSTRUCTOR(LitCreature) {
    self[v<"litName">] = Arg(0);
    self[v<"litHp">] = Arg(1);
}
// function LitGoblin(_hp) : LitCreature("goblin", _hp) constructor { litCopy = "goblin"; }
ZVS_CONSTRUCTOR(LitGoblin) {
    Inherit(s::LitCreature, text<"goblin">, Arg(0));
    self[v<"litCopy">] = text<"goblin">;
}
// The same constructor with C text: each use copies the text.
ZVS_CONSTRUCTOR(LitGoblinFromText) {
    Inherit(s::LitCreature, "goblin", Arg(0));
    self[v<"litCopy">] = "goblin";
}
// function LitEcho() { return "goblin"; }  (the literal of this use, for its record)
ZVS_SCRIPT(LitEcho) { return Return(text<"echo">); }

}  // namespace literal_game

namespace game_test {
namespace game_text_literal_test {

using namespace literal_game;

class GameTextLiteral : public FramedGameFixture {};

TEST_F(GameTextLiteral, ReadsAsTheTextACopyGives) {
    const struct {
        const char* what;
        const TextLiteral& literal;
        const char* text;
    } cases[] = {
        {"a word", text<"goblin">, "goblin"},
        {"empty", text<"">, ""},
        {"non-ASCII", text<"h\xc3\xa9ros">, "h\xc3\xa9ros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Value literal = c.literal;
        const Value copy(c.text);
        ASSERT_EQ(literal.Kind(), uint32_t(VALUE_STRING));
        EXPECT_STREQ(literal.Chars(), c.text);
        EXPECT_EQ(literal.Raw().str->Length(), copy.Raw().str->Length());
        EXPECT_TRUE(literal.Raw().str->IsLiteral());
        EXPECT_TRUE(literal == copy);
        // The runtime's operators make new strings from it and leave it as it was.
        EXPECT_EQ(Text(literal + Value("!")), std::string(c.text) + "!");
        EXPECT_STREQ(literal.Chars(), c.text);
    }
}

TEST_F(GameTextLiteral, ConstructionGivesWhatCopiedTextGives) {
    Value byLiteral = top->New(s::LitGoblin, 10);
    Value byText = top->New(s::LitGoblinFromText, 10);
    for (const VarName* name : std::initializer_list<const VarName*>{&v<"litName">, &v<"litCopy">, &v<"litHp">}) {
        SCOPED_TRACE(name->link.name);
        EXPECT_TRUE(Value(byLiteral[*name]) == Value(byText[*name]));
        EXPECT_EQ(Value(byLiteral[*name]).Kind(), Value(byText[*name]).Kind());
    }
    // The members hold records of literals, made once; copied text makes a record per use.
    EXPECT_TRUE(byLiteral[v<"litName">].Read().Raw().str->IsLiteral());
    EXPECT_TRUE(byLiteral[v<"litCopy">].Read().Raw().str->IsLiteral());
    EXPECT_FALSE(byText[v<"litName">].Read().Raw().str->IsLiteral());
}

TEST_F(GameTextLiteral, EachUseTakesAndGivesBackItsReferences) {
    const Value first = top->Call(s::LitEcho);
    RefString* echoed = first.Raw().str;
    // The literal's own reference and first's.
    EXPECT_EQ(echoed->count.load(), 2);
    {
        const Value second = top->Call(s::LitEcho);
        EXPECT_EQ(second.Raw().str, echoed);
        EXPECT_EQ(echoed->count.load(), 3);
    }
    EXPECT_EQ(echoed->count.load(), 2);

    // Structs that hold it take one per member and give them back when they are freed; the two
    // uses of the same text in the constructor are one record. Passed to the parent's
    // constructor it is the value itself: the call takes and gives back nothing.
    const RefString* passed = nullptr;
    {
        Value a = top->New(s::LitGoblin, 1);
        passed = a[v<"litName">].Read().Raw().str;
        EXPECT_EQ(a[v<"litCopy">].Read().Raw().str, passed);
        EXPECT_EQ(passed->count.load(), 3);
        Value b = top->New(s::LitGoblin, 2);
        EXPECT_EQ(b[v<"litName">].Read().Raw().str, passed);
        EXPECT_EQ(passed->count.load(), 5);
    }
    CollectUntil([&] {
        FinishCollection();
        return passed->count.load() == 1;
    });
    EXPECT_STREQ(passed->text, "goblin");

    // Built again after every holder is gone: the record was not freed and serves again.
    Value again = top->New(s::LitGoblin, 3);
    EXPECT_EQ(again[v<"litName">].Read().Raw().str, passed);
    EXPECT_EQ(Text(again[v<"litName">]), "goblin");
    EXPECT_EQ(echoed->count.load(), 2);
}

}  // namespace game_text_literal_test
}  // namespace game_test
