-- Darts at the hall's board on its west wall: a round of three
-- darts. For each the sight drifts over the board and the stick steers it;
-- B throws a dart at the point under the sight, which scores by the
-- board's sector and ring, and A puts the darts down. The round's total shows
-- after each dart; a round of enough points passes and pays.
--
-- The hall's script reads this file and calls DartsPlay while the player
-- stands at the throwing line; the game's opening is the hall's
-- (F_DeskBegin), its closing the skill games' own (F_MinigameOver).

local DARTS_A_ROUND = 3
local DARTS_PASS_POINTS = 40
-- What a passed round pays, in cents.
local DARTS_PRIZE = 50
-- The board's middle on its face, where the camera looks from the line.
local BOARD_X = 390.07
local BOARD_Y = -398.6
local BOARD_Z = 1.73
-- The camera stands at the throwing line and narrows its view (degrees
-- across) until the board fills the sight's range as the game scores it:
-- 688 of its units to the metre, each a unit of the screen's 640 across.
local BOARD_EYE = 2.4
local BOARD_FOV = 21.94
-- Each dart leaves from just before the camera, a little right of and
-- below its middle (m), and flies to the aimed point in this time (ms);
-- it sticks where it strikes the board, which sounds the hit or the miss
-- and leaves its shadow and its score on the board.
local THROW_AHEAD = 1.9
local THROW_ASIDE = 0.06
local THROW_MS = 150
-- The pull of gravity on a flying dart, per step (a 50th of a second) twice.
local GRAVITY = 0.008

-- Launches a dart at the point (m) on the board's face the sight aimed at
-- (x to the right, y up), so that it meets the board there in THROW_MS:
-- its speed is per step, and the frame's step (frameMs / 20) is what the
-- physics moves it by each frame, so the fall it makes on the way is
-- allowed for step by step.
local function F_ThrowDart(ax, ay, frameMs)
    local fromX, fromY, fromZ = BOARD_X + THROW_AHEAD, BOARD_Y + THROW_ASIDE, BOARD_Z - THROW_ASIDE
    local toX, toY, toZ = BOARD_X, BOARD_Y + ax, BOARD_Z + ay
    local steps = THROW_MS / 20
    local step = frameMs / 20
    if step <= 0 then
        step = 1
    end
    local vz = (toZ - fromZ) / steps + GRAVITY * (0.5 * steps + step)
    CreateProjectile(MODELENUM._dart, fromX, fromY, fromZ,
        (toX - fromX) / steps, (toY - fromY) / steps, vz)
end

function DartsPlay()
    if not F_DeskBegin("DARTS") then
        return
    end
    -- The dart's model streams in while he aims the first.
    WeaponRequestModel(MODELENUM._dart)
    MinigameStart()
    -- From the line, over his shoulder, square on to the board.
    CameraSetXYZ(BOARD_X + BOARD_EYE, BOARD_Y, BOARD_Z, BOARD_X, BOARD_Y, BOARD_Z)
    CameraSetFOV(BOARD_FOV)
    MinigameEnableHUD(true)
    local total = 0
    local thrown = 0
    -- The sight's aiming is the game's running: it stops at each throw.
    while thrown < DARTS_A_ROUND do
        MGDartsSetDart(thrown + 1, 0)
        MGDartsStartAiming()
        local frameMs = 0
        while MGDartsIsAiming() do
            local before = GetTimer()
            Wait(0)
            frameMs = GetTimer() - before
        end
        if not MinigameIsSuccess() then
            break
        end
        local points = MGDartsGetTargetPoints()
        MGDartsSetPoints(thrown, points)
        local ax, ay = MGDartsGetTargetPos()
        F_ThrowDart(ax, ay, frameMs)
        total = total + points
        thrown = thrown + 1
        -- The round's total so far, as small text.
        TextAddParamNum(total)
        TextPrint("DARTS_SCORE", 2, 2)
        -- A moment to see where it went before the next.
        local at = GetTimer()
        while GetTimer() - at < 600 do
            Wait(0)
        end
    end
    MinigameEnableHUD(false)
    CameraDefaultFOV()
    CameraReturnToPlayer()
    -- The round's darts stay in the board through its closing screen.
    F_MinigameOver(thrown == DARTS_A_ROUND and total >= DARTS_PASS_POINTS, "DARTS_GOOD", "DARTS_OVER", DARTS_PRIZE,
        MGDartsRemoveProjectiles)
    ModelNotNeeded(MODELENUM._dart)
end
