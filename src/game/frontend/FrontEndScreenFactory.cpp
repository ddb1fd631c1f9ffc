#include "game/frontend/FrontEndScreenFactory.h"

#include "game/frontend/FEBackground.h"
#include "game/frontend/FEConfirmPlayers.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FEMultiplayer.h"
#include "game/frontend/FERestart.h"
#include "game/frontend/FEStatusScreen.h"
#include "game/frontend/FEStoryMode.h"
#include "game/frontend/FETournamentExits.h"

FrontEndScreen* CreateFrontEndScreen(int screen) {
    switch (screen) {
        // interim(game/frontend): the load screen (issue 104) is not built; an empty screen stands in.
        case 0: return new FEEmptyScreen(FrontEndScreenEnum::Enum(0));
        // interim(game/frontend): the FEInventory page (issue 105) is not built; an empty screen stands in.
        case 1: return new FEEmptyScreen(FrontEndScreenEnum::Enum(1));
        // interim(game/frontend): the FEStats page (issue 105) is not built; an empty screen stands in.
        case 2: return new FEEmptyScreen(FrontEndScreenEnum::Enum(2));
        // interim(game/frontend): the FEUpgrades page (issue 105) is not built; an empty screen stands in.
        case 3: return new FEEmptyScreen(FrontEndScreenEnum::Enum(3));
        // interim(game/frontend): the FEControls page (issue 105) is not built; an empty screen stands in.
        case 4: return new FEEmptyScreen(FrontEndScreenEnum::Enum(4));
        // interim(game/frontend): the FEOptions page (issue 105) is not built; an empty screen stands in.
        case 5: return new FEEmptyScreen(FrontEndScreenEnum::Enum(5));
        // interim(game/frontend): the photo album (issue 104) is not built; an empty screen stands in.
        case 6: return new FEEmptyScreen(FrontEndScreenEnum::Enum(6));
        // interim(game/frontend): the FEMessage page (issue 105) is not built; an empty screen stands in.
        case 7: return new FEEmptyScreen(FrontEndScreenEnum::Enum(7));
        // interim(game/frontend): the save screen (issue 104) is not built; an empty screen stands in.
        case 8: return new FEEmptyScreen(FrontEndScreenEnum::Enum(8));
        case FrontEndScreenEnum::BACKGROUND: return new FEBackground();
        case FrontEndScreenEnum::RESTART: return new FERestart();
        // interim(game/frontend): the FETasks page (issue 105) is not built; an empty screen stands in.
        case 11: return new FEEmptyScreen(FrontEndScreenEnum::Enum(11));
        // interim(game/frontend): the FEMap page (issue 105) is not built; an empty screen stands in.
        case 12: return new FEEmptyScreen(FrontEndScreenEnum::Enum(12));
        // interim(game/frontend): the FEStatus page (issue 105) is not built; an empty screen stands in.
        case 13: return new FEEmptyScreen(FrontEndScreenEnum::Enum(13));
        // interim(game/frontend): the FEYearBook page (issue 105) is not built; an empty screen stands in.
        case 14: return new FEEmptyScreen(FrontEndScreenEnum::Enum(14));
        case FrontEndScreenEnum::STORY: return new FEStoryMode();
        case 16: return new FEMultiplayer();
        case 17: return new FEGameType();
        case 18: return new FEConfirmPlayers();
        case 19: return new FEMultiStatus();
        case 20: return new FEStatusScreen();
        case 21: return new FERestartMPGame();
        case 22: return new FEResumeMPGame();
        case 23: return new FEExitTournament();
        case 24: return new FEExitMPGame();
        // interim(game/frontend): the FEExitGameToMenu page (issue 105) is not built; an empty screen stands in.
        case 25: return new FEEmptyScreen(FrontEndScreenEnum::Enum(25));
        case 26: return new FEMPWinner();
        case 27: return new FEAbortTournament();
        default: return nullptr;
    }
}
