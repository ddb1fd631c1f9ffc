#include "game/hud/HUDStoreScreen.h"

#include "base/Timer.h"
#include "engine/input/UserInputManager.h"
#include "game/core/CameraService.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {
// interim(game/hud): fonts carry no metrics yet; one line of the store's
// text at scale 2 stands at this height.
constexpr float kStoreFontHeight = 16.0f;
const CRGBA kStoreTitleColour{220, 200, 120, 255};
const CRGBA kStoreSelectableColour{200, 200, 200, 255};
const CRGBA kStoreHighlightColour{255, 255, 255, 255};
const CRGBA kStoreDarkGrey{65, 65, 65, 255};
}  // namespace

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

float HUDStoreScreen::RowHeight() { return kStoreFontHeight + 1.0f; }

float HUDStoreScreen::FirstRowY(int count, float extra) {
    using namespace STORE_CONSTS;
    return (kfClothingTitleListSepYPos + kfClothingListInfoSepYPos) / 2.0f -
           static_cast<float>(count) * RowHeight() / 2.0f + kfClothingTitleListYOffset + extra;
}

void HUDStoreScreen::DrawTitle(const char* key, float y) {
    if (key == nullptr || key[0] == '\0') return;
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(2.0f);
    CFont::SetColor(kStoreTitleColour);
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y - kStoreFontHeight / 2.0f, TextManager::Get(key),
                       false);
}

void HUDStoreScreen::DrawRowLabel(const char16_t* text, float y, bool highlighted, bool selectable) {
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(2.0f);
    CFont::SetColor(!selectable ? kStoreDarkGrey : highlighted ? kStoreHighlightColour : kStoreSelectableColour);
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y - 8.75f, text, false);
}

void HUDStoreScreen::DrawHelpLine(const char* key, float y, bool greyed) {
    if (key == nullptr || key[0] == '\0') return;
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(greyed ? kStoreDarkGrey : kStoreSelectableColour);
    CFont::PrintString(STORE_CONSTS::kfClothingLeftSideCenterXPos, y, TextManager::Get(key), false);
}
