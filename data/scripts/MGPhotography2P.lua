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
local photoViews = PhotoViews("SquarePhoto.lua", LOCATION, SQUARE_AREA)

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
            photoViews.Look(view)
            shown = view
        end
        Wait(0)
    end
    MinigameEnableHUD(false)
    MinigameEnd()
    photoViews.Down()
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    photoViews.Down()
    CameraReturnToPlayer()
end
