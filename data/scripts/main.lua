-- The game's first script: its thread "gamemain" runs the top-level logic.
local frames = 0

function gamemain()
    LaunchScript("TownSquare.lua")
    while true do
        frames = frames + 1
        Wait(0)
    end
end

-- How many frames gamemain has run.
function GameMainFrames()
    return frames
end
