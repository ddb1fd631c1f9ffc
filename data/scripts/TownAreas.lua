-- The town's area scripts: the Gullhouse hall's (36), run when the player
-- walks in at its door, and the tailor's shop's (34), run when he walks in
-- at the tailor's. The game's first script launches this one.
function main()
    AreaRegisterAreaScript(36, "Gullhouse.lua")
    AreaRegisterAreaScript(34, "TailorShop.lua")
end
