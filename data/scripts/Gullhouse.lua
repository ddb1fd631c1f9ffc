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

-- The art lesson at the middle shelf: the canvas' picture set, its cells a
-- side, the share to uncover that passes (percent), the pencil's speed
-- (cells a tick) and the lives. A short, sure lesson: one cut from edge to
-- edge uncovers enough.
local ART_PICTURES = 0
local ART_RESOLUTION = 25
local ART_PASS_PERCENT = 15
local ART_PENCIL_SPEED = 0.1
local ART_LIVES = 3
-- The enemies and power-ups that come later (type, first after s, then
-- every s, at most at once); the floater and the bouncer stay away.
local ART_ENEMIES = {
    { 0, 30, 30, 1 },
    { 3, 40, 40, 1 },
    { 4, 99, 99, 0 },
    { 6, 30, 40, 1 },
}
local ART_POWERUPS = {
    { 0, 12, 30, 1 },
    { 1, 24, 30, 1 },
    { 2, 18, 30, 1 },
    { 3, 36, 30, 1 },
}

-- The art lesson, the player held at the shelf while it runs: the script
-- sets the picture set, the enemies, the power-ups and the objects on the
-- canvas before its start, as the lesson reads them then.
function F_ArtLesson()
    PlayerSetControl(0)
    MinigameCreate("ART", false)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return
    end
    MGCA_SetTextureBank(ART_PICTURES)
    MGCA_SetDeckResolution(ART_RESOLUTION)
    MGCA_SetCompletionThreshold(ART_PASS_PERCENT)
    MGCA_SetPlayerSpeed(ART_PENCIL_SPEED)
    MGCA_SetLives(ART_LIVES)
    local i = 1
    while ART_ENEMIES[i] do
        local e = ART_ENEMIES[i]
        MGCA_SetEnemyInitialPeriod(e[1], e[2])
        MGCA_SetEnemyPeriod(e[1], e[3])
        MGCA_SetEnemyInstanceMax(e[1], e[4])
        i = i + 1
    end
    i = 1
    while ART_POWERUPS[i] do
        local p = ART_POWERUPS[i]
        MGCA_SetPowerUpInitialPeriod(p[1], p[2])
        MGCA_SetPowerUpPeriod(p[1], p[3])
        MGCA_SetPowerUpInstanceMax(p[1], p[4])
        i = i + 1
    end
    -- On the canvas from the start: a slow floater in the far (east) part,
    -- a slow crawler from the far corner up the east side, and a freeze
    -- pickup drifting beside them.
    MGCA_SetEnemySpeed(0, 0.05)
    MGCA_SetEnemySpeed(3, 0.03)
    MGCA_PreInstanceEnemy(3, 0.8, 0.5, 0)
    MGCA_PreInstanceEnemy(0, ART_RESOLUTION, ART_RESOLUTION, 0)
    MGCA_PreInstancePowerUp(2, 0.7, 0.3, 1)
    MinigameStart()
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    local passed = MinigameIsSuccess()
    MinigameEnableHUD(false)
    if passed then
        MinigameSetCompletion("CLASS_ART_PASS", true, LESSON_PRIZE)
    else
        MinigameSetCompletion("CLASS_ART_FAIL", false)
    end
    while MinigameIsShowingCompletion() do
        Wait(0)
    end
    MinigameDestroy()
    PlayerSetControl(1)
end

-- The classroom's desks: the box where he stands and the lesson played
-- there, a line a desk.
DESKS = {
    { TRIGGER.HallDeskEnglish, F_EnglishLesson },
    { TRIGGER.HallDeskArt, F_ArtLesson },
}
