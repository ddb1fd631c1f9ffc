-- The two-player word puzzle ("MGEnglish2P", the tournament's first game):
-- both players make words from the same letters against one clock, a word
-- going to whoever enters it first. Level scores go to sudden death: the
-- scores are carried into the next word set, played with the clock at
-- nothing until a word decides. The lesson reports the winner to the
-- tournament itself when it ends.
local FIRST_SET = 1
local SETS = 15
local TIME = 90
local BONUS = 2
local WARN = 20
local PENALTY = 5

function MissionSetup()
end

function main()
    MinigameCreate("ENGLISH2P", false)
    local set = FIRST_SET
    MGEnglish2PSetWordSet(set)
    MGEnglish2PSetTimer(TIME, BONUS)
    MGEnglish2PSetPenaltyTime(PENALTY)
    MinigameStart()
    MGEnglish2PSetWarnTime(WARN)
    MinigameEnableHUD(true)
    while MinigameIsActive() do
        Wait(0)
        if MGEnglish2PTieOccurred() then
            set = set + 1
            if set > SETS then
                set = 1
            end
            MGEnglish2PSetWordSet(set)
            MGEnglish2PLoadWordSet()
        end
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
