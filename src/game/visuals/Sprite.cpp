#include "game/visuals/Sprite.h"

#include <algorithm>
#include <cmath>

#include "base/Matrix.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"

namespace Sprite {

void RenderDonut(const CMatrix* matrix, const CRGBA& colour, float radiusA, float radiusB, float degrees,
                 int segments, bool centred) {
    if (segments < 1 || !(degrees > 0.0f)) return;
    // One strip must fit one batch of the immediate renderer.
    segments = std::min(segments, int(NrRenderer::kMaxVertices / 2) - 1);
    constexpr float kPi = 3.1415927f;
    const float arc = kPi * degrees / 180.0f;
    const float step = arc / float(segments);
    const float start = centred ? (2.0f * kPi - arc) * 0.5f : 0.0f;
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRISTRIP;
    NrRenderer::DrawPrimitive3dBegin(nullptr, matrix, 0);
    for (int i = 0; i <= segments; ++i) {
        const float a = start + float(i) * step;
        const float c = std::cos(a), s = std::sin(a);
        NrRenderer::DrawVertex3dSetAll(radiusA * c, radiusA * s, 0.0f, 0.0f, 0.0f, colour.red, colour.green,
                                       colour.blue, colour.alpha);
        NrRenderer::DrawVertex3dSetAll(radiusB * c, radiusB * s, 0.0f, 0.0f, 0.0f, colour.red, colour.green,
                                       colour.blue, colour.alpha);
    }
    NrRenderer::DrawPrimitive3dEnd();
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

}  // namespace Sprite
