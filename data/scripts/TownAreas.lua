-- The town's area scripts: the Gullhouse hall's (36), run when the player
-- walks in at its door, and the tailor's shop's (34), run when he walks in
-- at the tailor's. The game's first script launches this one.
function main()
    AreaRegisterAreaScript(36, "Gullhouse.lua")
    AreaRegisterAreaScript(34, "TailorShop.lua")
    LightParkBrazier()
    RegisterChimneySmoke()
    RegisterParkLeaves()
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
