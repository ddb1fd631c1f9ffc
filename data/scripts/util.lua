-- Namespaces: every script's globals live in a table of its own, whose
-- unknown names fall back to the shared globals (the commands).
local spaces = {}

local function NewSpace()
    return setmetatable({}, { __index = _G })
end

-- Loads the script's chunk into a new namespace and returns the namespace's
-- coroutine. A missing or failing chunk leaves the namespace empty.
function CreateNameSpace(name)
    local space = NewSpace()
    spaces[name] = space
    local ok, chunk = pcall(ImportScript, name)
    if ok and chunk then
        setfenv(chunk, space)
        pcall(chunk)
    end
    return coroutine.create(function() end)
end

-- A coroutine running a function of the namespace, given as the function or
-- its name.
function ThreadNameSpace(name, f)
    local space = spaces[name]
    if type(f) == "string" then
        f = space and space[f]
    end
    if type(f) ~= "function" then
        error("no such function in " .. tostring(name))
    end
    return coroutine.create(f)
end

function KillNameSpace(name)
    spaces[name] = nil
end

-- Calls a function of the namespace by name with the remaining arguments
-- (from "arg", as 5.0 gives them; its count kept, so a nil among them stays).
function NSCall(name, fname, flag, ...)
    local space = spaces[name]
    local f = space and rawget(space, fname)
    if type(f) == "function" then
        return f(unpack(arg, 1, arg.n))
    end
end

-- A photography lesson's views over a place: the cameras, and the boards
-- that are each view's objects, read once from the script the disc builder
-- writes for the place ("HallPhoto.lua", "SquarePhoto.lua"). A view's
-- boards stand only while it is shown; a missing script leaves the camera
-- where it is and no boards.
function PhotoViews(script, location, area)
    local views = {}
    local tables = nil
    local boards = {}

    local function Tables()
        if tables == nil then
            tables = {}
            local ok, chunk = pcall(ImportScript, script)
            if ok and chunk then
                setfenv(chunk, tables)
                pcall(chunk)
            end
        end
        return tables
    end

    function views.Down()
        local i = 1
        while boards[i] do
            DeletePersistentEntity(boards[i][1], boards[i][2])
            i = i + 1
        end
        boards = {}
    end

    -- The camera at a view (past the last camera the first again), and the
    -- view's boards put up in place of the last view's.
    function views.Look(view)
        views.Down()
        local t = Tables()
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
        local list = t.PHOTO_BOARDS and t.PHOTO_BOARDS[location] and t.PHOTO_BOARDS[location][view]
        local i = 1
        while list and list[i] do
            local b = list[i]
            local handle, kind = CreatePersistentEntity(b[1], b[2], b[3], b[4], b[5], area)
            boards[i] = { handle, kind }
            i = i + 1
        end
    end

    return views
end

-- A skill game's round end, shared by the hall's games, the lawn's kicks
-- and the park's mowing: its pass screen (paying the prize) or its fail
-- screen; once it has gone, clear (if given) tidies what the game left in
-- the world, then the game goes and the controls are back. A fail screen
-- brings the wide-screen bars up as a cut would; they go with it, since no
-- cut follows in the town to take them down.
function F_MinigameOver(passed, passKey, failKey, prize, clear)
    if passed then
        MinigameSetCompletion(passKey, true, prize)
    else
        MinigameSetCompletion(failKey, false)
    end
    while MinigameIsShowingCompletion() do
        Wait(0)
    end
    if not passed then
        CameraSetWidescreen(false)
    end
    if clear then
        clear()
    end
    MinigameEnd()
    MinigameDestroy()
    PlayerSetControl(1)
end

-- The park's mowing errand's spot on the square, east of the race's button:
-- the town's first script launches "Mow.lua" while the player stands there,
-- and that one waits there for A. Asked of the player's place, not a
-- trigger of the town's, so that the town's static content stays as it is.
function F_PlayerAtMowSpot()
    return PlayerIsInAreaXYZ(-58.6, -383.7, 0.2, 1.2, 0)
end
