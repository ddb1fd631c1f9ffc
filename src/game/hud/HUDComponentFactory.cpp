/*
 * Turns a component number into a component for the HUD. CreateHUDComponent bounds-checks the
 * number, handles the run of social actions by arithmetic and leaves the rest to a switch. Some
 * cases hand out an object that already exists, others allocate a fresh one, and the dodgeball
 * case calls through a function pointer that SetHUDDodgeballMaker stores beforehand. Callers
 * therefore have to cope with null and with two kinds of ownership.
 */
#include "game/hud/HUDComponentFactory.h"

#include <new>

#include "game/hud/HUD2DSigns.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/hud/HUDClockWarnings.h"
#include "game/hud/HUDDetention.h"
#include "game/hud/HUDDiary.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDHealthMeter.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDMonitor.h"
#include "game/hud/HUDNewspaper.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/hud/HUDRacing.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/HUDStruggleButton.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/hud/HUDTasks.h"
#include "game/hud/HUDText.h"
#include "game/hud/HUDScreenFade.h"
#include "game/hud/HUDTimeCycle.h"
#include "game/hud/HUDTutorial.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/radar/HUDRadar.h"

namespace {

// Stays null until SetHUDDodgeballMaker is called, so the order matters: a dodgeball component
// requested before the maker is set comes back as null, and setting it later does not change that
// earlier result.
HUDComponentMaker s_DodgeballMaker = nullptr;

}  // namespace

void SetHUDDodgeballMaker(HUDComponentMaker maker) { s_DodgeballMaker = maker; }

HUDComponent* CreateHUDComponent(int id) {
    using namespace HUDComponentEnum;
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above COUNT.
    if (static_cast<unsigned>(id) >= unsigned(COUNT)) return nullptr;
    // The social actions share one class and differ by their offset from SOCIAL_APOLOGIZE, which
    // itself gives 0. This relies on their enumerators staying consecutive.
    if (id >= SOCIAL_APOLOGIZE && id <= SOCIAL_BURN) return new (std::nothrow) HUDSocialAction(id - SOCIAL_APOLOGIZE);
    switch (id) {
        // Cases that use Get() return a shared object, which a caller must not delete. Cases with
        // new return a separate object per call, or null when memory runs out, because nothrow
        // replaces the exception.
        case DETENTION: return &HUDDetention::Get();
        case BIG_TEXT_FOR_SCRIPT: return &HUDBigScriptText::Get();
        case SMALL_TEXT_FOR_SCRIPT: return &HUDSmallScriptText::Get();
        case MISSION_TIMER: return new (std::nothrow) HUDMissionTimer;
        case HEALTH_METER: return new (std::nothrow) HUDHealthMeter;
        case ENTITY_HEALTH: return &HUDEntityHealth::Get();
        case TIME_CYCLE: return new (std::nothrow) HUDTimeCycle;
        case NEWSPAPER: return new (std::nothrow) HUDNewspaper;
        case GENERIC_COUNTER: return &HUDGenericCounter::Get();
        case GENERIC_TEXT: return &HUDGenericText::Get();
        case RACING_HUD: return new (std::nothrow) HUDRacing;
        case RADAR: return &HUDRadar::Get();
        case SECONDARY_BAR: return &HUDSecondaryHealthBar::Get();
        case MONEY: return new (std::nothrow) HUDMoney;
        case CLOTHING: return &HUDClothing::Get();
        case CLOCK_WARNINGS: return new (std::nothrow) HUDClockWarnings;
        case PHOTOGRAPHY: return new (std::nothrow) HUDPhoto;
        case STRUGGLE_BUTTON: return new (std::nothrow) HUDStruggleButton;
        case BARBER: return &HUDBarber::Get();
        case TATTOO: return &HUDTattoo::Get();
        case WEAPONS: return new (std::nothrow) HUDWeapons;
        case BUTTON_HISTORY: return &HUDButtonHistory::Get();
        // The maker's own result is passed on unchecked, so it may be null too.
        case DODGEBALL: return s_DodgeballMaker != nullptr ? s_DodgeballMaker() : nullptr;
        case SOCIAL: return new (std::nothrow) HUDSocial;
        case TAGGING_METER: return HUDTaggingMeter::Get();
        case MONITOR: return new (std::nothrow) HUDMonitor;
        case TUTORIAL: return &HUDTutorial::Get();
        case SIGNS_2D: return new (std::nothrow) HUD2DSigns;
        case TEXT: return &CutsceneSubtitleText();
        case SCREEN_FADE: return new (std::nothrow) HUDScreenFade;
        case DIARY: return new (std::nothrow) HUDDiary;
        case TWO_PLAYER: return new (std::nothrow) HUD2Player;
        case INVENTORY: return &HUDInventory::Get();
        case SOCIAL_ERRANDS: return new (std::nothrow) HUDSocialErrands;
        case TASKS: return new (std::nothrow) HUDTasks;
        case PRANK_SYSTEM: return &HUDPrankSystem::Get();
        default: return nullptr;  // no such component
    }
}
