// The R-tree of the collision index: node splits and root growth, removal with re-insertion and
// root collapse, searches that stop early, the segment test, and a long random run of inserts,
// moves, removals and queries checked against a brute-force list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runner/instance/spatial_index.h"

namespace spatial_index_test {
namespace {

// Distinct fake instances: the tree files the pointers and never reads through them.
CInstance* Item(int32_t i) { return reinterpret_cast<CInstance*>(uintptr_t(i + 1) * 64); }

RTreeRect Rect(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

bool CollectAll(CInstance* data, void* context) {
    static_cast<std::vector<CInstance*>*>(context)->push_back(data);
    return true;
}

std::set<CInstance*> Found(const RTree& tree, const RTreeRect& query) {
    std::vector<CInstance*> found;
    tree.Search(query, CollectAll, &found);
    return {found.begin(), found.end()};
}

// Every node below the root holds 2 to 6 branches, levels fall by one towards the leaves, and a
// branch's rectangle covers its child. Returns the leaf entries found.
void CheckNode(const RTree::Node* node, bool isRoot, std::vector<CInstance*>& entries, std::string& problems) {
    if (!isRoot && (node->count < RTree::kMinEntries || node->count > RTree::kMaxEntries))
        problems += "node of " + std::to_string(node->count) + " branches; ";
    for (int32_t i = 0; i < node->count; ++i) {
        const RTree::Branch& b = node->branches[i];
        if (node->level == 0) {
            entries.push_back(b.data);
            continue;
        }
        if (b.child->level != node->level - 1) problems += "level skipped; ";
        const RTreeRect cover = RTree::NodeCover(b.child);
        if (cover.minX < b.rect.minX || cover.minY < b.rect.minY || cover.maxX > b.rect.maxX ||
            cover.maxY > b.rect.maxY)
            problems += "branch does not cover its child; ";
        CheckNode(b.child, false, entries, problems);
    }
}

std::string Audit(const RTree& tree, std::vector<CInstance*>* entries = nullptr) {
    std::vector<CInstance*> found;
    std::string problems;
    CheckNode(tree.Root(), true, found, problems);
    if (entries) *entries = found;
    return problems;
}

TEST(SpatialIndex, TheSeventhEntrySplitsALeafAndGrowsTheRoot) {
    RTree tree(4);
    for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(tree.InsertBox(Rect(float(i) * 10, 0, 5, 5), Item(i)));
    EXPECT_EQ(tree.RootLevel(), 0);
    const RTree::Node* oldRoot = tree.Root();
    EXPECT_TRUE(tree.InsertBox(Rect(100, 0, 5, 5), Item(6)));
    ASSERT_EQ(tree.RootLevel(), 1);
    ASSERT_EQ(tree.Root()->count, 2);
    EXPECT_EQ(tree.Root()->branches[0].child, oldRoot);  // the old root is the first branch
    for (int32_t i = 0; i < 2; ++i) EXPECT_GE(tree.Root()->branches[i].child->count, 2);
    EXPECT_EQ(tree.Root()->branches[0].child->count + tree.Root()->branches[1].child->count, 7);
    EXPECT_EQ(Audit(tree), "");
    EXPECT_EQ(tree.NodesInUse(), 3);  // two leaves and the root, over blocks of 4
}

TEST(SpatialIndex, SearchesCountOverlapsAndStopWhenTheVisitorSaysSo) {
    RTree tree;
    tree.InsertBox(Rect(0, 0, 10, 10), Item(0));
    tree.InsertBox(Rect(20, 0, 10, 10), Item(1));
    tree.InsertBox(Rect(0, 20, 10, 10), Item(2));
    // An edge that only touches counts.
    EXPECT_EQ(Found(tree, Rect(10, 10, 10, 10)), (std::set<CInstance*>{Item(0), Item(1), Item(2)}));
    EXPECT_EQ(tree.Search(Rect(10.5f, 10.5f, 9, 9), nullptr, nullptr), 0);
    EXPECT_EQ(tree.Search(Rect(-5, -5, 100, 100), nullptr, nullptr), 3);
    auto stop = [](CInstance*, void*) { return false; };
    EXPECT_EQ(tree.Search(Rect(-5, -5, 100, 100), stop, nullptr), 1);
}

TEST(SpatialIndex, RemovalReinsertsUnderfullNodesAndCollapsesTheRoot) {
    RTree tree;
    for (int32_t i = 0; i < 7; ++i) tree.InsertBox(Rect(float(i) * 10, 0, 5, 5), Item(i));
    ASSERT_EQ(tree.RootLevel(), 1);
    // Empty one leaf down to a single entry: that entry goes back into the tree, the leaf is
    // freed, and the root, left with one child, gives way to it.
    const RTree::Node* leaf = tree.Root()->branches[0].child;
    std::vector<CInstance*> inLeaf;
    for (int32_t i = 0; i < leaf->count; ++i) inLeaf.push_back(leaf->branches[i].data);
    const int32_t before = tree.NodesInUse();
    for (size_t i = 0; i + 1 < inLeaf.size(); ++i) EXPECT_FALSE(tree.Remove(tree.RootCover(), inLeaf[i]));
    EXPECT_EQ(tree.RootLevel(), 0);
    EXPECT_EQ(tree.NodesInUse(), before - 2);
    std::vector<CInstance*> entries;
    EXPECT_EQ(Audit(tree, &entries), "");
    EXPECT_EQ(entries.size(), 7 - (inLeaf.size() - 1));
    EXPECT_NE(std::find(entries.begin(), entries.end(), inLeaf.back()), entries.end());
}

TEST(SpatialIndex, AnEntryFiledUnderAnOlderBoxIsStillFound) {
    RTree tree;
    for (int32_t i = 0; i < 40; ++i) tree.InsertBox(Rect(float(i % 8) * 20, float(i / 8) * 20, 8, 8), Item(i));
    // Item 5's box has since moved far away: a removal with the new box misses, the root's cover
    // finds it, and the last resort finds it whatever its rectangle.
    EXPECT_TRUE(tree.Remove(Rect(1000, 1000, 8, 8), Item(5)));
    EXPECT_FALSE(tree.Remove(tree.RootCover(), Item(5)));
    EXPECT_TRUE(tree.Remove(tree.RootCover(), Item(5)));  // gone now
    EXPECT_FALSE(tree.RemoveAnywhere(Item(6)));
    EXPECT_TRUE(tree.RemoveAnywhere(Item(6)));
    std::vector<CInstance*> entries;
    EXPECT_EQ(Audit(tree, &entries), "");
    EXPECT_EQ(entries.size(), 38u);
}

TEST(SpatialIndex, SegmentTestCases) {
    struct Case {
        float x0, y0, dx, dy;
        RTreeRect rect;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {0, 5, 20, 0, {5, 0, 10, 10}, true, "horizontal through"},
        {0, 20, 20, 0, {5, 0, 10, 10}, false, "horizontal below"},
        {0, 0, 20, 20, {5, 5, 10, 10}, true, "diagonal through"},
        {0, 10, 10, -10, {6, 6, 10, 10}, false, "diagonal passing the corner"},
        {7, -5, 0, 30, {5, 0, 10, 10}, true, "vertical through"},
        {12, -5, 0, 30, {5, 0, 10, 10}, false, "vertical beside"},
        {7, 5, 0, 0, {5, 0, 10, 10}, true, "a point inside"},
        {20, 5, 0, 0, {5, 0, 10, 10}, false, "a point outside"},
        {10.5f, 5, 0, 0, {5, 0, 10, 10}, true, "a point within the far margin"},
    };
    for (const Case& c : cases) EXPECT_EQ(RTree_SegmentOverlapsRect(c.x0, c.y0, c.dx, c.dy, c.rect), c.expected) << c.what;
}

TEST(SpatialIndex, SegmentSearchFindsWhatTheSegmentCrosses) {
    RTree tree;
    for (int32_t i = 0; i < 100; ++i) tree.InsertBox(Rect(float(i % 10) * 20, float(i / 10) * 20, 10, 10), Item(i));
    std::vector<CInstance*> found;
    // Along the first row: its ten boxes; a vertical segment down the first column: its ten.
    tree.SearchSegment(0, 5, 195, 5, CollectAll, &found);
    EXPECT_EQ(std::set<CInstance*>(found.begin(), found.end()).size(), 10u);
    found.clear();
    tree.SearchSegment(5, 195, 5, 0, CollectAll, &found);
    EXPECT_EQ(std::set<CInstance*>(found.begin(), found.end()).size(), 10u);
    for (CInstance* item : found) EXPECT_EQ((reinterpret_cast<uintptr_t>(item) / 64 - 1) % 10, 0u);
}

// Thousands of random steps, each checked against the plain list of what should be filed.
TEST(SpatialIndex, RandomRunAgreesWithBruteForce) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> place(-500, 500), size(0, 60);
    std::uniform_int_distribution<int32_t> pick(0, 299), op(0, 9);
    RTree tree(16);
    std::map<int32_t, RTreeRect> filed;
    auto randomRect = [&] { return Rect(place(random), place(random), size(random), size(random)); };
    for (int32_t step = 0; step < 20000; ++step) {
        const int32_t i = pick(random);
        const auto it = filed.find(i);
        const int32_t what = op(random);
        if (what < 4) {  // insert, or move when filed
            const RTreeRect r = randomRect();
            if (it != filed.end()) {
                // Half the moves remove with the stale box's neighbour, as a box changed unseen.
                const RTreeRect old = (step & 1) ? it->second : randomRect();
                if (tree.Remove(old, Item(i))) {
                    ASSERT_FALSE(tree.Remove(tree.RootCover(), Item(i))) << step;
                }
            }
            tree.InsertBox(r, Item(i));
            filed[i] = r;
        } else if (what < 6) {  // remove
            const bool missing = tree.Remove(it != filed.end() ? it->second : randomRect(), Item(i));
            ASSERT_EQ(missing, it == filed.end()) << step;
            if (it != filed.end()) filed.erase(it);
        } else {  // query
            const RTreeRect q = Rect(place(random), place(random), size(random) * 4, size(random) * 4);
            std::set<CInstance*> expected;
            for (const auto& [k, r] : filed)
                if (RTree_Overlap(q, r)) expected.insert(Item(k));
            ASSERT_EQ(Found(tree, q), expected) << step;
        }
        if (step % 1000 == 0) {
            std::vector<CInstance*> entries;
            ASSERT_EQ(Audit(tree, &entries), "") << step;
            ASSERT_EQ(entries.size(), filed.size()) << step;
        }
    }
    // Emptied again, the tree is one empty leaf and every node went back to the pool.
    for (const auto& [k, r] : filed) ASSERT_FALSE(tree.Remove(r, Item(k)));
    EXPECT_EQ(tree.RootLevel(), 0);
    EXPECT_EQ(tree.Root()->count, 0);
    EXPECT_EQ(tree.NodesInUse(), 1);
}

}  // namespace
}  // namespace spatial_index_test
