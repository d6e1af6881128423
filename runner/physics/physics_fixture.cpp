// Fixture records: the definitions scripts fill before binding them to instances. One global
// table by id; records outlive rooms.
#include <algorithm>
#include <cmath>
#include <map>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/physics/physics_world.h"
#include "runner/script/error/error.h"

namespace physics_fixture_cpp {

// The table owns the records. A pointer to one stays valid while others come and go, until its own
// id is erased.
std::map<int32_t, std::unique_ptr<CPhysicsFixture>>& Table() {
    static std::map<int32_t, std::unique_ptr<CPhysicsFixture>> table;
    return table;
}
// Only ever counts up, even after PhysicsFixture_DeleteAll, so a stale id finds nothing instead of
// a newer record.
int32_t g_nextId = 1;

const char* ObjectName(const CInstance* instance) {
    return instance && instance->objectType ? instance->objectType->name.c_str() : "<undefined>";
}

// Twice the signed area of the convex hull of the points (after dropping points closer than
// Box2D's weld distance): what b2PolygonShape::Set needs to be positive. The hull count is set.
float HullArea(const std::vector<b2Vec2>& in, int32_t* hullCount) {
    // The input needs at least one point, or the pop_back after each pass would hit an empty
    // vector; FinaliseShape passes three or more.
    std::vector<b2Vec2> pts;
    const float weld = 0.5f * b2_linearSlop;
    for (const b2Vec2& p : in) {
        bool unique = true;
        for (const b2Vec2& q : pts)
            if (b2DistanceSquared(p, q) < weld * weld) unique = false;
        if (unique) pts.push_back(p);
    }
    // Order by x, then y, is what lets the two sweeps below build the hull in one pass each.
    std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull;
    auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Pass 0 walks left to right for one side of the hull, pass 1 walks back for the other. The
    // start mark keeps the second pass from popping points of the first.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (size_t k = 0; k < pts.size(); ++k) {
            const b2Vec2 p = pass == 0 ? pts[k] : pts[pts.size() - 1 - k];
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
            hull.push_back(p);
        }
        // The last point of a pass is the first of the other, so it is dropped here. Points all on
        // one line leave a hull of 2, which the caller refuses.
        hull.pop_back();
    }
    *hullCount = int32_t(hull.size());
    float area = 0;
    // Sums the cross products around the hull; a unit square gives 2, hence the caller's limit of
    // 2 * b2_epsilon.
    for (size_t i = 0; i < hull.size(); ++i) area += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
    return area;
}

}  // namespace physics_fixture_cpp

// The 1e18 bound keeps a square (1e36) inside float range, so distance and area sums of accepted
// values do not overflow to infinity.
bool Physics_IsSane(float value) { return std::isfinite(value) && std::fabs(value) < 1e18f; }

CPhysicsFixture::CPhysicsFixture() {
    def.friction = 0.2f;
    def.restitution = 0;
    def.density = 0;
    def.isSensor = false;
}

CPhysicsFixture::~CPhysicsFixture() = default;

// def.shape only borrows what shape_ owns, so both are cleared together. Every setter starts here,
// which also discards points collected for the previous shape.
void CPhysicsFixture::DropShape() {
    shape_.reset();
    def.shape = nullptr;
    points.clear();
    hasPoints = false;
}

void CPhysicsFixture::SetCircleShape(float radius) {
    DropShape();
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = radius;
    // The raw pointer is taken before the move empties the local owner. The radius is stored
    // unchecked; FinaliseShape judges it.
    def.shape = circle.get();
    shape_ = std::move(circle);
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    DropShape();
    auto box = std::make_unique<b2PolygonShape>();
    // A box with a side of zero has no area: Box2D's own check would stop the program.
    const float w = std::fabs(halfWidth), h = std::fabs(halfHeight);
    // The sign of a size is ignored. A side no longer than b2_linearSlop, or one that is not sane,
    // leaves the box without vertices.
    if (w > b2_linearSlop && h > b2_linearSlop && Physics_IsSane(w) && Physics_IsSane(h)) box->SetAsBox(w, h);
    else box->m_count = 0;  // refused at bind
    def.shape = box.get();
    shape_ = std::move(box);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    DropShape();
    auto edge = std::make_unique<b2EdgeShape>();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    // Kept so that FinaliseShape can measure the edge. hasPoints stays false, and AddPoint refuses
    // edges.
    points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
    def.shape = edge.get();
    shape_ = std::move(edge);
}

void CPhysicsFixture::SetPolygonShape() {
    DropShape();
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->m_count = 0;
    def.shape = polygon.get();
    shape_ = std::move(polygon);
    points.reserve(8);
    // Tells a polygon built point by point from a box, since both have the type e_polygon.
    hasPoints = true;
}

void CPhysicsFixture::SetChainShape(bool loop) {
    DropShape();
    auto chain = std::make_unique<b2ChainShape>();
    def.shape = chain.get();
    shape_ = std::move(chain);
    points.reserve(8);
    hasPoints = true;
    chainLoop = loop;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
    if (!def.shape) {
        Script_RuntimeError("physics_fixture_add_point called without shape having been set");
        return false;
    }
    switch (def.shape->GetType()) {
        case b2Shape::e_polygon: {
            // Boxes and a ninth point are turned away with false alone, without a script error.
            if (!hasPoints || points.size() >= 8) return false;
            points.emplace_back(x, y);
            if (points.size() < 3) return true;
            const size_t n = points.size();
            // Tests each edge against all other points, so a bad order is caught as soon as a
            // third point exists.
            for (size_t i = 0; i < n; ++i) {
                const b2Vec2 a = points[i], b = points[(i + 1) % n];
                for (size_t j = 0; j < n; ++j) {
                    if (j == i || j == (i + 1) % n) continue;
                    const b2Vec2 p = points[j];
                    // The cross product must not be negative. (0,0), (1,0), (1,1) gives 1 and
                    // passes; (0,0), (1,1), (1,0) gives -1 and is an error. The small tolerance
                    // lets points on one line through to the area check.
                    if ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) <= -0.00001f) {
                        Script_RuntimeError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
                        return false;
                    }
                }
            }
            return true;
        }
        case b2Shape::e_chain:
            points.emplace_back(x, y);
            return true;
        default: return false;
    }
}

