-- The town's bicycle race: one lap round the park against three of the
-- townsfolk on bicycles. The game's first script launches this one while
-- the player stands on the race's button on the square ("RaceButton");
-- nothing of the race is made until he presses A there. Then the streets
-- are cleared, the riders and their bicycles put on the grid on the main
-- street east of the middle crossing, and the player, set beside his own
-- bicycle, gets on it (Z). The start is counted down; the race's
-- checkpoints are marked ahead of him (and on the radar), its panel shows
-- his place and lap, two boost pads lie on the course, and the first
-- opponent takes the shortcut across the park whenever he comes to it
-- slowly enough. When everyone is in (or a little after the player,
-- should a rider be held up) his place is given and the race is cleared
-- away.

local TOWNSFOLK = 360
local BICYCLE = 351
local RIDER_FILE = "RaceRider.act"
local RIDER_TREE = "/Global/RaceRider"

-- Buttons by their pad controls.
local BUTTON_A = 9

-- The vehicle camera and its shot for the race: it swings round behind
-- the bicycle at once, where the ordinary one turns too slowly to keep the
-- riders alongside in view.
local VEHICLE_CAMERA = 8
local RACE_SHOT = "TownRace"

local LAPS = 1
local OPPONENTS = 3
-- The course's points (by their numbers on the path "TownRace"): where the
-- shortcut leaves and rejoins it, and the checkpoints before the finish
-- (the path's last point, always one).
local SHORTCUT_FROM = 2
local SHORTCUT_TO = 12
local CHECKPOINTS = {3, 7, 14}
-- The boost pads, on the main street and on the north road, and the way
-- each sends a rider (a heading in degrees, clockwise from north): along
-- the course.
local PADS = {{70, -387.5, 90}, {30, -287.5, 270}}

-- Beside the first grid slot's bicycle, on its right, where he mounts it.
local MOUNT_X = 5
local MOUNT_Y = -386.4
local MOUNT_Z = 0.2

-- The opponents' tuning (RaceSetRacerStats): boost, normal, catch-up
-- distance and speed, slow-down distance and speed, shortcut chance.
local STATS = {
    {0.9, 0.75, 15, 0.85, 25, 0.6, 100},
    {0.9, 0.8, 15, 0.85, 25, 0.65, 0},
    {0.9, 0.7, 15, 0.8, 25, 0.6, 0},
}

-- How long the player may take to get on, the count before the start, how
-- long the others are waited for once he is in, and how long the places
-- show, in milliseconds.
local MOUNT_WAIT = 15000
local COUNT_STEP = 1000
local STRAGGLERS = 6000
local RESULTS = 4000

local riders = {}
local bikes = {}
local playerBike = -1

local function F_ClearStreets()
    AreaOverridePopulation(0)
    VehicleOverrideAmbient(0, 0, 0, 0)
    AreaClearAllPeds()
    AreaClearAllVehicles()
end

local function F_MakeRider(slot)
    local bike = VehicleCreatePoint(BICYCLE, POINTLIST.TownRaceGrid, slot)
    if bike == -1 then
        return
    end
    table.insert(bikes, bike)
    local ped = PedCreatePoint(TOWNSFOLK, POINTLIST.TownRaceGrid, slot)
    if ped == -1 then
        return
    end
    PedSetAITree(ped, nil, nil)
    PedPutOnBike(ped, bike)
    PedSetActionTree(ped, RIDER_TREE, RIDER_FILE)
    table.insert(riders, ped)
end

local function F_SetUp()
    LoadActionTree(RIDER_FILE)
    F_ClearStreets()
    playerBike = VehicleCreatePoint(BICYCLE, POINTLIST.TownRaceGrid, 1)
    local slot = 2
    while slot <= OPPONENTS + 1 do
        F_MakeRider(slot)
        slot = slot + 1
    end
    PlayerSetPosXYZ(MOUNT_X, MOUNT_Y, MOUNT_Z)
    CameraReset()
    MinigameCreate("RACE", true)
    RaceSetupRace(PATH.TownRace, LAPS, table.getn(riders), false)
    local i = 1
    while i <= table.getn(riders) do
        local s = STATS[i]
        RaceAddRacer(riders[i])
        RaceSetRacerStats(riders[i], s[1], s[2], s[3], s[4], s[5], s[6], s[7])
        i = i + 1
    end
    RaceAddShortcutPath(PATH.TownRaceShortcut, SHORTCUT_FROM, SHORTCUT_TO)
    i = 1
    while i <= table.getn(CHECKPOINTS) do
        RaceAddNodeToHighlight(CHECKPOINTS[i])
        i = i + 1
    end
    i = 1
    while i <= table.getn(PADS) do
        RaceAddBoostPoint(PADS[i][1], PADS[i][2], PADS[i][3])
        i = i + 1
    end
end

local function F_WaitForMount()
    TextPrint("RACE_MOUNT", 4, 1)
    local waited = 0
    while not PlayerIsInAnyVehicle() and waited < MOUNT_WAIT do
        Wait(100)
        waited = waited + 100
    end
    return PlayerIsInAnyVehicle()
end

local function F_CountDown()
    RaceHUDVisible(true)
    local count = {"RACE_THREE", "RACE_TWO", "RACE_ONE"}
    local i = 1
    while i <= 3 do
        TextPrint(count[i], 1, 1)
        Wait(COUNT_STEP)
        i = i + 1
    end
    TextPrint("RACE_GO", 1, 1)
    RaceStartRace()
end

local function F_Ride()
    while not RaceHasRacerFinished(0) do
        Wait(100)
    end
    local waited = 0
    while not RaceHasFinished() and waited < STRAGGLERS do
        Wait(100)
        waited = waited + 100
    end
    local place = RaceGetPositionInRaceOfRacer(0)
    if place == 1 then
        TextPrint("RACE_WON", RESULTS / 1000, 1)
    else
        TextPrint("RACE_PLACE" .. place, RESULTS / 1000, 1)
    end
    Wait(RESULTS)
end

-- Deletes each handle of a list that is still valid.
local function F_DeleteEach(list, isValid, delete)
    local i = 1
    while i <= table.getn(list) do
        if isValid(list[i]) then
            delete(list[i])
        end
        i = i + 1
    end
end

local function F_CleanUp()
    CameraReturnToPlayer()
    RaceHUDVisible(false)
    RaceClearResults()
    RaceCleanUpRace()
    MinigameEnd()
    MinigameDestroy()
    F_DeleteEach(riders, PedIsValid, PedDelete)
    riders = {}
    -- The riders' bicycles go with them; the player's own is left to the
    -- script's end, which hands it over to him when he sits on it.
    F_DeleteEach(bikes, VehicleIsValid, VehicleDelete)
    bikes = {}
    AreaRevertToDefaultPopulation()
    VehicleRevertToDefaultAmbient()
end

function main()
    TextPrint("RACE_HELP", 3, 1)
    while PlayerIsInTrigger(TRIGGER.RaceButton) do
        if IsButtonPressed(BUTTON_A, 0) then
            F_SetUp()
            if F_WaitForMount() then
                CameraSetShot(VEHICLE_CAMERA, RACE_SHOT, true)
                F_CountDown()
                F_Ride()
            end
            F_CleanUp()
            return
        end
        Wait(0)
    end
end
