#include "game/frontend/FrontEndScreenFactory.h"

#include "game/frontend/FEBackground.h"
#include "game/frontend/FEControls.h"
#include "game/frontend/FEExitGameToMenu.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FEOptions.h"
#include "game/frontend/FERestart.h"
#include "game/frontend/FEStats.h"
#include "game/frontend/FEStatus.h"
#include "game/frontend/FEStoryMode.h"
#include "game/frontend/FETasks.h"
#include "game/frontend/FEUpgrades.h"

FrontEndScreen* CreateFrontEndScreen(int screen) {
    switch (screen) {
        // interim(game/frontend): the load screen (issue 104) is not built; an empty screen stands in.
        case 0: return new FEEmptyScreen(FrontEndScreenEnum::Enum(0));
        // interim(game/frontend): the FEInventory page (issue 105) is not built; an empty screen stands in.
        case 1: return new FEEmptyScreen(FrontEndScreenEnum::Enum(1));
        case FrontEndScreenEnum::STATS: return new FEStats();
        case FrontEndScreenEnum::UPGRADES: return new FEUpgrades();
        case FrontEndScreenEnum::CONTROLS: return new FEControls();
        case FrontEndScreenEnum::OPTIONS: return new FEOptions();
        // interim(game/frontend): the photo album (issue 104) is not built; an empty screen stands in.
        case 6: return new FEEmptyScreen(FrontEndScreenEnum::Enum(6));
        case FrontEndScreenEnum::MESSAGE: return new FEMessage();
        // interim(game/frontend): the save screen (issue 104) is not built; an empty screen stands in.
        case 8: return new FEEmptyScreen(FrontEndScreenEnum::Enum(8));
        case FrontEndScreenEnum::BACKGROUND: return new FEBackground();
        case FrontEndScreenEnum::RESTART: return new FERestart();
        case FrontEndScreenEnum::TASKS: return new FETasks();
        // interim(game/frontend): the FEMap page (issue 105) is not built; an empty screen stands in.
        case 12: return new FEEmptyScreen(FrontEndScreenEnum::Enum(12));
        case FrontEndScreenEnum::STATUS: return new FEStatus();
        // interim(game/frontend): the FEYearBook page (issue 105) is not built; an empty screen stands in.
        case 14: return new FEEmptyScreen(FrontEndScreenEnum::Enum(14));
        case FrontEndScreenEnum::STORY: return new FEStoryMode();
        // interim(game/frontend): the FEMultiplayer page (issue 106) is not built; an empty screen stands in.
        case 16: return new FEEmptyScreen(FrontEndScreenEnum::Enum(16));
        // interim(game/frontend): the FEGameType page (issue 106) is not built; an empty screen stands in.
        case 17: return new FEEmptyScreen(FrontEndScreenEnum::Enum(17));
        // interim(game/frontend): the FEConfirmPlayers page (issue 106) is not built; an empty screen stands in.
        case 18: return new FEEmptyScreen(FrontEndScreenEnum::Enum(18));
        // interim(game/frontend): the FEMultiStatus page (issue 106) is not built; an empty screen stands in.
        case 19: return new FEEmptyScreen(FrontEndScreenEnum::Enum(19));
        // interim(game/frontend): the FEStatusScreen page (issue 106) is not built; an empty screen stands in.
        case 20: return new FEEmptyScreen(FrontEndScreenEnum::Enum(20));
        // interim(game/frontend): the FERestartMPGame page (issue 106) is not built; an empty screen stands in.
        case 21: return new FEEmptyScreen(FrontEndScreenEnum::Enum(21));
        // interim(game/frontend): the FEResumeMPGame page (issue 106) is not built; an empty screen stands in.
        case 22: return new FEEmptyScreen(FrontEndScreenEnum::Enum(22));
        // interim(game/frontend): the FEExitTournament page (issue 106) is not built; an empty screen stands in.
        case 23: return new FEEmptyScreen(FrontEndScreenEnum::Enum(23));
        // interim(game/frontend): the FEExitMPGame page (issue 106) is not built; an empty screen stands in.
        case 24: return new FEEmptyScreen(FrontEndScreenEnum::Enum(24));
        case FrontEndScreenEnum::EXIT_GAME_TO_MENU: return new FEExitGameToMenu();
        // interim(game/frontend): the FEMPWinner page (issue 106) is not built; an empty screen stands in.
        case 26: return new FEEmptyScreen(FrontEndScreenEnum::Enum(26));
        // interim(game/frontend): the FEAbortTournament page (issue 106) is not built; an empty screen stands in.
        case 27: return new FEEmptyScreen(FrontEndScreenEnum::Enum(27));
        default: return nullptr;
    }
}
