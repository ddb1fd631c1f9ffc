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
        F_SaveBookWhenNear()
        F_HallGamesWhenNear()
        Wait(0)
    end
    PAnimDelete(TRIGGER.HallSaveBook)
    F_HallGamesDown()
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
    if not F_DeskBegin("ENGLISH") then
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
    F_DeskLessonOver(MinigameIsSuccess(), "ENGLISH")
end

-- After a lesson the table waits until he has stepped away from it.
function F_WaitOffDesk(trigger)
    while PlayerIsInTrigger(trigger) and not SystemShouldEndScript() do
        Wait(0)
    end
end

-- A desk's lesson made, the player held at the table while it runs; false
-- (his controls given back) when the lesson cannot be made.
function F_DeskBegin(name)
    PlayerSetControl(0)
    MinigameCreate(name, false)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return false
    end
    return true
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

-- A lesson's end: the HUD off, its pass or fail screen, the controls back.
function F_DeskLessonOver(passed, subject)
    MinigameEnableHUD(false)
    F_LessonDone(passed, subject)
    PlayerSetControl(1)
end

-- Whether the crier's cutscene has played through since the hall loaded.
function CrierPlayed()
    if played then
        return 1
    end
    return 0
end

-- The maths lesson at the west table's north side: every kind of question
-- in turn, once each, the next posed as soon as one is answered. Its clock
-- (s), the share of right answers that passes and the remarks by score.
local MATHS_TIME = 90
local MATHS_PASS_PERCENT = 50
local MATHS_REMARKS = {
    { 0, "CLASS_MATHS_LOW" },
    { 50, "CLASS_MATHS_MID" },
    { 90, "CLASS_MATHS_HIGH" },
}
-- Picture slots of the lesson's texture list: "tri01" (one triangle) to
-- "tri06", the heights, the sizes and the speeds.
local MATHS_TRI = 4
local MATHS_TALL = 10
local MATHS_SIZE = 22
local MATHS_SPEED = 38
local MATHS_QUESTIONS = {
    function() ClassMathSetEquation("7 + 5 = ?", 3, 2, "11", "12", "13") end,
    function() ClassMathSetHighest(4, 1, "83", "38", "8", "3") end,
    function() ClassMathSetLowest(3, 3, "0.4", "4", "0.04") end,
    function() ClassMathSetFastest(3, 2, MATHS_SPEED + 9, MATHS_SPEED + 7, MATHS_SPEED + 11) end,
    function() ClassMathSetSlowest(4, 4, MATHS_SPEED + 4, MATHS_SPEED + 6, MATHS_SPEED + 10, MATHS_SPEED + 8) end,
    function() ClassMathSetTallest(3, 3, MATHS_TALL + 10, MATHS_TALL + 3, MATHS_TALL + 9) end,
    function() ClassMathSetShortest(3, 1, MATHS_TALL + 11, MATHS_TALL + 2, MATHS_TALL + 8) end,
    function() ClassMathSetFattest(4, 2, MATHS_SIZE + 1, MATHS_SIZE + 15, MATHS_SIZE + 8, MATHS_SIZE + 4) end,
    function() ClassMathSetThinnest(3, 2, MATHS_SIZE + 10, MATHS_SIZE + 9, MATHS_SIZE + 11) end,
    function() ClassMathSetDifference(4, 3, MATHS_SIZE + 2, MATHS_SIZE + 14) end,
    function() ClassMathSetTriangles(MATHS_TRI + 2, 3, 1, "3", "4", "5") end,
    function() ClassMathSetCircles(7, 3, 1, "7", "6", "8") end,
    function() ClassMathSetSquares(5, 3, 3, "4", "6", "5") end,
}

-- One maths lesson, the player held at the table: the questions in turn
-- until all are answered or the clock runs out.
function F_MathsLesson()
    if not F_DeskBegin("MATH") then
        return
    end
    local count = table.getn(MATHS_QUESTIONS)
    ClassMathSetGameType(1)
    ClassMathSetNumQuestions(count)
    MinigameStart()
    ClassMathSetTimer(MATHS_TIME)
    ClassMathSetScorePercentage(MATHS_PASS_PERCENT)
    local i = 1
    while MATHS_REMARKS[i] do
        ClassMathSetScoreMsg(MATHS_REMARKS[i][1], MATHS_REMARKS[i][2])
        i = i + 1
    end
    MinigameEnableHUD(true)
    local asked = 1
    MATHS_QUESTIONS[asked]()
    while MinigameIsActive() do
        Wait(0)
        if ClassMathAnswerGiven() then
            ClassMathValidAnswer()
            ClassMathInvalidAnswer()
            asked = asked + 1
            if MATHS_QUESTIONS[asked] then
                MATHS_QUESTIONS[asked]()
            else
                ClassMathFinished()
            end
        end
    end
    F_DeskLessonOver(ClassMathGetScorePercentage() >= MATHS_PASS_PERCENT, "MATHS")
