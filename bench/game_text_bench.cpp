// The game's tagged-text wrapping: string_set_width breaking a 40-word tagged paragraph into lines
// of 200 pixels, in the world the game's tests use (the font there is 6 pixels a character).
// One operation is one call. Beside it, the wrapping of the languages that write no spaces
// (get_good_string) and string_set_width over texts of some thousand characters, as a text
// sheet's long cell gives them: the time of one call by the text's length says how it grows. Beside Lua 5.4: bench/compare_lua_game_text.sh (bench/lua/game_text.lua
// does the same work with the same rules).
#include <benchmark/benchmark.h>

#include <string>

#include "tests/game/text/text_world.h"

namespace game_text_bench {

using namespace zvs;

// The paragraph both sides wrap: 40 words, every fourth number between a rarity tag and "#0#".
std::string Paragraph() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 3) text += "#r3#" + std::to_string(i * 7) + "#0# ";
        else text += (i % 3 == 0 ? "damage " : i % 3 == 1 ? "to " : "enemies ");
    }
    return text;
}

class TextScene : public game_test::TextWorld {
public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    Value Wrap(const Value& text) { return Call(script<"string_set_width">, text, 1, 200); }
    Value WrapWithoutSpaces(const Value& text) {
        SetCharSpace(false);
        return Call(script<"get_good_string">, text, 1, 200);
    }
};

void game_text_set_width(benchmark::State& state) {
    TextScene scene;
    scene.Begin();
    const std::string paragraph = Paragraph();
    const Value text = paragraph.c_str();
    for (auto _ : state) benchmark::DoNotOptimize(scene.Wrap(text).Chars());
    state.SetItemsProcessed(int64_t(state.iterations()));
    scene.End();
}
BENCHMARK(game_text_set_width);

// A text of state.range(0) characters, words of five and a space.
std::string LongText(int64_t characters) {
    std::string text;
    for (int64_t i = 0; i < characters; ++i) text += i % 6 == 5 ? ' ' : char('a' + i % 6);
    return text;
}

// One wrap of a long text per operation, its characters counted.
template <Value (TextScene::*Wrap)(const Value&)>
void WrapLong(benchmark::State& state) {
    TextScene scene;
    scene.Begin();
    const std::string long_text = LongText(state.range(0));
    const Value text = long_text.c_str();
    for (auto _ : state) benchmark::DoNotOptimize((scene.*Wrap)(text).Chars());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    scene.End();
}

void game_text_good_string_long(benchmark::State& state) { WrapLong<&TextScene::WrapWithoutSpaces>(state); }
BENCHMARK(game_text_good_string_long)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

void game_text_set_width_long(benchmark::State& state) { WrapLong<&TextScene::Wrap>(state); }
BENCHMARK(game_text_set_width_long)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace game_text_bench
