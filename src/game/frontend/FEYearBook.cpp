/*
 * Shows the photos as an open book, twelve at a time, with a picture or a placeholder in each
 * frame. Entering loads the dictionary and takes a texture for each photo, and leaving releases
 * them all. The index of the first visible photo is the only paging state: input moves it by
 * twelve, and drawing derives the cells, the turn arrows and the page number from it. Closing
 * works by clearing the front end's sub-menu flag, after which the front end's update calls
 * OnExit.
 */
#include "game/frontend/FEYearBook.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Archive.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/UnlockManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"

namespace {

using namespace FEYEARBOOK_CONSTS;

constexpr int kYearBookB = 7;  // pressed this frame, pad 0
constexpr int kRequestFlags = 9;
constexpr int kLeftTurnTexture = 39, kRightTurnTexture = 40;
constexpr int kPageChars = 24;
const CRGBA kWhite(255, 255, 255, 255);
const CRGBA kFrameColour(255, 255, 255, 128);

// Alignment may hand back a rectangle with its edges swapped; the sizes computed from it below
// need left <= right and top <= bottom.
CRect Ordered(const CRect& r) {
    return CRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}

}  // namespace

FEYearBook::FEYearBook() : FrontEndScreen(FrontEndScreenEnum::YEARBOOK) {}

void FEYearBook::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_TextStyle.ReadFromArchive(archive, TEXT_YEARBOOK_STYLE_INFO);
    m_LeftScroll.ReadFromArchive(archive, LEFT_SCROLL_GRAPHIC_INFO);
    m_RightScroll.ReadFromArchive(archive, RIGHT_SCROLL_GRAPHIC_INFO);
}

// A photo's bits are spread over three slots, and one shared bit in any of them is enough. With a
// slot of 6 and a mask of 4 the result is 4, so the photo is unlocked; a mask of 1 gives 0.
bool FEYearBook::IsUnlocked(const Photo& photo) {
    for (int k = 0; k < 3; ++k) {
        const int slot = CWorld::Player.GetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot + k);
        if (slot != 0 && (slot & photo.mask[k]) != 0) return true;
    }
    return false;
}

const char16_t* FEYearBook::GetName(uint32_t hash) {
    // One photo has a caption too long for its cell's key alone to serve, so its text key is
    // rebuilt from the name with "_Short" added; other hashes go to the text lookup directly.
    if (hash == YearBookPhotos::Hash(YearBookPhotos::kShortCaption)) {
        const std::string key = std::string(YearBookPhotos::Name(YearBookPhotos::kShortCaption)) + "_Short";
        return TextManager::Get(key.c_str());
    }
    return TextManager::Get(hash);
}

void FEYearBook::Init() {
    // Releases whatever an earlier entry still holds, so entering twice without leaving does not
    // lose references.
    FreeTextures();
    for (int i = 0; i < YearBookPhotos::kCount; ++i) {
        Photo& photo = m_aPhotos[i];
        // The masks are filled before anything is loaded, so unlocking works even when the
        // dictionary is missing.
        YearBookPhotos::Mask(i, photo.mask[0], photo.mask[1], photo.mask[2]);
    }
    // A negative slot means the dictionary is not registered yet, so one is added. The load is
    // then forced to finish here, because the textures are read just below.
    int slot = CTxdStore::FindTxdSlot(kDictionary, false);
    if (slot < 0) slot = CTxdStore::AddTxdSlot(kDictionary);
    if (slot >= 0) {
        CStreaming::RequestTxd(slot, kRequestFlags);
        CStreaming::LoadAllRequestedModels(true);
    }
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) {
        // The dictionary is made current for these reads only; the push and pop restore the one
        // that was current before.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
        // A texture's name is its model's without the "N_".
        for (int i = 0; i < YearBookPhotos::kCount; ++i) m_aPhotos[i].texture = CTexture::Read(YearBookPhotos::Name(i) + 2);
        m_pPlaceholder = CTexture::Read(kPlaceholder);
        CTxdStore::PopCurrentTxd();
    } else {
        // Static, so the message appears once per run and not on every entry.
        static bool said = false;
        if (!said) {
            std::fprintf(stderr, "yearbook: the \"%s\" picture dictionary is not on the disc; its frames stay empty\n",
                         kDictionary);
            said = true;
        }
    }
    m_nFirstPhoto = 0;
    // The player's own photo is unlocked on each entry. This relies on the masks filled at the top
    // of the function.
    const Photo& own = m_aPhotos[YearBookPhotos::kPlayer];
    UnlockManager::UnlockYearBookUpgrade(own.mask[0], own.mask[1], own.mask[2]);
}

