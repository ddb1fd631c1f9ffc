-- The town square's own townsfolk: while the player stands on the square a
-- spawner brings two more out of the Gullhouse's neighbours, a few seconds
-- after he arrives, so the streets' crowd is already about when they come.
local spawner = -1

function main()
    spawner = AreaAddMissionSpawner(4, 2, TRIGGER.TownSquare, 1, 5000, 3000)
    local west = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnWest, -1)
    AreaAddPedTypeToSpawnLocation(spawner, west, 0)
    local east = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnEast, -1)
    AreaAddPedTypeToSpawnLocation(spawner, east, 0)
    -- The spawner lives as long as this script does.
    while true do
        Wait(60000)
    end
end

-- The spawner's handle, -1 until main has made it.
function TownSquareSpawner()
    return spawner
end
