-- The player's garage off the middle road, just north of the main street,
-- where his bicycle is kept. Once he first comes within a stone's throw of
-- it, its shed and door are put up, the garage made from the box
-- "TownGarage" with the bicycle's place inside, and the bicycle stored
-- there. The garage's door goes up as he walks up to it and comes down
-- behind him once he has gone.
-- Nothing is put up before he comes near: the shed and its door change
-- how the rest of the town (the square's crowd among it) comes out, and
-- the town's other walks keep their own corner.

-- Model number of the disc's bicycle.
local BICYCLE = 351

-- Where the shed stands (the box's trigger, on the ground), and how near
-- the player comes before it is put up.
local GARAGE_X = -29.75
local GARAGE_Y = -369
local GARAGE_Z = 0.15
local NEAR = 20

local garage = -1

-- While he rides, the town's traffic is bicycles and scooters, more of them
-- than the streets hold otherwise, and its walkers thin so that their
-- riders have room among the townsfolk: the total, then the townsfolk's
-- (prefects') share; the traffic's total, then cars, bikes and police.
local RIDING_FOLK_TOTAL = 16
local RIDING_FOLK = 10
local RIDING_TRAFFIC = 4
local riding = false

function F_RidingTown(on)
    if on then
        AreaOverridePopulation(RIDING_FOLK_TOTAL, RIDING_FOLK)
        VehicleOverrideAmbient(RIDING_TRAFFIC, 0, RIDING_TRAFFIC, 0)
    else
        AreaRevertToDefaultPopulation()
        VehicleRevertToDefaultAmbient()
    end
    riding = on
end

function F_PlayerNear()
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - GARAGE_X, y - GARAGE_Y
    return dx * dx + dy * dy <= NEAR * NEAR
end

function main()
    while not F_PlayerNear() do
        Wait(100)
    end
    CreatePersistentEntity("town_garage", GARAGE_X, GARAGE_Y, GARAGE_Z, 0, 0)
    local dx, dy, dz = GetPointFromPointList(POINTLIST.TownGarageDoor, 1)
    CreatePersistentEntity("BikeGar", dx, dy, dz, 0, 0)
    garage = GarageAdd(TRIGGER.TownGarage, POINTLIST.TownGarageBike)
    GarageSetStoredVehicle(0, BICYCLE)
    while true do
        Wait(100)
        local on = PlayerIsInAnyVehicle()
        if on ~= riding then
            F_RidingTown(on)
        end
    end
end

-- The garage's number, -1 until it is put up or when it could not be made.
function TownGarage()
    return garage
end
