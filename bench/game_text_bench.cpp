// The game's tagged-text wrapping: string_set_width breaking a 40-word tagged paragraph into lines
// of 200 pixels, in the world the game's tests use (the font there is 6 pixels a character).
// One operation is one call. Beside it, the wrapping of the languages that write no spaces
// (get_good_string) and string_set_width over texts of some thousand characters, as a text
// sheet's long cell gives them: the time of one call by the text's length says how it grows.
// Beside Lua 5.4: bench/compare_lua_game_text.sh (bench/lua/game_text.lua
// does the same work with the same rules).
// And string_join_units, which every scaled draw and measure of a text calls (a card's face three
// times a frame), on a card text with no number and on one with a number and its unit; its
// "allocations" counter is the heap allocations a call makes (this program's operator new counts).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/game/text/text_world.h"

namespace game_text_bench {
std::atomic<int64_t> g_allocations{0};
}  // namespace game_text_bench

// Not inlined, either end: where the compiler sees malloc() meet a delete it takes it for a mismatch.
[[gnu::noinline]] void* operator new(size_t size) {
    game_text_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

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
    Value JoinUnits(const Value& text) { return Call(script<"string_join_units">, text); }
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
// Two card faces' texts: one with no number, and the knight's armour trick (a number and its unit).
void game_text_join_units(benchmark::State& state) {
    TextScene scene;
    scene.Begin();
    const Value text = state.range(0) == 0 ? "Gain block if you carry no debuff" : "Gain armour; it is taken back after 5 s";
    const int64_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) benchmark::DoNotOptimize(scene.JoinUnits(text).Chars());
    state.counters["allocations"] = double(g_allocations.load(std::memory_order_relaxed) - before) / double(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "no number" : "a number and its unit");
    state.SetItemsProcessed(int64_t(state.iterations()));
    scene.End();
}
BENCHMARK(game_text_join_units)->Arg(0)->Arg(1);

}  // namespace game_text_bench
