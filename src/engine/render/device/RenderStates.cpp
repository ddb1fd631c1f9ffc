/*
 * Keeps a copy of the GPU state in static fields and passes changes on to GX. QvlRenderStateSet
 * decodes the value, stores it and, for most states, calls a helper that sends the whole group the
 * state belongs to, because GX takes depth, blend, alpha test and fog settings several at a time.
 * QvlRenderStateGet answers from the same fields. Alpha-test and fog parameters set while their
 * feature is off are stored and go out when it is turned on. QvlForceStateUpdate replays the
 * stored values through Set.
 */
#include "engine/render/device/RenderStates.h"

#include <cstring>

#include "engine/render/device/Shader.h"

CTexture* RenderStates::m_pCurTexture;
int RenderStates::m_eTexAddrMode;
bool RenderStates::m_bZTest;
bool RenderStates::m_bZWrite;
int RenderStates::m_eZCompare;
float RenderStates::m_fZBias;
QvlBlendFunction RenderStates::m_eSrcBlend;
QvlBlendFunction RenderStates::m_eDstBlend;
bool RenderStates::m_bAlphaUpdate;
bool RenderStates::m_bColorUpdate;
bool RenderStates::m_bDstAlpha;
uint8_t RenderStates::m_uDstAlphaRef;
bool RenderStates::m_bAlphaTest;
int RenderStates::m_aeAlphaCompare[2];
QvlLogicOperation RenderStates::m_eAlphaLogicOp;
uint8_t RenderStates::m_auAlphaRef[2];
// Where the depth compare sits: 1 before texturing, 0 after it, -1 not known, which makes the next
// alpha-test change that needs a position send it.
int8_t RenderStates::m_sZCompLoc;
bool RenderStates::m_bFogEnable;
QvlFogType RenderStates::m_eFogType;
GXColor RenderStates::m_oFogColor;
float RenderStates::m_fFogStart;
float RenderStates::m_fFogEnd;
float RenderStates::m_fFogDensity;
float RenderStates::m_fNearPlane;
float RenderStates::m_fFarPlane;
bool RenderStates::m_bLighting;
int RenderStates::m_eCullMode;

namespace {

// Fills the fields during static initialisation. The reset makes no GX calls, so it doesn't depend
// on GX having been initialised.
struct InitialValues {
    InitialValues() { RenderStates::ResetToInitialValues(); }
} g_initialValues;

int AsInt(void* value) { return static_cast<int>(reinterpret_cast<intptr_t>(value)); }
// A value other than zero counts as on: a flag set with 5 reads back as 1.
bool AsFlag(void* value) { return value != nullptr; }
// Keeps the low eight bits: 0x1FF gives 255 and 256 gives 0.
uint8_t AsByte(void* value) { return static_cast<uint8_t>(reinterpret_cast<intptr_t>(value) & 0xFF); }
// Unlike the codes, a float is read through the pointer, so value has to point to one.
float AsFloat(void* value) {
    float f;
    std::memcpy(&f, value, sizeof f);
    return f;
}

// GX takes test, compare and write in one call, so a change of one resends the other two from
// their stored values.
void SendDepthMode() {
    GXSetZMode(RenderStates::m_bZTest, static_cast<GXCompare>(RenderStates::m_eZCompare),
               RenderStates::m_bZWrite);
}

void SendFog() {
    // With fog off this must send nothing, or a change of the start distance would switch the fog
    // on in GX; QVLRS_FOGENABLE sends the stored parameters later.
    if (!RenderStates::m_bFogEnable) return;
    GXSetFog(RenderStates::TranslateFogMode(RenderStates::m_eFogType), RenderStates::m_fFogStart,
             RenderStates::m_fFogEnd, RenderStates::m_fNearPlane, RenderStates::m_fFarPlane,
             RenderStates::m_oFogColor);
}

// GX_FOG_NONE goes out in place of the stored type, which stays as it is for the next time fog is
// enabled.
void SendFogOff() {
    GXSetFog(GX_FOG_NONE, RenderStates::m_fFogStart, RenderStates::m_fFogEnd,
             RenderStates::m_fNearPlane, RenderStates::m_fFarPlane, RenderStates::m_oFogColor);
}

// Vertex lighting off: both channels take their colour from the vertex.
void SetUpUnlitChannels() {
    Shader::m_oAmbientLight = GXColor{0, 0, 0, 255};
    GXSetChanAmbColor(GX_COLOR0A0, Shader::m_oAmbientLight);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
}

// The stored compares aren't overwritten, so enabling the test later brings them back. Without an
// alpha test the depth compare can go before texturing and spare hidden pixels the texture work.
void SendAlphaTestOff() {
    GXAlphaOp op = RenderStates::TranslateAlphaOp(RenderStates::m_eAlphaLogicOp);
    GXSetAlphaCompare(GX_ALWAYS, RenderStates::m_auAlphaRef[0], op, GX_ALWAYS, RenderStates::m_auAlphaRef[1]);
    if (RenderStates::m_sZCompLoc != 1) {
        GXSetZCompLoc(GX_TRUE);
        RenderStates::m_sZCompLoc = 1;
    }
}

}  // namespace

