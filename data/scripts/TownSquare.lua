-- The town square's own townsfolk: while the player stands on the square a
-- spawner brings two more out of the Gullhouse's neighbours, a few seconds
-- after he arrives, so the streets' crowd is already about when they come.
-- They are townsfolk like the rest: each wanders the pavement. Each greets
-- the player the first time he comes near it while it is new.
local spawner = -1
-- The spawner's newcomers not yet settled in, and how many milliseconds
-- more each counts as new. Newcomers are looked at every quarter second,
-- and greet the player when he is within the greeting's range.
local newcomerPeds = {}
local newcomerLeft = {}
local newcomerCount = 0
local NEWCOMER_TIME = 20000
local NEWCOMER_LOOK = 250
local NEWCOMER_GREET_RANGE = 6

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
    -- At midday, for an hour, passers-by near the bench's front are sent
    -- to its seats; the range stops short of the Gullhouse's step, whose
    -- own docker keeps the passers-by there.
    local benches = AreaAddDocker(0, 0)
    AreaAddDockLocation(benches, POINTLIST.SquareBenchFront, -1)
    DockerSetMaximumRange(benches, 5.0)
    AreaAddDockPeriod(benches, 12, 0, 60)
    -- The spawner lives as long as this script does; meanwhile its
    -- newcomers greet the player.
    while true do
        Wait(NEWCOMER_LOOK)
        F_NewcomersGreet()
    end
end

-- Each townsperson the spawner brings out strolls off at a walk, and is a
-- newcomer for a while.
function F_SquareFolkOut(ped)
    PedWander(ped, 0)
    newcomerCount = newcomerCount + 1
    newcomerPeds[newcomerCount] = ped
    newcomerLeft[newcomerCount] = NEWCOMER_TIME
end

-- A newcomer greets the player once: the first time he is within a few
-- metres of it while it is new, so long as no line is playing or waiting
-- anywhere, it is not in a word with someone already and he has no ally
-- with him (a newcomer does not butt in on him and his companion), so that
-- its greeting never talks over the square's other lines. Once it has greeted
-- him, or has been about too long, it is one of the crowd.
function F_NewcomersGreet()
    local px, py = PlayerGetPosXYZ()
    local i = 1
    while i <= newcomerCount do
        local ped = newcomerPeds[i]
        local settled = not PedIsValid(ped) or newcomerLeft[i] <= NEWCOMER_LOOK
        if not settled then
            newcomerLeft[i] = newcomerLeft[i] - NEWCOMER_LOOK
            local x, y = PedGetPosXYZ(ped)
            local dx, dy = x - px, y - py
            if dx * dx + dy * dy <= NEWCOMER_GREET_RANGE * NEWCOMER_GREET_RANGE
                and not SoundSpeechPlaying() and not PedIsSocializing(ped)
                and not PedHasAllyFollower(0) then
                SoundPlayAmbientSpeechEvent(ped, "GREET")
                settled = true
            end
        end
        if settled then
            -- The last newcomer takes its place in the list.
            newcomerPeds[i] = newcomerPeds[newcomerCount]
            newcomerLeft[i] = newcomerLeft[newcomerCount]
            newcomerPeds[newcomerCount] = nil
            newcomerLeft[newcomerCount] = nil
            newcomerCount = newcomerCount - 1
        else
            i = i + 1
        end
    end
end

-- The spawner's handle, -1 until main has made it.
function TownSquareSpawner()
    return spawner
end
