/*
 * Makes lights that start without a frame; a light frees the frame it holds.
 */
#include "engine/render/scenegraph/Light.h"

#include <new>

#include "engine/render/scenegraph/Frame.h"

CLight::CLight(eLightType type) : m_eType(type) { m_type = NRTYPE_LIGHT; }

CLight::~CLight() { delete m_pFrame; }

CLight* CLight::CreateDirectional() { return new (std::nothrow) CLight(LIGHT_DIRECTIONAL); }

CLight* CLight::CreateAmbient() { return new (std::nothrow) CLight(LIGHT_AMBIENT); }

void CLight::SetFrame(CFrame* frame) {
    // Setting the same frame again must not delete the one being kept.
    if (frame == m_pFrame) return;
    delete m_pFrame;
    m_pFrame = frame;
}
