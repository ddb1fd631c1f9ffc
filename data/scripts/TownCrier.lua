-- The town crier. At noon, when the player is about the square, the crier
-- steps out of the Gullhouse's door and walks his round of the square. When
-- the player waits for him at the door, the two talk there first (the
-- crier's conversation of the dialogue tree) before he sets out. Otherwise
-- the first time the player comes near him he stops, turns to him and
-- greets him (his own body says the greeting, once he is close). Either way
-- he then calls a
-- passer-by out of the Gullhouse to see the newcomer across the square:
-- the passer-by joins the player as his ally. The crier walks on and
-- home to the door; there the script ends, and he and the passer-by go
-- with it. Until noon the script only looks at the clock now and then.

-- The townsfolk's figure, for the crier and the passer-by.
local TOWNSFOLK = 360
-- The townsfolk's trees, and the bank in them an ally walks by.
local TOWNSFOLK_TREES = "Act/Saunter.act"
local ALLY_TREE = "/Global/Saunter/Ally"
-- The player's ped type, and the crier's liking for him, which makes his
-- greeting a friendly one.
local PLAYER_TYPE = 13
local ADORE = 4

-- The hour he comes out, and how near the square's middle the player must
-- be for it.
local CRY_HOUR = 12
local SQUARE_X = -90.5
local SQUARE_Y = -387.5
local ABOUT_THE_SQUARE = 35

-- How near the player must come for the crier to stop for him (within the
-- four metres a townsperson greets from), and how many frames the crier waits for his greeting to begin (the player may
-- walk away meanwhile) and then to end.
local NEAR = 3.8
local GREET_PATIENCE = 150
local GREETING_LENGTH = 90
-- How near the door the player must stand as the crier steps out for the
-- two to talk there, and the conversation's node in the dialogue tree.
local AT_THE_DOOR = 5
local DIALOGUE_TREE = "Act/dialog.act"
local DOOR_TALK = "/Global/Dialog/Crier"

local WALK = 0
local ONE_WAY = 0

local crier = -1
local passerBy = -1
local greeted = false
-- The next point of his round, and whether he has reached its last.
local nextPoint = 0
local lastPoint = nil
local home = false

function main()
    lastPoint = PathGetLastNode(PATH.CrierRound)
    if lastPoint == nil then
        return
    end
    while not F_TimeToCry() do
        Wait(1000)
    end
    crier = PedCreatePoint(TOWNSFOLK, POINTLIST.GullhouseDoorDock)
    if crier == -1 then
        return
    end
    PedSetPedToTypeAttitude(crier, PLAYER_TYPE, ADORE)
    if F_PlayerWithin(crier, AT_THE_DOOR) then
        F_TalkAtTheDoor()
    end
    F_WalkOn()
    while PedIsValid(crier) and not home do
        if not greeted and F_PlayerWithin(crier, NEAR) then
            F_GreetThePlayer()
        end
        Wait(100)
    end
end

-- Noon, with the player about the square.
function F_TimeToCry()
    local hour = ClockGet()
    if hour ~= CRY_HOUR then
        return false
    end
    local x, y = PlayerGetPosXYZ()
    return F_Within(x - SQUARE_X, y - SQUARE_Y, ABOUT_THE_SQUARE)
end

function F_Within(dx, dy, distance)
    return dx * dx + dy * dy <= distance * distance
end

function F_PlayerWithin(ped, distance)
    local x, y = PlayerGetPosXYZ()
    local px, py = PedGetPosXYZ(ped)
    return F_Within(x - px, y - py, distance)
end

-- On along his round from the next point.
function F_WalkOn()
    PedFollowPath(crier, PATH.CrierRound, ONE_WAY, WALK, F_CrierReached, nextPoint)
end

function F_CrierReached(ped, path, point)
    nextPoint = point + 1
    if point >= lastPoint then
        home = true
    end
end

-- He stops, turns to the player and faces him until his greeting begins;
-- then he is sent on along his round (the greeting is said to its end
-- first) and, once it is said, he calls the passer-by out.
function F_GreetThePlayer()
    greeted = true
    PedStop(crier)
    PedFaceObject(crier, 0, 3, 1, false)
    local frames = 0
    while PedIsValid(crier) and not PedMePlaying(crier, "Hello") and frames < GREET_PATIENCE do
        Wait(0)
        frames = frames + 1
    end
    F_WalkOn()
    frames = 0
    while PedIsValid(crier) and PedMePlaying(crier, "Hello") and frames < GREETING_LENGTH do
        Wait(0)
        frames = frames + 1
    end
    F_CallThePasserBy()
end

-- The crier and the player talk at the door (the crier leads, so his lines
-- come first); the conversation ends itself when its last line is said.
-- That was his greeting: the passer-by is called out after it.
function F_TalkAtTheDoor()
    if not PedStartConversation(DOOR_TALK, DIALOGUE_TREE, crier, 0) then
        return
    end
    greeted = true
    while PedIsValid(crier) and PedInConversation(crier) do
        Wait(0)
    end
    F_CallThePasserBy()
end

function F_CallThePasserBy()
    passerBy = PedCreatePoint(TOWNSFOLK, POINTLIST.GullhouseDoorDock)
    if passerBy ~= -1 then
        PedRecruitAlly(0, passerBy)
        -- He walks beside the player by the townsfolk's ally bank.
        PedSetActionTree(passerBy, ALLY_TREE, TOWNSFOLK_TREES)
    end
end

-- The crier, -1 before he comes out; the passer-by, -1 until called.
function TownCrier()
    return crier
end

function TownCrierPasserBy()
    return passerBy
end
