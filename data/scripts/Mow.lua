-- The park's lawn-mowing errand: a stretch of the park's grass west of its
-- middle, mowed on a ride-on mower. The game's first script launches this
-- one while the player stands at the errand's spot on the square, east of
-- the race's button; nothing of it is made until he presses A there. Then
-- the mower is put on the lawn's south-west
-- corner facing north, he is sat on it and the mowing game lays the lawn
-- from the grass below. He mows it in stripes; the share cut shows on the
-- screen, and once it reaches the errand's minimum the lawn is his: the
-- mower stops and the pass screen pays him. He may give up by getting off
-- (Z), or run out of time; the fail screen says the lawn is left half
-- mown. Either way the game and the mower are then cleared away and he is
-- left standing by the lawn.

local MOWER = 358

-- Buttons by their pad controls.
local BUTTON_A = 9

-- The lawn: the park's grass between its west edge and the benches by
-- the pond, north of the kicks' goal and the striker's stall and south of
-- the trees' row.
local LAWN_MIN_X = 2
local LAWN_MIN_Y = -346
local LAWN_MAX_X = 45
local LAWN_MAX_Y = -310
-- The share of the lawn's grass (percent) that must be cut.
local MIN_PERCENT = 60

-- The mower's place on the lawn's south-west corner, facing north.
local MOWER_X = 4
local MOWER_Y = -344
local MOWER_Z = 0.3
local MOWER_HEADING = 0

-- How long he has and how often the lawn is looked at, in milliseconds;
-- what the lawn pays.
local TIME_LIMIT = 240000
local STEP = 100
local PRIZE = 300

local mower = -1

local function F_SetUp()
    mower = VehicleCreateXYZ(MOWER, MOWER_X, MOWER_Y, MOWER_Z)
    if mower == -1 then
        return false
    end
    VehicleFaceHeading(mower, MOWER_HEADING)
    PedWarpIntoCar(PlayerGetPedIndex(), mower)
    MinigameCreate("LAWNMOWING", false)
    LawnMowingSetMinScore(MIN_PERCENT)
    LawnMowingSetLawnArea(LAWN_MIN_X, LAWN_MIN_Y, LAWN_MAX_X, LAWN_MAX_Y)
    MinigameStart()
    MinigameEnableHUD(true)
    CameraReset()
    return true
end

-- Mows until the minimum is reached, he gets off or his time is up; true
-- when the lawn is his.
local function F_Mow()
    TextPrint("MOW_GO", 3, 1)
    local waited = 0
    while not MinigameIsSuccess() and PlayerIsInAnyVehicle() and waited < TIME_LIMIT do
        Wait(STEP)
        waited = waited + STEP
    end
    return MinigameIsSuccess()
end

-- Off the mower (if he is still on it) and the mower gone.
local function F_ClearMower()
    if PlayerIsInAnyVehicle() then
        PedWarpOutOfCar(PlayerGetPedIndex())
    end
    if VehicleIsValid(mower) then
        VehicleDelete(mower)
    end
    mower = -1
end

function main()
    TextPrint("MOW_HELP", 3, 1)
    while F_PlayerAtMowSpot() do
        if IsButtonPressed(BUTTON_A, 0) then
            if F_SetUp() then
                local mown = F_Mow()
                -- The mower stands where it is while the end shows, with
                -- him on it or where he got off it.
                PlayerSetControl(0)
                if VehicleIsValid(mower) then
                    VehicleSetStatic(mower, true)
                end
                MinigameEnableHUD(false)
                F_MinigameOver(mown, "MOW_DONE", "MOW_QUIT", PRIZE, F_ClearMower)
            else
                F_ClearMower()
            end
            return
        end
        Wait(0)
    end
end
