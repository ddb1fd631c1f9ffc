#pragma once
// The stages' answers to the services of game/core that the folders below
// them call (each hands the call to the folder that owns it), installed
// once by InstallGameHooks. The streaming folder's are in
// StreamingServices.h. The answers are reachable here so that a test can
// tell whether the stages installed them.
class IAiPaths;
class IAiStimuli;
class ICameraZoom;
class IFrontEndScreens;
class ILoadingDisplay;
class IMinigameService;
class IMissionLookups;
class INavigation;
class IPlayerDefeat;
class IPrankService;
class IProjectileTriggers;
class IPunishmentService;
class IRenderVisibility;
class IScriptAnswers;
class IStatsSink;
class ITagServices;
class IWorldPlacement;

// Installs every answer below; the yearbook keeps its stand-in.
void InstallGameServices();

ILoadingDisplay& GameLoadingDisplay();
// What the spray tags ask of the missions, triggers and camera
// (TagServicesImpl.cpp).
ITagServices& GameTagServices();
INavigation& GameNavigation();
IAiPaths& GameAiPaths();
IAiStimuli& GameAiStimuli();
IPunishmentService& GamePunishmentService();
IMissionLookups& GameMissionLookups();
IScriptAnswers& GameScriptAnswers();
IFrontEndScreens& GameFrontEndScreens();
IStatsSink& GameStatsSink();
IPlayerDefeat& GamePlayerDefeat();
IMinigameService& GameMinigameService();
IPrankService& GamePrankService();
IRenderVisibility& GameRenderVisibility();
ICameraZoom& GameCameraZoom();
IWorldPlacement& GameWorldPlacement();
IProjectileTriggers& GameProjectileTriggers();
