/*
 * Turns shapes given in virtual-screen pixels into the 0..1 units of the immediate renderer and
 * sends them down one of three paths. Rectangles go out as quads, four-cornered shapes and lines
 * as two triangles mapped onto the camera's view plane, and circles and arcs as fans or strips.
 * The alignment helpers and the circle code share the aspect factors, so UpdatePixelAspectRatio
 * has to run again after the screen sizes or the wide-screen choice change. Drawing calls open and
 * close the screen-space bracket themselves, except the two NoSetup forms, which rely on the
 * caller's.
 */
#include "engine/render/Sprite2d.h"

#include <cmath>

#include "base/Trace.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/Settings.h"

uint32_t SCREEN_WIDTH = 640;
uint32_t SCREEN_HEIGHT = 480;
uint32_t PHYSICAL_SCREEN_WIDTH = 640;
uint32_t PHYSICAL_SCREEN_HEIGHT = 480;
// 480 × 16 / 9 is 853.33, cut to 853.
uint32_t SCREEN_WIDTH_WIDE = 853;
float resolutionScaler = 1.3333334f;
float invResolutionScaler = 0.75f;

float CSprite2d::s_gPAR_x = 1.0f;
float CSprite2d::s_gPAR_y = 1.0f;
float CSprite2d::s_gInverse_PAR_x = 1.0f;
float CSprite2d::s_gInverse_PAR_y = 1.0f;
float CSprite2d::s_gPhysical_PAR_x = 1.0f;
float CSprite2d::s_gPhysical_PAR_y = 1.0f;
float CSprite2d::s_gPhysical_Inverse_PAR_x = 1.0f;
float CSprite2d::s_gPhysical_Inverse_PAR_y = 1.0f;

