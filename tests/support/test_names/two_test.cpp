// A fixture of check_test_names' own test: Shared has the full name of one_test.cpp's.
namespace area_test {
class Shared final : public Base {
    struct Nested {};
};
namespace {
class Unnamed {};
}  // namespace
void Helper() {
    struct Local {};
}
}  // namespace area_test
namespace two_test {
struct Apart {};
}  // namespace two_test
