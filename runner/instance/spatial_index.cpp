/*
 * Files instance pointers under rectangles in a tree whose leaves are at level 0 and whose inner
 * branches hold the cover of their child. Insertion descends by least growth and splits full nodes
 * on the way back up, adding a new root when the old one splits. Removal tightens covers on its
 * way up, unhooks nodes left too small and files their entries again at the same level. Nodes come
 * from blocks that live as long as the tree; the instances are not owned by it.
 */
#include "runner/instance/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

float RTree_Area(const RTreeRect& r) { return (r.maxX - r.minX) * (r.maxY - r.minY); }

RTreeRect RTree_Cover(const RTreeRect& a, const RTreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Needs dx >= 0. The maximum sides reach one unit further, the minimum sides do not: with maxX 10,
// a segment starting at x 10.5 can still pass, while one starting at 11 fails.
bool RTree_SegmentOverlapsRect(float x0, float y0, float dx, float dy, const RTreeRect& r) {
    if (x0 >= r.maxX + 1 || x0 + dx < r.minX || std::min(y0, y0 + dy) >= r.maxY + 1) return false;
    // A vertical segment has one x: it enters and leaves the x range at its own ends, so the
    // interpolations below (which would divide by zero) are not needed.
    float ya = y0;
    // ya is the height where the segment enters the x range. From (0, 0) along (10, 20) with minX
    // 5, ya is 0 + 5 * 20 / 10 = 10.
    if (x0 < r.minX && dx != 0) ya = y0 + (r.minX - x0) * dy / dx;
    if (r.minY > std::max(y0, y0 + dy)) return false;
    float yb = y0 + dy;
    const float span = (x0 + dx) - std::max(r.minX, x0);
    // Walks back from the segment's end to maxX along the slope between entry and end. Continuing
    // the example with maxX 8, span is 5 and yb is 20 - 2 * 10 / 5 = 16.
    if (r.maxX < x0 + dx && span != 0) yb += (r.maxX - (x0 + dx)) * (yb - ya) / span;
    // Rejects only when both heights lie on the same side; one above and one below means the
    // segment crosses the rectangle.
    if (r.minY > ya && r.minY > yb) return false;
    if (ya >= r.maxY + 1 && yb >= r.maxY + 1) return false;
    return true;
}

// The root exists from the start, as an empty leaf, so the other methods never test it for null.
RTree::RTree(int32_t nodesPerBlock) : nodesPerBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1) {
    root_ = AllocNode();
    root_->level = 0;
}

RTree::~RTree() {
    for (Node* block : blocks_) ::operator delete(block);
}

// Reuses returned nodes before taking fresh ones. Blocks are never resized or moved, so node
// pointers stay valid as the pool grows.
RTree::Node* RTree::AllocNode() {
    Node* node;
    if (freeList_) {
        node = freeList_;
        // The link to the next free node is stored inside this one, so it must be read before the
        // placement new below overwrites it.
        std::memcpy(static_cast<void*>(&freeList_), static_cast<const void*>(node), sizeof freeList_);
    } else {
        if (blocks_.empty() || usedInLastBlock_ == nodesPerBlock_) {
            void* block = ::operator new(sizeof(Node) * size_t(nodesPerBlock_));
            std::memset(block, 0, sizeof(Node) * size_t(nodesPerBlock_));
            blocks_.push_back(static_cast<Node*>(block));
            usedInLastBlock_ = 0;
        }
        node = blocks_.back() + usedInLastBlock_++;
    }
    new (node) Node();
    ++nodesInUse_;
    return node;
}

// The link overwrites the start of the node, count included, so callers must finish reading the
// node first.
void RTree::FreeNode(Node* node) {
    // The node's first word links the free list.
    std::memcpy(static_cast<void*>(node), static_cast<const void*>(&freeList_), sizeof freeList_);
    freeList_ = node;
    --nodesInUse_;
}

RTreeRect RTree::NodeCover(const Node* node) {
    if (node->count == 0) return {};
    RTreeRect cover = node->branches[0].rect;
    for (int32_t i = 1; i < node->count; ++i) cover = RTree_Cover(cover, node->branches[i].rect);
    return cover;
}

bool RTree::InsertBox(const RTreeRect& rect, CInstance* data) {
    Branch branch;
    branch.rect = rect;
    branch.data = data;
    return Insert(branch, 0);
}

// A true result from InsertRec means the root itself split. The old root and its new sibling then
// go under a root one level higher; growing only at the top keeps all leaves at level 0.
bool RTree::Insert(const Branch& branch, int32_t level) {
    Node* newNode = nullptr;
    if (!InsertRec(branch, root_, &newNode, level)) return false;
    Node* newRoot = AllocNode();
    newRoot->level = root_->level + 1;
    Branch first;
    first.rect = NodeCover(root_);
    first.child = root_;
    Branch second;
    second.rect = NodeCover(newNode);
    second.child = newNode;
    newRoot->branches[0] = first;
    newRoot->branches[1] = second;
    newRoot->count = 2;
    root_ = newRoot;
    return true;
}

