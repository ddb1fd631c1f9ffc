/*
 * Covers the screen with a monitor picture: moving noise, a frame over it and lines of text on
 * top. SetVisibility drives it. Showing the monitor saves the HUD's state, hides most of it and
 * calls Open to make the textures, and hiding it calls Close and restores the HUD. m_bOpen keeps
 * these two in pairs when the same value is set twice. Open may fail in part, so Draw tests the
 * noise and the frame separately and still prints the lines without them.
 */
#include "game/hud/HUDMonitor.h"

#include <cstdio>
#include <cstring>

#include "base/MemoryMgr.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/PhotoJpeg.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/VisualRandom.h"
#include "host/gx/GX.h"

namespace {

constexpr int kMonitorMemoryId = 8;
constexpr CRGBA kMonitorLineColour{200, 200, 200, 255};
constexpr CRGBA kMonitorGreyedColour{100, 100, 100, 255};
constexpr CRGBA kMonitorNoiseTint{64, 64, 64, 255};

}  // namespace

void HUDMonitor::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    int16_t xy[4][2];
    for (auto& p : xy) {
        p[0] = r.S16();
        p[1] = r.S16();
    }
    // Four bytes that are not kept, read to reach the alignment names.
    r.U32();
    char horizontal[9] = {}, vertical[9] = {}, justification[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    r.Bytes(justification, 8);
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    for (int i = 0; i < 4; ++i)
        m_Lines[i].at = CSprite2d::CreatePointBasedOnAlignment(float(xy[i][0]), float(xy[i][1]),
                                                               HorizontalEnum::Enum(m_HorizontalAlignment),
                                                               VerticalEnum::Enum(m_VerticalAlignment));
    m_Justification = ReadJustificationData(justification);
}

void HUDMonitor::SetText(unsigned line, const char* key) {
    // A negative index passed in turns into a large unsigned one, so this single test refuses it
    // too.
    if (line >= unsigned(kLines)) return;
    std::memset(m_Lines[line].key, 0, sizeof m_Lines[line].key);
    if (key != nullptr) std::strncpy(m_Lines[line].key, key, kKeyLength);
}

void HUDMonitor::SetGreyed(unsigned line, bool greyed) {
    if (line < unsigned(kLines)) m_Lines[line].greyed = greyed;
}

void HUDMonitor::SetTextPos(unsigned line, int x, int y) {
    // Taken as a finished screen position: unlike the places read from the archive, it is not run
    // through the alignment.
    if (line < unsigned(kLines)) m_Lines[line].at = CVector2D(float(x), float(y));
}

void HUDMonitor::SetVisibility(bool visible) {
    if (visible && !m_bOpen) {
        // The state must be saved before the other elements are switched off, or closing the
        // monitor would restore them as hidden.
        CHud::SaveHudState();
        CHud::DisableAllNonMandatoryHudElements();
        // The radar and the secondary bar are brought back after the general switch-off, each
        // unlocked before it is shown.
        for (int id : {HUDComponentEnum::RADAR, HUDComponentEnum::SECONDARY_BAR}) {
            if (HUDComponent* c = CHud::m_HUDComponentPtrArray[id]) {
                c->m_bLocked = false;
                c->SetVisibility(true);
            }
        }
        m_bLocked = false;
        Open();
        m_bOpen = true;
    } else if (!visible && m_bOpen) {
        Close();
        // Cleared before the HUD is restored, so a call from there that hides the monitor again
        // cannot close it twice.
        m_bOpen = false;
        CHud::RestoreHudState();
    }
    // Set last, so the requested value stands over whatever saving or restoring the HUD did to
    // this component.
    HUDComponent::SetVisibility(visible);
}

void HUDMonitor::Open() {
    CMemIdScope memory(kMonitorMemoryId);
    // The noise is made first: a frame that does not load still leaves the
    // monitor its noise.
    m_nNoiseState = kNoiseSeed;
    if (CreatePhotoTexture(&m_pNoise, kNoiseSize, kNoiseSize, true)) PaintNoise(false);
    m_nSlot = CTxdStore::AddTxdSlot(kDictionarySlot);
    if (m_nSlot < 0) return;
    if (!CTxdStore::LoadTxd(m_nSlot, kDictionaryFile)) {
        // Without its dictionary the monitor shows its lines without a frame.
        std::fprintf(stderr, "%s: the monitor's frame did not load\n", kDictionaryFile);
        CTxdStore::RemoveTxdSlot(m_nSlot);
        m_nSlot = -1;
        return;
    }
    CTxdStore::AddRef(m_nSlot);
    // CTexture::Read looks in the current dictionary, so the monitor's is made current for the one
    // call and the previous one is put back after it.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(m_nSlot);
    m_pFrame = CTexture::Read(kFrameTexture, nullptr);
    CTxdStore::PopCurrentTxd();
}

void HUDMonitor::Close() {
    DestroyPhotoTexture(m_pNoise);
    // The slot is -1 when Open did not get its dictionary, and there is then no reference to give
    // back.
    if (m_nSlot >= 0) {
        CTxdStore::RemoveRefWithoutDelete(m_nSlot);
        CTxdStore::RemoveTxdSlot(m_nSlot);
    }
    m_nSlot = -1;
    // Only forgotten, not destroyed: the frame came out of the dictionary that has just been
    // removed.
    m_pFrame = nullptr;
}

void HUDMonitor::PaintNoise(bool scanLines) {
    if (m_pNoise == nullptr) return;
    uint8_t* pixels = m_pNoise->GetPixelData();
    for (unsigned y = 0; y < kNoiseSize; ++y)
        for (unsigned x = 0; x < kNoiseSize; ++x) {
            const uint32_t at = photojpeg::TiledOffset(kNoiseSize, x, y);
            const auto grey = uint8_t(visuals::VisualRandomFrom(m_nNoiseState) & 0xFF);
            // With scan lines, even rows get an alpha of 31 to 46 and odd rows 0 to 15, which
            // makes the stripes; without them the alpha equals the grey.
            const uint8_t alpha =
                scanLines ? uint8_t((y % 2 != 0 ? 0 : 31) + visuals::VisualRandomFrom(m_nNoiseState) % 16) : grey;
            pixels[at] = alpha;
            // GX keeps 32-bit texels in tiles of 4 by 4, with alpha and red in the first 32 bytes
            // and green and blue in the next 32. One value in all three colours makes the pixel
            // grey.
            pixels[at + 1] = pixels[at + 32] = pixels[at + 33] = grey;
        }
    // The pixels were changed in memory, so the host is told and the texture cache emptied;
    // otherwise older noise could still be drawn.
    GXHostTexturesWritten(pixels, m_pNoise->GetPixelDataSize());
    GXInvalidateTexAll();
}

void HUDMonitor::Draw() {
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    // Depth is neither written nor tested, so the picture covers the scene whatever its depth, and
    // the three layers rely on their drawing order alone.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    PaintNoise(true);
    if (m_pNoise != nullptr)
        CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), m_pNoise, kMonitorNoiseTint,
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    if (m_pFrame != nullptr)
        CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), m_pFrame, CRGBA{255, 255, 255, 255},
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CFont::Reset();
    // Set after the font's reset, which would otherwise undo it.
    CFont::SetJustification(m_Justification);
    CFont::SetScale(TextSizeEnum::SMALL);
    for (const Line& line : m_Lines) {
        if (line.key[0] == '\0') continue;
        CFont::SetColor(line.greyed ? kMonitorGreyedColour : kMonitorLineColour);
        CFont::PrintString(line.at.x, line.at.y, TextManager::Get(line.key));
    }
    CFont::DrawFonts();
}
