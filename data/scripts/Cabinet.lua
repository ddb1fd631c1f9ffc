-- The hall's arcade cabinet and its one game, the night catcher: lights
-- fall one at a time from the night sky and the basket at the foot of the
-- screen catches them. The stick's side-to-side puts the basket across the
-- screen (its middle the screen's middle); a light that reaches the ground
-- costs a life, and the third lost ends the round. The lights fall faster
-- the more are caught. The cabinet's table of high scores keeps the best
-- rounds; the best one shows while playing.
--
-- The hall's script reads this file and calls CabinetPlay while the
-- player stands at the cabinet; the game's opening is the hall's
-- (F_DeskBegin), its closing the skill games' own (F_MinigameOver).

-- The cabinet's high-score table.
local CAB_TABLE = 9
local CAB_LIVES = 3
-- The screen is 640 by 480 about its middle, y down.
local SKY_W = 640
local SKY_H = 480
local BASKET_W = 128
local BASKET_H = 30
local BASKET_Y = 200
-- How far the stick's full throw puts the basket from the middle, and the
-- basket's top speed on the way there (a second).
local BASKET_REACH = 256
local BASKET_SPEED = 900
local LIGHT_SIDE = 32
-- The seven columns the lights fall in, this far apart.
local COLUMN_STEP = 72
local FALL_SPEED = 240
local FALL_SPEED_STEP = 15
local GROUND_Y = 256
-- The stick's side-to-side (input 16).
local STICK_X = 16

local cab = nil

-- The columns the lights fall in, round and round: the same round each
-- time the cabinet is switched on, its first few near the middle.
local COLUMNS = { 0, 1, -1, 0, 2, 3, -3, -2, 1, -3, 3, -1 }

local function F_NextColumn()
    cab.next = cab.next + 1
    if not COLUMNS[cab.next] then
        cab.next = 1
    end
    return COLUMNS[cab.next]
end

local function F_DropLight()
    local column = F_NextColumn()
    MGArcade_Sprite_SetPos(cab.play, cab.light, column * COLUMN_STEP, -SKY_H / 2 - LIGHT_SIDE)
    MGArcade_Sprite_SetVel(cab.play, cab.light, 0, FALL_SPEED + FALL_SPEED_STEP * cab.caught)
end

-- The basket's own collision: the light is caught, and the next one falls.
function F_CabinetCatch(layer, i, otherLayer, j)
    if j == cab.light and cab.lives > 0 then
        cab.caught = cab.caught + 1
        SoundPlay2D("CatchLight")
        F_DropLight()
    end
end

-- The light, each frame: past the ground it is lost.
function F_CabinetLight(dt, layer, i)
    local x, y = MGArcade_Sprite_GetPos(layer, i)
    if y > GROUND_Y and cab.lives > 0 then
        cab.lives = cab.lives - 1
        if cab.lives > 0 then
            SoundPlay2D("CatchMiss")
            F_DropLight()
        else
            SoundPlay2D("CatchOver")
            MGArcade_Sprite_SetVel(layer, i, 0, 0)
            MGArcade_Sprite_SetVisible(layer, i, false)
        end
    end
end

-- The screen, each frame: the basket after the stick, and the texts.
function F_CabinetScreen(dt)
    local target = GetStickValue(STICK_X, 0) * BASKET_REACH
    local x = MGArcade_Sprite_GetPos(cab.play, cab.basket)
    local v = 0
    if cab.lives > 0 and dt > 0 then
        v = (target - x) / dt
        if v > BASKET_SPEED then
            v = BASKET_SPEED
        elseif v < -BASKET_SPEED then
            v = -BASKET_SPEED
        end
    end
    MGArcade_Sprite_SetVel(cab.play, cab.basket, v, 0)
    MGArcade_DrawText(-90, -232, "CAB_TITLE")
    MGArcade_DrawText(-300, -200, "CAB_SCORE", cab.caught)
    MGArcade_DrawText(-50, -200, "CAB_LIVES", cab.lives)
    MGArcade_DrawText(180, -200, "CAB_BEST", cab.best)
end

local function F_CabinetBuild()
    local sky = MGArcade_GetTextureID("catch_sky")
    local light = MGArcade_GetTextureID("catch_light", "catch_light_x")
    local basket = MGArcade_GetTextureID("catch_basket", "catch_basket_x")
    MGArcade_InitScreen(8, 6, 24, F_CabinetScreen)
    MGArcade_SetFont(0, 0.6)
    -- The sky behind, a layer of its own.
    local back = MGArcade_CreateLayer(SKY_W, SKY_H)
    MGArcade_Layer_SetTexture(back, sky)
    if sky < 0 then
        -- Without the cabinet's pictures every one is a plain rectangle.
        MGArcade_Layer_SetCol(back, 16, 14, 48, 255)
    end
    -- The play over it: see-through, the basket and the light.
    cab.play = MGArcade_CreateLayer(SKY_W, SKY_H)
    MGArcade_Layer_SetCol(cab.play, 0, 0, 0, 0)
    cab.basket = MGArcade_Layer_AddSprite(cab.play, nil, F_CabinetCatch)
    MGArcade_Sprite_SetSize(cab.play, cab.basket, BASKET_W, BASKET_H)
    MGArcade_Sprite_SetOffset(cab.play, cab.basket, -BASKET_W / 2, -BASKET_H / 2)
    MGArcade_Sprite_SetCollSize(cab.play, cab.basket, BASKET_W, BASKET_H)
    MGArcade_Sprite_SetTexture(cab.play, cab.basket, basket)
    MGArcade_Sprite_SetCol(cab.play, cab.basket, 128, 100, 60, 255)
    MGArcade_Sprite_SetPos(cab.play, cab.basket, 0, BASKET_Y)
    MGArcade_Sprite_SetVisible(cab.play, cab.basket, true)
    cab.light = MGArcade_Layer_AddSprite(cab.play, F_CabinetLight)
    MGArcade_Sprite_SetSize(cab.play, cab.light, LIGHT_SIDE, LIGHT_SIDE)
    MGArcade_Sprite_SetOffset(cab.play, cab.light, -LIGHT_SIDE / 2, -LIGHT_SIDE / 2)
    MGArcade_Sprite_SetCollSize(cab.play, cab.light, LIGHT_SIDE - 4)
    MGArcade_Sprite_SetTexture(cab.play, cab.light, light)
    MGArcade_Sprite_SetCol(cab.play, cab.light, 128, 120, 80, 255)
    MGArcade_Sprite_SetAdditive(cab.play, cab.light, true)
    MGArcade_Sprite_SetVisible(cab.play, cab.light, true)
    F_DropLight()
end

-- One round at the cabinet, the player held there while it runs. A round
-- that makes the high-score table goes into it; the best shows the new-
-- best screen.
function CabinetPlay()
    if not F_DeskBegin("ARCADE") then
        return
    end
    cab = { next = 0, caught = 0, lives = CAB_LIVES, best = MinigameGetHighScore(CAB_TABLE, 0) }
    MGArcade_LoadTextures("Catch")
    MGArcade_LoadSounds("Catcher")
    MinigameStart()
    MGArcade_SetRasteryEffect(true)
    F_CabinetBuild()
    MinigameEnableHUD(true)
    while MinigameIsActive() and cab.lives > 0 do
        Wait(0)
    end
    -- The last light's sound, and the screen a moment longer.
    local over = GetTimer()
    while MinigameIsActive() and GetTimer() - over < 1000 do
        Wait(0)
    end
    MinigameEnableHUD(false)
    local best = cab.caught > cab.best
    if cab.caught > 0 and MinigameIsHighScore(CAB_TABLE, cab.caught) then
        MinigameSetHighScoreFromID(CAB_TABLE, cab.caught, "MG_PLAYER_INITIALS")
    end
    F_MinigameOver(best, "CAB_NEWBEST", "CAB_OVER", 0)
end