// level is the level of the node that receives the branch: 0 for instances, higher when removal
// files whole subtrees again. Returns true when this node split, with the second half in newNode
// for the parent to add.
bool RTree::InsertRec(const Branch& branch, Node* node, Node** newNode, int32_t level) {
    if (node->level > level) {
        const int32_t i = PickBranch(branch.rect, node);
        Node* other = nullptr;
        Branch& picked = node->branches[i];
        if (!InsertRec(branch, picked.child, &other, level)) {
            // Without a split the child has only gained an entry, so widening is enough. After a
            // split, entries have left the child and its cover must be computed afresh.
            picked.rect = RTree_Cover(branch.rect, picked.rect);
            return false;
        }
        picked.rect = NodeCover(picked.child);
        Branch added;
        added.rect = NodeCover(other);
        added.child = other;
        return AddBranch(added, node, newNode);
    }
    if (node->level == level) return AddBranch(branch, node, newNode);
    return false;
}

bool RTree::AddBranch(const Branch& branch, Node* node, Node** newNode) {
    if (node->count < kMaxEntries) {
        node->branches[node->count++] = branch;
        return false;
    }
    SplitNode(node, branch, newNode);
    return true;
}

// Chooses the branch whose cover grows least, and on a tie the smaller one. A rectangle lying
// inside two covers grows neither, so it goes to the smaller.
int32_t RTree::PickBranch(const RTreeRect& rect, const Node* node) {
    int32_t best = 0;
    float bestIncrease = 0, bestArea = 0;
    for (int32_t i = 0; i < node->count; ++i) {
        const RTreeRect& r = node->branches[i].rect;
        const float area = RTree_Area(r);
        const float increase = RTree_Area(RTree_Cover(rect, r)) - area;
        if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
            best = i;
            bestIncrease = increase;
            bestArea = area;
        }
    }
    return best;
}

// Divides the six entries and the new one between node and a new sibling at the same level. Node
// stays in place, so the parent's pointer to it remains valid.
void RTree::SplitNode(Node* node, const Branch& branch, Node** newNode) {
    constexpr int32_t kTotal = kMaxEntries + 1;
    Branch buffer[kTotal];
    for (int32_t i = 0; i < kMaxEntries; ++i) buffer[i] = node->branches[i];
    buffer[kMaxEntries] = branch;
    RTreeRect all = buffer[0].rect;
    for (int32_t i = 1; i < kTotal; ++i) all = RTree_Cover(all, buffer[i].rect);
    const float allArea = RTree_Area(all);

    // Seeds: the pair that would waste the most area together.
    float areas[kTotal];
    for (int32_t i = 0; i < kTotal; ++i) areas[i] = RTree_Area(buffer[i].rect);
    // Starts below the waste of any pair. With large areas the -1 can be lost to float rounding,
    // which is why the first pair is also accepted on a tie.
    float worst = -allArea - 1;
    int32_t seed0 = 0, seed1 = 1;
    bool first = true;
    for (int32_t i = 0; i < kTotal - 1; ++i) {
        for (int32_t j = i + 1; j < kTotal; ++j) {
            const float waste = RTree_Area(RTree_Cover(buffer[i].rect, buffer[j].rect)) - areas[i] - areas[j];
            if (waste > worst || (first && waste == worst)) {
                worst = waste;
                seed0 = i;
                seed1 = j;
            }
            first = false;
        }
    }
    int32_t group[kTotal];
    for (int32_t& g : group) g = -1;
    int32_t counts[2] = {0, 0};
    RTreeRect covers[2];
    float groupAreas[2] = {0, 0};
    auto classify = [&](int32_t i, int32_t g) {
        group[i] = g;
        covers[g] = counts[g] == 0 ? buffer[i].rect : RTree_Cover(buffer[i].rect, covers[g]);
        groupAreas[g] = RTree_Area(covers[g]);
        ++counts[g];
    };
    classify(seed0, 0);
    classify(seed1, 1);
    // 7 - 2 = 5: once one group holds five entries, the other must take the rest to reach the
    // minimum of two.
    constexpr int32_t kGroupLimit = kTotal - kMinEntries;
    // Each round places the entry with the strongest preference. Growth of 4 in group 0 against 20
    // in group 1 scores 16 for group 0; equal scores favour the group with fewer entries.
    while (counts[0] + counts[1] < kTotal && counts[0] < kGroupLimit && counts[1] < kGroupLimit) {
        float bestScore = -1;
        int32_t chosen = -1, chosenGroup = 0;
        for (int32_t i = 0; i < kTotal; ++i) {
            if (group[i] != -1) continue;
            const float growth0 = RTree_Area(RTree_Cover(buffer[i].rect, covers[0])) - groupAreas[0];
            const float growth1 = RTree_Area(RTree_Cover(buffer[i].rect, covers[1])) - groupAreas[1];
            const float diff = growth1 - growth0;
            const int32_t prefers = diff >= 0 ? 0 : 1;
            const float score = std::fabs(diff);
            if (score > bestScore || (score == bestScore && counts[prefers] < counts[chosenGroup])) {
                bestScore = score;
                chosen = i;
                chosenGroup = prefers;
            }
        }
        if (chosen < 0) break;  // only with NaN areas, which the index never files
        classify(chosen, chosenGroup);
    }
    if (counts[0] + counts[1] < kTotal) {
        const int32_t rest = counts[0] >= kGroupLimit ? 1 : 0;
        for (int32_t i = 0; i < kTotal; ++i)
            if (group[i] == -1) classify(i, rest);
    }

    Node* other = AllocNode();
    other->level = node->level;
    // Both nodes are filled from buffer, which holds copies, so resetting the count loses nothing.
    node->count = 0;
    for (int32_t i = 0; i < kTotal; ++i) {
        Node* to = group[i] == 0 ? node : other;
        to->branches[to->count++] = buffer[i];
    }
    *newNode = other;
}