namespace {

constexpr float kPi = 3.14159265358979f;

// The render mode's frame-buffer width and embedded-frame-buffer height,
// which turn pixels into the 0..1 units of the immediate renderer; the
// 640 × 480 default before a mode is chosen.
float FrameWidth() {
    // Read afresh on each call, so a new render mode takes effect with the next shape. The
    // fallback also keeps the callers from dividing by zero while the mode is still empty.
    const uint16_t w = cGu::sm_oRenderMode.fbWidth;
    return w != 0 ? float(w) : 640.0f;
}
float FrameHeight() {
    const uint16_t h = cGu::sm_oRenderMode.efbHeight;
    return h != 0 ? float(h) : 480.0f;
}

// 0..1 units on the camera's view plane, for the triangle paths.
float ViewX(float x) { return CCamera::sm_f2dHorizOffset + (x / FrameWidth()) * CCamera::sm_f2dHorizScale; }
float ViewY(float y) { return CCamera::sm_f2dVertOffset + (y / FrameHeight()) * CCamera::sm_f2dVertScale; }

// One corner on the triangle path: position in pixels, texture coordinates and its own colour,
// which lets a quad carry a gradient.
struct Corner {
    float x, y, u, v;
    CRGBA c;
};

// Adds one triangle to the batch the caller has opened with DrawTri2dBegin. Positions are mapped
// to the view plane here, while texture coordinates and colours pass through unchanged.
void Triangle(const Corner& a, const Corner& b, const Corner& c) {
    NrRenderer::DrawTri2dSetAll(ViewX(a.x), ViewY(a.y), ViewX(b.x), ViewY(b.y), ViewX(c.x), ViewY(c.y), a.u, a.v,
                                b.u, b.v, c.u, c.v, a.c.red, a.c.green, a.c.blue, a.c.alpha, b.c.red, b.c.green,
                                b.c.blue, b.c.alpha, c.c.red, c.c.green, c.c.blue, c.c.alpha);
}

// The two triangles (1, 2, 4) and (1, 4, 3) of a four-cornered quad, in a
// triangle batch of its own.
void Quad(CTexture* texture, const Corner& c1, const Corner& c2, const Corner& c3, const Corner& c4) {
    NrRenderer::DrawTri2dBegin(texture);
    // Both triangles start at corner 1 and share the diagonal from 1 to 4. With the corners
    // numbered top-left, top-right, bottom-left, bottom-right they wind the same way, so culling
    // treats both halves alike.
    Triangle(c1, c2, c4);
    Triangle(c1, c4, c3);
    NrRenderer::DrawTri2dEnd();
}

// One vertex of a circle or an arc: a point at an angle and radius from the
// centre, aspect-corrected, in 0..1 units.
void FanVertex(const CVector2D& centre, float radius, float angle, const CRGBA& colour) {
    // The aspect factors scale the radius and not the centre, so the centre must already be in
    // screen pixels. In 16:9 a radius of 100 reaches 75 pixels sideways.
    const float x = centre.x + CSprite2d::s_gPAR_x * radius * std::cos(angle);
    const float y = centre.y + CSprite2d::s_gPAR_y * radius * std::sin(angle);
    // y is taken from virtual to physical lines by resolutionScaler before the division by the
    // frame height; x has no such step. With 528 virtual and 480 physical lines the scaler is
    // 0.909, so y = 264 becomes 240, or 0.5 of a 480-line frame.
    NrRenderer::DrawVertex2dSetAll(x / FrameWidth(), y * resolutionScaler / FrameHeight(), 0.0f, 0.0f, colour.red,
                                   colour.green, colour.blue, colour.alpha, true);
}

// Opens an untextured batch of the given type, fan or strip. The type sits in the renderer's
// shared state and is set before the batch opens; the caller adds its points with FanVertex and
// closes with DrawPrimitive2dEnd.
void BeginFan(QvlPrimitiveType type) {
    NrRenderer::ms_im.m_ePrimType = type;
    NrRenderer::DrawPrimitive2dBegin(nullptr);
}

// Spreads two opposite corners over the four vertices in the ring order QuadVertices uses. From
// (0, 0) and (1, 1) come (0, 0), (1, 0), (1, 1), (0, 1).
void QuadUVs(const CVector2D& uv0, const CVector2D& uv1, float uv[4][2]) {
    uv[0][0] = uv0.x, uv[0][1] = uv0.y;
    uv[1][0] = uv1.x, uv[1][1] = uv0.y;
    uv[2][0] = uv1.x, uv[2][1] = uv1.y;
    uv[3][0] = uv0.x, uv[3][1] = uv1.y;
}

uint32_t Pack(const CRGBA& c) { return NrPackColour(c.red, c.green, c.blue, c.alpha); }

// Adds the quad from (x1, y1) to (x2, y2) to the open quad batch; colours
// in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void QuadVertices(float x1, float y1, float x2, float y2, const float uv[4][2], const uint32_t colours[4]) {
    // The renderer takes an origin and a size, so a quad given from bottom to top gets a negative
    // height. In a 480-line frame y1 = 120 and y2 = 60 give an origin of 0.25 and a height of
    // -0.125.
    const float w = FrameWidth(), h = FrameHeight();
    NrRenderer::DrawQuad2dSetAll(x1 / w, y1 / h, (x2 - x1) / w, (y2 - y1) / h, uv, colours);
}

}  // namespace

// ---- Aspect and anchors ------------------------------------------------------

bool CSprite2d::IsWideScreen() {
    // The hook is asked on every call, so this answer can change at once, while the stored aspect
    // factors follow at the next UpdatePixelAspectRatio.
    const RenderHooks& hooks = GetRenderHooks();
    if (hooks.wideScreen) return hooks.wideScreen();
    return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
}

