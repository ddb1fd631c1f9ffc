-- The two-player photography lesson ("MGPhotography2P", the tournament's
-- photo game): the lesson is made the current minigame for the first
-- location and played over the town, the script camera standing at one
-- spot of the town square for each of the lesson's views. Both players
-- hunt the objects the hint cards name with their remotes' pointers; when
-- the lesson is over its end hands the winner (both, at level scores) to
-- the tournament, and the mission passes.
local LOCATION = 1
local PLAY_TIME = 60
local WARN_TIME = 10

-- The square's cameras, and the boards that are each view's objects, come
-- from the disc's "SquarePhoto.lua"; a view's boards stand only while it
-- is shown, so nothing of the match is left on the square after it.
local SQUARE_AREA = 0
local photo = nil
local boards = {}

-- The cameras and the boards, read once; a missing script leaves the
-- match with the camera where it is and no boards.
local function F_Tables()
    if photo == nil then
        photo = {}
        local ok, chunk = pcall(ImportScript, "SquarePhoto.lua")
        if ok and chunk then
            setfenv(chunk, photo)
            pcall(chunk)
        end
    end
    return photo
end

local function F_BoardsDown()
    local i = 1
    while boards[i] do
        DeletePersistentEntity(boards[i][1], boards[i][2])
        i = i + 1
    end
    boards = {}
end

-- The camera at a view (past the last camera the first again), and the
-- view's boards put up in place of the last view's.
local function F_Look(view)
    F_BoardsDown()
    local t = F_Tables()
    if not t.PHOTO_VIEWS then
        return
    end
    local n = table.getn(t.PHOTO_VIEWS)
    local camera = view
    while camera > n do
        camera = camera - n
    end
    local v = t.PHOTO_VIEWS[camera]
    CameraSetXYZ(v[1], v[2], v[3], v[4], v[5], v[6])
    local list = t.PHOTO_BOARDS and t.PHOTO_BOARDS[LOCATION] and t.PHOTO_BOARDS[LOCATION][view]
    local i = 1
    while list and list[i] do
        local b = list[i]
        local handle, kind = CreatePersistentEntity(b[1], b[2], b[3], b[4], b[5], SQUARE_AREA)
        boards[i] = { handle, kind }
        i = i + 1
    end
end

function main()
    MinigameCreate("PHOTOGRAPHY2P", false)
    if not MinigameIsReady() then
        MissionSucceed(true, true, false)
        return
    end
    ClassPhotography2PSetLocation(LOCATION)
    MinigameStart()
    ClassPhotography2PSetTimer(PLAY_TIME)
    ClassPhotography2PSetWarnTime(WARN_TIME)
    MinigameEnableHUD(true)
    local shown = 0
    while MinigameIsActive() do
        local view = ClassPhotography2PGetAngle()
        if view ~= shown then
            F_Look(view)
            shown = view
        end
        Wait(0)
    end
    MinigameEnableHUD(false)
    MinigameEnd()
    F_BoardsDown()
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    F_BoardsDown()
    CameraReturnToPlayer()
end
