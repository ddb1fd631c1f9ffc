-- The sample mission "TestRun": a townsperson steps out beside the
-- Gullhouse's door and joins the player as his ally, keeps him company a
-- while, and the mission passes (he goes home with its cleanup). When no
-- one comes out (no townsperson can be made) it passes after a short wait
-- all the same. A countdown on the HUD runs through it all, captioned; it
-- flashes red over its last half minute and goes with the cleanup.
local restarted = false
local companion = -1

-- How long the mission waits for the townsperson, and how long he keeps
-- the player company, in milliseconds.
local WAIT_FOR_COMPANION = 3000
local COMPANY = 20000
-- The countdown, in seconds: longer than the whole mission.
local COUNTDOWN = 40

function MissionSetup()
    restarted = IsMissionFromRestart()
end

function main()
    MissionTimerStart(COUNTDOWN)
    ObjTimerSetText("MSN_TESTRUN_TIME")
    local spawner = AreaAddMissionSpawner(1, 1, -1, 1, 0, 0)
    local door = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnEast, -1)
    AreaAddPedTypeToSpawnLocation(spawner, door, 0)
    AreaMissionSpawnerSetCallback(spawner, F_Joins)
    AreaMissionSpawnerSetActivated(spawner, true)
    local waited = 0
    while companion == -1 and waited < WAIT_FOR_COMPANION do
        Wait(100)
        waited = waited + 100
    end
    if companion ~= -1 then
        Wait(COMPANY)
    else
        Wait(500)
    end
    MissionSucceed()
end

-- The townsperson the spawner brings out follows the player (whose handle
-- is 0).
function F_Joins(ped)
    PedRecruitAlly(0, ped)
    companion = ped
end

function MissionCleanup()
    MissionTimerStop()
end
