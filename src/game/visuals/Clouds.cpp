#include "game/visuals/Clouds.h"

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"

std::vector<std::string> Clouds::ms_layers;

void Clouds::LoadSkyDomeLayer(const char* name) { ms_layers.emplace_back(name != nullptr ? name : ""); }

void Clouds::Init() { MARROWFEN_TRACE("Clouds::Init"); }

void Clouds::RenderBackground(short topRed, short topGreen, short topBlue, short bottomRed, short bottomGreen,
                              short bottomBlue, short alpha) {
    const CRGBA top{uint8_t(topRed), uint8_t(topGreen), uint8_t(topBlue), uint8_t(alpha)};
    const CRGBA bottom{uint8_t(bottomRed), uint8_t(bottomGreen), uint8_t(bottomBlue), uint8_t(alpha)};
    int32_t zTest = 0, zWrite = 0, fog = 0;
    QvlRenderStateGet(QVLRS_ZTEST, &zTest);
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_FOGENABLE, &fog);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    // The rectangle's top edge is the screen's upper edge (y = 0).
    const CRect screen(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT));
    CSprite2d::DrawRect(screen, top, top, bottom, bottom);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(zTest));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(fog));
}

void Clouds::RenderHorizon() {}
void Clouds::RenderSkyDome() {}
void Clouds::RenderMoonAndStars() {}
