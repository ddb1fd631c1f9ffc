-- The two-player dissection ("MGBiology2P", the tournament's eighth game):
-- players 1 and 2 dissect side by side, each on his own half of the screen
-- with his own remote, against one clock. The lesson decides the winner
-- (the first to finish, or the better score) and reports him to the
-- tournament when it ends; the script passes once it has.
local BIOLOGY_ANIMAL = 0 -- the frog
local LESSON_TIME = 240
local WARN_TIME = 30

function main()
    MinigameCreate("BIOLOGY", false)
    ClassBiologySetGameType(2)
    ClassBiologySetAnimal(BIOLOGY_ANIMAL)
    ClassBiologySetTimer(LESSON_TIME)
    ClassBiologySetWarnTime(WARN_TIME)
    MinigameStart()
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
    end
    MinigameEnableHUD(false)
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    if MinigameIsReady() then
        MinigameDestroy()
    end
end
