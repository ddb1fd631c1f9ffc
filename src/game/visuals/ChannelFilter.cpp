/*
 * Decides which full-screen effects run and how strongly, then issues them to CScreenFX in a fixed
 * order. Init reads the per-area glow table, Reset puts the switches and animation state back to
 * their starting values, and Render combines the table, the time cycle and the switches. Whether
 * glow runs and the modulate-or-add mode are set afresh on each Render, so values written to them
 * from outside do not last.
 */
#include "game/visuals/ChannelFilter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/FileMgr.h"
#include "game/visuals/VisualRandom.h"
#include "base/Trace.h"
#include "engine/render/device/ColourRamp.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/ScreenEffectsFile.h"
#include "game/core/GameState.h"
#include "game/core/ReflectionActivity.h"
#include "game/core/VisibleArea.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/ScreenFX.h"
#include "game/visuals/ScreenParticles.h"
#include "game/visuals/TimeCycle.h"

namespace {
constexpr int kFilterSettingsBytes = 16384;
}

void CChannelFilter::Init() {
    MARROWFEN_TRACE("CChannelFilter::Init");
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("particle", false));
    m_pScreenFilterMaskTex[0] = CTexture::Read("zoommask");
    m_pScreenFilterMaskTex[1] = CTexture::Read("zoommask2");
    CTxdStore::PopCurrentTxd();
    CScreenFX::Init();
    ColourRamp::RestartPass();
    CScreenParticles::LocalizedHeatHazeTableRemoveAllEntries();
    // Cleared before the file is read, so without the file no area keeps an earlier glow.
    for (GlowSettings& s : m_sEffectsSettings) s = GlowSettings{};
    std::vector<unsigned char> buffer(kFilterSettingsBytes);
    const int size = CFileMgr::LoadFile(formats::kScreenEffectsFile, buffer.data(), kFilterSettingsBytes, "r");
    if (size <= 0) {
        std::fprintf(stderr, "%s: not found; no area has a screen glow\n", formats::kScreenEffectsFile);
        return;
    }
    LoadSettings(reinterpret_cast<const char*>(buffer.data()), size_t(size), formats::kScreenEffectsFile);
}

// Faults are printed but do not stop the rows that could be read. A second row for an area
// replaces the first, and a row whose area falls outside 0 to 63 is skipped.
void CChannelFilter::LoadSettings(const char* text, size_t size, const char* file) {
    const formats::ScreenEffectsTable table = formats::ReadScreenEffects(text, size, file);
    for (const std::string& fault : table.faults) std::fprintf(stderr, "%s\n", fault.c_str());
    for (const formats::GlowSettingsRecord& r : table.areas) {
        const int area = VisibleAreaEnum::GetValue(r.area.c_str());
        if (area < 0 || area >= kAreas) continue;
        GlowSettings& s = m_sEffectsSettings[area];
        s.enable = r.values[0] != 0;
        s.threshold = r.values[1], s.strength = r.values[2], s.scale = r.values[3], s.offset = r.values[4];
    }
}

// Leaves the glow table, the masks and ms_bPhotoViewOpen alone, so the settings file need not be
// read again.
void CChannelFilter::Reset() {
    m_bGlowEnable = true;
    m_iGlowThreshold = 100, m_iGlowStrength = 100, m_iGlowScale = 2, m_iGlowOffset = 1;
    m_bDepthofFieldEnable = true;
    m_iDepthofFieldStrength = 100, m_iDepthofFieldDist = 200;
    m_bOutofFocusEnable = false, m_iOutofFocusStrength = 0;
    m_bDizzynessEnable = false, m_rDizzynessStrength = 0.0f;
    const uint8_t dizzy[4] = {190, 255, 210, 255};
    for (int i = 0; i < 4; ++i) m_aDizzynessColour[i] = dizzy[i];
    m_iModulateOrAdd = 0, m_ModulateColor = RGBA{255, 255, 255, 255};
    m_bMonochromeEnable = false, m_rMonochromeColor = RGBA{255, 255, 255, 255};
    m_bGymnFireEffectOn = false, m_rGymnFireEffectStrength = 1.0f;
    m_bMudEffectEnable = false, m_iMudEffectStrength = 0;
    m_bTiredEffectEnable = false, m_rTiredEffectStrength = 0.0f;
    ms_nFireGreen = 160, ms_nFireStep = 1;
    ms_fTiredVortex = 0.0f, ms_fTiredDirection = -0.01f;
    // The new game's first frame has no picture before it: the screen pass
    // starts over rather than blurring or blending from the last game's.
    ColourRamp::RestartPass();
}

