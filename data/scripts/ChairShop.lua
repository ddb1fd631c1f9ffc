-- The chair shop on the main street: a stall with one chair for sale. A
-- visit begins when the player steps up to the stall: it sets the shop up
-- (its clerk, the camera's eye, the clerk's conversations and the goods on
-- the shelf) and starts it, and the clerk greets him (his greeting in the
-- dialogue tree); the greeting then sets the shop browsing. When he leaves
-- the browsing the shop closes, and the next visit waits until he has
-- stepped away from the stall and up to it again.
local CHAIR_STOCK = 2
local CHAIR_PRICE = 600 -- cents: within a new day's pocket money
local CHAIR_UNITS = 1

-- The townsfolk's figure, for the clerk.
local TOWNSFOLK = 360

local DIALOGUE_TREE = "Act/dialog.act"
local GREETING = "/Global/Dialog/Clerk"
-- How near the chair on its shelf the player steps for a visit, how many
-- looks (a quarter second apart) he stands there for it (one passing by
-- does not stop), and how many frames the clerk may take to come (his
-- model streams in).
local AT_THE_STALL = 2
local STANDING_LOOKS = 4
local STILL = 0.3
local CLERK_PATIENCE = 150

local stoppedShopping = false

-- The set-up, with the clerk's model.
function ChairShopSetUp(clerk)
    ShopSetShopKeepInfo(clerk, POINTLIST.ChairShopClerk)
    ShopSetCameraPos(POINTLIST.ChairShopCamera)
    ShopSetCameraZoomPercentage(0)
    ShopSetConversationTree(DIALOGUE_TREE, "Dialog/ChairShop", "Leave", "Buy", "Broke", "Full", "Spare", "Gone")
    ShopAddItem(0, MODELENUM._town_chair, POINTLIST.ChairShopShelf, CHAIR_STOCK, CHAIR_PRICE, nil, CHAIR_UNITS)
    ShopStart()
end

function main()
    while true do
        F_WaitForACustomer()
        F_Visit()
        while F_AtTheStall() do
            Wait(250)
        end
    end
end

-- Until the player has stood at the stall for a while.
function F_WaitForACustomer()
    local looks = 0
    local lastX, lastY = PlayerGetPosXYZ()
    while looks < STANDING_LOOKS do
        Wait(250)
        local x, y = PlayerGetPosXYZ()
        local still = (x - lastX) * (x - lastX) + (y - lastY) * (y - lastY) <= STILL * STILL
        if F_AtTheStall() and still then
            looks = looks + 1
        else
            looks = 0
        end
        lastX, lastY = x, y
    end
end

function F_AtTheStall()
    local x, y = GetPointFromPointList(POINTLIST.ChairShopShelf, 1)
    local px, py = PlayerGetPosXYZ()
    return (px - x) * (px - x) + (py - y) * (py - y) <= AT_THE_STALL * AT_THE_STALL
end

-- One visit: the shop opens, the clerk greets him, and the shop closes once
-- he stops browsing (or when the clerk never comes or will not talk).
function F_Visit()
    stoppedShopping = false
    ChairShopSetUp(TOWNSFOLK)
    ShopSetOnStopShoppingCB(F_StoppedShopping)
    -- No clerk yet reads -1 (or 0, which would name the player).
    local clerk = -1
    local frames = 0
    while (clerk == -1 or clerk == 0) and frames < CLERK_PATIENCE do
        Wait(0)
        clerk = ShopGetClerkID()
        frames = frames + 1
    end
    if clerk ~= -1 and clerk ~= 0 and PedStartConversation(GREETING, DIALOGUE_TREE, clerk, 0) then
        while ShopIsActive() and not stoppedShopping do
            Wait(0)
        end
    end
    ShopEnd()
end

function F_StoppedShopping()
    stoppedShopping = true
end
