#include "game/frontend/FrontEndScreen.h"

#include <cstdio>

#include "base/GameString.h"
#include "base/Hash.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/hud/TextManager.h"

void FrontEndScreen::ReadNecessaryData(Archive& archive) {
    GameStringT<32> text;
    if (archive.Read(&text, 33, FRONTEND_GENERIC_CONSTS::DESC_TEXT)) m_uTitleHash = HashUCstring(text.c_str());
    if (archive.Read(&text, 33, FRONTEND_GENERIC_CONSTS::SCREEN_TYPE)) {
        const int type = ScreenTypeEnum::GetType(text.c_str());
        if (type >= 0) {
            m_eScreenType = ScreenTypeEnum::Enum(type);
        } else {
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" is not a screen type; it keeps its default", text.c_str());
            FELayoutFault(archive, FRONTEND_GENERIC_CONSTS::SCREEN_TYPE, what);
        }
    }
}

namespace {
constexpr int kInputA = 9, kInputB = 7;  // pressed this frame, pad 0
}

void FEEmptyScreen::OnInput() {
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kInputB), 0) ||
        Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kInputA), 0)) {
        if (ms_pfnReturnToList != nullptr) ms_pfnReturnToList();
    }
}

void FEEmptyScreen::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    FEDraw::SetFrontEndRenderStates();
    const CTextStyle title(JustificationEnum::CENTRE, TextSizeEnum::LARGE, 0.0f, 0.0f, 0.0f, TextColourEnum::WHITE);
    FEDraw::DrawShadedUnderlinedTitle(kfFGTileHOffset, kfTitleYPos, TextManager::Get(m_uTitleHash), title);
    FEDraw::DrawInformationText("FE_NOT_READY");
    FEDraw::DrawHelpTextWithBorder("FE_HELP_BACK");
}
