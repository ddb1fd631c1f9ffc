-- The errand "TonicRun": the Gullhouse's keeper, short of seats and of
-- tonic, sends the player out after the afternoon's classes. First he buys
-- something at the chair stall along the main street; then he fetches the
-- tonic bottle left on the park's grass west of the pond, its spot marked
-- on the radar. Both done within the countdown pass the errand with the
-- pass screen and a reward; a countdown that runs out fails it, and the
-- player may try again.
local COUNTDOWN = 240 -- seconds
local REWARD = 800 -- cents
-- The statistic every purchase in a shop counts up.
local STAT_ITEMS_BOUGHT = 64
-- How often the errand looks at what he has done, in milliseconds.
local LOOK = 100
-- The bottle's mark on the radar.
local BOTTLE_ICON = 0

local failed = false
local counting = false
local objective = -1
local bottle = -1
local blip = -1

function MissionSetup()
    -- A restart finds the script as the failure left it.
    failed = false
    counting = false
    objective = -1
    bottle = -1
    blip = -1
end

function main()
    MissionTimerStart(COUNTDOWN)
    ObjTimerSetText("MSN_TONICRUN_TIME")
    counting = true
    CreateThread("F_Countdown")
    -- A purchase counts from now on: what he bought before is not the
    -- errand's.
    local boughtBefore = StatGetAsInt(STAT_ITEMS_BOUGHT)
    F_Objective("TONIC_OBJ_BUY")
    while not failed and StatGetAsInt(STAT_ITEMS_BOUGHT) <= boughtBefore do
        Wait(LOOK)
    end
    if failed then
        return
    end
    F_Objective("TONIC_OBJ_FETCH")
    -- A bottle that cannot be made leaves nothing to fetch.
    bottle = PickupCreatePoint(MODELENUM._town_tonic, POINTLIST.TonicRunBottle, 1, 1)
    if bottle ~= -1 then
        local x, y, z = GetPointFromPointList(POINTLIST.TonicRunBottle, 1)
        blip = BlipAddXYZ(x, y, z, BOTTLE_ICON)
        while not failed and not PickupIsPickedUp(bottle) do
            Wait(LOOK)
        end
        if failed then
            return
        end
        bottle = -1
    end
    F_Objective(nil)
    F_Tidy()
    SoundPlayMissionEndMusic(true, 0)
    MissionSucceed(false, false, true, REWARD)
end

-- The objective on the HUD: the last one done, the next one (if any) added.
function F_Objective(text)
    if objective ~= -1 then
        MissionObjectiveComplete(objective)
        objective = -1
    end
    if text ~= nil then
        objective = MissionObjectiveAdd(text)
    end
end

-- Watches the countdown: once it has run out the errand fails, saying why.
function F_Countdown()
    while not failed do
        if counting and MissionTimerHasFinished() then
            failed = true
            -- A failure runs no cleanup of the script's: it tidies now.
            F_Tidy()
            MissionFail(true, true, "TR_FAIL_TIME")
        end
        Wait(0)
    end
end

function MissionCleanup()
    F_Tidy()
end

-- The countdown, the bottle left lying and its mark go with the errand.
function F_Tidy()
    counting = false
    MissionTimerStop()
    if bottle ~= -1 then
        PickupDelete(bottle)
        bottle = -1
    end
    if blip ~= -1 then
        BlipRemove(blip)
        blip = -1
    end
    if objective ~= -1 then
        MissionObjectiveRemove(objective)
        objective = -1
    end
end
