-- The park's lawn-mowing errand: a stretch of the park's grass west of its
-- middle, mowed on a ride-on mower. The game's first script launches this
-- one while the player stands at the errand's spot on the square, east of
-- the race's button; nothing of it is made until he presses A there. Then
-- the mower is put on the lawn's south-west
-- corner facing north, he is sat on it and the mowing game lays the lawn
-- from the grass below. He mows it in stripes; the share cut shows on the
-- screen, and once it reaches the errand's minimum the lawn is his. He may
-- give up by getting off. Either way the game and the mower are cleared
-- away and he is left standing by the lawn.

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

-- How long he has, how often the lawn is looked at and how long the end
-- shows, in milliseconds.
local TIME_LIMIT = 240000
local STEP = 100
local RESULT = 4000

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

local function F_CleanUp()
    MinigameEnableHUD(false)
    MinigameEnd()
    MinigameDestroy()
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
                if F_Mow() then
                    TextPrint("MOW_DONE", RESULT / 1000, 1)
                else
                    TextPrint("MOW_QUIT", RESULT / 1000, 1)
                end
                Wait(RESULT)
            end
            F_CleanUp()
            return
        end
        Wait(0)
    end
end
