/*
 * Reads the two entries that screens share from a layout archive: the title key becomes a hash,
 * the type name an enumerator.
 */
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
        // A negative answer means the name is unknown: the fault is reported and m_eScreenType
        // stays as it was, START_MENU on a fresh screen.
        if (type >= 0) {
            m_eScreenType = ScreenTypeEnum::Enum(type);
        } else {
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" is not a screen type; it keeps its default", text.c_str());
            FELayoutFault(archive, FRONTEND_GENERIC_CONSTS::SCREEN_TYPE, what);
        }
    }
}
