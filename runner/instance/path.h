// A path asset: control points, each with a position and a speed percentage, and the polyline
// computed from them (straight segments or a smoothed curve, open or closed) with the running
// distance at each computed point. Every change recomputes the polyline at once, so a position
// lookup is one scan and one interpolation.
#pragma once

#include <cstdint>
#include <vector>

class CPath {
public:
    struct Point {
        float x = 0, y = 0, speed = 0;
    };
    struct ComputedPoint {
        float x = 0, y = 0, speed = 0, distance = 0;
    };

    CPath() = default;

    // --- editing (each recomputes) ---
    void InsertPoint(int32_t index, float x, float y, float speed);
    int32_t AddPoint(float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    void Clear();
    void Append(const CPath* other);
    void Assign(const CPath& source);
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);

    // --- transforms about the centre of the control points' box ---
    void Shift(float dx, float dy);
    void GetCentre(float* x, float* y) const;
    void Flip();
    void Mirror();
    void Rotate(float degrees);
    void Rescale(float xs, float ys);
    void Reverse();

    // --- queries ---
    bool IsClosed() const { return closed_; }
    int32_t GetKind() const { return kind_; }
    int32_t GetPrecision() const { return precision_; }
    int32_t GetPointCount() const { return int32_t(points_.size()); }
    float GetLength() const { return length_; }
    // The control point, or {0, 0, 1} for an index out of range.
    Point GetPoint(int32_t index) const;
    // Position and speed at fraction t of the length.
    ComputedPoint GetPosition(float t) const;
    float GetX(float t) const { return GetPosition(t).x; }
    float GetY(float t) const { return GetPosition(t).y; }
    float GetSpeed(float t) const { return GetPosition(t).speed; }
    const std::vector<ComputedPoint>& ComputedPoints() const { return computed_; }

    // The sample points a drawing of the path at (x, y) joins as a line strip: one per 4 pixels
    // of length (none for a path of 2 pixels or less), one more for a closed path.
    std::vector<ComputedPoint> DrawSamples(float x, float y, bool absolute) const;

    // Sets every field at once from a stored record, then recomputes (the chunk reader).
    void LoadFromRecord(int32_t kind, bool closed, int32_t precision, std::vector<Point> points);

private:
    void Compute();
    void ComputeSmooth();
    void Subdivide(int32_t depth, Point a, Point b, Point c);
    void AddComputedPoint(float x, float y, float speed);

    std::vector<Point> points_;
    std::vector<ComputedPoint> computed_;
    int32_t kind_ = 0;
    bool closed_ = true;
    int32_t precision_ = 4;
    float length_ = 0;
};