// Changes only the stored values; GX keeps its own state until the fields are sent, for instance
// by QvlForceStateUpdate.
void RenderStates::ResetToInitialValues() {
    m_pCurTexture = nullptr;
    m_eTexAddrMode = GX_REPEAT;
    m_bZTest = true;
    m_bZWrite = true;
    m_eZCompare = GX_ALWAYS;
    m_fZBias = 0.0f;
    // The start-up pair mixes by source alpha: 200 at alpha 0.25 over 100 gives 50 + 75 = 125.
    m_eSrcBlend = QVLBLEND_SRCALPHA;
    m_eDstBlend = QVLBLEND_INVSRCALPHA;
    m_bAlphaUpdate = true;
    m_bColorUpdate = true;
    m_bDstAlpha = false;
    m_uDstAlphaRef = 0;
    m_bAlphaTest = false;
    m_aeAlphaCompare[0] = m_aeAlphaCompare[1] = GX_ALWAYS;
    m_eAlphaLogicOp = QVLLOGIC_AND;
    m_auAlphaRef[0] = m_auAlphaRef[1] = 0;
    m_sZCompLoc = -1;
    m_bFogEnable = false;
    m_eFogType = QVLFOG_LINEAR;
    m_oFogColor = GXColor{0, 0, 0, 255};
    m_fFogStart = 1.0f;
    m_fFogEnd = 1000.0f;
    m_fFogDensity = 1.0f;
    m_fNearPlane = 1.0f;
    m_fFarPlane = 1000.0f;
    m_bLighting = false;
    m_eCullMode = GX_CULL_BACK;
}

void RenderStates::GetBlendValue(QvlBlendFunction fn, GXBlendFactor& factor, int& valid) {
    valid = 1;
    switch (fn) {
        case QVLBLEND_ZERO: factor = GX_BL_ZERO; break;
        case QVLBLEND_ONE: factor = GX_BL_ONE; break;
        case QVLBLEND_SRCCOLOR: factor = GX_BL_SRCCLR; break;
        case QVLBLEND_INVSRCCOLOR: factor = GX_BL_INVSRCCLR; break;
        case QVLBLEND_SRCALPHA: factor = GX_BL_SRCALPHA; break;
        case QVLBLEND_INVSRCALPHA: factor = GX_BL_INVSRCALPHA; break;
        case QVLBLEND_DESTALPHA: factor = GX_BL_DSTALPHA; break;
        case QVLBLEND_INVDESTALPHA: factor = GX_BL_INVDSTALPHA; break;
        // GX reads codes 2 and 3 as the other side's colour.
        case QVLBLEND_DESTCOLOR: factor = GX_BL_DSTCLR; break;
        case QVLBLEND_INVDESTCOLOR: factor = GX_BL_INVDSTCLR; break;
        default:
            // The factor is set here too, so a caller that doesn't look at valid still gets a
            // defined one: UpdateBlendMode turns function 0 or 11 into a factor of one.
            factor = GX_BL_ONE;
            valid = 0;
            break;
    }
}

// Blending stays enabled in GX; an opaque draw is the pair ONE and ZERO, source × 1 + destination
// × 0. GX ignores the logic op in GX_BM_BLEND.
void RenderStates::UpdateBlendMode() {
    GXBlendFactor src, dst;
    int valid;
    GetBlendValue(m_eSrcBlend, src, valid);
    GetBlendValue(m_eDstBlend, dst, valid);
    GXSetBlendMode(GX_BM_BLEND, src, dst, GX_LO_OR);
}

GXAlphaOp RenderStates::TranslateAlphaOp(QvlLogicOperation op) {
    switch (op) {
        case QVLLOGIC_OR: return GX_AOP_OR;
        case QVLLOGIC_XOR: return GX_AOP_XOR;
        case QVLLOGIC_XNOR: return GX_AOP_XNOR;
        default: return GX_AOP_AND;
    }
}

