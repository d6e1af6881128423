// The skeleton_* and draw_skeleton* built-ins (their rows sit in the host's graphics table).
#pragma once

#include "runner/script/code/builtin_kit.h"

// Declares the script-callable skeleton functions through one macro that takes only a name, so
// they share a single signature and can sit side by side in a table. The argument count and types
// a script must pass therefore don't show here, and the compiler can't check them. A name changed
// here has to change in the function's definition and in its table row too.
BUILTIN(F_SkeletonAnimationSet);
BUILTIN(F_SkeletonAnimationGet);
BUILTIN(F_SkeletonAnimationMix);
BUILTIN(F_SkeletonAnimationSetExt);
BUILTIN(F_SkeletonAnimationGetExt);
BUILTIN(F_SkeletonAnimationGetDuration);
BUILTIN(F_SkeletonAnimationGetFrames);
BUILTIN(F_SkeletonAnimationClear);
BUILTIN(F_SkeletonSkinSet);
BUILTIN(F_SkeletonSkinGet);
BUILTIN(F_SkeletonSkinCreate);
BUILTIN(F_SkeletonAttachmentSet);
BUILTIN(F_SkeletonAttachmentGet);
BUILTIN(F_SkeletonAttachmentCreate);
BUILTIN(F_SkeletonAttachmentCreateColour);
BUILTIN(F_SkeletonAttachmentReplace);
BUILTIN(F_SkeletonAttachmentReplaceColour);
BUILTIN(F_SkeletonAttachmentDestroy);
BUILTIN(F_SkeletonAttachmentExists);
BUILTIN(F_SkeletonCollisionDrawSet);
BUILTIN(F_SkeletonBoneDataGet);
BUILTIN(F_SkeletonBoneDataSet);
BUILTIN(F_SkeletonBoneStateGet);
BUILTIN(F_SkeletonBoneStateSet);
// The drawing ones work through the entries declared in skeleton_draw.h.
BUILTIN(F_DrawSkeleton);
BUILTIN(F_DrawSkeletonTime);
BUILTIN(F_DrawSkeletonInstance);
BUILTIN(F_DrawSkeletonCollision);
// This setting is one flag for the whole program, not per sprite or instance.
BUILTIN(F_DrawEnableSkeletonBlendmodes);
BUILTIN(F_DrawGetEnableSkeletonBlendmodes);
BUILTIN(F_SkeletonAnimationList);
BUILTIN(F_SkeletonSkinList);
BUILTIN(F_SkeletonBoneList);
BUILTIN(F_SkeletonSlotList);
BUILTIN(F_SkeletonSlotData);
BUILTIN(F_SkeletonSlotDataInstance);
BUILTIN(F_SkeletonSlotColourSet);
BUILTIN(F_SkeletonSlotColourGet);
BUILTIN(F_SkeletonSlotAlphaGet);
BUILTIN(F_SkeletonAnimationGetFrame);
BUILTIN(F_SkeletonAnimationSetFrame);
BUILTIN(F_SkeletonAnimationIsLooping);
BUILTIN(F_SkeletonAnimationIsFinished);
BUILTIN(F_SkeletonAnimationGetPosition);
BUILTIN(F_SkeletonAnimationSetPosition);
BUILTIN(F_SkeletonAnimationGetEventFrames);
BUILTIN(F_SkeletonGetMinmax);
BUILTIN(F_SkeletonGetNumBounds);
BUILTIN(F_SkeletonGetBounds);
BUILTIN(F_SkeletonFindSlot);
