-- The player's garage off the middle road, just north of the main street,
-- where his bicycle is kept: its shed and door are put up as the game
-- starts, the garage made from the box "TownGarage" with the bicycle's
-- place inside, and the bicycle stored there. The garage's door goes up as
-- he walks up to it and comes down behind him once he has gone.
-- A script of its own, launched after the square's: putting the garage up
-- draws no random number and changes nothing the square's crowd sees.

-- Model number of the disc's bicycle.
local BICYCLE = 351

-- Where the shed stands (the box's trigger, on the ground).
local GARAGE_X = -29.75
local GARAGE_Y = -369
local GARAGE_Z = 0.15

local garage = -1

function main()
    CreatePersistentEntity("town_garage", GARAGE_X, GARAGE_Y, GARAGE_Z, 0, 0)
    local dx, dy, dz = GetPointFromPointList(POINTLIST.TownGarageDoor, 1)
    CreatePersistentEntity("BikeGar", dx, dy, dz, 0, 0)
    garage = GarageAdd(TRIGGER.TownGarage, POINTLIST.TownGarageBike)
    GarageSetStoredVehicle(0, BICYCLE)
    while true do
        Wait(60000)
    end
end

-- The garage's number, -1 when it could not be made.
function TownGarage()
    return garage
end