void CChannelFilter::Render() {
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    // 1. Glow by area and hour.
    const int area = CGameState::currArea;
    if (area >= 0 && area < kAreas) {
        const GlowSettings& s = m_sEffectsSettings[area];
        m_bGlowEnable = s.enable != 0;
        if (m_bGlowEnable) {
            // The time cycle's filter bytes scale the area's figures: a byte of 128 with a
            // threshold of 200 gives 100.
            m_iGlowThreshold = int(float(cycle.colourFilter[0]) / 255.0f * float(s.threshold));
            m_iGlowStrength = int(float(cycle.colourFilter[1]) / 255.0f * float(s.strength));
            m_iGlowScale = s.scale;
            m_iGlowOffset = s.offset;
        }
    } else {
        m_bGlowEnable = false;
    }
    // While a mirror is current the glow figures are fixed, but whether glow runs still follows
    // the area.
    if (ReflectionActivity::ms_nCurrentMirror != -1) {
        m_iGlowThreshold = 100, m_iGlowStrength = 100, m_iGlowScale = 2, m_iGlowOffset = 1;
    }
    // Only the low byte is kept, so 300 becomes 44, not 255. A scale of 0 or less becomes 1.
    m_iGlowThreshold &= 0xFF;
    m_iGlowStrength &= 0xFF;
    m_iGlowOffset &= 0xFF;
    m_iGlowScale = m_iGlowScale <= 0 ? 1 : (m_iGlowScale & 0xFF);
    // 2. The time cycle's colour.
    m_iModulateOrAdd = cycle.colourFilterMode;
    m_ModulateColor = RGBA{cycle.extraBytes[0], cycle.extraBytes[1], cycle.extraBytes[2], cycle.extraBytes[3]};
    // 3. Heat haze.
    CScreenParticles::LocalizedHeatHazeTableUpdate();
    // 4. The gym's fire.
    if (m_bGymnFireEffectOn) {
        // Green swings at random speeds: above 160 it turns to fall by 1 to 5 a call, below 50 to
        // climb by 1 to 3. From its starting values it stays within 45 to 163, so the byte cast
        // loses nothing.
        ms_nFireGreen += ms_nFireStep;
        if (ms_nFireGreen > 160) ms_nFireStep = -(1 + visuals::VisualRandom() % 5);
        else if (ms_nFireGreen < 50) ms_nFireStep = 1 + visuals::VisualRandom() % 3;
        const uint8_t alpha = uint8_t(255.0f * m_rGymnFireEffectStrength);
        CScreenFX::Modulate(RGBA{255, uint8_t(ms_nFireGreen), 0, alpha});
        CScreenFX::HeatHaze(m_rGymnFireEffectStrength >= 0.5f ? 1u : 0u);
    }
    // 5. Colour.
    if (m_bMonochromeEnable) {
        // Monochrome takes the place of the time cycle's colour; otherwise a mode other than 1 or
        // 2 applies no colour.
        CScreenFX::MonochromeFilter(&m_rMonochromeColor);
    } else if (m_iModulateOrAdd == 1) {
        CScreenFX::Modulate(m_ModulateColor);
    } else if (m_iModulateOrAdd == 2) {
        CScreenFX::Add(m_ModulateColor);
    }
    // 6-8. Depth of field outdoors, lens blur, glow.
    if (m_bDepthofFieldEnable && CGameState::IsOutSide(area))
        CScreenFX::DepthOfField(m_iDepthofFieldStrength, m_iDepthofFieldDist);
    if (m_bOutofFocusEnable) CScreenFX::OutofFocus(m_iOutofFocusStrength, nullptr, 80, false);
    if (m_bGlowEnable) CScreenFX::HighlightGlow(m_iGlowThreshold, m_iGlowStrength, m_iGlowScale, m_iGlowOffset, false);
    // 9. The first player-state effect that applies.
    if (m_bDizzynessEnable && m_rDizzynessStrength > 0.01f) {
        // Dizziness comes before mud, and mud before tiredness. While dizziness shows, the mud's
        // strength does not drop and the tiredness vortex stands still.
        const float s = m_rDizzynessStrength;
        CScreenFX::Wobble(6.0f * s, 1.5f * s);
        CScreenFX::MotionBlur(int(100.0f * s), 0.1f * s, nullptr, 1, 0.0f, false);
        CScreenFX::Modulate(RGBA{m_aDizzynessColour[0], m_aDizzynessColour[1], m_aDizzynessColour[2],
                                 uint8_t(255.0f * std::min(1.0f, s))});
    } else if (m_bMudEffectEnable) {
        m_iMudEffectStrength -= 2;
        // An odd strength steps past 0: it ends at 0 or below.
        if (m_iMudEffectStrength <= 0) {
            m_iMudEffectStrength = 0;
            m_bMudEffectEnable = false;
        } else {
            // Full alpha until the strength falls below 85, then a fade: 84 gives 252 and 10 gives
            // 30.
            RGBA mud{200, 160, 110, uint8_t(std::min(3 * m_iMudEffectStrength, 255))};
            CScreenFX::MonochromeFilter(&mud);
            CScreenFX::MudEffect(m_iMudEffectStrength);
            CScreenFX::Modulate(mud);
        }
    } else if (m_bTiredEffectEnable && !ms_bPhotoViewOpen) {
        // The vortex swings between 0 and 0.1. Passing either end reverses the direction and takes
        // one unscaled step back: at strength 1, 0.11 returns to 0.10, and the first call goes to
        // -0.01 and back to 0.
        ms_fTiredVortex += ms_fTiredDirection * m_rTiredEffectStrength;
        if (ms_fTiredVortex > 0.1f || ms_fTiredVortex <= 0.0f) {
            ms_fTiredDirection = -ms_fTiredDirection;
            ms_fTiredVortex += ms_fTiredDirection;
        }
        // The blur runs from 30 at strength 0 to 100 at strength 1.
        CScreenFX::MotionBlur(int(30.0f + 70.0f * m_rTiredEffectStrength), ms_fTiredVortex,
                              m_pScreenFilterMaskTex[1], 1, 0.0f, false);
    }
}
