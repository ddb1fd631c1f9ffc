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
    F_LessonDone(passed, "ENGLISH")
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

-- A lesson's pass or fail screen (the texts "CLASS_<subject>_PASS" and
-- "_FAIL", a pass paying the prize); once it has gone, so does the lesson.
function F_LessonDone(passed, subject)
    if passed then
        MinigameSetCompletion("CLASS_" .. subject .. "_PASS", true, LESSON_PRIZE)
    else
        MinigameSetCompletion("CLASS_" .. subject .. "_FAIL", false)
    end
    while MinigameIsShowingCompletion() do
        Wait(0)
    end
    MinigameDestroy()
end

-- The chemistry lesson at the hall's west table: a row of gestures, each
-- played as a lead-in, the gesture's window and a follow-up (s), then the
-- end marker. The gestures by kind: a shake of the nunchuk, the remote
-- swung down, the nunchuk swung right, Z held.
local CHEM_GESTURES = { 0, 13, 5, 9 }
local CHEM_LEAD_IN = 0.6
local CHEM_WINDOW = 2.5
local CHEM_FOLLOW_UP = 0.3
local CHEM_END = 0.5
-- Kinds of the pause between gestures and of the end marker.
local CHEM_PAUSE = 22
local CHEM_END_MARKER = 23
local chemMissed = false

-- Told of every finished action: one gesture missed stops the sequence,
-- and the lesson is failed (the end marker is told as not done).
function F_ChemFeedback(player, kind, success, number, sabotage)
    if not success and kind ~= CHEM_END_MARKER then
        chemMissed = true
    end
end

-- One chemistry lesson for one player, as the English lesson is played.
function F_ChemLesson()
    PlayerSetControl(0)
    MinigameCreate("CHEM", false)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return
    end
    ClassChemSetPlayers(0)
    ClassChemSetGameType("CHEM")
    MinigameSetType(0)
    -- The gesture pictures come in at the foot of the screen, where the
    -- radar stands: the HUD is put away while the lesson runs.
    HUDSaveVisibility()
    HUDClearAllElements()
    MinigameStart()
    chemMissed = false
    ClassChemFeedbackCallback(F_ChemFeedback)
    local i = 1
    while CHEM_GESTURES[i] do
        ClassChemAddAction(0, CHEM_PAUSE, 0, CHEM_LEAD_IN, false)
        ClassChemAddAction(0, CHEM_GESTURES[i], 0, CHEM_WINDOW, false)
        ClassChemAddAction(0, CHEM_PAUSE, 0, CHEM_FOLLOW_UP, false)
        i = i + 1
    end
    ClassChemAddAction(0, CHEM_END_MARKER, 0, CHEM_END, false)
    ClassChemStartSeq(1)
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        if chemMissed then
            MinigameEnd()
        end
        Wait(0)
    end
    local passed = MinigameIsSuccess() and not chemMissed
    MinigameEnableHUD(false)
    HUDRestoreVisibility()
    F_LessonDone(passed, "CHEM")
    PlayerSetControl(1)
end

-- The music lesson at the hall's east table: one player against the
-- lesson's song, the moves of an action set, and the level whose pass
-- mark the average points an action must reach.
local MUSIC_SONG = "MUS_LESSON"
local MUSIC_VOLUME = 0.9
local MUSIC_SET = "ClassSolo"
local MUSIC_LEVEL = 1
-- The winner's value of a passed one-player lesson.
local MUSIC_PASSED = 0

-- One music lesson; the hall's own piece comes back after it.
function F_MusicLesson()
    PlayerSetControl(0)
    MinigameCreate("MUSIC", false)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return
    end
    ClassMusicSetPlayers(1)
    ClassMusicSetSong(MUSIC_SONG, MUSIC_VOLUME)
    ClassMusicInstrument(1, MUSIC_SET)
    HUDSaveVisibility()
    HUDClearAllElements()
    MinigameStart()
    ClassMusicStartSeq(MUSIC_LEVEL)
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    local result = ClassMusicGetWinner()
    local passed = MinigameIsSuccess() and result == MUSIC_PASSED
    MinigameEnableHUD(false)
    HUDRestoreVisibility()
    F_LessonDone(passed, "MUSIC")
    SoundPlayStream(HALL_STREAM, HALL_STREAM_VOLUME)
    PlayerSetControl(1)
end

-- The classroom's desks: the box where he stands and the lesson played
-- there, a line a desk.
DESKS = {
    { TRIGGER.HallDeskEnglish, F_EnglishLesson },
    { TRIGGER.HallDeskChem, F_ChemLesson },
    { TRIGGER.HallDeskMusic, F_MusicLesson },
}