// The four screen sizes must be set and non-zero beforehand, since they are divisors here.
void CSprite2d::UpdatePixelAspectRatio() {
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    const float pw = float(PHYSICAL_SCREEN_WIDTH), ph = float(PHYSICAL_SCREEN_HEIGHT);
    // The screen's height over width, measured against 3:4. 640 × 480 gives 1920 / 1920 = 1.0, and
    // 640 × 528 gives 2112 / 1920 = 1.1.
    const float parY = (4.0f * h) / (3.0f * w);
    const float physicalParY = (4.0f * ph) / (3.0f * pw);
    float parX = 1.0f, physicalParX = 1.0f;
    if (IsWideScreen()) {
        // The sizes cancel out, leaving (4/3) / (16/9) = 0.75 for any mode: shapes are narrowed to
        // three quarters so that the wider picture stretches them back into proportion.
        parX = parY / ((16.0f * h) / (9.0f * w));
        physicalParX = physicalParY / ((16.0f * ph) / (9.0f * pw));
    }
    SetPixelAspectRatio(parX, parY, physicalParX, physicalParY);
    resolutionScaler = ph / h;
    invResolutionScaler = h / ph;
}

// Stores the factors with their reciprocals, so none of the four may be zero. resolutionScaler is
// not touched; only UpdatePixelAspectRatio sets it along with these.
void CSprite2d::SetPixelAspectRatio(float parX, float parY, float physicalParX, float physicalParY) {
    s_gPAR_x = parX;
    s_gPAR_y = parY;
    s_gInverse_PAR_x = 1.0f / parX;
    s_gInverse_PAR_y = 1.0f / parY;
    s_gPhysical_PAR_x = physicalParX;
    s_gPhysical_PAR_y = physicalParY;
    s_gPhysical_Inverse_PAR_x = 1.0f / physicalParX;
    s_gPhysical_Inverse_PAR_y = 1.0f / physicalParY;
}

float CSprite2d::GetStartX(HorizontalEnum::Enum h) {
    switch (h) {
        case HorizontalEnum::LEFT: return 0.0f;
        case HorizontalEnum::CENTRE: return float(SCREEN_WIDTH) * 0.5f;
        case HorizontalEnum::RIGHT: return float(SCREEN_WIDTH - 1);
        default: return 0.0f;
    }
}

float CSprite2d::GetStartY(VerticalEnum::Enum v) {
    switch (v) {
        case VerticalEnum::TOP: return 0.0f;
        case VerticalEnum::CENTRE: return float(SCREEN_HEIGHT) * 0.5f;
        case VerticalEnum::BOTTOM: return float(SCREEN_HEIGHT - 1);
        default: return 0.0f;
    }
}

CVector2D CSprite2d::CreatePointBasedOnAlignment(float x, float y, HorizontalEnum::Enum h, VerticalEnum::Enum v) {
    // The anchor is added after the scaling, so only the distance from it shrinks. In 16:9 on a
    // 640-wide screen, x = -100 from RIGHT becomes -75 + 639 = 564.
    return CVector2D(x * s_gPAR_x + GetStartX(h), y + GetStartY(v));
}

CVector2D CSprite2d::CreatePointBasedOnAlignmentNoAspect(float x, float y, HorizontalEnum::Enum h,
                                                         VerticalEnum::Enum v) {
    return CVector2D(x + GetStartX(h), y + GetStartY(v));
}

