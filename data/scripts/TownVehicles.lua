-- The square's vehicles: a car parked by the main street's north kerb, a
-- bicycle on the pavement before the Gullhouse and two bins against its
-- front wall; a car generator at the square's north kerb; and a
-- car that sets off from the main street's west end, drives the street to
-- the east crossing and there joins the traffic.
-- The vehicles are this script's while it runs; the driver's car is the
-- traffic's once it has arrived.

-- Model numbers of the disc's town car and bicycle.
local TOWN_CAR = 354
local BICYCLE = 351

-- The east crossing of the main street, where the driver's run ends, and
-- how near its middle the car counts as there.
local EAST_CROSSING_X = 112.5
local EAST_CROSSING_Y = -390.5
local ARRIVED_RADIUS = 12

-- Where the generator keeps its parked car: at the square's north kerb,
-- between the west crossing and the parked car, facing west.
local SQUARE_KERB_X = -104
local SQUARE_KERB_Y = -383.3
local SQUARE_KERB_HEADING = 90

local driver = -1

-- A bin at a point of the square's list.
function PlaceBin(point)
    local x, y, z = GetPointFromPointList(POINTLIST.TownSquareBins, point)
    ObjectCreateXYZ("town_bin", x, y, z)
end

function main()
    VehicleCreatePoint(TOWN_CAR, POINTLIST.TownSquareCar)
    VehicleCreatePoint(BICYCLE, POINTLIST.TownSquareBicycle)
    -- A car generator keeps a second parked car at the square's north
    -- kerb, west of the first and clear of the square's middle, where its
    -- townsfolk gather, facing west with the traffic. Its delays are equal,
    -- so a new car comes a few seconds after the last has gone, and setting
    -- it up draws no random number the town's crowd would otherwise have
    -- had.
    VehicleCreateCarGenerator(SQUARE_KERB_X, SQUARE_KERB_Y, 0.2, SQUARE_KERB_HEADING, TOWN_CAR, -1, -1, false,
        false, false, 30000, 30000)
    PlaceBin(1)
    PlaceBin(2)
    driver = VehicleCreatePoint(TOWN_CAR, POINTLIST.TownMainStreetWestEnd)
    if driver ~= -1 then
        VehicleEnableEngine(driver)
        VehicleMoveToXYZ(driver, EAST_CROSSING_X, EAST_CROSSING_Y, 0)
        while VehicleIsValid(driver)
            and not VehicleIsInAreaXYZ(driver, EAST_CROSSING_X, EAST_CROSSING_Y, 0, ARRIVED_RADIUS, 0) do
            Wait(250)
        end
        if VehicleIsValid(driver) then
            VehicleMakeAmbient(driver)
        end
    end
    -- The parked car, the bicycle and the bins stay while this script runs.
    while true do
        Wait(60000)
    end
end

-- The driver's car, -1 when none was made.
function TownDriver()
    return driver
end
