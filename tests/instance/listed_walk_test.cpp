#include "runner/instance/listed_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/instance/frame_passes.h"
#include "tests/instance/object_fixture.h"

namespace object_test {
namespace {

// The walk with its lookahead must meet exactly the instances a plain walk over the same list
// meets, in the same order, whatever the bodies do to the lists on the way: the lookahead only
// asks for memory. Under the address sanitizer a scout left on a node given back would also be
// caught reading it.
class ListedWalkTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        Type(0, "oWalked");
        Type(1, "oChild", 0);
        ASSERT_TRUE(Object_Link());
    }

    // The walk without any lookahead: the successor read before the body, as ForEachListed reads it.
    template <typename Body>
    static void PlainWalk(const InstanceList& list, int64_t limit, Body&& body) {
        for (InstanceListNode* node = list.head; node && node->instance;) {
            InstanceListNode* next = node->next;
            CInstance* instance = node->instance;
            if (!instance->IsGone() && instance->creationStamp <= limit) body(instance);
            node = next;
        }
    }

    // What a body does when the walk meets the instance made at position `at`.
    enum class Act { None, Leave, LeaveAndRejoin, MarkGone, Make };
    struct Case {
        int32_t length;
        int32_t at;      // the position whose visit acts
        Act act;
        int32_t target;  // the position acted on (Leave, LeaveAndRejoin, MarkGone)
    };

    // Makes the list, walks it and gives the positions met, then the list's positions after.
    static std::pair<std::vector<int32_t>, std::vector<int32_t>> Run(const Case& c, bool lookahead) {
        std::vector<CInstance*> made;
        std::map<const CInstance*, int32_t> position;
        auto make = [&] {
            CInstance* instance = CInstance::Create(0, 0, 0);
            position[instance] = int32_t(made.size());
            made.push_back(instance);
        };
        for (int32_t i = 0; i < c.length; ++i) make();
        const int64_t limit = EventPass_Begin();

        std::vector<int32_t> met;
        bool acted = false;
        auto body = [&](CInstance* instance) {
            met.push_back(position[instance]);
            if (acted || position[instance] != c.at) return;
            acted = true;
            CInstance* target = c.target < int32_t(made.size()) ? made[size_t(c.target)] : nullptr;
            switch (c.act) {
                case Act::None: break;
                case Act::Leave: target->LeaveObjectLists(); break;
                case Act::LeaveAndRejoin:
                    target->LeaveObjectLists();
                    target->JoinObjectLists();
                    break;
                case Act::MarkGone: target->instanceFlags |= INSTANCE_DESTROYED; break;
                case Act::Make:
                    for (int32_t i = 0; i < 30; ++i) make();
                    break;
            }
        };
        const InstanceList& list = Object_Find(0)->instances;
        if (lookahead)
            ForEachListed(list, limit, body);
        else
            PlainWalk(list, limit, body);

        std::vector<int32_t> after;
        for (const InstanceListNode* node = list.head; node; node = node->next)
            after.push_back(position[node->instance]);
        for (CInstance* instance : made) Instance_Free(instance);
        return {met, after};
    }
};

TEST_F(ListedWalkTest, TheLookaheadMeetsWhatAPlainWalkMeets) {
    // Lengths about the stages' distances (4, 16 and 24 places ahead); bodies that take out an
    // instance a scout stands on or is about to reach, put it back at the tail (its node reused),
    // take out one already met, mark one gone, or make instances the walk must skip.
    const int32_t lengths[] = {0, 1, 4, 5, 16, 17, 24, 25, 26, 60};
    std::vector<Case> cases;
    for (const int32_t n : lengths) {
        cases.push_back({n, 0, Act::None, 0});
        cases.push_back({n, n - 1, Act::Make, 0});
        for (const int32_t ahead : {2, 4, 5, 16, 17, 24, 25}) {
            for (const int32_t at : {0, n / 2}) {
                if (at + ahead >= n) continue;
                cases.push_back({n, at, Act::Leave, at + ahead});
                cases.push_back({n, at, Act::LeaveAndRejoin, at + ahead});
                cases.push_back({n, at, Act::MarkGone, at + ahead});
            }
        }
        if (n > 2) {
            cases.push_back({n, n / 2, Act::Leave, 0});
            cases.push_back({n, n / 2, Act::LeaveAndRejoin, 0});
            cases.push_back({n, 0, Act::Make, 0});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + ", at " + std::to_string(c.at) + ", act " +
                     std::to_string(int(c.act)) + ", target " + std::to_string(c.target));
        const auto plain = Run(c, false);
        const auto ahead = Run(c, true);
        EXPECT_EQ(ahead.first, plain.first);
        EXPECT_EQ(ahead.second, plain.second);
    }
}

// The walk trusts its scouts only while no node has been given back: every way a node leaves a
// list must count it.
TEST_F(ListedWalkTest, EveryNodeGivenBackIsCounted) {
    const struct {
        const char* what;
        void (*leave)(CInstance* instance);
        bool freesIt;
    } ways[] = {
        {"leaving the lists", [](CInstance* i) { i->LeaveObjectLists(); }, false},
        {"freed", [](CInstance* i) { Instance_Free(i); }, true},
        {"taken out by its type", [](CInstance* i) { Object_Find(1)->RemoveInstance(i); }, false},
        {"the lists cleared", [](CInstance*) { Object_ClearAllInstanceLists(); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // On its own list and on the family lists of its type and of the parent: three nodes.
        CInstance* instance = CInstance::Create(1, 0, 0);
        ASSERT_EQ(instance->listNodes.size(), 3u);
        const uint64_t before = g_InstanceListNodesFreed;
        way.leave(instance);
        EXPECT_EQ(g_InstanceListNodesFreed - before, 3u);
        if (!way.freesIt) Instance_Free(instance);
    }
}

// The walks ask for one address per line they need: each group of fields a pass reads must lie
// on a single line of the record, whatever the base's size comes to.
TEST_F(ListedWalkTest, TheFieldsEachAskCoversLieOnOneLine) {
    auto line = [](const void* at) { return reinterpret_cast<uintptr_t>(at) / 64; };
    // The line of a field's last byte.
    auto lastLine = [](const float* field) { return (reinterpret_cast<uintptr_t>(field + 1) - 1) / 64; };
    for (int32_t i = 0; i < 8; ++i) {
        CInstance* instance = CInstance::Create(0, 0, 0);
        SCOPED_TRACE(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(instance) % 64, 0u);
        // The first line holds the slots a member access reads first.
        EXPECT_EQ(line(&instance->slots), line(instance));
        // The variable map and the kind a direct call reads.
        EXPECT_EQ(line(&instance->objectKind), line(&instance->variables));
        // The frame block: walks, the motion phase and the common built-ins.
        EXPECT_EQ(lastLine(&instance->gravity), line(&instance->instanceFlags));
        // The frame's start: previous position and animation.
        EXPECT_EQ(lastLine(&instance->imageSpeed), line(&instance->xprevious));
    }
}

}  // namespace
}  // namespace object_test
