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

-- Whether the crier's cutscene has played through since the hall loaded.
function CrierPlayed()
    if played then
        return 1
    end
    return 0
end