CRect CSprite2d::CreateRectBasedOnAlignment(float x, float y, float width, float height, HorizontalEnum::Enum h,
                                            VerticalEnum::Enum v, bool fixedAspect) {
    const float ax = GetStartX(h), ay = GetStartY(v);
    CRect rect;
    float fx = s_gPAR_x, fy = s_gPAR_y;
    // fixedAspect leaves the height as given even where s_gPAR_y is not 1, as with 1.1 on a 640 ×
    // 528 screen.
    if (fixedAspect) {
        fx = IsWideScreen() ? 0.75f : 1.0f;
        fy = 1.0f;
    }
    // Scaling comes before the anchoring below, which subtracts half or all of the width and
    // height and needs their final values. In 16:9 a 200-wide rectangle centred at x = 0 on a
    // 640-wide screen becomes 150 wide, from 245 to 395.
    x *= fx;
    width *= fx;
    height *= fy;
    switch (h) {
        case HorizontalEnum::CENTRE: rect.left = ax + x - 0.5f * width; break;
        case HorizontalEnum::RIGHT: rect.left = ax + x - width; break;
        default: rect.left = ax + x; break;
    }
    rect.right = rect.left + width;
    switch (v) {
        case VerticalEnum::CENTRE: rect.top = ay + y - 0.5f * height; break;
        // The rectangle grows upwards from the anchor: on 480 lines, y = -10 and a height of 40
        // give top = 479 - 10 - 40 = 429 and bottom = 469.
        case VerticalEnum::BOTTOM: rect.top = ay + y - height; break;
        default: rect.top = ay + y; break;
    }
    rect.bottom = rect.top + height;
    return rect;
}

// ---- The sprite's texture ------------------------------------------------------

void CSprite2d::Delete() {
    if (m_pTexture == nullptr) return;
    m_pTexture->Destroy();
    // Forgetting the pointer lets the destructor or a later SetTexture call Delete again without
    // destroying the texture twice.
    m_pTexture = nullptr;
}

void CSprite2d::SetTexture(const char* name) {
    // The old texture goes first, whatever the name, so a null or unknown name leaves the sprite
    // without one instead of keeping the previous picture.
    Delete();
    if (name != nullptr) m_pTexture = CTexture::Read(name);
}

void CSprite2d::Draw(const CRect& rect, const CRGBA& colour) {
    const float w = FrameWidth(), h = FrameHeight();
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2d(rect.left / w, rect.top / h, (rect.right - rect.left) / w, (rect.bottom - rect.top) / h,
                           0.0f, 0.0f, 1.0f, 1.0f, colour.red, colour.green, colour.blue, colour.alpha, m_pTexture,
                           0, 0);
    QvlScreenSpaceEnd();
}

