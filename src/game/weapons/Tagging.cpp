#include "game/weapons/Tagging.h"

#include "base/Trace.h"
#include "game/weapons/PropAnim.h"

void Tagging::Init() {
    MARROWFEN_TRACE("Tagging::Init");
}

void Tagging::Update() {
    MARROWFEN_TRACE("Tagging::Update");
}

void Tagging::Render(bool inMirror) {}

void Tagging::TagNeedsRendering(CPropAnim* prop) { MARROWFEN_TRACE("Tagging::TagNeedsRendering", prop->m_nModelIndex); }
