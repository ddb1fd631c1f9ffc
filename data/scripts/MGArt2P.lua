-- The two-player drawing game ("MGArt2P", the tournament's third game):
-- both pencils share one canvas, each with his own remote, and claim its
-- cells by cutting them off. Once the share below of the canvas is
-- uncovered the game gives the win to the one who owns more cells (what
-- is left going to the last to capture) and reports him to the
-- tournament itself; the script passes once it has ended.
local PICTURES = 0
local RESOLUTION = 25
local DONE_PERCENT = 7
local PENCIL_SPEED = 0.1
local LIVES = 3

function MissionSetup()
end

function main()
    MinigameCreate("ART2P", false)
    MGArt2P_SetTextureBank(PICTURES)
    MGArt2P_SetDeckResolution(RESOLUTION)
    MGArt2P_SetPlayerSpeed(PENCIL_SPEED)
    MGArt2P_SetCompletionThreshold(DONE_PERCENT)
    MGArt2P_SetLives(LIVES)
    -- A slow floater and bouncer from the start, away from the pencils'
    -- corners; a crawler and a speed boost come later.
    MGArt2P_SetEnemySpeed(3, 0.03)
    MGArt2P_PreInstanceEnemy(3, 0.8, 0.2, 1)
    MGArt2P_SetEnemySpeed(4, 0.03)
    MGArt2P_PreInstanceEnemy(4, 0.2, 0.8, 3)
    MGArt2P_SetEnemyInitialPeriod(0, 40)
    MGArt2P_SetEnemyInstanceMax(0, 1)
    MGArt2P_SetPowerUpInitialPeriod(0, 6)
    MGArt2P_SetPowerUpInstanceMax(0, 1)
    MinigameStart()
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