void CSprite2d::DrawSkewed(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           const CRGBA& colour) {
    // Spreads the whole texture over the four corners. The static form it calls turns culling off
    // and leaves it so.
    DrawSkewed(x1, y1, x2, y2, x3, y3, x4, y4, m_pTexture, colour, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// ---- Drawing --------------------------------------------------------------------

void CSprite2d::DrawRect(float x1, float y1, float x2, float y2, CTexture* texture, const CRGBA& colour,
                         const CVector2D& uv0, const CVector2D& uv1) {
    DrawRect(x1, y1, x2, y2, texture, colour, colour, colour, colour, uv0, uv1);
}

void CSprite2d::DrawRect(float x1, float y1, float x2, float y2, CTexture* texture, const CRGBA& c1,
                         const CRGBA& c2, const CRGBA& c3, const CRGBA& c4, const CVector2D& uv0,
                         const CVector2D& uv1) {
    MARROWFEN_TRACE("CSprite2d::DrawTexturedRect");
    float uv[4][2];
    QuadUVs(uv0, uv1, uv);
    // The order matches the ring of texture coordinates from QuadUVs, so colour and coordinate
    // number i belong to the same corner.
    const uint32_t colours[4] = {Pack(c1), Pack(c2), Pack(c3), Pack(c4)};
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2dBegin(texture, false);
    QuadVertices(x1, y1, x2, y2, uv, colours);
    NrRenderer::DrawQuad2dEnd(0, 0);
    QvlScreenSpaceEnd();
}

// The texture argument is ignored, because the texture given to the caller's DrawQuad2dBegin
// covers the whole batch. Glyphs from another texture need a batch of their own.
void CSprite2d::DrawRectNoSetup(float x1, float y1, float x2, float y2, CTexture*, const CRGBA& colour,
                                const CVector2D& uv0, const CVector2D& uv1) {
    float uv[4][2];
    QuadUVs(uv0, uv1, uv);
    const uint32_t c = Pack(colour);
    const uint32_t colours[4] = {c, c, c, c};
    QuadVertices(x1, y1, x2, y2, uv, colours);
}

void CSprite2d::DrawRect(const CRect& rect, CTexture* texture, const CRGBA& colour, const CVector2D& uv0,
                         const CVector2D& uv1) {
    // Passing bottom as y1 puts uv0 at the lower edge. With uv0 = (0, 0) and uv1 = (1, 1) the
    // texture therefore appears upside down compared with Draw, which starts from the top.
    DrawRect(rect.left, rect.bottom, rect.right, rect.top, texture, colour, uv0, uv1);
}

void CSprite2d::DrawRect(const CRect& rect, const CRGBA& c1, const CRGBA& c2, const CRGBA& c3, const CRGBA& c4) {
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // From (left, top) the quad's corners run (left, top), (right, top),
    // (right, bottom), (left, bottom).
    const uint32_t colours[4] = {Pack(c1), Pack(c2), Pack(c4), Pack(c3)};
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2dBegin(nullptr, false);
    QuadVertices(rect.left, rect.top, rect.right, rect.bottom, kUV, colours);
    NrRenderer::DrawQuad2dEnd(0, 0);
    QvlScreenSpaceEnd();
}

void CSprite2d::DrawRect(const CRect& rect, const CRGBA& colour) {
    // Trace points mark the calls whose order tests check.
    MARROWFEN_TRACE("CSprite2d::DrawRect", int(colour.red), int(colour.green), int(colour.blue), int(colour.alpha));
    // Render states outlive the call, so both are read first and put back after the bracket
    // closes; otherwise later drawing would lose its depth test and depth writes.
    int32_t zTest = 0, zWrite = 0;
    QvlRenderStateGet(QVLRS_ZTEST, &zTest);
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    const float w = FrameWidth(), h = FrameHeight();
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2d(rect.left / w, rect.top / h, (rect.right - rect.left) / w, (rect.bottom - rect.top) / h,
                           colour.red, colour.green, colour.blue, colour.alpha, nullptr, false, 0, 0);
    QvlScreenSpaceEnd();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(zTest));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
}

void CSprite2d::DrawSkewed(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           CTexture* texture, const CRGBA& colour, const CVector2D& uv0, const CVector2D& uv1) {
    // Free corners may wind either way, for instance when a quad is mirrored, and culling could
    // then drop it. Draw2DPolygon takes the other course and draws with whatever cull mode is set.
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    QvlScreenSpaceBegin();
    DrawSkewedNoSetup(x1, y1, x2, y2, x3, y3, x4, y4, texture, colour, uv0, uv1);
    QvlScreenSpaceEnd();
}

void CSprite2d::DrawSkewedNoSetup(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                  CTexture* texture, const CRGBA& colour, const CVector2D& uv0,
                                  const CVector2D& uv1) {
    // Corners run in rows here, top pair and then bottom pair, unlike the ring order of the
    // rectangle calls. Corner 3 therefore takes uv0.x with uv1.y.
    Quad(texture, Corner{x1, y1, uv0.x, uv0.y, colour}, Corner{x2, y2, uv1.x, uv0.y, colour},
         Corner{x3, y3, uv0.x, uv1.y, colour}, Corner{x4, y4, uv1.x, uv1.y, colour});
}

void CSprite2d::Draw2DPolygon(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const CRGBA& c1, const CRGBA& c2, const CRGBA& c3, const CRGBA& c4) {
    QvlScreenSpaceBegin();
    Quad(nullptr, Corner{x1, y1, 0.0f, 0.0f, c1}, Corner{x2, y2, 1.0f, 0.0f, c2}, Corner{x3, y3, 0.0f, 1.0f, c3},
         Corner{x4, y4, 1.0f, 1.0f, c4});
    QvlScreenSpaceEnd();
}

void CSprite2d::Draw2DPolygon(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const CRGBA& colour) {
    Draw2DPolygon(x1, y1, x2, y2, x3, y3, x4, y4, colour, colour, colour, colour);
}

void CSprite2d::Draw2DLine(const CVector2D& p1, const CVector2D& p2, float width, const CRGBA& colour) {
    const CVector2D d = p2 - p1;
    const float angle = 90.0f * kPi / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns the direction by a quarter turn to get the line's normal, so (10, 0) becomes (0, 10)
    // within rounding.
    CVector2D n(d.x * c - d.y * s, d.x * s + d.y * c);
    // A zero-length line keeps n at zero rather than a made-up direction.
    const float length = std::sqrt(n.MagnitudeSqr());
    if (length > 0.0f) n *= width / length;
    else n = CVector2D(0.0f, 0.0f);
    // The normal is added on both sides, which is why the line is twice as wide as width. From (0,
    // 0) to (10, 0) with width 2, the corners are (0, 2), (0, -2), (10, 2) and (10, -2). A
    // zero-length line puts all four on one point and covers no area.
    const CVector2D a = p1 + n, b = p1 - n, e = p2 + n, f = p2 - n;
    Draw2DPolygon(a.x, a.y, b.x, b.y, e.x, e.y, f.x, f.y, colour);
}

void CSprite2d::DrawCircle(const CVector2D& centre, float radius, const CRGBA& colour, int segments) {
    // Also keeps the step below from dividing by zero.
    if (segments < 1) return;
    const float step = 2.0f * kPi / float(segments);
    QvlScreenSpaceBegin();
    BeginFan(QVLPRIM_TRIFAN);
    FanVertex(centre, 0.0f, 0.0f, colour);
    // Runs one past the last segment so that the final rim point meets the first and closes the
    // circle: 8 segments take the centre and 9 rim points, 45 degrees apart.
    for (int i = 0; i <= segments; ++i) FanVertex(centre, radius, float(i) * step, colour);
    NrRenderer::DrawPrimitive2dEnd(0, 0);
    QvlScreenSpaceEnd();
}

void CSprite2d::DrawArc(const CVector2D& centre, float radius, const CRGBA& colour, int segments, float startAngle,
                        float endAngle) {
    if (segments < 1) return;
    // FanVertex measures from the right, so a quarter turn is taken off to start at the top. A
    // sweep from 0 to π/2 in 2 segments visits -90, -45 and 0 degrees, from the top of the circle
    // to its right side.
    const float a0 = startAngle - kPi / 2.0f;
    const float step = (endAngle - startAngle) / float(segments);
    QvlScreenSpaceBegin();
    BeginFan(QVLPRIM_TRIFAN);
    FanVertex(centre, 0.0f, 0.0f, colour);
    for (int i = 0; i <= segments; ++i) FanVertex(centre, radius, a0 + float(i) * step, colour);
    NrRenderer::DrawPrimitive2dEnd(0, 0);
    QvlScreenSpaceEnd();
}

void CSprite2d::DrawArc(const CVector2D& centre, float radius1, float radius2, const CRGBA& colour, int segments,
                        float startAngle, float endAngle) {
    if (segments < 1) return;
    const float a0 = startAngle - kPi / 2.0f;
    const float step = (endAngle - startAngle) / float(segments);
    QvlScreenSpaceBegin();
    BeginFan(QVLPRIM_TRISTRIP);
    // Each angle adds a point at radius1 and one at radius2, and the strip joins neighbouring
    // pairs into two triangles per segment: 4 segments give 10 points and 8 triangles.
    for (int i = 0; i <= segments; ++i) {
        FanVertex(centre, radius1, a0 + float(i) * step, colour);
        FanVertex(centre, radius2, a0 + float(i) * step, colour);
    }
    NrRenderer::DrawPrimitive2dEnd(0, 0);
    QvlScreenSpaceEnd();
}