// Last step before binding: checks what the setters and AddPoint collected, and builds polygons
// and chains from points. False means an error was reported and the shape must not go to Box2D.
bool CPhysicsFixture::FinaliseShape(CInstance* instance) {
    using namespace physics_fixture_cpp;
    if (!def.shape) return true;
    for (const b2Vec2& p : points)
        if (!Physics_Check(Physics_IsSane(p.x) && Physics_IsSane(p.y), "b2IsValid(v)", "a shape point is not a finite number"))
            return false;
    if (def.shape->GetType() == b2Shape::e_circle) {
        const float r = def.shape->m_radius;
        return Physics_Check(Physics_IsSane(r) && r >= 0, "radius >= 0.0f", "the circle's radius is not a finite size");
    }
    if (def.shape->GetType() == b2Shape::e_edge)
        return Physics_Check(b2DistanceSquared(points[0], points[1]) > b2_linearSlop * b2_linearSlop,
                             "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop", "the edge has no length");
    // Circles and edges have returned and chains always set hasPoints, so only a box gets here and
    // the cast holds.
    if (!hasPoints) {
        // A box: refused when SetBoxShape found it empty.
        return Physics_Check(static_cast<b2PolygonShape*>(shape_.get())->m_count >= 3, "3 <= count && count <= 8",
                             "the box has no area");
    }
    if (def.shape->GetType() == b2Shape::e_polygon) {
        if (points.size() < 3) {
            Script_RuntimeError("Too few vertices in polygon shape fixture for %s", ObjectName(instance));
            return false;
        }
        int32_t hull = 0;
        const float area = HullArea(points, &hull);
        if (!Physics_Check(hull >= 3 && std::fabs(area) > 2 * b2_epsilon, "area > b2_epsilon", "the polygon has no area"))
            return false;
        // Set overwrites the vertices from points, so an earlier shift by Physics_TranslateShape
        // does not add up when the record is finalised again.
        static_cast<b2PolygonShape*>(shape_.get())->Set(points.data(), int32_t(points.size()));
        return true;
    }
    // A chain: rebuilt from its points (Box2D's chains are one-sided).
    auto chain = std::make_unique<b2ChainShape>();
    const int32_t need = chainLoop ? 3 : 2;
    if (!Physics_Check(int32_t(points.size()) >= need, "count >= 2", "the chain has too few points")) return false;
    // Compares every pair, not just neighbours, so an open chain cannot end on its own start. The
    // cost grows with the square of the point count.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (!Physics_Check(b2DistanceSquared(points[i], points[j]) > b2_linearSlop * b2_linearSlop,
                               "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop", "two chain points coincide"))
                return false;
    // An open chain passes its own first and last points as the neighbours Box2D asks for beyond
    // each end.
    if (chainLoop) chain->CreateLoop(points.data(), int32_t(points.size()));
    else chain->CreateChain(points.data(), int32_t(points.size()), points.front(), points.back());
    // def.shape moves to the new chain before the assignment below frees the old one.
    def.shape = chain.get();
    shape_ = std::move(chain);
    return true;
}

// The caller gets a borrowed pointer; the record lives until its id is deleted or the table is
// cleared.
CPhysicsFixture* PhysicsFixture_Create() {
    using namespace physics_fixture_cpp;
    auto record = std::make_unique<CPhysicsFixture>();
    record->id = g_nextId++;
    CPhysicsFixture* out = record.get();
    Table()[out->id] = std::move(record);
    return out;
}

CPhysicsFixture* PhysicsFixture_FindById(int32_t id) {
    auto& table = physics_fixture_cpp::Table();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.get();
}

bool PhysicsFixture_Delete(int32_t id) { return physics_fixture_cpp::Table().erase(id) != 0; }

void PhysicsFixture_DeleteAll() { physics_fixture_cpp::Table().clear(); }

// Shifts the shape in place, so calling it twice moves it twice. Polygons and chains must be
// finalised first, as there are no vertices to move before that.
void Physics_TranslateShape(b2FixtureDef* def, float dx, float dy) {
    if (!def->shape || (dx == 0 && dy == 0)) return;
    const b2Vec2 d(dx, dy);
    b2Shape* shape = const_cast<b2Shape*>(def->shape);
    switch (shape->GetType()) {
        case b2Shape::e_circle: static_cast<b2CircleShape*>(shape)->m_p += d; break;
        case b2Shape::e_edge: {
            auto* e = static_cast<b2EdgeShape*>(shape);
            // Vertices 0 and 3 are the neighbours used for smooth collision and must move along
            // with the edge itself.
            e->m_vertex0 += d, e->m_vertex1 += d, e->m_vertex2 += d, e->m_vertex3 += d;
            break;
        }
        case b2Shape::e_polygon: {
            auto* p = static_cast<b2PolygonShape*>(shape);
            // The centroid stays where it was, as the bound shape has always had it.
            for (int32_t i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
            break;
        }
        case b2Shape::e_chain: {
            auto* c = static_cast<b2ChainShape*>(shape);
            for (int32_t i = 0; i < c->m_count; ++i) c->m_vertices[i] += d;
            c->m_prevVertex += d, c->m_nextVertex += d;
            break;
        }
        default: break;
    }
}
