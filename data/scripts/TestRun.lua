-- The sample mission "TestRun": a townsperson steps out beside the
-- Gullhouse's door and joins the player as his ally, keeps him company a
-- while, then sends him on an errand: the camera flies over the square to
-- the Gullhouse's sign and back to him, the tutorial box asks for a
-- photograph of the sign, and he is handed a camera. A photograph with the
-- sign in it passes the mission with the pass screen and a reward (the
-- townsperson goes home with its cleanup). When no one comes out (no
-- townsperson can be made) it passes after a short wait all the same,
-- without the errand. A countdown on the HUD runs through the company,
-- captioned; it flashes red over its last half minute and goes when the
-- company ends. Another gives the photograph a minute: a countdown that
-- runs out fails the mission, which the player may try again.
local restarted = false
local companion = -1
local errand = false
-- Whether a countdown is under way, and whether one has run out.
local counting = false
local failed = false

-- How long the mission waits for the townsperson, and how long he keeps
-- the player company, in milliseconds.
local WAIT_FOR_COMPANION = 3000
local COMPANY = 20000
-- The countdown, in seconds: longer than the company.
local COUNTDOWN = 40
-- How long the crowd cheers before the mission passes, in milliseconds.
local CHEER = 1500

-- The errand: the Gullhouse's sign ("TEA ROOM" over its front) to
-- photograph. The point is a metre out from the board, so that the sight
-- line from the camera ends before the wall; the photo checks it in whole
-- metres.
local SIGN_X, SIGN_Y, SIGN_Z = -87, -400, 2
-- How long the flight takes, in milliseconds, and the reward, in cents.
local FLIGHT = 6000
local ERRAND_REWARD = 500
-- The photograph's countdown, in seconds.
local PHOTO_COUNTDOWN = 60

function MissionSetup()
    restarted = IsMissionFromRestart()
    -- A restart finds the script as the failure left it.
    companion = -1
    errand = false
    counting = false
    failed = false
end

function main()
    -- The crowd gathers quietly for the finish.
    SoundBoxingCrowdSoundStart()
    F_CountdownStart(COUNTDOWN, "MSN_TESTRUN_TIME")
    CreateThread("F_Struggle")
    CreateThread("F_Countdown")
    local spawner = AreaAddMissionSpawner(1, 1, -1, 1, 0, 0)
    local door = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnEast, -1)
    AreaAddPedTypeToSpawnLocation(spawner, door, 0)
    AreaMissionSpawnerSetCallback(spawner, F_Joins)
    AreaMissionSpawnerSetActivated(spawner, true)
    local waited = 0
    while companion == -1 and waited < WAIT_FOR_COMPANION and not failed do
        Wait(100)
        waited = waited + 100
    end
    if failed then
        return
    end
    if companion ~= -1 then
        Wait(COMPANY)
        if failed then
            return
        end
        F_CountdownStop()
        if not F_Errand() then
            return
        end
    else
        Wait(500)
    end
    if failed then
        return
    end
    -- The crowd cheers the finish, and the on-foot success stinger sounds
    -- as the mission passes.
    SoundBoxingCrowdSoundSetExcitementLevel(1024)
    SoundBoxingCrowdSoundPlayCheer()
    Wait(CHEER)
    SoundPlayMissionEndMusic(true, 0)
    if companion ~= -1 then
        -- The pass screen with the errand's reward, the game left in view.
        MissionSucceed(false, false, true, ERRAND_REWARD)
    else
        -- Faded out, without the pass screen.
        MissionSucceed(true, true, false)
    end
end

function F_Errand()
    -- Over the square to the sign and back: the camera flies the path from
    -- where it is, looking at the sign all the way; the player stands
    -- meanwhile.
    errand = true
    -- A struggle still on ends with the company.
    F_StruggleEnd()
    PlayerSetControl(0)
    CameraSetWidescreen(true)
    CameraSetPath(PATH.ErrandFlight, false)
    CameraSetSpeed(10, 4, 4)
    CameraLookAtXYZ(SIGN_X, SIGN_Y, SIGN_Z, true)
    Wait(FLIGHT)
    -- He faces the sign, a camera in his hand, the camera back behind him,
    -- and the box says what to do.
    local x, y = PlayerGetPosXYZ()
    PlayerFaceHeading(math.atan2(-(SIGN_X - x), SIGN_Y - y))
    CameraSetWidescreen(false)
    CameraReturnToPlayer()
    PlayerSetWeapon(MODELENUM._WCamera, 1, false)
    PlayerSetControl(1)
    TutorialShowMessage("TR_PHOTO_SIGN")
    F_CountdownStart(PHOTO_COUNTDOWN, "MSN_TESTRUN_PHOTO")
    -- Every frame the viewfinder is judged on whether the sign is in it;
    -- a photograph taken then is good or not by that.
    while not failed do
        PhotoSetValid(PhotoTargetInFrame(SIGN_X, SIGN_Y, SIGN_Z))
        local taken, good = PhotoHasBeenTaken()
        if taken and good then
            break
        end
        Wait(0)
    end
    if failed then
        return false
    end
    F_CountdownStop()
    TutorialRemoveMessage()
    PlayerUnequip()
    return true
end

-- A countdown on the HUD, captioned; the mission fails when it runs out.
function F_CountdownStart(seconds, caption)
    MissionTimerStart(seconds)
    ObjTimerSetText(caption)
    counting = true
end

function F_CountdownStop()
    counting = false
    MissionTimerStop()
end

-- Watches the countdown under way: once it has run out the mission fails,
-- saying why; the player may try again.
function F_Countdown()
    while not failed do
        if counting and MissionTimerHasFinished() then
            failed = true
            -- A failure runs no cleanup of the script's: it tidies now, and
            -- the camera goes from his hand.
            if errand then
                PlayerUnequip()
            end
            F_Tidy()
            MissionFail(true, true, "TR_FAIL_TIME")
        end
        Wait(0)
    end
end

-- The townsperson the spawner brings out follows the player (whose handle
-- is 0).
function F_Joins(ped)
    PedRecruitAlly(0, ped)
    companion = ped
end

function MissionCleanup()
    F_Tidy()
end

function F_Tidy()
    SoundBoxingCrowdSoundKill()
    F_CountdownStop()
    -- An errand cut short gives the camera and the controls back.
    if errand then
        errand = false
        TutorialRemoveMessage()
        CameraSetWidescreen(false)
        CameraReturnToPlayer()
        PlayerSetControl(1)
    end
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

function F_StruggleEnd()
    loose = true
    F_StruggleCleanup()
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
