#pragma once
// interim(game/frontend): the screen base, the screens' factory and the
// layout vocabulary are still to come; until then a screen is only its
// four steps and its title text key.
#include <cstdint>

#include "base/Hash.h"

namespace FrontEndScreenEnum {
enum Enum : int {
    LOAD = 0, INVENTORY, STATS, UPGRADES, CONTROLS, OPTIONS, PHOTO_ALBUM, MESSAGE, SAVE, BACKGROUND,
    RESTART, TASKS, MAP, STATUS, YEARBOOK, STORY, MULTIPLAYER, GAME_TYPE, CONFIRM_PLAYERS, MULTI_STATUS,
    FE_STATUS_SCREEN, FE_RESTART_MP_GAME, FE_RESUME_MP_GAME, FE_EXIT_TOURNAMENT, FE_EXIT_MP_GAME,
    EXIT_GAME_TO_MENU, FE_MP_WINNER, FE_ABORT_TOURNAMENT, COUNT
};
}  // namespace FrontEndScreenEnum

namespace ScreenTypeEnum {
enum Enum : int { START_MENU = 0, SELECT_MENU, BACKGROUND_MENU, GAME_TITLE_MENU, MP_PAUSE_MENU, OTHER_MENU, COUNT };
}  // namespace ScreenTypeEnum

class FrontEndScreen {
public:
    explicit FrontEndScreen(FrontEndScreenEnum::Enum) {}
    virtual ~FrontEndScreen() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnInput() {}
    virtual void OnUpdateActive() {}
    uint32_t GetTitleHash() const { return m_uTitleHash; }
    void SetTitle(const char* key) { m_uTitleHash = HashUCstring(key); }

protected:
    uint32_t m_uTitleHash = 0;
};

// A screen whose page is not built yet: B or A returns to the list.
class FEEmptyScreen : public FrontEndScreen {
public:
    explicit FEEmptyScreen(FrontEndScreenEnum::Enum id) : FrontEndScreen(id) {}
    void OnInput() override;
};

// The screen of each slot (0 to 27), made with new; null outside.
FrontEndScreen* CreateFrontEndScreen(int screen);
