-- Kicks at the goal on the park's lawn: three balls, each kicked at the
-- point under the sight on the goal's mouth. Six targets fill the mouth's
-- corners and middles in two rows, leaving its very middle between them;
-- the stick sends the sight drifting over the mouth and B kicks. The ball
-- flies from its spot to where the sight was, and a kick that lands in a
-- target counts; two of three pass and pay the prize.
--
-- The game's first script launches this one while he is on the grass
-- before the goal (the box "LawnKick"): it puts the goal and its ball up,
-- starts a round when he steps up behind the ball, and takes both down and
-- ends once he has left the box.

local BALLS = 3
local PASS_HITS = 2
-- What a passed round pays, in cents.
local PRIZE = 100
-- The goal's line, its mouth along y, open towards +x, and its size.
local GOAL_X = 7.6
local GOAL_Y = -353.6
local GOAL_Z = 0.1
local GOAL_HALF = 2.5
local GOAL_HIGH = 2.2
-- The targets' rows and columns on the mouth (from its middle at the
-- ground), and their size: the rows leave a narrow band across the
-- mouth's middle between them, and the columns narrow gaps.
local TARGET_ROWS = { 1.7, 0.5 }
local TARGET_COLUMNS = { -1.65, 0, 1.65 }
local TARGET_W = 1.3
local TARGET_H = 1.0
-- Where the ball rests.
local BALL_X = 15.6
local BALL_Y = -353.6
local BALL_Z = 0.1
-- Stepping up: on the grass just behind the ball (from its spot this far
-- east, and this far either side, m) a round starts, and he is put beside
-- the ball, on its left, facing the goal (west), the camera behind him.
local STEP_UP_EAST = 3.4
local STEP_UP_SIDE = 2.0
local KICK_X = 16.1
local KICK_Y = -354.3
local KICK_HEADING = 1.5708
-- The ball's flight to the mouth (ms) and how much higher it rises on
-- the way than the straight line (m).
local FLIGHT_MS = 500
local FLIGHT_RISE = 0.6

local ball = nil

local function F_BallAt(x, y, z)
    if ball then
        DeletePersistentEntity(ball[1], ball[2])
    end
    local handle, kind = CreatePersistentEntity("town_kickball", x, y, z, 0, 0)
    ball = { handle, kind }
end

-- The ball along its flight until the attempt ends (two seconds after
-- the kick), then lying where it landed.
local function F_FlyBall(x, y, z)
    local kicked = GetTimer()
    while MinigameIsActive() do
        local t = (GetTimer() - kicked) / FLIGHT_MS
        if t > 1 then
            t = 1
        end
        F_BallAt(BALL_X + (x - BALL_X) * t, BALL_Y + (y - BALL_Y) * t,
            BALL_Z + (z - 0.11 - BALL_Z) * t + FLIGHT_RISE * 4 * t * (1 - t))
        Wait(0)
    end
end

local function F_SetGoal()
    SoccerPSetGoalArea(GOAL_X, GOAL_Y - GOAL_HALF, GOAL_Z, GOAL_X, GOAL_Y + GOAL_HALF, GOAL_Z, GOAL_HIGH)
    SoccerPSetTargetCount(6)
    local n = 1
    local r = 1
    while TARGET_ROWS[r] do
        local c = 1
        while TARGET_COLUMNS[c] do
            SoccerPSetTarget(n, GOAL_X, GOAL_Y + TARGET_COLUMNS[c], GOAL_Z + TARGET_ROWS[r], TARGET_W, TARGET_H)
            n = n + 1
            c = c + 1
        end
        r = r + 1
    end
end

-- The stick's two axes (inputs 16 and 17).
local STICK_X = 16
local STICK_Y = 17

local function F_PlayKicks()
    PlayerSetControl(0)
    -- The sight steers from the game's first frame: a stick still held
    -- from walking up would send it off before the first ball.
    while GetStickValue(STICK_X, 0) ~= 0 or GetStickValue(STICK_Y, 0) ~= 0 do
        Wait(0)
    end
    MinigameCreate("SOCCERP", true)
    if not MinigameIsReady() then
        PlayerSetControl(1)
        return
    end
    F_SetGoal()
    PlayerSetPosXYZ(KICK_X, KICK_Y, BALL_Z)
    PlayerFaceHeading(KICK_HEADING)
    CameraReset()
    MinigameEnableHUD(true)
    local hits = 0
    local kicked = 0
    while kicked < BALLS do
        SoccerPSetBallsToKick(BALLS - kicked)
        SoccerPStartAiming()
        while MinigameIsActive() and not MinigameIsSuccess() do
            Wait(0)
        end
        if not MinigameIsSuccess() then
            break
        end
        kicked = kicked + 1
        local target = SoccerPGetHitTarget()
        local x, y, z = SoccerPGetHitPos()
        F_FlyBall(x, y, z)
        if target > 0 then
            hits = hits + 1
            TextPrint("KICK_HIT", 1.5, 2)
        else
            TextPrint("KICK_MISS", 1.5, 2)
        end
        F_BallAt(BALL_X, BALL_Y, BALL_Z)
    end
    MinigameEnableHUD(false)
    F_MinigameOver(kicked == BALLS and hits >= PASS_HITS, "KICK_GOOD", "KICK_OVER", PRIZE)
end

local function F_AtTheBall()
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - BALL_X, y - BALL_Y
    return dx >= 0 and dx <= STEP_UP_EAST and dy >= -STEP_UP_SIDE and dy <= STEP_UP_SIDE
end

-- A round each time he steps up behind the ball (after a round he steps
-- off and back for another).
function main()
    local goal, goalKind = CreatePersistentEntity("town_goal", GOAL_X, GOAL_Y, GOAL_Z, 0, 0)
    F_BallAt(BALL_X, BALL_Y, BALL_Z)
    local ready = true
    while PlayerIsInTrigger(TRIGGER.LawnKick) do
        if F_AtTheBall() then
            if ready then
                F_PlayKicks()
                ready = false
            end
        else
            ready = true
        end
        Wait(0)
    end
    DeletePersistentEntity(ball[1], ball[2])
    ball = nil
    DeletePersistentEntity(goal, goalKind)
end
