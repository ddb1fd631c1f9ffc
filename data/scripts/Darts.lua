-- Darts at the hall's board on its west wall: a round of three
-- darts. For each the sight drifts over the board and the stick steers it;
-- B throws at the point under the sight, which scores by the board's
-- sector and ring, and A puts the darts down. The round's total shows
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

function DartsPlay()
    if not F_DeskBegin("DARTS") then
        return
    end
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
        while MGDartsIsAiming() do
            Wait(0)
        end
        if not MinigameIsSuccess() then
            break
        end
        local points = MGDartsGetTargetPoints()
        MGDartsSetPoints(thrown, points)
        if points > 0 then
            SoundPlay2D("DartHit")
        else
            SoundPlay2D("DartMiss")
        end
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
    F_MinigameOver(thrown == DARTS_A_ROUND and total >= DARTS_PASS_POINTS, "DARTS_GOOD", "DARTS_OVER", DARTS_PRIZE)
end