// The last branch fills the gap, so the order of branches changes and a loop over them must not
// simply carry on.
void RTree::DisconnectBranch(Node* node, int32_t index) {
    node->branches[index] = node->branches[node->count - 1];
    --node->count;
}

// Returns true when data was not found below node, so the caller goes on to the next overlapping
// branch. A null rect visits every branch.
bool RTree::RemoveRec(const RTreeRect* rect, CInstance* data, Node* node, std::vector<Node*>& reinsert) {
    if (node->level > 0) {
        for (int32_t i = 0; i < node->count; ++i) {
            Branch& branch = node->branches[i];
            if (rect && !RTree_Overlap(*rect, branch.rect)) continue;
            if (RemoveRec(rect, data, branch.child, reinsert)) continue;
            if (branch.child->count >= kMinEntries) {
                branch.rect = NodeCover(branch.child);
            } else {
                // The child must be queued before the disconnect, which overwrites the slot that
                // branch refers to.
                reinsert.push_back(branch.child);
                DisconnectBranch(node, i);
            }
            return false;
        }
        return true;
    }
    for (int32_t i = 0; i < node->count; ++i) {
        if (node->branches[i].data == data) {
            DisconnectBranch(node, i);
            return false;
        }
    }
    return true;
}

bool RTree::RemoveWith(const RTreeRect* rect, CInstance* data) {
    std::vector<Node*> reinsert;
    if (RemoveRec(rect, data, root_, reinsert)) return true;
    // The most recently condensed node first.
    for (auto it = reinsert.rbegin(); it != reinsert.rend(); ++it) {
        Node* node = *it;
        // Entries return to the level they came from. RemoveRec queues the deepest node first, so
        // the reverse order restores higher levels first, and the root is not lowered until all
        // are back.
        for (int32_t i = 0; i < node->count; ++i) Insert(node->branches[i], node->level);
        FreeNode(node);
    }
    // An inner root with one child only adds a step to each search, so the child takes its place.
    // A leaf root stays, even when empty.
    if (root_->count == 1 && root_->level > 0) {
        Node* child = root_->branches[0].child;
        FreeNode(root_);
        root_ = child;
    }
    return false;
}

bool RTree::Remove(const RTreeRect& rect, CInstance* data) { return RemoveWith(&rect, data); }

bool RTree::RemoveAnywhere(CInstance* data) { return RemoveWith(nullptr, data); }

int32_t RTree::Search(const RTreeRect& rect, Visitor visit, void* context) const {
    return SearchEach(rect, [visit, context](CInstance* data) { return !visit || visit(data, context); });
}

bool RTree::SegmentRec(const Node* node, float x0, float y0, float dx, float dy, Visitor visit, void* context) const {
    for (int32_t i = 0; i < node->count; ++i) {
        const Branch& branch = node->branches[i];
        if (!RTree_SegmentOverlapsRect(x0, y0, dx, dy, branch.rect)) continue;
        if (node->level > 0) {
            if (!SegmentRec(branch.child, x0, y0, dx, dy, visit, context)) return false;
        } else if (!visit(branch.data, context)) {
            return false;
        }
    }
    return true;
}

// Orders the ends so that dx >= 0, as the segment test requires. From (10, 2) to (4, 8) it starts
// at (4, 8) with dx 6 and dy -6. Unlike Search, this needs a visitor that is not null.
bool RTree::SearchSegment(float x1, float y1, float x2, float y2, Visitor visit, void* context) const {
    const bool swap = x1 >= x2;
    const float x0 = swap ? x2 : x1, y0 = swap ? y2 : y1;
    const float dx = swap ? x1 - x2 : x2 - x1, dy = swap ? y1 - y2 : y2 - y1;
    return SegmentRec(root_, x0, y0, dx, dy, visit, context);
}
