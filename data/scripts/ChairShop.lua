-- The chair shop on the main street: a stall with one chair for sale. A
-- visit sets the shop up (its clerk, the camera's eye, the clerk's
-- conversation and the goods on the shelf) and starts it; the clerk's
-- conversation then sets the shop browsing, and the visit lasts while the
-- shop is open.
local CHAIR_STOCK = 2
local CHAIR_PRICE = 1500 -- cents
local CHAIR_UNITS = 1

-- The set-up, with the clerk's model.
function ChairShopSetUp(clerk)
    ShopSetShopKeepInfo(clerk, POINTLIST.ChairShopClerk)
    ShopSetCameraPos(POINTLIST.ChairShopCamera)
    ShopSetCameraZoomPercentage(0)
    ShopSetConversationTree("Act/Conv/Chairs.act", "ChairShop", "Leave", "Buy", "Broke", "Full", "Spare", "Gone")
    ShopAddItem(0, MODELENUM._town_chair, POINTLIST.ChairShopShelf, CHAIR_STOCK, CHAIR_PRICE, nil, CHAIR_UNITS)
    ShopStart()
end

function main()
    ChairShopSetUp(MODELENUM._prefect)
    while ShopIsActive() do
        Wait(0)
    end
end