end

-- The geography lesson at the middle table's north side: a map a lesson,
-- the next of the list each time he sits down (the small maps first, each
-- of them passed by pinning all its flags); its clock (s) and remarks.
local GEOGRAPHY_LEVELS = { 8, 9, 6, 1 }
local GEOGRAPHY_TIME = 60
local GEOGRAPHY_REMARKS = {
    { 0, "CLASS_GEOGRAPHY_LOW" },
    { 50, "CLASS_GEOGRAPHY_MID" },
    { 75, "CLASS_GEOGRAPHY_HIGH" },
}
local geographyNext = 1

function F_GeographyLesson()
    if not F_DeskBegin("GEOGRAPHY") then
        return
    end
    ClassGeographySetLevel(GEOGRAPHY_LEVELS[geographyNext])
    geographyNext = geographyNext + 1
    if not GEOGRAPHY_LEVELS[geographyNext] then
        geographyNext = 1
    end
    MinigameStart()
    ClassGeographySetTimer(GEOGRAPHY_TIME)
    local i = 1
    while GEOGRAPHY_REMARKS[i] do
        ClassGeographySetScoreMsg(GEOGRAPHY_REMARKS[i][1], GEOGRAPHY_REMARKS[i][2])
        i = i + 1
    end
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    F_DeskLessonOver(MinigameIsSuccess(), "GEOGRAPHY")
end


-- The photography lesson at the east table: the hall's first location,
-- the script camera standing at one spot of the hall for each of its views,
-- walked in turn as the views are done; a short clock, and one view done
-- passes. The cameras, and the boards that are each view's objects, come
-- from the disc's "HallPhoto.lua"; a view's boards stand only while it is
-- shown.
local PHOTO_LOCATION = 1
local PHOTO_TIME = 12
local PHOTO_WARN_TIME = 5
local PHOTO_PASS_VIEWS = 1
local HALL_AREA = 36
local photoViews = PhotoViews("HallPhoto.lua", PHOTO_LOCATION, HALL_AREA)

-- One photography lesson, the player held at the table while it runs; it
-- ends on the lesson's own winner screen, and the hall's completion screen
-- says whether enough views were done.
function F_PhotoLesson()
    if not F_DeskBegin("PHOTOGRAPHY2P") then
        return
    end
    ClassPhotography2PSetLocation(PHOTO_LOCATION)
    MinigameStart()
    ClassPhotography2PSetTimer(PHOTO_TIME)
    ClassPhotography2PSetWarnTime(PHOTO_WARN_TIME)
    MinigameEnableHUD(true)
    local shown = 0
    local done = 0
    while MinigameIsActive() do
        local view = ClassPhotography2PGetAngle()
        if view ~= shown then
            -- Each view after the first means the one before was done.
            if shown ~= 0 then
                done = done + 1
            end
            photoViews.Look(view)
            shown = view
        end
        Wait(0)
    end
    MinigameEnableHUD(false)
    MinigameEnd()
    photoViews.Down()
    -- The end screen leaves the screen faded out: the hall comes back.
    CameraReturnToPlayer()
    CameraFade(-1, 1)
    F_LessonDone(done >= PHOTO_PASS_VIEWS, "PHOTO")
    PlayerSetControl(1)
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
    if not F_DeskBegin("CHEM") then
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
    if not F_DeskBegin("MUSIC") then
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
    if not F_DeskBegin("ART") then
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
    F_DeskLessonOver(MinigameIsSuccess(), "ART")
end

-- The biology lesson at the desk south of the counter: each visit
-- dissects the next animal of the list, round and round (the frog, then
-- the pig, the longest, then the rest), against a clock (s) long enough
-- for every stage; finishing the last stage passes.
local BIOLOGY_ANIMALS = { 0, 4, 2, 3, 1, 6, 5, 7 }
local BIOLOGY_TIME = 300
local BIOLOGY_WARN_TIME = 20
local biologyVisit = 1

