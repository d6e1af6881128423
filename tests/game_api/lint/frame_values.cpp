// Values in frames, and storage that is rooted: nothing to report.
namespace area {

Value Make(Value seed);
static Rooted g_cache;

struct Cache {
    Rooted current;
    std::vector<Rooted> history;
    Value Peek() const { Value copy = current; return copy; }
};

Value Make(Value seed) {
    Value local = seed;
    for (Value each : {local}) local = each;
    // static Value in a comment is not code, nor is "static Value" in a text.
    const char* text = "static Value x;";
    auto fn = [](Value v) { Value inner = v; return inner; };
    return fn(local);
}

}  // namespace area
