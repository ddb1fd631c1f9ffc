-- The town square's own townsfolk: while the player stands on the square a
-- spawner brings two more out of the Gullhouse's neighbours, a few seconds
-- after he arrives, so the streets' crowd is already about when they come.
-- They are townsfolk like the rest: each wanders the pavement.
local spawner = -1

function main()
    spawner = AreaAddMissionSpawner(4, 2, TRIGGER.TownSquare, 1, 5000, 3000)
    local west = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnWest, -1)
    AreaAddPedTypeToSpawnLocation(spawner, west, 0)
    local east = AreaAddSpawnLocation(spawner, POINTLIST.TownSquareSpawnEast, -1)
    AreaAddPedTypeToSpawnLocation(spawner, east, 0)
    AreaMissionSpawnerSetCallback(spawner, F_SquareFolkOut)
    -- The Gullhouse's front door takes in a townsperson who comes up its
    -- step heading for it, at any hour.
    local docker = AreaAddDocker(0, 0)
    AreaAddDockLocation(docker, POINTLIST.GullhouseDoorDock, TRIGGER.GullhouseFrontDoor)
    DockerSetUseFacingCheck(docker, true)
    DockerSetMaximumRange(docker, 2.0)
    AreaAddDockPeriod(docker, 0, 0, 1440)
    -- The spawner lives as long as this script does.
    while true do
        Wait(60000)
    end
end

-- Each townsperson the spawner brings out strolls off at a walk.
function F_SquareFolkOut(ped)
    PedWander(ped, 0)
end

-- The spawner's handle, -1 until main has made it.
function TownSquareSpawner()
    return spawner
end
