// The game's tagged-text wrapping: string_set_width breaking a 40-word tagged paragraph into lines
// of 200 pixels, in the world the game's tests use (the font there is 6 pixels a character).
// One operation is one call. Beside Lua 5.4: bench/compare_lua_game_text.sh (bench/lua/game_text.lua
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

}  // namespace game_text_bench
