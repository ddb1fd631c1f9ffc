-- The two-player fountain race ("MGSumo2P", the tournament's fifth game):
-- player 1 and player 2's runner start either side of the square's
-- fountain and run a lap round it, each by his own pad's stick. The
-- camera looks down on the square from the south, so that both are seen
-- and both sticks steer alike. A lap is the four quarters round the
-- fountain in turn, either way round; the first to finish it wins, and the
-- race reports him to the tournament and passes. The square is cleared of
-- townsfolk and traffic while they run, so that nobody stands or drives
-- across the course.
local TOWNSFOLK = 360
local RACER_FILE = "Racer2P.act"
local RACER_TREE = "/Global/Racer2P"

-- The fountain stands in the square's east half, clear of the parked car.
local FOUNTAIN_X = -84.0
local FOUNTAIN_Y = -384.0
local GROUND_Z = 0.2
-- Player 1 starts this far south of it, on the inside, and player 2's
-- runner this far north, on the outside.
local START_INSIDE = 3.0
local START_OUTSIDE = 5.0
local LAPS = 1
-- How long the runners stand at the start before the race, in ms.
local READY = 1500

local racer = -1

-- The quarter round the fountain a point is in, counted anticlockwise
-- from the east.
local function F_Quarter(x, y)
    local dx, dy = x - FOUNTAIN_X, y - FOUNTAIN_Y
    if dx >= 0 and dy >= 0 then
        return 0
    elseif dx < 0 and dy >= 0 then
        return 1
    elseif dx < 0 then
        return 2
    end
    return 3
end

-- A runner's progress: the quarter he was last in and the quarters run,
-- plus for anticlockwise and minus for clockwise.
local function F_NewRunner(x, y)
    return { quarter = F_Quarter(x, y), run = 0 }
end

-- Moves a runner's count on by the quarter he is in now; true once he has
-- run the race's laps. A jump across the fountain counts nothing.
local function F_Step(runner, x, y)
    local q = F_Quarter(x, y)
    local d = q - runner.quarter
    if d < 0 then
        d = d + 4
    end
    if d == 1 then
        runner.run = runner.run + 1
    elseif d == 3 then
        runner.run = runner.run - 1
    end
    runner.quarter = q
    return math.abs(runner.run) >= LAPS * 4
end

function MissionSetup()
    LoadActionTree(RACER_FILE)
end

-- The course kept clear: no townsfolk or traffic made, none left.
local function F_ClearCourse()
    AreaOverridePopulation(0)
    VehicleOverrideAmbient(0, 0, 0, 0)
    AreaClearAllPeds()
    AreaClearAllVehicles()
end

function main()
    F_ClearCourse()
    PlayerSetPosXYZ(FOUNTAIN_X, FOUNTAIN_Y - START_INSIDE, GROUND_Z)
    racer = PedCreateXYZ(TOWNSFOLK, FOUNTAIN_X, FOUNTAIN_Y + START_OUTSIDE, GROUND_Z)
    if racer == -1 then
        -- No runner can be made: player 1 runs alone and wins.
        Wait(READY)
        F_Finish(1)
        return
    end
    PedSetAITree(racer, nil, nil)
    PedSetActionTree(racer, RACER_TREE, RACER_FILE)
    -- The camera is placed once the player's move to the start has ended
    -- (the move puts the follow camera back behind him).
    Wait(READY)
    CameraSetXYZ(FOUNTAIN_X, FOUNTAIN_Y - 16.0, 14.0, FOUNTAIN_X, FOUNTAIN_Y, GROUND_Z)
    local px, py = PlayerGetPosXYZ()
    local rx, ry = PedGetPosXYZ(racer)
    local one, two = F_NewRunner(px, py), F_NewRunner(rx, ry)
    while true do
        Wait(0)
        px, py = PlayerGetPosXYZ()
        if F_Step(one, px, py) then
            F_Finish(1)
            return
        end
        if PedIsValid(racer) then
            rx, ry = PedGetPosXYZ(racer)
            if F_Step(two, rx, ry) then
                F_Finish(2)
                return
            end
        end
    end
end

function F_Finish(winner)
    if winner == 1 then
        SetPlayer1Win()
    else
        SetPlayer2Win()
    end
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    AreaRevertToDefaultPopulation()
    VehicleRevertToDefaultAmbient()
    CameraReturnToPlayer()
    if racer ~= -1 and PedIsValid(racer) then
        PedDelete(racer)
    end
    racer = -1
end
