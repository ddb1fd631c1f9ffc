/*
 * Defines the shared manager object and a root-joint query that answers 1 for null.
 */
#include "game/anim/AnimationManager.h"

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/anim/KeyFrameSchemes.h"

RV_AnimationManager RV_AnimationManager::gAnimationManager;

int GetAMRootNode(const AM_Animation* animation) { return animation != nullptr ? animation->GetRootJoint() : 1; }

