#pragma once
// The 2D drawing primitive of the HUD, the front end, the fonts and the
// minigames: a sprite owning at most one texture, and static operations
// drawing rectangles, four-cornered quads, lines, circles and arcs in pixels
// of the SCREEN_WIDTH × SCREEN_HEIGHT virtual screen, with the pixel-aspect
// correction of 4:3 and 16:9 output. Everything goes through NrRenderer's 2D
// routines inside the screen-space bracket, on the thread holding the
// graphics lock.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"

class CTexture;

// The 2D drawing space (640 × 480, or 640 × 528 in some video modes) and
// the output size, written once at start-up from the render mode.
extern uint32_t SCREEN_WIDTH;
extern uint32_t SCREEN_HEIGHT;
extern uint32_t PHYSICAL_SCREEN_WIDTH;
extern uint32_t PHYSICAL_SCREEN_HEIGHT;
// SCREEN_HEIGHT × 16/9, truncated.
extern uint32_t SCREEN_WIDTH_WIDE;
// PHYSICAL_SCREEN_HEIGHT / SCREEN_HEIGHT and its inverse; 4/3 and 3/4 until
// the first UpdatePixelAspectRatio.
extern float resolutionScaler;
extern float invResolutionScaler;

namespace HorizontalEnum {
enum Enum : int { LEFT = 0, CENTRE = 1, RIGHT = 2 };
}
namespace VerticalEnum {
enum Enum : int { TOP = 0, CENTRE = 1, BOTTOM = 2 };
}

class CSprite2d {
public:
    // Pixel-aspect factors of the drawing space and of the physical screen,
    // with their reciprocals; all 1.0 until the first update.
    static float s_gPAR_x;
    static float s_gPAR_y;
    static float s_gInverse_PAR_x;
    static float s_gInverse_PAR_y;
    static float s_gPhysical_PAR_x;
    static float s_gPhysical_PAR_y;
    static float s_gPhysical_Inverse_PAR_x;
    static float s_gPhysical_Inverse_PAR_y;

    CSprite2d() = default;
    ~CSprite2d() { Delete(); }
    CSprite2d(const CSprite2d&) = delete;
    CSprite2d& operator=(const CSprite2d&) = delete;

    // ---- Aspect and anchors ----
    // Recomputes every factor from the screen sizes and the 16:9 choice
    // (the game's wide-screen setting; the console's aspect without one).
    static void UpdatePixelAspectRatio();
    static void SetPixelAspectRatio(float parX, float parY, float physicalParX, float physicalParY);
    // Whether drawing is laid out for 16:9.
    static bool IsWideScreen();
    // Left 0, centre half the width, right the last pixel column (width - 1);
    // 0 for anything else. GetStartY likewise with the height.
    static float GetStartX(HorizontalEnum::Enum h);
    static float GetStartY(VerticalEnum::Enum v);
    // Only x is aspect-corrected.
    static CVector2D CreatePointBasedOnAlignment(float x, float y, HorizontalEnum::Enum h, VerticalEnum::Enum v);
    static CVector2D CreatePointBasedOnAlignmentNoAspect(float x, float y, HorizontalEnum::Enum h,
                                                         VerticalEnum::Enum v);
    // A rectangle placed by its anchor: x and width scaled by the aspect
    // (0.75 in 16:9 with fixedAspect), height by s_gPAR_y (not with
    // fixedAspect), y never. A negative height puts the lower edge in top.
    static CRect CreateRectBasedOnAlignment(float x, float y, float width, float height, HorizontalEnum::Enum h,
                                            VerticalEnum::Enum v, bool fixedAspect);

    // ---- The sprite's texture ----
    // Gives the texture back (its pixel memory is freed only when it owns
    // it) and forgets it.
    void Delete();
    // The texture of that name in the current dictionary; none when there is
    // no such texture or no current dictionary (the sprite draws untextured).
    void SetTexture(const char* name);
    CTexture* GetTexture() const { return m_pTexture; }
    // The sprite's texture over the rectangle, drawn from (left, top).
    void Draw(const CRect& rect, const CRGBA& colour);
    void DrawSkewed(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    const CRGBA& colour);

    // ---- Drawing ----
    // Four-point forms number their corners 1 top-left, 2 top-right,
    // 3 bottom-left, 4 bottom-right and draw triangles (1, 2, 4), (1, 4, 3).
    static void DrawRect(float x1, float y1, float x2, float y2, CTexture* texture, const CRGBA& colour,
                         const CVector2D& uv0, const CVector2D& uv1);
    // c1 at (x1, y1), c2 at (x2, y1), c3 at (x2, y2), c4 at (x1, y2).
    static void DrawRect(float x1, float y1, float x2, float y2, CTexture* texture, const CRGBA& c1,
                         const CRGBA& c2, const CRGBA& c3, const CRGBA& c4, const CVector2D& uv0,
                         const CVector2D& uv1);
    // One quad into a quad batch the caller opened (the font's glyphs).
    static void DrawRectNoSetup(float x1, float y1, float x2, float y2, CTexture* texture, const CRGBA& colour,
                                const CVector2D& uv0, const CVector2D& uv1);
    // uv0 at (left, bottom).
    static void DrawRect(const CRect& rect, CTexture* texture, const CRGBA& colour, const CVector2D& uv0,
                         const CVector2D& uv1);
    // c1 (left, top), c2 (right, top), c3 (left, bottom), c4 (right, bottom).
    static void DrawRect(const CRect& rect, const CRGBA& c1, const CRGBA& c2, const CRGBA& c3, const CRGBA& c4);
    // Untextured, with the depth test and depth writes off for the call.
    static void DrawRect(const CRect& rect, const CRGBA& colour);
    // Leaves culling off for whatever is drawn next.
    static void DrawSkewed(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           CTexture* texture, const CRGBA& colour, const CVector2D& uv0, const CVector2D& uv1);
    // DrawSkewed inside a bracket the caller holds.
    static void DrawSkewedNoSetup(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                  CTexture* texture, const CRGBA& colour, const CVector2D& uv0,
                                  const CVector2D& uv1);
    static void Draw2DPolygon(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const CRGBA& c1, const CRGBA& c2, const CRGBA& c3, const CRGBA& c4);
    static void Draw2DPolygon(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              const CRGBA& colour);
    // A line 2 × width wide.
    static void Draw2DLine(const CVector2D& p1, const CVector2D& p2, float width, const CRGBA& colour);
    // A fan from the centre; angle 0 points right and angles run clockwise.
    // Fewer than one segment draws nothing.
    static void DrawCircle(const CVector2D& centre, float radius, const CRGBA& colour, int segments);
    // A filled sector; angles in radians from the top of the screen,
    // clockwise.
    static void DrawArc(const CVector2D& centre, float radius, const CRGBA& colour, int segments, float startAngle,
                        float endAngle);
    // The band between two radii, as a strip.
    static void DrawArc(const CVector2D& centre, float radius1, float radius2, const CRGBA& colour, int segments,
                        float startAngle, float endAngle);

private:
    CTexture* m_pTexture = nullptr;
};
