-- The two-player dissection ("MGBiology2P", the tournament's eighth game):
-- players 1 and 2 dissect side by side, each on his own half of the screen
-- with his own remote, against one clock. The lesson decides the winner
-- (the first to finish, or the better score) and reports him to the
-- tournament when it ends; the script passes once it has.
-- The animal dissected by the game-type screen's sub-game number, which
-- is drawn once (0 to 9) when the screen first opens and steps by one at
-- each start of the game: the number modulo 10 picks the line, so that
-- the animals come round in turn. The sample disc's two-player runs open
-- the screen with 6 drawn, first starting the game with 7: the pigeon.
local SUBGAME_ANIMALS = {
    0, -- 0: the frog
    1, -- 1: the rat
    2, -- 2: the perch
    4, -- 3: the pig
    5, -- 4: the bat
    6, -- 5: the turtle
    7, -- 6: the alien
    3, -- 7: the pigeon
    0, -- 8: the frog
    4, -- 9: the pig
}
local LESSON_TIME = 240
local WARN_TIME = 30

function main()
    MinigameCreate("BIOLOGY", false)
    ClassBiologySetGameType(2)
    ClassBiologySetAnimal(F_SubGameAnimal())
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

function F_SubGameAnimal()
    local n = GetRequestedSubMPGame()
    while n >= 10 do
        n = n - 10
    end
    if n < 0 then
        n = 0
    end
    return SUBGAME_ANIMALS[n + 1]
end

function MissionCleanup()
    if MinigameIsReady() then
        MinigameDestroy()
    end
end
