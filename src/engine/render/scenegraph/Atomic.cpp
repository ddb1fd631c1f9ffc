#include "engine/render/scenegraph/Atomic.h"

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CAtomic::Init() {
    MARROWFEN_TRACE("CAtomic::Init");
}

float gUVAnimOfs[2] = {0.0f, 0.0f};

void InterimTraceDraw(const char* name, const CAtomic* firstAtomic) {
    int zwrite = 0, src = 0, dst = 0, cmp = 0;
    QvlRenderStateGet(QVLRS_ZWRITE, &zwrite);
    QvlRenderStateGet(QVLRS_SRCBLEND, &src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &dst);
    QvlRenderStateGet(QVLRS_ALPHACOMPARE0, &cmp);
    int alpha = -1;
    if (firstAtomic != nullptr && firstAtomic->m_pGeometry != nullptr &&
        firstAtomic->m_pGeometry->m_materials.m_numMaterials > 0) {
        alpha = firstAtomic->m_pGeometry->m_materials.m_pMaterials[0].m_colour.alpha;
    }
    MARROWFEN_TRACE(name, zwrite, src, dst, cmp, gUVAnimOfs[0], gUVAnimOfs[1], alpha);
    (void)zwrite, (void)src, (void)dst, (void)cmp, (void)alpha;
}

void CAtomic::Render(bool) { InterimTraceDraw("CAtomic::Render", this); }
