// The R-tree behind the collision index: two-dimensional float rectangles, at most six entries a
// node and at least two, nodes from pooled blocks with a free list, Guttman's quadratic split,
// removal that re-inserts the entries of nodes left under-full, and searches by rectangle or by
// segment. It knows nothing of instances beyond the pointer it files.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;

struct RTreeRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// True unless one lies strictly beyond the other on some axis: touching edges overlap.
inline bool RTree_Overlap(const RTreeRect& a, const RTreeRect& b) {
    return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
}
float RTree_Area(const RTreeRect& r);
RTreeRect RTree_Cover(const RTreeRect& a, const RTreeRect& b);

// Whether the segment from (x0, y0) (its end with the smaller x) along (dx >= 0, dy) may cross the
// rectangle; the collision line query prunes the tree with it.
bool RTree_SegmentOverlapsRect(float x0, float y0, float dx, float dy, const RTreeRect& r);

class RTree {
public:
    static constexpr int32_t kMaxEntries = 6;
    static constexpr int32_t kMinEntries = 2;
    struct Node;
    struct Branch {
        RTreeRect rect;
        Node* child = nullptr;      // internal nodes
        CInstance* data = nullptr;  // leaves
    };
    struct Node {
        int32_t count = 0;
        int32_t level = -1;  // 0 leaf
        Branch branches[kMaxEntries];
    };
    // False stops the search.
    using Visitor = bool (*)(CInstance* data, void* context);

    explicit RTree(int32_t nodesPerBlock = 1024);
    virtual ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // A leaf entry; true when the root split.
    bool InsertBox(const RTreeRect& rect, CInstance* data);
    // Removes the leaf entry holding data, looking only under branches that overlap the rectangle.
    // True when no such entry was found (the tree is then unchanged).
    bool Remove(const RTreeRect& rect, CInstance* data);
    // Removes the entry holding data wherever it is filed, whatever its rectangle: the last
    // resort that keeps an entry from outliving its instance. True when none was found.
    bool RemoveAnywhere(CInstance* data);
    // The number of overlapping entries met, the one whose visitor stopped the search included.
    // The visitor may be null.
    int32_t Search(const RTreeRect& rect, Visitor visit, void* context) const;
    // The same with the visitor inlined into the walk (visit(data) returns false to stop): the
    // collision-event pass searches once for every moved instance.
    template <typename Fn>
    int32_t SearchEach(const RTreeRect& rect, Fn&& visit) const {
        int32_t found = 0;
        SearchEachRec(root_, rect, visit, found);
        return found;
    }
    // Entries whose rectangles the segment test passes, pruning nodes with the same test. False
    // when a visitor stopped the search.
    bool SearchSegment(float x1, float y1, float x2, float y2, Visitor visit, void* context) const;

    const Node* Root() const { return root_; }
    int32_t RootLevel() const { return root_->level; }
    // The smallest rectangle covering every entry (the root's cover); an empty tree gives zeros.
    RTreeRect RootCover() const { return NodeCover(root_); }
    static RTreeRect NodeCover(const Node* node);
    // Nodes handed out and not returned (tests check the pool).
    int32_t NodesInUse() const { return nodesInUse_; }

private:
    template <typename Fn>
    static bool SearchEachRec(const Node* node, const RTreeRect& rect, Fn& visit, int32_t& found) {
        const Branch* branch = node->branches;
        const Branch* end = branch + node->count;
        if (node->level > 0) {
            for (; branch != end; ++branch)
                if (RTree_Overlap(rect, branch->rect) && !SearchEachRec(branch->child, rect, visit, found)) return false;
            return true;
        }
        for (; branch != end; ++branch) {
            if (!RTree_Overlap(rect, branch->rect)) continue;
            ++found;
            if (!visit(branch->data)) return false;
        }
        return true;
    }
    Node* AllocNode();
    void FreeNode(Node* node);
    bool Insert(const Branch& branch, int32_t level);
    bool InsertRec(const Branch& branch, Node* node, Node** newNode, int32_t level);
    bool AddBranch(const Branch& branch, Node* node, Node** newNode);
    void SplitNode(Node* node, const Branch& branch, Node** newNode);
    static int32_t PickBranch(const RTreeRect& rect, const Node* node);
    static void DisconnectBranch(Node* node, int32_t index);
    bool RemoveRec(const RTreeRect* rect, CInstance* data, Node* node, std::vector<Node*>& reinsert);
    bool RemoveWith(const RTreeRect* rect, CInstance* data);
    bool SegmentRec(const Node* node, float x0, float y0, float dx, float dy, Visitor visit, void* context) const;

    int32_t nodesPerBlock_;
    std::vector<Node*> blocks_;
    int32_t usedInLastBlock_ = 0;
    Node* freeList_ = nullptr;
    int32_t nodesInUse_ = 0;
    Node* root_ = nullptr;
};
