/*
 * Supplies the store screens with their common drawing and their access to input, money and the
 * script callback. The text helpers each set up the global CFont state before they print, so they
 * can be called in any order. The arrow pictures are held from LoadArrows until ReleaseArrows,
 * which the destructor also calls.
 */
#include "game/hud/HUDStoreScreen.h"

#include "base/Timer.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/HUDStreamedTxd.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {
const CRGBA kStoreTitleColour{162, 127, 22, 255};
const CRGBA kStoreSelectableColour{36, 54, 136, 255};
const CRGBA kStoreHighlightColour{249, 207, 94, 255};
const CRGBA kStoreTextColour{75, 75, 75, 255};
const CRGBA kStoreDarkGrey{65, 65, 65, 255};
// The screens' text: the second size, centred in the left column.
void StoreFont(const CRGBA& colour) {
    // The font state is global, so it is cleared first and nothing set by earlier text leaks in.
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(STORE_CONSTS::kfClothingSeparatorWidth);
    CFont::SetColor(colour);
}
}  // namespace

// The script gets two integers, the kind of event and then its value. Without a valid callback the
// event is dropped.
void HUDStoreScreen::NotifyScriptOfFeedback(StoreFeedbackEnum::Enum type, int value) {
    if (!feedbackCallback.IsValid()) return;
    const int args[2] = {static_cast<int>(type), value};
    feedbackCallback.Call(args, 2, false);
}

uint32_t HUDStoreScreen::NowMs() { return CTimer::m_snTimeInMillisecondsPauseMode; }

bool HUDStoreScreen::AnyDirectionHeld() {
    const IStoreServices& input = StoreServices();
    return input.IsLeftDown() || input.IsRightDown() || input.IsUpDown() || input.IsDownDown();
}

bool HUDStoreScreen::ScreenFading() { return CameraService().ScreenFadeStatus() != 0; }

uint32_t HUDStoreScreen::PlayerMoney() {
    const CPed* player = FindPlayerPed();
    return player != nullptr ? player->m_nMoneyCents : 0;
}

void HUDStoreScreen::TakePlayerMoney(uint32_t cents) {
    if (CPed* player = FindPlayerPed(); player != nullptr) player->SubtractMoneyInCents(cents);
}

void HUDStoreScreen::SetGameInputEnabled(bool on) { g_UserInputManager.SetInputEnabledFromScripts(on); }

// Measures in the same size that StoreFont prints in. It leaves CFont reset, so a caller must set
// up its own font after this call, not before.
float HUDStoreScreen::RowHeight() {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    return CFont::GetFontHeight() + 1.0f;
}

float HUDStoreScreen::FirstRowY(int count, float extra) {
    using namespace STORE_CONSTS;
    // Centres the rows between the two separator lines. Those at 80 and 240 give a middle of 160;
    // four rows of height 20 start 40 above it, and the offset of 5 makes 125 before extra is
    // added.
    return (kfClothingTitleListSepYPos + kfClothingListInfoSepYPos) / 2.0f -
           static_cast<float>(count) * RowHeight() / 2.0f + kfClothingTitleListYOffset + extra;
}

void HUDStoreScreen::DrawTitle(const char* key, float y) {
    if (key == nullptr || key[0] == '\0') return;
    StoreFont(kStoreTitleColour);
    const char16_t* text = TextManager::Get(key);
    const CRect rect = CFont::GetTextRect(STORE_CONSTS::kfClothingLeftSideCenterXPos, y, text);
    // Shifts the title by half of what its text rectangle measures beyond 8. A top minus bottom of
    // 28 prints it 10 above y.
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y - (rect.top - rect.bottom - 8.0f) / 2.0f, text);
}

void HUDStoreScreen::DrawRowLabel(const char16_t* text, float y, bool highlighted, bool selectable) {
    // Selectable is tested first, so a highlighted row that cannot be chosen stays grey.
    StoreFont(!selectable ? kStoreDarkGrey : highlighted ? kStoreHighlightColour : kStoreSelectableColour);
    // A row that cannot be chosen casts no shadow.
    CFont::SetDropShadow(2, selectable ? CRGBA{0, 0, 0, 255} : CRGBA{0, 0, 0, 0});
    // DrawArrows takes the same 8.75 off y; the two must change together or the arrows leave their
    // label.
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y - 8.75f, text);
}

void HUDStoreScreen::DrawHelpLine(const char* key, float y, bool greyed) {
    if (key == nullptr || key[0] == '\0') return;
    StoreFont(greyed ? kStoreDarkGrey : kStoreTextColour);
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y, TextManager::Get(key));
}

void HUDStoreScreen::LoadArrows(const char* dictionary, const char* const* names, int count) {
    // Lets go of the earlier pictures and slot, which would be lost when overwritten below. It
    // also leaves every entry null, so those the loop does not reach are not drawn.
    ReleaseArrows();
    // Loaded at once, because Read gives null for a dictionary that is not in yet.
    arrowSlot = HUDStreamedTxd::Request(dictionary, true);
    for (int i = 0; i < count && i < kMaxArrowTextures; ++i)
        arrowTextures[i] = HUDStreamedTxd::Read(arrowSlot, names[i], nullptr);
}

void HUDStoreScreen::ReleaseArrows() {
    for (CTexture*& texture : arrowTextures) {
        // The pictures are let go before the dictionary they came from is released.
        if (texture != nullptr) texture->Destroy();
        texture = nullptr;
    }
    // Sets arrowSlot back to -1, so a second call, such as the destructor's after a close, does
    // nothing.
    HUDStreamedTxd::Release(arrowSlot);
}

bool HUDStoreScreen::LeftHeld() { return StoreServices().IsLeftDown(); }
bool HUDStoreScreen::RightHeld() { return StoreServices().IsRightDown(); }

void HUDStoreScreen::DrawArrows(float y, const char16_t* label, CTexture* left, CTexture* right, bool mirrorLeft) {
    // The font has to be set before the label is measured, since the width depends on it.
    StoreFont(kStoreHighlightColour);
    const float x = STORE_CONSTS::kfClothingLeftSideCenterXPos;
    const float half = 0.5f * CFont::GetStringWidth(label, true);
    const float w = 15.0f * CSprite2d::s_gPAR_x, h = 26.25f * CSprite2d::s_gPAR_y;
    const float top = y - 8.75f, bottom = top + h;
    const CRGBA colour{215, 215, 215, 255};
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    if (left != nullptr) {
        // A label 100 wide around x 160 puts the left arrow's right edge at 102 and the right
        // arrow's left edge at 218.
        const float end = x - half - 8.0f;
        // Swapping the two texture corners reverses both axes, which is a half turn and not only a
        // left-right mirror.
        CSprite2d::DrawRect(end - w, top, end, bottom, left, colour, mirrorLeft ? uv1 : uv0, mirrorLeft ? uv0 : uv1);
    }
    if (right != nullptr) {
        const float start = x + half + 8.0f;
        CSprite2d::DrawRect(start, top, start + w, bottom, right, colour, uv0, uv1);
    }
}

HUDStoreScreen::~HUDStoreScreen() { ReleaseArrows(); }