// Pointers are cleared after the release, so Init and OnExit can both call this in either order.
void FEYearBook::FreeTextures() {
    for (Photo& photo : m_aPhotos) {
        if (photo.texture != nullptr) photo.texture->Destroy();
        photo.texture = nullptr;
    }
    if (m_pPlaceholder != nullptr) m_pPlaceholder->Destroy();
    m_pPlaceholder = nullptr;
}

void FEYearBook::OnExit() { FreeTextures(); }

void FEYearBook::OnInput() { Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kYearBookB), 0)); }

void FEYearBook::Input(bool b) {
    // Without this gate a held button would turn a page every frame.
    if (!FrontEnd::IsInputReady()) return;
    if (b) {
        FrontEnd::SetActionPerformed();
        // Only the flag is cleared here; the textures stay until the front end leaves the screen.
        FrontEnd::m_bIsInSubMenu = false;
    }
    if (FrontEnd::ms_bIsLeftDown) {
        // The clamp keeps the index on a double page: 0 - 12 stays 0 and 60 + 12 stays 60, so it
        // is always a multiple of twelve.
        m_nFirstPhoto = std::clamp(m_nFirstPhoto - kPerDoublePage, 0, kLastFirst);
        FrontEnd::SetActionPerformedRepeatable();
    }
    if (FrontEnd::ms_bIsRightDown) {
        m_nFirstPhoto = std::clamp(m_nFirstPhoto + kPerDoublePage, 0, kLastFirst);
        FrontEnd::SetActionPerformedRepeatable();
    }
}

void FEYearBook::OnUpdateActive() {
    DrawBackgroundGraphics(true);
    FEDraw::DrawHelpTextWithBorder("FEYB_CONTROLS");
    DrawPhotos();
}

