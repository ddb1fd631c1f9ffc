-- The two-player geography match ("MGGeography2P", the tournament's sixth
-- game): both players carry flags from the one panel to the map with their
-- pointers, a completed map making way for the next in the lesson's own
-- order. The first map is the game-type screen's sub-game for this game,
-- which the lesson sets to the map a decided match ended on and the screen
-- moves on by one each time the game is chosen, so a tournament comes to
-- each map in turn. The lesson reports the winner to the tournament itself
-- when it ends.
local TIME = 30
local WARN = 10

-- Script levels by the lesson's map number (0 to 8): the map's own level.
local LEVEL_OF_MAP = { 1, 3, 4, 2, 5, 6, 7, 8, 9 }

function MissionSetup()
end

function main()
    MinigameCreate("GEOGRAPHY", false)
    if not MinigameIsReady() then
        MissionSucceed(true, true, false)
        return
    end
    local map = GetRequestedSubMPGame()
    map = map - math.floor(map / 9) * 9
    ClassGeographySet2Player()
    ClassGeographySetLevel(LEVEL_OF_MAP[map + 1])
    MinigameStart()
    ClassGeographySetTimer(TIME)
    ClassGeographySetWarnTime(WARN)
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    MinigameEnableHUD(false)
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    if MinigameIsReady() then
        MinigameDestroy()
    end
end
