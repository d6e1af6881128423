// Inside the kit: world transforms from the applied values, the way back from a world transform
// to applied values, and the three constraints. Everything here works in the data's y-up space
// about the skeleton's origin; the skeleton maps the result to its own space afterwards.
#pragma once

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel::pose {

struct Affine {
    float a, b, c, d, x, y;
};

// What a bone takes of its parent's transform, by its transform mode (rootX, rootY: the
// skeleton's scale, the root's parent).
Affine Inherited(const Affine& parent, TransformMode mode, float rootX, float rootY);
Affine WorldOf(const Bone& bone);
// The transform a bone's applied values hang from: its parent's world, or the skeleton's scale.
Affine ParentOf(const Skeleton& s, const Bone& bone);
// Every bone's world transform from its applied values, in bone order.
void UpdateWorld(Skeleton& s);
// The applied values that give the bone this world transform under its parent as it stands.
void SetApplied(const Skeleton& s, Bone& bone, const Affine& world);
// The applied rotation that points the bone's x axis along a world direction.
float RotationToward(const Skeleton& s, const Bone& bone, float dx, float dy);

void ApplyIk(Skeleton& s, const IkConstraint& c);
void ApplyTransform(Skeleton& s, const TransformConstraint& c);
void ApplyPath(Skeleton& s, const PathConstraint& c);

}  // namespace skel::pose
