// A member read through [] stands for the member itself only inside the expression that names it:
// kept in a variable (`auto hp = goblin[v<"hp">];`) it would go on reading and writing the goblin,
// so such a variable can do nothing, and `Value hp = goblin[v<"hp">];` is the copy.
#include <concepts>
#include <utility>

#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace member_proxy_test {

using namespace dungeon;

// What a named member (an lvalue) would let code do.
template <class M>
concept WritableWhenNamed = requires(M& m) { m = 1.0; };
template <class M>
concept AddableWhenNamed = requires(M& m) { m += 1.0; };
template <class M>
concept ReadableWhenNamed = requires(M& m) { m.AsReal(); };
template <class M>
concept CopiedWhenNamed = requires(M& m) { Value(m); };
template <class M>
concept ChainedWhenNamed = requires(M& m, const VarName& name) { m[name]; };
// What the expression that names it does.
template <class M>
concept UsableInPlace = requires(M&& m, const VarName& name) {
    std::move(m) = 1.0;
    std::move(m) += 1.0;
    std::move(m).AsReal();
    Value(std::move(m));
    std::move(m)[name];
};

// Both what a name written where it is used gives and what a name held by reference gives.
using NamedMember = decltype(std::declval<Value&>()[v<"hp">]);
using HeldMember = decltype(std::declval<Value&>()[std::declval<const VarName&>()]);
template <class M>
constexpr bool kOnlyInPlace = !WritableWhenNamed<M> && !AddableWhenNamed<M> && !ReadableWhenNamed<M> &&
                              !CopiedWhenNamed<M> && !ChainedWhenNamed<M> && UsableInPlace<M>;
static_assert(kOnlyInPlace<NamedMember>);
static_assert(kOnlyInPlace<HeldMember>);
static_assert(kOnlyInPlace<decltype(std::declval<Obj&>()[v<"hp">])>);
// A Value is what a variable holds.
static_assert(std::constructible_from<Value, decltype(std::declval<Value>()[std::declval<const VarName&>()])>);

using MemberProxy = FramedGameFixture;

TEST_F(MemberProxy, ValueTakenFromAMemberIsACopy) {
    Value goblin = top->New(script<"Goblin">, 10);
    Value hp = goblin[v<"hp">];
    hp = 1;
    EXPECT_EQ(goblin[v<"hp">].AsReal(), 10);
    goblin[v<"hp">] = 7;
    EXPECT_EQ(hp.AsReal(), 1);
}

}  // namespace member_proxy_test
}  // namespace game_test
