/*
 * Gathers an entity's pose for the motion blur and draws the entity on its behalf. The model
 * matrix is handed out as a pointer into the live frame, so it must not outlive the render object.
 */
#include "game/world/EntityMotionBlur.h"

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/PedJoints.h"
#include "game/world/Entity.h"

bool EntityMotionBlurPose(CEntity* entity, MotionBlurPose& out) {
    // Reset first, so a false return leaves nothing from an earlier entity.
    out = MotionBlurPose{};
    if (entity == nullptr || entity->m_pQvlObject == nullptr) return false;
    NrBase* object = entity->m_pQvlObject;
    CFrame* frame = nullptr;
    if (object->m_type == NRTYPE_ATOMIC) {
        auto* atomic = static_cast<CAtomic*>(object);
        out.hierarchy = atomic->GetHierarchy();
        frame = atomic->GetFrame();
    } else if (object->m_type == NRTYPE_CLUMP) {
        auto* clump = static_cast<CClump*>(object);
        out.clump = clump;
        out.hierarchy = clump->m_pHierarchy;
        // An empty clump has no first atomic to ask, and the hierarchy stays null.
        if (out.hierarchy == nullptr && clump->GetFirstAtomic() != nullptr)
            out.hierarchy = clump->GetFirstAtomic()->GetHierarchy();
        frame = clump->GetFrame();
    } else {
        return false;
    }
    if (frame != nullptr) {
        if (object->m_type == NRTYPE_CLUMP && entity->GetType() == ENTITY_TYPE_ACCESSORY) {
            out.modelMatrix = &frame->GetLocal();
            out.dirtyFrame = frame;
        } else {
            frame->GetLTM();  // brought up to date before it is read and written
            out.modelMatrix = &frame->m_world;
        }
    }
    // Other types keep the parents the reset gave them.
    if (entity->GetType() == ENTITY_TYPE_PED) out.parents = PedJointParentIndices(entity->m_pAnimInstance, &out.numParents);
    return true;
}

void EntityMotionBlurRender(CEntity* entity, bool plainRender) {
    if (entity == nullptr) return;
    if (plainRender) {
        // The qualified name bypasses virtual dispatch: the base draw runs even where the entity's
        // class overrides Render.
        entity->CEntity::Render();
    } else {
        entity->Render();
    }
}
