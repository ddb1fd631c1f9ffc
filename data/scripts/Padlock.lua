-- The combination padlock on the hall's south locker: the dial turns with
-- the stick going round; to the left onto the first number, to the right
-- for more than a whole turn onto the second, back to the left onto the
-- third, and the shackle springs open. A gives up.
--
-- The hall's script reads this file and calls PadlockPlay while the player
-- stands before the locker; the game's opening is the hall's (F_DeskBegin),
-- its closing the skill games' own (F_MinigameOver). Once open, the locker
-- is his to open.

local PADLOCK_COMBO = { 12, 28, 4 }
-- The padlock on the locker's door, and where the camera looks at it
-- from: over his left shoulder, clear of him.
local PADLOCK_X = 409.1
local PADLOCK_Y = -398.2
local PADLOCK_Z = 1.1
local CAMERA_X = 406.7
local CAMERA_Y = -396.7
local CAMERA_Z = 1.8

function PadlockPlay()
    if not F_DeskBegin("LOCK") then
        return
    end
    MinigameStart()
    -- Set once started: starting deals the padlock a combination of its own.
    MGLockSetCombo(PADLOCK_COMBO[1], PADLOCK_COMBO[2], PADLOCK_COMBO[3])
    CameraSetXYZ(CAMERA_X, CAMERA_Y, CAMERA_Z, PADLOCK_X, PADLOCK_Y, PADLOCK_Z)
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    MinigameEnableHUD(false)
    CameraReturnToPlayer()
    F_MinigameOver(MinigameIsSuccess(), "LOCK_OPEN", "LOCK_SHUT", 0)
end
