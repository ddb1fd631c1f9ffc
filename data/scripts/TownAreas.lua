-- The town's area scripts: the Gullhouse hall's (36), run when the player
-- walks in at its door, and the tailor's shop's (34), run when he walks in
-- at the tailor's. The game's first script launches this one.
function main()
    AreaRegisterAreaScript(36, "Gullhouse.lua")
    AreaRegisterAreaScript(34, "TailorShop.lua")
    LightParkBrazier()
    RegisterChimneySmoke()
    RegisterParkLeaves()
    LightGullhouseWindows()
end

-- The brazier by the park's pond burns for warmth only: it does no harm.
function LightParkBrazier()
    FireCreate(TRIGGER.ParkBrazier, 0, 0, 100, 100, "BarrelFire")
end

-- Smoke from the Gullhouse's chimney while the town (area 0) is loaded.
function RegisterChimneySmoke()
    EffectRegisterInArea("ChimneySmoke", -94, -410, 13.5, 0)
end

-- Leaves fall under the park's trees in autumn while the town is loaded.
function RegisterParkLeaves()
    EffectAddLeavesInArea(POINTLIST.ParkLeaves, 0)
end

-- The Gullhouse's upper windows glow from within: five bays of 3.2 along
-- its north front (x from -82.5 westward, y -401), three storeys of 3 above
-- the shop, each pane 0.9 to 2.3 across its bay and 0.85 to 2.54 up its
-- storey.
function LightGullhouseWindows()
    local storey = 1
    while storey <= 3 do
        local bottom = 3 * storey + 0.853
        local top = 3 * storey + 2.541
        local bay = 0
        while bay <= 4 do
            local east = -82.5 - (3.2 * bay + 0.9)
            local west = -82.5 - (3.2 * bay + 2.3)
            EffectAddWindowGlowInArea(0, east, -401, top, west, -401, top, west, -401, bottom, east, -401, bottom,
                0, 1, 0, false, false, 0)
            bay = bay + 1
        end
        storey = storey + 1
    end
end
