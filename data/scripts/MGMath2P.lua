-- The two-player maths quiz ("MGMath2P", the tournament's fourth game):
-- both players point at the same board and race to the right answer. The
-- questions below go round in turn, every kind the lesson poses; the next
-- comes once one player has it right or both are locked out. The lesson
-- reports the winner (both, for a level match) to the tournament itself
-- when it ends.
local TIME = 90
local WARN = 20

-- Picture slots of the lesson's texture list.
local TRI = 4        -- "tri01", one triangle; "tri06" is slot 9
local TALL = 10      -- the heights, 10 to 21
local SIZE = 22      -- the sizes, 22 to 37
local SPEED = 38     -- the speeds, 38 to 50

local QUESTIONS = {
    function() ClassMathSetEquation("6 x 7 = ?", 4, 3, "36", "48", "42", "49") end,
    function() ClassMathSetHighest(5, 2, "17", "71", "7", "70", "1") end,
    function() ClassMathSetCircles(7, 3, 1, "7", "6", "8") end,
    function() ClassMathSetTallest(4, 4, TALL + 3, TALL + 11, TALL + 6, TALL + 9) end,
    function() ClassMathSetEquation("45 - 18 = ?", 3, 1, "27", "33", "37") end,
    function() ClassMathSetSlowest(3, 2, SPEED + 6, SPEED + 9, SPEED + 4) end,
    function() ClassMathSetTriangles(TRI + 4, 4, 3, "3", "4", "5", "6") end,
    function() ClassMathSetLowest(4, 4, "0.5", "5", "0.9", "0.05") end,
    function() ClassMathSetFattest(4, 1, SIZE + 15, SIZE + 1, SIZE + 8, SIZE + 13) end,
    function() ClassMathSetSquares(5, 3, 2, "4", "5", "6") end,
    function() ClassMathSetShortest(3, 3, TALL + 2, TALL + 9, TALL + 11) end,
    function() ClassMathSetDifference(5, 4, SIZE + 2, SIZE + 14) end,
    function() ClassMathSetFastest(4, 2, SPEED + 1, SPEED + 7, SPEED + 3, SPEED + 11) end,
    function() ClassMathSetThinnest(3, 1, SIZE + 9, SIZE + 4, SIZE + 10) end,
    function() ClassMathSetEquation("100 / 4 = ?", 5, 5, "20", "40", "24", "50", "25") end,
}

function MissionSetup()
end

function main()
    MinigameCreate("MATH", false)
    ClassMathSetGameType(2)
    ClassMathSetTimer(TIME)
    MinigameStart()
    ClassMathSetWarnTime(WARN)
    MinigameEnableHUD(true)
    local asked = 0
    local count = table.getn(QUESTIONS)
    QUESTIONS[1]()
    while MinigameIsActive() do
        Wait(0)
        if ClassMathAnswerGiven() then
            local right = ClassMathValidAnswer()
            ClassMathInvalidAnswer()
            -- Both locked out with nobody right: the question is spent.
            if right or ClassMathBothInvalid() then
                asked = asked + 1
                QUESTIONS[asked - math.floor(asked / count) * count + 1]()
            end
        end
    end
    MinigameDestroy()
    MissionSucceed(true, true, false)
end

function MissionCleanup()
    if MinigameIsReady() then
        MinigameDestroy()
    end
end
