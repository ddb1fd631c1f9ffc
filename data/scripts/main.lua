-- The game's first script: its thread "gamemain" puts the player on the
-- main street, dresses him, then runs the top-level logic.
local frames = 0

-- The town's start on the main street: the point "MainStreet" of the point
-- list "TownStart" (town.plan).
local townStartX, townStartY, townStartZ = -62.5, -387.5, 0.2

-- What the player wears at the start, by clothing slot (0 head, 1 torso,
-- 4 legs, 5 feet): given to him and put on, then his hair, then his model
-- is built from them.
function DressPlayer()
    WearAtStart(0, "MF_Beanie_H")
    WearAtStart(1, "MF_Tee_Plain")
    WearAtStart(4, "MF_Jeans_Blue")
    WearAtStart(5, "MF_Sneakers_Wht")
    ClothingSetPlayersHair("MF_Hair_Crop")
    ClothingBuildPlayer()
end

function WearAtStart(slot, item)
    ClothingGivePlayer(item, slot)
    ClothingSetPlayer(slot, item)
end

function gamemain()
    PlayerCreateXYZ(townStartX, townStartY, townStartZ)
    DressPlayer()
    while true do
        frames = frames + 1
        Wait(0)
    end
end

-- How many frames gamemain has run.
function GameMainFrames()
    return frames
end
