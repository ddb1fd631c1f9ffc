/*
 * Turns a screen number into a newly allocated screen object. The work is a single switch that
 * keeps no state, so two calls with the same number give two separate objects. Callers hold the
 * result through the FrontEndScreen base, whose virtual destructor lets them delete it by that
 * pointer.
 */
#include "game/frontend/FrontEndScreenFactory.h"

#include "game/frontend/FEBackground.h"
#include "game/frontend/FEConfirmPlayers.h"
#include "game/frontend/FEControls.h"
#include "game/frontend/FEExitGameToMenu.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FEInventory.h"
#include "game/frontend/FELoad.h"
#include "game/frontend/FEMap.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FEMultiplayer.h"
#include "game/frontend/FEOptions.h"
#include "game/frontend/FEPhotoAlbum.h"
#include "game/frontend/FERestart.h"
#include "game/frontend/FESave.h"
#include "game/frontend/FEStats.h"
#include "game/frontend/FEStatus.h"
#include "game/frontend/FEStatusScreen.h"
#include "game/frontend/FEStoryMode.h"
#include "game/frontend/FETasks.h"
#include "game/frontend/FETournamentExits.h"
#include "game/frontend/FEUpgrades.h"
#include "game/frontend/FEYearBook.h"

FrontEndScreen* CreateFrontEndScreen(int screen) {
    switch (screen) {
        case FrontEndScreenEnum::LOAD: return new FELoad();
        case FrontEndScreenEnum::INVENTORY: return new FEInventory();
        case FrontEndScreenEnum::STATS: return new FEStats();
        case FrontEndScreenEnum::UPGRADES: return new FEUpgrades();
        case FrontEndScreenEnum::CONTROLS: return new FEControls();
        case FrontEndScreenEnum::OPTIONS: return new FEOptions();
        case FrontEndScreenEnum::PHOTO_ALBUM: return new FEPhotoAlbum();
        case FrontEndScreenEnum::MESSAGE: return new FEMessage();
        case FrontEndScreenEnum::SAVE: return new FESave();
        case FrontEndScreenEnum::BACKGROUND: return new FEBackground();
        case FrontEndScreenEnum::RESTART: return new FERestart();
        case FrontEndScreenEnum::TASKS: return new FETasks();
        case FrontEndScreenEnum::MAP: return new FEMap();
        case FrontEndScreenEnum::STATUS: return new FEStatus();
        case FrontEndScreenEnum::YEARBOOK: return new FEYearBook();
        case FrontEndScreenEnum::STORY: return new FEStoryMode();
        // Cases 16 to 24, 26 and 27 are plain numbers, so the compiler does not tie them to
        // enumerators: a renumbering of FrontEndScreenEnum has to be carried over here by hand,
        // while the named cases follow it by themselves.
        case 16: return new FEMultiplayer();
        case 17: return new FEGameType();
        case 18: return new FEConfirmPlayers();
        case 19: return new FEMultiStatus();
        case 20: return new FEStatusScreen();
        case 21: return new FERestartMPGame();
        case 22: return new FEResumeMPGame();
        case 23: return new FEExitTournament();
        case 24: return new FEExitMPGame();
        case FrontEndScreenEnum::EXIT_GAME_TO_MENU: return new FEExitGameToMenu();
        case 26: return new FEMPWinner();
        case 27: return new FEAbortTournament();
        // Plain new throws when memory runs out, so a null result means one thing only: a number
        // without a case.
        default: return nullptr;
    }
}
