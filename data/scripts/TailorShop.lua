-- The tailor's shop's area script: once the player is inside, the clothing
-- store opens with the tailor's stock; when he leaves it he is rebuilt in
-- what he now wears and set back on the pavement outside.
local STORE = 14 -- the clothing store's HUD element
local LEAVE = 7 -- the B button leaves the store
local DOOR_OPEN_MS = 1500 -- how long the door stands open behind him

-- Slot, item, price in cents.
local STOCK = {
    { 0, "MF_Peakcap_H", 600 },
    { 1, "MF_Polo_Stripe", 900 },
    { 1, "MF_Sweater_Knit", 1500 },
}
local STOCK_COUNT = 3

function main()
    AreaSignalAreaTransitionReadyToLoad()
    while AreaIsLoading() do
        Wait(0)
    end
    -- The door swings open behind him as he comes in, ringing the shop's
    -- bell, and shuts a moment later.
    PAnimOpenDoor(TRIGGER.TailorDoor)
    local shutAt = GetTimer() + DOOR_OPEN_MS
    -- The store takes the whole screen: the rest of the HUD waits.
    HUDSaveVisibility()
    ToggleHUDComponentVisibility(STORE, true)
    local i = 1
    while i <= STOCK_COUNT do
        local item = STOCK[i]
        ClothingStoreAdd(item[1], item[2], item[3])
        i = i + 1
    end
    while HUDComponentGetVisibility(STORE) do
        if shutAt ~= nil and GetTimer() >= shutAt then
            PAnimCloseDoor(TRIGGER.TailorDoor)
            shutAt = nil
        end
        if IsButtonBeingPressed(LEAVE, 0) then
            ToggleHUDComponentVisibility(STORE, false)
        end
        Wait(0)
    end
    if shutAt ~= nil then
        PAnimCloseDoor(TRIGGER.TailorDoor)
    end
    HUDRestoreVisibility()
    ClothingBuildPlayer()
    PlayerSetPosPointArea(0, POINTLIST.TownTailorOut)
    -- Out by the script, not through a door: a door into the store leads
    -- into it again next time, not back to where it was last taken.
    AreaCancelStoredTransition()
end
