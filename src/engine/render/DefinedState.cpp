/*
 * Writes a fixed list of render states one by one, so that later drawing starts from known depth,
 * blending, alpha-test and fog settings whatever was set before. Only the fog colour comes from
 * outside, through a render hook.
 */
#include "engine/render/DefinedState.h"

#include "engine/render/RenderHooks.h"
#include "engine/render/device/RenderStates.h"
#include "host/gx/GX.h"

void DefinedState() {
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(1));  // repeat
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_RESERVED7, QvlRSValue(2));
    QvlRenderStateSet(QVLRS_RESERVED9, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));   // source alpha
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));  // inverse source alpha
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(4));
    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(10));
    // Black remains the fog colour when no hook is installed; alpha is 255 either way.
    uint8_t rgb[3] = {0, 0, 0};
    if (GetRenderHooks().fogColour != nullptr) GetRenderHooks().fogColour(rgb);
    GXColor fog = {rgb[0], rgb[1], rgb[2], 255};
    QvlRenderStateSet(QVLRS_FOGCOLOR, &fog);
    QvlRenderStateSet(QVLRS_FOGTYPE, QvlRSValue(0));  // linear
}
