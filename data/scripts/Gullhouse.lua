-- The Gullhouse hall's area script. The hall may load at once; once the
-- player stands inside, the crier's cutscene plays and then the player has
-- his controls back.
local CUTSCENE = "0-01A"
-- The cutscene's length, and how long it may take to load or play at most
-- before the hall gives up on it (a damaged or missing cutscene).
local CUTSCENE_MS = 6000
local LOAD_LIMIT_MS = 5000
local PLAY_LIMIT_MS = 15000

local played = false

-- The English lesson at the hall's west table: the level's word list, the
-- clock and its bonus a word (s), the share of letters that passes, and
-- the teacher's remarks by score (percent, text key).
local ENGLISH_LEVEL = 0
local ENGLISH_TIME = 120
local ENGLISH_BONUS = 3
local ENGLISH_PASS_PERCENT = 20
local ENGLISH_REMARKS = {
    { 0, "CLASS_ENGLISH_LOW" },
    { 20, "CLASS_ENGLISH_MID" },
    { 60, "CLASS_ENGLISH_HIGH" },
}
-- What a passed lesson pays, in cents.
local LESSON_PRIZE = 100

-- The hall's piece, its volume and its fade as he leaves (ms).
local HALL_STREAM = "MUS_HALL"
local HALL_STREAM_VOLUME = 0.7
local HALL_STREAM_FADE_MS = 1500

function main()
    AreaSignalAreaTransitionReadyToLoad()
    while AreaIsLoading() do
        Wait(0)
    end
    -- The bell over the door rings as he comes in.
    SoundPlay2D("HallDoorBell")
    F_PlayCrier()
    -- The cutscene ends on a black screen: the hall comes back into view.
    CameraFade(-1, 1)
    -- The hall's own piece plays while he stays inside.
    SoundPlayStream(HALL_STREAM, HALL_STREAM_VOLUME)
    -- Loaded while he stays in the hall; leaving, the door's transition
    -- asks the script to end and waits for it.
    while not SystemShouldEndScript() do
        local i = 1
        while DESKS[i] do
            if PlayerIsInTrigger(DESKS[i][1]) then
                DESKS[i][2]()
                F_WaitOffDesk(DESKS[i][1])
            end
            i = i + 1
        end
        Wait(0)
    end
    -- At the door on the way out the piece fades away.
    SoundFadeoutStream(HALL_STREAM_FADE_MS)
end

function F_PlayCrier()
    LoadCutscene(CUTSCENE)
    local started = GetTimer()
    while not IsCutsceneLoaded() do
        if GetTimer() - started > LOAD_LIMIT_MS then
            StopCutscene()
            return
        end
        Wait(0)
    end
    StartCutscene()
    started = GetTimer()
    while GetCutsceneRunning() == 1 and GetCutsceneTime() < CUTSCENE_MS do
        if GetTimer() - started > PLAY_LIMIT_MS then
            break
        end
        Wait(0)
    end
    StopCutscene()
    played = true
end

-- One English lesson, the player held at the table while it runs; the
-- completion screen says how it went.
function F_EnglishLesson()
    PlayerSetControl(0)
    MinigameCreate("ENGLISH", false)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return
    end
    ClassEnglishSetLevel(ENGLISH_LEVEL)
    MinigameStart()
    ClassEnglishSetTimer(ENGLISH_TIME, ENGLISH_BONUS)
    ClassEnglishSetScorePercentage(ENGLISH_PASS_PERCENT)
    local i = 1
    while ENGLISH_REMARKS[i] do
        ClassEnglishSetScoreMsg(ENGLISH_REMARKS[i][1], ENGLISH_REMARKS[i][2])
        i = i + 1
    end
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    local passed = MinigameIsSuccess()
    MinigameEnableHUD(false)
    if passed then
        MinigameSetCompletion("CLASS_ENGLISH_PASS", true, LESSON_PRIZE)
    else
        MinigameSetCompletion("CLASS_ENGLISH_FAIL", false)
    end
    while MinigameIsShowingCompletion() do
        Wait(0)
    end
    MinigameDestroy()
    PlayerSetControl(1)
end

-- After a lesson the table waits until he has stepped away from it.
function F_WaitOffDesk(trigger)
    while PlayerIsInTrigger(trigger) and not SystemShouldEndScript() do
        Wait(0)
    end
end

-- Whether the crier's cutscene has played through since the hall loaded.
function CrierPlayed()
    if played then
        return 1
    end
    return 0
end

-- The save book in the hall's south-east corner: a game saved there is
-- loaded with him standing before it, facing it (east), the camera behind
-- him. Registered as the script loads; the first registration stands.
local SAVE_BOOK_STAND = { 407.3, -403.0, 0.1 }
local SAVE_BOOK_HEADING = -90
local SAVE_BOOK_CAMERA = { 404.8, -403.0, 1.7 }
AreaSetSavePointLocation(ObjectNameToHashID("HallSaveBook"),
    SAVE_BOOK_STAND[1], SAVE_BOOK_STAND[2], SAVE_BOOK_STAND[3], SAVE_BOOK_HEADING, 36,
    SAVE_BOOK_CAMERA[1], SAVE_BOOK_CAMERA[2], SAVE_BOOK_CAMERA[3])

-- The classroom's desks: the box where he stands and the lesson played
-- there, a line a desk.
DESKS = {
    { TRIGGER.HallDeskEnglish, F_EnglishLesson },
}