// While the test is off this returns at once, so a new compare or reference is stored without
// overwriting what SendAlphaTestOff sent.
void RenderStates::UpdateAlphaMode() {
    if (!m_bAlphaTest) return;
    GXSetAlphaCompare(static_cast<GXCompare>(m_aeAlphaCompare[0]), m_auAlphaRef[0],
                      TranslateAlphaOp(m_eAlphaLogicOp), static_cast<GXCompare>(m_aeAlphaCompare[1]),
                      m_auAlphaRef[1]);
    // A discarding alpha test must run before the depth write.
    bool bothAlways = m_aeAlphaCompare[0] == GX_ALWAYS && m_aeAlphaCompare[1] == GX_ALWAYS;
    // Compared before texturing, depth would also be written for pixels the alpha test then throws
    // away, and these would hide what is drawn behind them later. With GX_ALWAYS in both compares
    // the position is left where it was, even if that is 0.
    if (m_sZCompLoc != 0 && !bothAlways) {
        GXSetZCompLoc(GX_FALSE);
        m_sZCompLoc = 0;
    }
}

GXFogType RenderStates::TranslateFogMode(QvlFogType type) {
    switch (type) {
        case QVLFOG_LINEAR: return GX_FOG_PERSP_LIN;
        case QVLFOG_EXP: return GX_FOG_PERSP_EXP;
        case QVLFOG_EXP2: return GX_FOG_PERSP_EXP2;
        default: return GX_FOG_NONE;
    }
}

// Stores and sends without first comparing with the old value. QvlForceStateUpdate depends on
// this: a shortcut for unchanged values would make its replay do nothing.
int QvlRenderStateSet(QvlRenderState state, void* value) {
    using RS = RenderStates;
    switch (static_cast<int>(state)) {
        case QVLRS_TEXTURE: RS::m_pCurTexture = static_cast<CTexture*>(value); return 1;
        case QVLRS_TEXADDRESS: RS::m_eTexAddrMode = AsInt(value); return 1;
        case QVLRS_ZTEST: RS::m_bZTest = AsFlag(value); SendDepthMode(); return 1;
        // Accepted but not stored; Get answers 2 for it whatever was set.
        case QVLRS_RESERVED7: return 1;
        case QVLRS_ZWRITE: RS::m_bZWrite = AsFlag(value); SendDepthMode(); return 1;
        case QVLRS_SRCBLEND:
            RS::m_eSrcBlend = static_cast<QvlBlendFunction>(AsInt(value));
            RS::UpdateBlendMode();
            return 1;
        case QVLRS_DESTBLEND:
            RS::m_eDstBlend = static_cast<QvlBlendFunction>(AsInt(value));
            RS::UpdateBlendMode();
            return 1;
        case QVLRS_ALPHAUPDATE: RS::m_bAlphaUpdate = AsFlag(value); GXSetAlphaUpdate(RS::m_bAlphaUpdate); return 1;
        case QVLRS_COLORUPDATE: RS::m_bColorUpdate = AsFlag(value); GXSetColorUpdate(RS::m_bColorUpdate); return 1;
        case QVLRS_DSTALPHA:
            RS::m_bDstAlpha = AsFlag(value);
            GXSetDstAlpha(RS::m_bDstAlpha, RS::m_uDstAlphaRef);
            return 1;
        case QVLRS_DSTALPHAREF:
            RS::m_uDstAlphaRef = AsByte(value);
            GXSetDstAlpha(RS::m_bDstAlpha, RS::m_uDstAlphaRef);
            return 1;
        case QVLRS_ALPHATEST:
            RS::m_bAlphaTest = AsFlag(value);
            if (RS::m_bAlphaTest) RS::UpdateAlphaMode();
            else SendAlphaTestOff();
            return 1;
        case QVLRS_ALPHACOMPARE0: RS::m_aeAlphaCompare[0] = AsInt(value); RS::UpdateAlphaMode(); return 1;
        case QVLRS_ALPHACOMPARE1: RS::m_aeAlphaCompare[1] = AsInt(value); RS::UpdateAlphaMode(); return 1;
        case QVLRS_ALPHALOGICOP:
            RS::m_eAlphaLogicOp = static_cast<QvlLogicOperation>(AsInt(value));
            RS::UpdateAlphaMode();
            return 1;
        case QVLRS_ALPHAREF0: RS::m_auAlphaRef[0] = AsByte(value); RS::UpdateAlphaMode(); return 1;
        case QVLRS_ALPHAREF1: RS::m_auAlphaRef[1] = AsByte(value); RS::UpdateAlphaMode(); return 1;
        case QVLRS_FOGENABLE:
            RS::m_bFogEnable = AsFlag(value);
            if (RS::m_bFogEnable) SendFog();
            else SendFogOff();
            return 1;
        case QVLRS_FOGCOLOR:
            // value has to point to a GXColor here. The colour is sent even with fog off, since on
            // its own it doesn't switch fog on.
            std::memcpy(&RS::m_oFogColor, value, sizeof(GXColor));
            GXSetFogColor(RS::m_oFogColor);
            return 1;
        case QVLRS_FOGTYPE: RS::m_eFogType = static_cast<QvlFogType>(AsInt(value)); SendFog(); return 1;
        case QVLRS_FOGDENSITY: RS::m_fFogDensity = AsFloat(value); return 1;
        case QVLRS_FOGSTART: RS::m_fFogStart = AsFloat(value); SendFog(); return 1;
        case QVLRS_FOGEND: RS::m_fFogEnd = AsFloat(value); SendFog(); return 1;
        case QVLRS_NEARPLANE: RS::m_fNearPlane = AsFloat(value); SendFog(); return 1;
        case QVLRS_FARPLANE: RS::m_fFarPlane = AsFloat(value); SendFog(); return 1;
        case QVLRS_LIGHTING:
            RS::m_bLighting = AsFlag(value);
            // Only switching off sets up the channels; switching on just records the flag.
            if (!RS::m_bLighting) SetUpUnlitChannels();
            return 1;
        case QVLRS_ZBIAS:
            RS::m_fZBias = AsFloat(value);
            // The bias is stored as given and scaled for GX here: 256 becomes 256 / 65536 =
            // 0.00390625.
            GXSetZScaleOffset(1.0f, RS::m_fZBias / 65536.0f);
            return 1;
        case QVLRS_ZCOMPARE: RS::m_eZCompare = AsInt(value); SendDepthMode(); return 1;
        case QVLRS_CULLMODE:
            RS::m_eCullMode = AsInt(value);
            GXSetCullMode(static_cast<GXCullMode>(RS::m_eCullMode));
            return 1;
        default: return 0;  // 0, 3-5, 9, 22, 27, 32, 37 and above
    }
}

