-- The strength tester at the park's striker stall. When the player steps
-- up to the stall, the striker is made the current minigame and its meter
-- started: shaking the remote drives the puck up the pole, and the puck
-- sinks back whenever the shaking stops. Ringing the bell passes and the
-- pass screen pays the prize; quitting (button 1) or walking off the stall
-- ends the go with the fail screen. The game's first script launches this
-- one only while he stands at the stall; it ends once he has left it.

-- The prize for ringing the bell, in cents.
local PRIZE = 200
-- The meter's tuning: how fast the puck sinks, how far a shake drives it
-- and how long it holds at the bell.
local FALL = 0.1
local GAIN = 60
local TOP_HOLD = 0.08

-- Waits until the completion screen has gone.
local function F_WaitForCompletion()
    while MinigameIsShowingCompletion() do
        Wait(0)
    end
end

local function F_PlayStriker()
    MinigameCreate("STRIKER", true)
    if not MinigameIsReady() then
        return
    end
    MinigameEnableHUD(true)
    CarnivalStrikerMeterStart()
    CarnivalStrikerMeterSetParams(FALL, GAIN, TOP_HOLD)
    while MinigameIsActive() and not MinigameIsSuccess() and PlayerIsInTrigger(TRIGGER.StrikerStall) do
        Wait(0)
    end
    local rang = MinigameIsSuccess()
    CarnivalStrikerMeterGetLevel()
    MinigameEnableHUD(false)
    if rang then
        MinigameSetCompletion("MGSTR_PASS", true, PRIZE)
    else
        MinigameSetCompletion("MGSTR_FAIL", false)
    end
    F_WaitForCompletion()
    MinigameEnd()
    MinigameDestroy()
end

-- One go, then off the stall before the script ends (the game's first
-- script launches it again when he steps back up).
function main()
    if PlayerIsInTrigger(TRIGGER.StrikerStall) then
        F_PlayStriker()
    end
    while PlayerIsInTrigger(TRIGGER.StrikerStall) do
        Wait(500)
    end
end
