#pragma once
// A model the bike code attaches to a bike through the animation manager
// (a basket, a passenger's item), with its own animation object. It lives
// on the ordinary heap and is detached before it goes.
#include <cstdint>

#include "game/anim/AnimationManager.h"
#include "game/world/Entity.h"

class CBikeAttachment : public CEntity {
public:
    CBikeAttachment() { m_pAnimInstance = &m_animObject; }
    ~CBikeAttachment() override;

    void Initialise(short model) { CreateModel(model); }
    void CreateModel(short model);
    void DestroyModel();
    void Detach();
    void Shutdown();
    void PreRender() override;
    void Render() override;
    void SetupLighting() override;

    AM_Attachment* m_pAttachment = nullptr;
    AM_RenObj m_animObject;
    AM_RenObj* m_pBikeAnimObject = nullptr;
};