int QvlRenderStateGet(QvlRenderState state, void* out) {
    using RS = RenderStates;
    // Flags and bytes are widened to 32 bits, so out needs four bytes even for them; an alpha
    // reference of 200 comes back as 200.
    auto putInt = [out](int32_t v) { std::memcpy(out, &v, sizeof v); };
    auto putFloat = [out](float v) { std::memcpy(out, &v, sizeof v); };
    switch (static_cast<int>(state)) {
        case QVLRS_TEXTURE: {
            // Restoring code hands the value back to Set, so it must keep the
            // whole pointer.
            CTexture* tex = RS::m_pCurTexture;
            std::memcpy(out, &tex, sizeof tex);
            return 1;
        }
        case QVLRS_TEXADDRESS: putInt(RS::m_eTexAddrMode); return 1;
        case QVLRS_ZTEST: putInt(RS::m_bZTest); return 1;
        case QVLRS_RESERVED7: putInt(2); return 1;
        case QVLRS_ZWRITE: putInt(RS::m_bZWrite); return 1;
        // out is left untouched, so QvlRenderStateValue returns its own starting 0.
        case QVLRS_RESERVED9: return 1;
        case QVLRS_SRCBLEND: putInt(RS::m_eSrcBlend); return 1;
        case QVLRS_DESTBLEND: putInt(RS::m_eDstBlend); return 1;
        case QVLRS_ALPHAUPDATE: putInt(RS::m_bAlphaUpdate); return 1;
        case QVLRS_COLORUPDATE: putInt(RS::m_bColorUpdate); return 1;
        case QVLRS_DSTALPHA: putInt(RS::m_bDstAlpha); return 1;
        case QVLRS_DSTALPHAREF: putInt(RS::m_uDstAlphaRef); return 1;
        case QVLRS_ALPHATEST: putInt(RS::m_bAlphaTest); return 1;
        case QVLRS_ALPHACOMPARE0: putInt(RS::m_aeAlphaCompare[0]); return 1;
        case QVLRS_ALPHACOMPARE1: putInt(RS::m_aeAlphaCompare[1]); return 1;
        case QVLRS_ALPHALOGICOP: putInt(RS::m_eAlphaLogicOp); return 1;
        case QVLRS_ALPHAREF0: putInt(RS::m_auAlphaRef[0]); return 1;
        case QVLRS_ALPHAREF1: putInt(RS::m_auAlphaRef[1]); return 1;
        case QVLRS_FOGENABLE: putInt(RS::m_bFogEnable); return 1;
        case QVLRS_FOGCOLOR: std::memcpy(out, &RS::m_oFogColor, sizeof(GXColor)); return 1;
        case QVLRS_FOGTYPE: putInt(RS::m_eFogType); return 1;
        case QVLRS_FOGDENSITY: putFloat(RS::m_fFogDensity); return 1;
        case QVLRS_FOGSTART: putFloat(RS::m_fFogStart); return 1;
        case QVLRS_FOGEND: putFloat(RS::m_fFogEnd); return 1;
        case QVLRS_NEARPLANE: putFloat(RS::m_fNearPlane); return 1;
        case QVLRS_FARPLANE: putFloat(RS::m_fFarPlane); return 1;
        case QVLRS_LIGHTING: putInt(RS::m_bLighting); return 1;
        case QVLRS_ZBIAS: putFloat(RS::m_fZBias); return 1;
        case QVLRS_ZCOMPARE: putInt(RS::m_eZCompare); return 1;
        case QVLRS_CULLMODE: putInt(RS::m_eCullMode); return 1;
        default: return 0;
    }
}

