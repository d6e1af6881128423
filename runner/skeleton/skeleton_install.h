// Fills the seams through which lower layers reach skeletons: instances make, copy and delete
// their skeleton instances; sprite draws hand skeleton sprites over; collisions pose skeletons
// and test their polygons. Called by the host at start-up.
#pragma once

class CInstance;
class CSkeletonInstance;

void Skeleton_Install();
// Skeleton JSON is read through the runner's read of JSON text (its bounds, its lines).
void Skeleton_InstallJsonRead();
// The skeleton an instance collides with: its mask sprite's (made and kept on the instance), or
// its own when its sprite collides by skeleton; null for none.
CSkeletonInstance* Skeleton_CollisionSkeleton(CInstance* instance);