void FEYearBook::DrawBackgroundGraphics(bool turns) const {
    FEDraw::SetFrontEndRenderStates();
    const CRect b = Ordered(CSprite2d::CreateRectBasedOnAlignment(0.0f, 30.0f, 470.0f, 320.0f, HorizontalEnum::CENTRE,
                                                                  VerticalEnum::CENTRE, false));
    // Half the book's width, and the height of the top and bottom strips.
    const float hw = (b.right - b.left) / 2.0f, c = 16.0f * CSprite2d::s_gPAR_y;
    CTexture* cap = FETextures::GetFrontEndTexturePtr(FETextures::YRBOOK_CAP);
    CTexture* tile = FETextures::GetFrontEndTexturePtr(FETextures::YRBOOK_TILE);
    auto part = [&](float x1, float y1, float x2, float y2, CTexture* t, float u0, float v0, float u1, float v1) {
        CSprite2d::DrawRect(x1, y1, x2, y2, t, kWhite, CVector2D(u0, v0), CVector2D(u1, v1));
    };
    // Two textures make the whole book: the cap is drawn as it is at the bottom right and mirrored
    // into the other three corners by swapping its texture coordinates, while the tile fills the
    // middle strip of both pages.
    part(b.left, b.top, b.left + hw, b.top + c, cap, 1, 1, 0, 0);
    part(b.left + hw, b.top, b.left + 2 * hw, b.top + c, cap, 0, 1, 1, 0);
    part(b.left, b.top + c, b.left + hw, b.bottom - c, tile, 1, 1, 0, 0);
    part(b.left + hw, b.top + c, b.left + 2 * hw, b.bottom - c, tile, 0, 0, 1, 1);
    part(b.left, b.bottom - c, b.left + hw, b.bottom, cap, 1, 0, 0, 1);
    part(b.left + hw, b.bottom - c, b.left + 2 * hw, b.bottom, cap, 0, 0, 1, 1);
    if (!turns) return;
    if (ShowsLeftTurn())
        FEDraw::DrawGraphic(m_LeftScroll, CHud::m_HUDTexturePtrs[kLeftTurnTexture], kWhite, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    if (ShowsRightTurn())
        FEDraw::DrawGraphic(m_RightScroll, CHud::m_HUDTexturePtrs[kRightTurnTexture], kWhite, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
}

void FEYearBook::DrawPhotos() const {
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const CRect r = Ordered(CSprite2d::CreateRectBasedOnAlignment(0.0f, 25.0f, 470.0f, 308.0f, HorizontalEnum::CENTRE,
                                                                  VerticalEnum::CENTRE, false));
    const float hw = (r.right - r.left) / 2.0f;
    FEDraw::SetupFont(TextColourEnum::Enum(m_TextStyle.m_eColour), JustificationEnum::Enum(m_TextStyle.m_eJustification),
                      TextSizeEnum::Enum(m_TextStyle.m_eSize), false);
    // The height is read after SetupFont, since it depends on the size set there.
    const float h = CFont::GetFontHeight();
    const float top = r.top + 10.0f * py, areaH = r.bottom - top;
    // Each third of the area holds a photo and one line of caption: with areaH 300 and h 20, pitch
    // is 100 and p is 80. The width is p scaled by the horizontal pixel ratio.
    const float p = (areaH - 3.0f * h) / 3.0f, w = p * px, pitch = areaH / 3.0f;
    const float pages[2][2] = {{r.left + 32.0f * px, r.left + hw - 24.0f * px},
                               {r.left + hw + 24.0f * px, r.right - 32.0f * px}};
    CTexture* frame = FETextures::GetFrontEndTexturePtr(FETextures::YRBOOK_FRAME);
    for (int page = 0; page < 2; ++page) {
        for (int row = 0; row < 3; ++row) {
            // Each row is also raised by 5 more than the one above, so the rows sit slightly
            // closer than the pitch.
            const float y0 = top + float(row) * pitch - 5.0f * float(row);
            for (int cell = 0; cell < 2; ++cell) {
                // The left cell starts at the page's inner left margin and the right cell ends at
                // its right margin; the gap between them takes what is left.
                const float x0 = cell == 0 ? pages[page][0] : pages[page][1] - w;
                // Cells run across, then down, then to the next page: with a first photo of 12,
                // page 1, row 2, cell 1 is 12 + 6 + 4 + 1 = 23.
                const int index = m_nFirstPhoto + page * 6 + 2 * row + cell;
                CSprite2d::DrawRect(x0, y0, x0 + w, y0 + p, frame, kFrameColour, CVector2D(0.0f, 0.0f),
                                    CVector2D(1.0f, 1.0f));
                // Past the last photo the cell keeps its empty frame, drawn above.
                if (index >= YearBookPhotos::kCount) continue;
                const Photo& photo = m_aPhotos[index];
                CSprite2d::DrawRect(x0 + 5.0f * px, y0 + 5.0f * py, x0 + w - 5.0f * px, y0 + p - 5.0f * py,
                                    IsUnlocked(photo) ? photo.texture : m_pPlaceholder, kWhite, CVector2D(0.0f, 0.0f),
                                    CVector2D(1.0f, 1.0f));
                FEDraw::DrawActualText(int(x0 + w / 2.0f), int(y0 + p - 6.0f), GetName(YearBookPhotos::Hash(index)),
                                       m_TextStyle);
            }
        }
    }
    // Parameters are used in the order added, so the current page goes first: a first photo of 24
    // gives 24 / 12 + 1 = 3, out of 6. Both must be added before FormatText.
    CFont::AddFormatParamNum(float(m_nFirstPhoto / kPerDoublePage + 1));
    CFont::AddFormatParamNum(6.0f);
    char16_t text[kPageChars];
    CFont::FormatText(text, TextManager::Get("FEYB_PAGENUM"), kPageChars);
    FEDraw::DrawActualText(int(FEDraw::GetScreenWidth() / 2.0f + 200.0f * px), 440, text, TextColourEnum::DARK,
                           JustificationEnum::RIGHT, TextSizeEnum::SMALL, false);
}
