// The cabinet's drawing: the screen's background, its layers and their
// sprites, the frame's texts, the bars beside the screen and the scan-line
// noise over it.
#include <cmath>

#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/arcade/MGArcade.h"

namespace {

constexpr int kTextLength = 128;

void SetState(QvlRenderState state, intptr_t value) { QvlRenderStateSet(state, QvlRSValue(value)); }

// Source and destination factors change as a pair. The setting stays until the next call, so
// whoever turns additive on has to turn it off again, as DrawSprite does at its end.
void SetBlend(bool additive) {
    SetState(QVLRS_SRCBLEND, additive ? 2 : 5);
    SetState(QVLRS_DESTBLEND, additive ? 2 : 6);
}

// Expects left <= right and top <= bottom. The tests are strict, so a rectangle that just touches
// a border still counts as on the display.
bool OffDisplay(float left, float top, float right, float bottom) {
    return left > float(SCREEN_WIDTH) || top > float(SCREEN_HEIGHT) || right < 0.0f || bottom < 0.0f;
}

bool OnDisplay(float x, float y) {
    return x >= 0.0f && x <= float(SCREEN_WIDTH) && y >= 0.0f && y <= float(SCREEN_HEIGHT);
}

// A rectangle with or without a picture, coordinates (0, 0) to (1, 1).
void Fill(float l, float t, float r, float b, CTexture* texture, const CRGBA& colour) {
    if (texture != nullptr) {
        CSprite2d::DrawRect(l, t, r, b, texture, colour, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    } else {
        CSprite2d::DrawRect(CRect(l, t, r, b), colour);
    }
}

// Formats a key's text with its numbers.
void Format(char16_t (&out)[kTextLength], const char* key, int count, const float* params) {
    // The numbers are queued in CFont first and FormatText then fills them in, so they must go in
    // before the call and in the order the text uses them.
    for (int i = 0; i < count; ++i) CFont::AddFormatParamNum(params[i]);
    CFont::FormatText(out, TextManager::Get(key), kTextLength);
}

// Reset comes first so that nothing set for an earlier text carries over; the calls after it then
// set what this text needs.
void StartText(int font, float sx, float sy, const CRGBA& colour) {
    CFont::Reset();
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
    CFont::SetFontStyle(int16_t(font));
    CFont::PreciselySetScale(sx, sy);
    CFont::SetColor(colour);
}

}  // namespace

// An open dialog replaces the whole picture. Otherwise the blend and depth states are set before
// anything is drawn, and the two-player countdown or ending goes on top of the noise. The
// countdown takes precedence over the ending, and End is called from here once the ending is drawn
// and the game no longer runs.
void MGArcade::Render2D() {
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    SetState(QVLRS_ZTEST, 0);
    SetState(QVLRS_ZWRITE, 0);
    SetState(QVLRS_ALPHAUPDATE, 1);
    SetBlend(false);
    SetState(QVLRS_RESERVED9, 1);
    if (!m_bHUD) return;
    DrawScreen();
    if (m_bRasterEffect) DrawRaster();
    if (m_nPlayerNumber == 2) {
        if (m_bCountDown) {
            Draw2PCountDown();
        } else if (m_bEnding) {
            Draw2PEnd();
            if (!m_bRunning) End();
        }
    }
}

// Paints from back to front: background, layers in list order, texts, then the bars.
// CalcDispValues must run first, since the centre, scale and rectangle used below are read from
// its fields.
void MGArcade::DrawScreen() {
    GameScreen& s = m_Screen;
    s.CalcDispValues();
    const CRect& d = s.display;
    CSprite2d::DrawRect(d, s.background);
    if (CTexture* texture = TableTexture(s.backgroundTexture)) Fill(d.left, d.top, d.right, d.bottom, texture, s.backgroundTint);
    for (const GameLayer* layer = s.layers; layer != nullptr; layer = layer->next) {
        DrawLayer(*layer, s.displayCentre, s.displayScale);
    }
    for (int i = 0; i < s.textCount; ++i) {
        const TextItem& item = s.texts[i];
        StartText(s.font, s.textScale * s.displayScale.x, s.textScale * s.displayScale.y, CRGBA(128, 128, 128, 255));
        char16_t text[kTextLength];
        Format(text, item.key, item.count, item.params);
        // Item coordinates count from the display's centre: with a centre of 400 and a scale of
        // 1.5, x = 100 is printed at 550.
        CFont::PrintString(s.displayCentre.x + item.x * s.displayScale.x, s.displayCentre.y + item.y * s.displayScale.y,
                           text, true);
    }
    // The strings are flushed before the bars, so the bars cover whatever runs over the display's
    // edge. The queue is then emptied, so a text that should stay must be added again for the next
    // frame.
    CFont::DrawFonts();
    s.ClearText();
    CTexture* border = TableTexture(s.borderTexture);
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    // The side bars take the full height and the top and bottom bars the full width. A display
    // that fills the screen gets none.
    if (d.left > 0.0f) Fill(0.0f, 0.0f, d.left, h, border, s.border);
    if (d.right < w) Fill(d.right, 0.0f, w, h, border, s.border);
    if (d.top > 0.0f) Fill(0.0f, 0.0f, w, d.top, border, s.border);
    if (d.bottom < h) Fill(0.0f, d.bottom, w, h, border, s.border);
}

// The position is scaled by the screen's scale alone, the offset and size by the layer's scale as
// well. With a screen scale of 1.5 and a layer scale of 2, a position of 10 moves the layer 15
// pixels and an offset of 10 moves it 30.
void MGArcade::DrawLayer(const GameLayer& layer, const CVector2D& c, const CVector2D& d) {
    const CVector2D S(d.x * layer.scale.x, d.y * layer.scale.y);
    const CVector2D at(c.x + layer.position.x * d.x, c.y + layer.position.y * d.y);
    const float left = at.x + S.x * layer.offset.x, top = at.y + S.y * layer.offset.y;
    const float right = left + S.x * layer.size.x, bottom = top + S.y * layer.size.y;
    // The layer's own rectangle decides for its sprites too: once it is off the display, none of
    // them is drawn.
    if (OffDisplay(left, top, right, bottom)) return;
    Fill(left, top, right, bottom, TableTexture(layer.texture), layer.colour);
    // Sprites are measured from the layer's position, not its corner, so the layer's offset does
    // not move them. Higher indices cover lower ones.
    for (int i = 0; i < layer.count; ++i) DrawSprite(layer.sprites[i], at, S);
}

void MGArcade::DrawSprite(const GameSprite& sprite, const CVector2D& o, const CVector2D& S) {
    if (!sprite.visible) return;
    SetBlend(sprite.additive);
    // The sprite's own scale affects its offset and size but not its position, so scaling a sprite
    // makes it grow around its position.
    const CVector2D scaled(S.x * sprite.scale.x, S.y * sprite.scale.y);
    const float left = o.x + sprite.position.x * S.x + scaled.x * sprite.offset.x;
    const float top = o.y + sprite.position.y * S.y + scaled.y * sprite.offset.y;
    CTexture* texture = TableTexture(sprite.texture);
    // A flip swaps the start and end texture coordinates of its axis; the rectangle on the screen
    // stays the same.
    const CVector2D uv0(sprite.flipX ? 1.0f : 0.0f, sprite.flipY ? 1.0f : 0.0f);
    const CVector2D uv1(sprite.flipX ? 0.0f : 1.0f, sprite.flipY ? 0.0f : 1.0f);
    if (sprite.text[0] != '\0' || sprite.scoreTable >= 0) {
        StartText(sprite.font, scaled.x, scaled.x, sprite.colour);
        char16_t text[kTextLength] = {};
        // A score name takes precedence over a text key. If the table gives no initials, the
        // zeroed buffer prints as an empty string.
        if (sprite.scoreTable >= 0) {
            const uint16_t* initials = nullptr;
            GetHighScore(sprite.scoreTable, sprite.scoreEntry, nullptr, &initials);
            if (initials != nullptr) {
                // A character index of 0 or more picks one initial; a negative one copies the name
                // up to its end or kInitials - 1 characters.
                if (sprite.scoreCharacter >= 0) {
                    if (sprite.scoreCharacter < kInitials) text[0] = char16_t(initials[sprite.scoreCharacter]);
                } else {
                    for (int i = 0; i < kInitials - 1 && initials[i] != 0; ++i) text[i] = char16_t(initials[i]);
                }
            }
        } else {
            Format(text, sprite.text, sprite.paramCount, sprite.params);
        }
        CFont::PrintString(left, top, text, true);
        // Flushing at once keeps the text at its place in the sprite order and under this sprite's
        // blend.
        CFont::DrawFonts();
    } else if (sprite.rotation == 0.0f) {
        const float right = left + scaled.x * sprite.size.x, bottom = top + scaled.y * sprite.size.y;
        if (!OffDisplay(left, top, right, bottom)) {
            if (texture != nullptr) {
                CSprite2d::DrawRect(left, top, right, bottom, texture, sprite.colour, uv0, uv1);
            } else {
                CSprite2d::DrawRect(CRect(left, top, right, bottom), sprite.colour);
            }
        }
    } else {
        const float cr = std::cos(sprite.rotation), sr = std::sin(sprite.rotation);
        // The corners are turned around the sprite's position in layer units, and the display
        // scale is applied afterwards. A quarter turn takes the corner (8, 0) to (0, 8).
        const CVector2D base(sprite.offset.x * sprite.scale.x, sprite.offset.y * sprite.scale.y);
        const CVector2D extent(sprite.size.x * sprite.scale.x, sprite.size.y * sprite.scale.y);
        const CVector2D local[4] = {base, base + CVector2D(extent.x, 0.0f), base + CVector2D(0.0f, extent.y),
                                    base + extent};
        CVector2D p[4];
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
            const float x = local[k].x * cr - local[k].y * sr, y = local[k].x * sr + local[k].y * cr;
            p[k] = CVector2D(o.x + sprite.position.x * S.x + x * S.x, o.y + sprite.position.y * S.y + y * S.y);
            inside = inside && OnDisplay(p[k].x, p[k].y);
        }
        // A turned sprite needs all four corners on the display to be drawn, whereas an upright
        // one is skipped only when it is wholly outside.
        if (inside) {
            if (texture != nullptr) {
                CSprite2d::DrawSkewed(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, texture,
                                      sprite.colour, uv0, uv1);
            } else {
                CSprite2d::Draw2DPolygon(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y,
                                         sprite.colour);
            }
        }
    }
    // Back to the normal blend for the next sprite, layer fill or text.
    SetBlend(false);
}

void MGArcade::DrawRaster() {
    if (gpEffectRaster == nullptr) return;
    // The noise is filled anew for each drawing and then stretched over the whole screen, bars
    // included.
    FillRaster(true);
    SetBlend(false);
    SetState(QVLRS_RESERVED9, 1);
    SetState(QVLRS_TEXADDRESS, 1);
    SetState(QVLRS_ALPHAUPDATE, 1);
    CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), gpEffectRaster, CRGBA(64, 64, 64, 255),
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