function F_BiologyLesson()
    if not F_DeskBegin("BIOLOGY") then
        return
    end
    ClassBiologySetGameType(1)
    ClassBiologySetAnimal(BIOLOGY_ANIMALS[biologyVisit])
    biologyVisit = biologyVisit + 1
    if not BIOLOGY_ANIMALS[biologyVisit] then
        biologyVisit = 1
    end
    ClassBiologySetTimer(BIOLOGY_TIME)
    ClassBiologySetWarnTime(BIOLOGY_WARN_TIME)
    MinigameStart()
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    F_DeskLessonOver(MinigameIsSuccess(), "BIOLOGY")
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

-- The book itself is put up only as he comes this near it (m): a prop made
-- takes its share of the game's random numbers, and made as the hall loads
-- it would deal every lesson after it other letters and questions.
local SAVE_BOOK_AT = { 408.3, -403.0 }
local SAVE_BOOK_NEAR = 2.5

function F_SaveBookWhenNear()
    if PAnimExists(TRIGGER.HallSaveBook) then
        return
    end
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - SAVE_BOOK_AT[1], y - SAVE_BOOK_AT[2]
    if dx * dx + dy * dy <= SAVE_BOOK_NEAR * SAVE_BOOK_NEAR then
        PAnimCreate(TRIGGER.HallSaveBook)
    end
end

-- The cabinet and the dartboard themselves, put up as he comes near the
-- place he plays each from, for the same reason as the book: the lessons'
-- desks nearest them stand farther off than these distances (m). Their
-- models, where each stands, the place it is near and how near.
local HALL_GAMES = {
    { "town_cabinet", 390.0, -402.6, 0.0, 392.2, -402.5, 2.2 },
    { "town_darts", 390.0, -398.6, 1.73, 392.8, -399.5, 1.4 },
}
local hallGamesUp = {}

function F_HallGamesWhenNear()
    local x, y = PlayerGetPosXYZ()
    local i = 1
    while HALL_GAMES[i] do
        local g = HALL_GAMES[i]
        local dx, dy = x - g[5], y - g[6]
        if not hallGamesUp[i] and dx * dx + dy * dy <= g[7] * g[7] then
            local handle, kind = CreatePersistentEntity(g[1], g[2], g[3], g[4], 0, 36)
            hallGamesUp[i] = { handle, kind }
        end
        i = i + 1
    end
end

-- On the way out: the next visit puts them up again.
function F_HallGamesDown()
    local i = 1
    while HALL_GAMES[i] do
        if hallGamesUp[i] then
            DeletePersistentEntity(hallGamesUp[i][1], hallGamesUp[i][2])
        end
        i = i + 1
    end
    hallGamesUp = {}
end

-- The arcade cabinet against the west wall's south half, and the dartboard
-- on the same wall north of the fortune machine: their games live in scripts of their own
-- ("Cabinet.lua", "Darts.lua"), read into the hall's script when he first
-- steps up to them (the game runs at most eight scripts, and the town's
-- use them all while he is in the hall). A missing or broken script leaves
-- that spot doing nothing.
local games = {}

function F_HallGame(file, play)
    if games[file] == nil then
        games[file] = 0
        local ok, chunk = pcall(ImportScript, file)
        if ok and chunk then
            setfenv(chunk, getfenv(1))
            if pcall(chunk) then
                games[file] = 1
            end
        end
    end
    if games[file] == 1 then
        local f = getfenv(1)[play]
        if f then
            f()
        end
    end
end

function F_CabinetGame()
    F_HallGame("Cabinet.lua", "CabinetPlay")
end

function F_DartsGame()
    F_HallGame("Darts.lua", "DartsPlay")
end

-- The padlock on the south locker ("Padlock.lua").
function F_PadlockGame()
    F_HallGame("Padlock.lua", "PadlockPlay")
end

-- The classroom's desks: the box where he stands and the lesson played
-- there, a line a desk.
DESKS = {
    { TRIGGER.HallDeskEnglish, F_EnglishLesson },
    { TRIGGER.HallDeskMaths, F_MathsLesson },
    { TRIGGER.HallDeskGeography, F_GeographyLesson },
    { TRIGGER.HallDeskPhoto, F_PhotoLesson },
    { TRIGGER.HallDeskChem, F_ChemLesson },
    { TRIGGER.HallDeskMusic, F_MusicLesson },
    { TRIGGER.HallDeskArt, F_ArtLesson },
    { TRIGGER.HallDeskBiology, F_BiologyLesson },
    { TRIGGER.HallCabinet, F_CabinetGame },
    { TRIGGER.HallDartboard, F_DartsGame },
    { TRIGGER.HallPadlock, F_PadlockGame },
}
