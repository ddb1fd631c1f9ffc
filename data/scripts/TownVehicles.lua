-- The square's vehicles: a car parked by the main street's north kerb, a
-- bicycle on the pavement before the Gullhouse and two bins against its
-- front wall; a car generator on the west road north of the square; and a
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

-- Where the generator keeps its parked car.
local WEST_ROAD_KERB_X = -109.2
local WEST_ROAD_KERB_Y = -320

-- Where the garage's shed stands (its box's trigger, on the ground).
local GARAGE_X = -29.75
local GARAGE_Y = -369
local GARAGE_Z = 0.15

local driver = -1

-- A bin at a point of the square's list.
function PlaceBin(point)
    local x, y, z = GetPointFromPointList(POINTLIST.TownSquareBins, point)
    ObjectCreateXYZ("town_bin", x, y, z)
end

function main()
    VehicleCreatePoint(TOWN_CAR, POINTLIST.TownSquareCar)
    VehicleCreatePoint(BICYCLE, POINTLIST.TownSquareBicycle)
    -- A car generator keeps a parked car at the west road's east kerb,
    -- north of the square and away from the walks the town's routes take,
    -- facing north with the traffic. Its delays are equal, so a new car
    -- comes a few seconds after the last has gone, and setting it up draws
    -- no random number the town's crowd would otherwise have had.
    VehicleCreateCarGenerator(WEST_ROAD_KERB_X, WEST_ROAD_KERB_Y, 0.2, 0, TOWN_CAR, -1, -1, false, false, false,
        30000, 30000)
    PlaceBin(1)
    PlaceBin(2)
    -- The player's garage off the middle road keeps his bicycle. Its shed
    -- and door are put up here, so that they are there from the start (a
    -- trigger's prop comes only with the area's next load).
    CreatePersistentEntity("town_garage", GARAGE_X, GARAGE_Y, GARAGE_Z, 0, 0)
    local dx, dy, dz = GetPointFromPointList(POINTLIST.TownGarageDoor, 1)
    CreatePersistentEntity("BikeGar", dx, dy, dz, 0, 0)
    GarageAdd(TRIGGER.TownGarage, POINTLIST.TownGarageBike)
    GarageSetStoredVehicle(0, BICYCLE)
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
