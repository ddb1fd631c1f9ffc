#pragma once
// What the clump motion blur needs of an entity: the parts of its pose and
// its draw (installed as the blur's hooks at start-up).
struct MotionBlurPose;
class CEntity;

// The entity's skeleton (the clump's, else its first atomic's), its clump,
// and the matrix that places a model without skeleton: the atomic's or the
// clump root's world matrix, or an accessory's local matrix (its frame then
// marked for update). Peds keep their joints relative to their parents.
// False without a scene-graph object.
bool EntityMotionBlurPose(CEntity* entity, MotionBlurPose& out);
void EntityMotionBlurRender(CEntity* entity, bool plainRender);
