#pragma once
// The render-state engine: every GPU state change of the game goes through
// QvlRenderStateSet/QvlRenderStateGet on a numbered set of states. The
// current values live here and reach GX at once when they change.
#include <cstdint>

#include "host/gx/GX.h"

class CTexture;

enum QvlRenderState : int {
    QVLRS_TEXTURE = 1,
    QVLRS_TEXADDRESS = 2,
    QVLRS_ZTEST = 6,
    QVLRS_RESERVED7 = 7,
    QVLRS_ZWRITE = 8,
    QVLRS_RESERVED9 = 9,
    QVLRS_SRCBLEND = 10,
    QVLRS_DESTBLEND = 11,
    QVLRS_ALPHAUPDATE = 12,
    QVLRS_COLORUPDATE = 13,
    QVLRS_DSTALPHA = 14,
    QVLRS_DSTALPHAREF = 15,
    QVLRS_ALPHATEST = 16,
    QVLRS_ALPHACOMPARE0 = 17,
    QVLRS_ALPHACOMPARE1 = 18,
    QVLRS_ALPHALOGICOP = 19,
    QVLRS_ALPHAREF0 = 20,
    QVLRS_ALPHAREF1 = 21,
    QVLRS_FOGENABLE = 23,
    QVLRS_FOGCOLOR = 24,
    QVLRS_FOGTYPE = 25,
    QVLRS_FOGDENSITY = 26,
    QVLRS_FOGSTART = 28,
    QVLRS_FOGEND = 29,
    QVLRS_NEARPLANE = 30,
    QVLRS_FARPLANE = 31,
    QVLRS_LIGHTING = 33,
    QVLRS_ZBIAS = 34,
    QVLRS_ZCOMPARE = 35,
    QVLRS_CULLMODE = 36,
};

enum QvlBlendFunction : int {
    QVLBLEND_ZERO = 1,
    QVLBLEND_ONE = 2,
    QVLBLEND_SRCCOLOR = 3,
    QVLBLEND_INVSRCCOLOR = 4,
    QVLBLEND_SRCALPHA = 5,
    QVLBLEND_INVSRCALPHA = 6,
    QVLBLEND_DESTALPHA = 7,
    QVLBLEND_INVDESTALPHA = 8,
    QVLBLEND_DESTCOLOR = 9,
    QVLBLEND_INVDESTCOLOR = 10,
};

enum QvlLogicOperation : int {
    QVLLOGIC_AND = 1,
    QVLLOGIC_XOR = 6,
    QVLLOGIC_OR = 7,
    QVLLOGIC_XNOR = 16,
};

enum QvlFogType : int {
    QVLFOG_LINEAR = 0,
    QVLFOG_EXP = 1,
    QVLFOG_EXP2 = 2,
};

// Flags, codes and bytes travel in the pointer-sized value itself.
inline void* QvlRSValue(intptr_t value) { return reinterpret_cast<void*>(value); }

class RenderStates {
public:
    static CTexture* m_pCurTexture;
    static int m_eTexAddrMode;
    static bool m_bZTest;
    static bool m_bZWrite;
    static int m_eZCompare;
    static float m_fZBias;
    static QvlBlendFunction m_eSrcBlend;
    static QvlBlendFunction m_eDstBlend;
    static bool m_bAlphaUpdate;
    static bool m_bColorUpdate;
    static bool m_bDstAlpha;
    static uint8_t m_uDstAlphaRef;
    static bool m_bAlphaTest;
    static int m_aeAlphaCompare[2];
    static QvlLogicOperation m_eAlphaLogicOp;
    static uint8_t m_auAlphaRef[2];
    static int8_t m_sZCompLoc;
    static bool m_bFogEnable;
    static QvlFogType m_eFogType;
    static GXColor m_oFogColor;
    static float m_fFogStart;
    static float m_fFogEnd;
    static float m_fFogDensity;
    static float m_fNearPlane;
    static float m_fFarPlane;
    static bool m_bLighting;
    static int m_eCullMode;

    static void UpdateBlendMode();
    static void UpdateAlphaMode();
    // Maps a blend function to the GX factor; valid is 0 for functions
    // outside 1-10, which then give the factor one.
    static void GetBlendValue(QvlBlendFunction fn, GXBlendFactor& factor, int& valid);
    static GXAlphaOp TranslateAlphaOp(QvlLogicOperation op);
    static GXFogType TranslateFogMode(QvlFogType type);

    // Puts every stored value back to its start-up value (a fresh device).
    static void ResetToInitialValues();
};

// Sets one state: 1 when known, 0 when refused (nothing changes). Flags,
// codes and bytes travel in the value itself (QvlRSValue); colours and
// floats are pointed to and copied.
int QvlRenderStateSet(QvlRenderState state, void* value);
// Writes the stored value: a 32-bit integer for flags, bytes and codes, a
// float for float states, a GXColor for the fog colour, and for the texture
// (state 1) a whole pointer, so out must hold a CTexture* there. Answers 0
// and writes nothing for a refused state; state 9 answers 1 and writes
// nothing. Never reads the GPU.
int QvlRenderStateGet(QvlRenderState state, void* out);
// The stored value of a flag, byte or code state; 0 for a refused one.
inline int QvlRenderStateValue(QvlRenderState state) {
    int value = 0;
    QvlRenderStateGet(state, &value);
    return value;
}
// Sets a flag, byte or code state.
inline void QvlRenderStateSetValue(QvlRenderState state, intptr_t value) {
    QvlRenderStateSet(state, QvlRSValue(value));
}
// Sends every stored state to GX again (after code that drove GX itself).
void QvlForceStateUpdate();
