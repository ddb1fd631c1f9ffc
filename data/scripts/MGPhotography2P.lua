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

-- The views round the square's fountain: an eye and the point it looks
-- at, one a view number, taken again from the first for a view past the
-- last.
local VIEWS = {
    { -84.0, -400.0, 4.0, -84.0, -384.0, 1.0 },
    { -70.0, -396.0, 3.5, -88.0, -382.0, 1.0 },
    { -98.0, -396.0, 3.5, -80.0, -382.0, 1.0 },
    { -84.0, -368.0, 4.0, -84.0, -384.0, 1.0 },
    { -66.0, -380.0, 3.0, -90.0, -386.0, 1.2 },
    { -102.0, -380.0, 3.0, -78.0, -386.0, 1.2 },
    { -76.0, -410.0, 6.0, -86.0, -380.0, 0.5 },
    { -92.0, -358.0, 6.0, -82.0, -388.0, 0.5 },
}

local function F_Look(view)
    local n = table.getn(VIEWS)
    while view > n do
        view = view - n
    end
    local v = VIEWS[view]
    CameraSetXYZ(v[1], v[2], v[3], v[4], v[5], v[6])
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
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    CameraReturnToPlayer()
end
