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
-- How long the crowd cheers before the mission passes, in milliseconds.
local CHEER = 1500

function MissionSetup()
    restarted = IsMissionFromRestart()
end

function main()
    -- The crowd gathers quietly for the finish.
    SoundBoxingCrowdSoundStart()
    MissionTimerStart(COUNTDOWN)
    ObjTimerSetText("MSN_TESTRUN_TIME")
    CreateThread("F_Struggle")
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
    -- The crowd cheers the finish, and the on-foot success stinger sounds
    -- as the mission passes.
    SoundBoxingCrowdSoundSetExcitementLevel(1024)
    SoundBoxingCrowdSoundPlayCheer()
    Wait(CHEER)
    SoundPlayMissionEndMusic(true, 0)
    -- Faded out, without the pass screen.
    MissionSucceed(true, true, false)
end

-- The townsperson the spawner brings out follows the player (whose handle
-- is 0).
function F_Joins(ped)
    PedRecruitAlly(0, ped)
    companion = ped
end

function MissionCleanup()
    SoundBoxingCrowdSoundKill()
    MissionTimerStop()
    F_StruggleCleanup()
end

-- The struggle: the player shakes loose of a grip by pressing A, then B,
-- then A again, each within two seconds of the last (a slow or wrong
-- button starts the row again). A line says what to press; the row greys
-- as he goes; every button done rolls the shove counter on, and once he is
-- loose another line says so.
-- Buttons by their pad controls; the button history is HUD element 21.
local STRUGGLE_A = 9
local STRUGGLE_B = 7
local STRUGGLE_STEP = 2.0
local BUTTON_HISTORY = 21
local loose = false

-- The row's callbacks belong to this thread, which keeps them until the
-- player is loose.
function F_Struggle()
    F_StruggleSetUp()
    while not loose do
        Wait(0)
    end
end

function F_StruggleSetUp()
    loose = false
    ButtonHistoryClearSequence()
    ButtonHistoryAddSequenceTimeInterval(STRUGGLE_A, false, STRUGGLE_STEP, STRUGGLE_B, false, STRUGGLE_STEP,
        STRUGGLE_A, false, STRUGGLE_STEP)
    ButtonHistorySetCallbackCorrectButton(F_StruggleShove)
    ButtonHistorySetCallbackPassed(F_StruggleLoose)
    ToggleHUDComponentVisibility(BUTTON_HISTORY, true)
    CounterSetMax(3)
    CounterSetCurrent(0)
    CounterEnableRoll(true, "TR_SHOVES")
    CounterMakeHUDVisible(true)
    ButtonHistoryIgnoreController(false)
    TextPrintString("Shake loose: A, B, A!", 4)
end

function F_StruggleShove()
    CounterIncrementCurrent(1)
end

function F_StruggleLoose()
    loose = true
    TextPrintString("Shaken loose!", 4)
end

function F_StruggleCleanup()
    ButtonHistoryClearSequence()
    ButtonHistorySetCallbackCorrectButton(nil)
    ButtonHistorySetCallbackPassed(nil)
    ToggleHUDComponentVisibility(BUTTON_HISTORY, false)
    CounterMakeHUDVisible(false)
    -- Its lines go with the mission.
    TextClear()
end

-- The mission's diary page over the town, until the player closes it.
function F_ShowDiary()
    HUDDiaryVisible(true)
end
