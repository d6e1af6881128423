// A fixture of check_test_names' own test: its classes against those of two_test.cpp.
namespace area_test {
class Shared : public Base {};
namespace {
class Unnamed {};
}  // namespace
void Helper() {
    struct Local {};
}
}  // namespace area_test
namespace one_test {
struct Apart {};
}  // namespace one_test