// Replays the stored states that Set passes on to GX. The texture, the address mode and the fog
// density are left out because Set only stores them.
void QvlForceStateUpdate() {
    using RS = RenderStates;
    // Foreign code may have moved the depth compare: send it again too.
    RS::m_sZCompLoc = -1;
    // Each state goes back through Set with its stored value so that the
    // derived GX set-ups (blend, alpha, fog, channels) are rebuilt as well.
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(RS::m_bZTest));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(RS::m_bZWrite));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(RS::m_eSrcBlend));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(RS::m_eDstBlend));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(RS::m_bAlphaUpdate));
    QvlRenderStateSet(QVLRS_COLORUPDATE, QvlRSValue(RS::m_bColorUpdate));
    QvlRenderStateSet(QVLRS_DSTALPHA, QvlRSValue(RS::m_bDstAlpha));
    QvlRenderStateSet(QVLRS_DSTALPHAREF, QvlRSValue(RS::m_uDstAlphaRef));
    // With the test on, this sends the whole alpha set-up and the five calls after it repeat it;
    // with the test off those five return without sending.
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(RS::m_bAlphaTest));
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(RS::m_aeAlphaCompare[0]));
    QvlRenderStateSet(QVLRS_ALPHACOMPARE1, QvlRSValue(RS::m_aeAlphaCompare[1]));
    QvlRenderStateSet(QVLRS_ALPHALOGICOP, QvlRSValue(RS::m_eAlphaLogicOp));
    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(RS::m_auAlphaRef[0]));
    QvlRenderStateSet(QVLRS_ALPHAREF1, QvlRSValue(RS::m_auAlphaRef[1]));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(RS::m_bFogEnable));
    // A copy is needed because Set fills m_oFogColor from the pointer with memcpy, which doesn't
    // allow source and destination to overlap.
    GXColor fogColour = RS::m_oFogColor;
    QvlRenderStateSet(QVLRS_FOGCOLOR, &fogColour);
    QvlRenderStateSet(QVLRS_FOGTYPE, QvlRSValue(RS::m_eFogType));
    // Set copies the float before it returns, so one local can serve the float states in turn.
    float f = RS::m_fFogStart;
    QvlRenderStateSet(QVLRS_FOGSTART, &f);
    f = RS::m_fFogEnd;
    QvlRenderStateSet(QVLRS_FOGEND, &f);
    f = RS::m_fNearPlane;
    QvlRenderStateSet(QVLRS_NEARPLANE, &f);
    f = RS::m_fFarPlane;
    QvlRenderStateSet(QVLRS_FARPLANE, &f);
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(RS::m_bLighting));
    f = RS::m_fZBias;
    QvlRenderStateSet(QVLRS_ZBIAS, &f);
    QvlRenderStateSet(QVLRS_ZCOMPARE, QvlRSValue(RS::m_eZCompare));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(RS::m_eCullMode));
}
