-- A game of dodgeball on the park's court, in its south-east corner. When
-- the player walks onto the court, three townsfolk join his side and four
-- more face them, a referee stands at the end; the arena camera and the
-- match's HUD take over until a side has won (or the player walks off the
-- court), then everyone goes about his business. The game's first script
-- launches this one when he walks onto the court; it ends once he has
-- left it, and the court waits for him to walk on again.

-- The townsfolk's figure, for the players and the referee.
local TOWNSFOLK = 360
-- The court's centre, from which the players come on.
local COURT_X = 82
local COURT_Y = -364
local COURT_Z = 0.2
-- How long the winner shows before the match ends, in milliseconds.
local WINNER_SHOWN = 3000

-- Everyone on the court moves by the court players' tree; the match's AI
-- tree plays the townsfolk (the player plays himself).
local COURT_FILE = "DB_Ped.act"
local COURT_TREE = "DB_Ped"
local AI_FILE = "DB_AI.act"
local AI_TREE = "DBAI"

local players = {}
local count = 0

local function F_MakePlayer(team, member)
    local ped = 0
    if team ~= 0 or member ~= 0 then
        ped = PedCreateXYZ(TOWNSFOLK, COURT_X, COURT_Y + (team * 2 - 1) * (member + 1), COURT_Z)
        if ped == -1 then
            return false
        end
        count = count + 1
        players[count] = ped
    end
    local aiFile, aiTree = AI_FILE, AI_TREE
    if ped == 0 then
        aiFile, aiTree = "", ""
    end
    DodgeballSetPed(team, member, ped, COURT_FILE, COURT_TREE, aiFile, aiTree, "Regular", "Easy", "")
    return true
end

local function F_Cleanup()
    local i = 1
    while i <= count do
        if PedIsValid(players[i]) then
            PedDelete(players[i])
        end
        i = i + 1
    end
    players = {}
    count = 0
end

-- Both sides of four, then the referee (team 2, member 0).
local function F_MakePlayers()
    local team = 0
    while team < 2 do
        local member = 0
        while member < 4 do
            if not F_MakePlayer(team, member) then
                return false
            end
            member = member + 1
        end
        team = team + 1
    end
    return F_MakePlayer(2, 0)
end

local function F_PlayMatch()
    -- The court's walkable ground, there only while a match is played, so
    -- that the town's walkers never meet it.
    local ground, groundKind = CreatePersistentEntity("town_court_walk", 82, -364, 0, 0, 0)
    DodgeballInit()
    if F_MakePlayers() then
        DodgeballStartGame("Park", true)
        -- The match clock runs from its unpausing.
        DodgeballPause(false)
        DodgeballEnableCamera(true)
        DodgeballEnableHud(true)
        while DodgeballGetWinner() < 0 and PlayerIsInTrigger(TRIGGER.DodgeballCourt) do
            Wait(0)
        end
        if DodgeballGetWinner() >= 0 then
            -- The winner, in big text over the court while it shows.
            if DodgeballGetWinner() == 0 then
                TextPrint("DB_WON", WINNER_SHOWN / 1000, 1)
            else
                TextPrint("DB_LOST", WINNER_SHOWN / 1000, 1)
            end
            Wait(WINNER_SHOWN)
        end
        DodgeballEndGame()
    end
    DodgeballTerm()
    F_Cleanup()
    DeletePersistentEntity(ground, groundKind)
end

-- One match, then off the court before the script ends (the game's first
-- script launches it again when he walks back on).
function main()
    if PlayerIsInTrigger(TRIGGER.DodgeballCourt) then
        F_PlayMatch()
    end
    while PlayerIsInTrigger(TRIGGER.DodgeballCourt) do
        Wait(500)
    end
end
