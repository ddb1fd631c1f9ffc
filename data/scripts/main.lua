-- The game's first script: its thread "gamemain" puts the player at the
-- town's start, dresses him, gives him a little pocket money, launches the
-- town's area registrations (the hall's door and the tailor's shop), the
-- square's townsfolk and its vehicles, the crier and the player's garage,
-- then runs the top-level logic: a match on the park's dodgeball court
-- whenever he walks onto it, the park's striker stall put up when he
-- first comes near it and a go at the striker when he steps up to it.
local frames = 0
-- The striker stall in the park, over its box "StrikerStall": put up when
-- the player first comes this near, so that it changes nothing of the
-- town (its crowd among it) before he does.
local STALL_X = 25
local STALL_Y = -352
local STALL_Z = 0.1
local STALL_NEAR = 15
local stallUp = false
-- How often the top-level logic looks whether he is on the court, in frames.
local COURT_LOOK_FRAMES = 8
local courtLook = 0

-- Degrees to radians, without the math library.
local radiansPerDegree = 3.14159265 / 180

-- The player at the first point of the point list "TownStart" of the
-- town's world data, turned the way a ped is turned at a point: a quarter
-- turn from the point's heading. A disc without that list makes him at the
-- origin. The ground and buildings round the point are loaded first, so
-- that the camera put behind him finds them.
function CreatePlayerAtStart()
    DATLoad("town.dat", 0)
    DATInit()
    local x, y, z, heading = GetPointFromPointList(POINTLIST.TownStart, 1)
    AreaLoadCollision(x, y)
    PlayerCreateXYZ(x, y, z)
    PlayerFaceHeading((heading - 90) * radiansPerDegree)
    -- Turning him leaves the camera where his making put it.
    CameraReset()
end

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

-- The player's pocket money at the start, in cents: enough for a thing or
-- two at the tailor's.
local POCKET_MONEY = 1000

function F_PutUpStallWhenNear()
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - STALL_X, y - STALL_Y
    if dx * dx + dy * dy <= STALL_NEAR * STALL_NEAR then
        CreatePersistentEntity("town_striker", STALL_X, STALL_Y, STALL_Z, 0, 0)
        stallUp = true
    end
end

-- A game loaded from a save puts him back where it was saved (at the save
-- point he used), in that place's area, turned as he stood there; the
-- game calls this once the saved game is read into the world, and asks
-- for the move by its placement, 1.
function F_HandleLoadGame()
    local move, placement = SystemShouldMovePlayer()
    if not move or placement ~= 1 then
        return
    end
    local x, y, z, heading, area = SystemGetSavedPositionInformation()
    SystemResetShouldMovePlayer()
    PlayerSetPosXYZArea(x, y, z, area)
    PlayerFaceHeading(heading * radiansPerDegree)
    CameraReset()
end

-- A newcomer's first steps in the town, shown in the tutorial box: the
-- first time he sizes a townsperson up (on foot, empty-handed, the lock
-- button held on him), a tip says what the social pad offers; once it has
-- gone he finds his kit in his pockets (the slingshot with its pebbles, a
-- ball, a firework and the bat), and a second tip shows him the weapon
-- wheel. Nothing of it shows before he first aims at someone, nor while
-- something else has him (a match, a race, a go at a stall, a mission, a
-- shop, a conversation or a cutscene): the tip would cover what that shows
-- and the kit would change what he holds in it.
local TUTORIAL_TIP_MS = 6000
local TUTORIAL_LOCK_BUTTON = 6  -- C, held to lock on to someone
local tutorialStep = 0  -- 0 waiting, 1 the pad's tip up, 2 the kit given
local tutorialTipAt = 0

function F_TutorialPlayerIsFree()
    return not (PlayerIsInAnyVehicle() or WeaponEquipped() or MissionActive() or MinigameIsActive()
        or DodgeballIsActive() or ShopIsActive() or GetCutsceneRunning() == 1 or PedInConversation(0)
        or PlayerIsInTrigger(TRIGGER.DodgeballCourt) or PlayerIsInTrigger(TRIGGER.StrikerStall)
        or PlayerIsInTrigger(TRIGGER.RaceButton))
end

function F_TownTutorial()
    if tutorialStep == 0 then
        if not IsButtonPressed(TUTORIAL_LOCK_BUTTON, 0) then
            return
        end
        local target = PedGetTargetPed(0)
        if target == nil or target == -1 or PedInConversation(target) or not F_TutorialPlayerIsFree() then
            return
        end
        TutorialShowMessage("TUT_SOCIAL_PAD", TUTORIAL_TIP_MS)
        tutorialStep = 1
        tutorialTipAt = GetTimer()
    elseif tutorialStep == 1 then
        -- The kit waits for him to be free again.
        if GetTimer() - tutorialTipAt > TUTORIAL_TIP_MS and F_TutorialPlayerIsFree() then
            GiveWeaponToPlayer(MODELENUM._slingshot, false)
            GiveWeaponToPlayer(MODELENUM._ball, false)
            GiveWeaponToPlayer(MODELENUM._firework, false)
            GiveWeaponToPlayer(MODELENUM._bat, false)
            TutorialShowMessage("TUT_WHEEL", TUTORIAL_TIP_MS)
            tutorialStep = 2
        end
    end
end

function gamemain()
    CreatePlayerAtStart()
    DressPlayer()
    PlayerSetMoney(POCKET_MONEY)
    ClockSet(8, 0)  -- the town wakes to a morning
    -- The town's welcome, a few seconds as small text.
    TextPrint("TOWN_WELCOME", 4, 2)
    -- The social pad (HUD element 37): drawn while he aims at someone.
    ToggleHUDComponentVisibility(37, true)
    LaunchScript("TownAreas.lua")
    LaunchScript("TownSquare.lua")
    LaunchScript("TownVehicles.lua")
    LaunchScript("TownCrier.lua")
    LaunchScript("TownGarage.lua")
    LaunchScript("ChairShop.lua")
    F_TownBlips()
    while true do
        frames = frames + 1
        -- The court's and the stall's scripts run only for a go (launching
        -- one again while it runs does nothing): the game runs at most eight
        -- scripts at once, and the hall's own needs one of them when he
        -- walks in.
        courtLook = courtLook + 1
        if courtLook >= COURT_LOOK_FRAMES then
            courtLook = 0
            if not stallUp then
                F_PutUpStallWhenNear()
            end
            if PlayerIsInTrigger(TRIGGER.DodgeballCourt) then
                LaunchScript("Dodgeball.lua")
            elseif PlayerIsInTrigger(TRIGGER.StrikerStall) then
                LaunchScript("Striker.lua")
            elseif PlayerIsInTrigger(TRIGGER.RaceButton) then
                LaunchScript("Race.lua")
            elseif PlayerIsInTrigger(TRIGGER.LawnKick) then
                LaunchScript("Soccer.lua")
            end
            -- The park's mowing errand, offered at its spot by the fence.
            if F_PlayerAtMowSpot() then
                LaunchScript("Mow.lua")
            end
            F_TailorHours()
            F_PutOutSprayCanWhenNear()
            F_PostLetterboxWhenNear()
        end
        F_TownTutorial()
        F_BrawlFoeBar()
        Wait(0)
    end
end

-- How many frames gamemain has run.
function GameMainFrames()
    return frames
end

-- The tailor's keeps shop hours: from ten at night until eight in the
-- morning its door is locked, and the player stays on the pavement. The
-- lock is only touched when the hours turn, so a door a mission locks or
-- opens by day is left as it set it.
local TAILOR_SHUTS = 22
local TAILOR_OPENS = 8
local tailorShut = false

function F_TailorHours()
    local hour = ClockGet()
    local shut = hour >= TAILOR_SHUTS or hour < TAILOR_OPENS
    if shut ~= tailorShut then
        AreaSetDoorLocked(TRIGGER.SV_TailorIn, shut)
        tailorShut = shut
    end
end

-- A spray can lies on the pavement before the square's tag wall, put out
-- when the player first comes this near, so that the square's crowd meets
-- nothing new before he does; walked over, it goes into his pockets, and
-- the wall can be tagged with it.
local SPRAYCAN = 307
local SPRAYCAN_X = -100.6
local SPRAYCAN_Y = -402.6
local SPRAYCAN_Z = 0.2
local SPRAYCAN_NEAR = 8
local sprayCanOut = false

function F_PutOutSprayCanWhenNear()
    if sprayCanOut then
        return
    end
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - SPRAYCAN_X, y - SPRAYCAN_Y
    if dx * dx + dy * dy <= SPRAYCAN_NEAR * SPRAYCAN_NEAR then
        PickupCreateXYZ(SPRAYCAN, SPRAYCAN_X, SPRAYCAN_Y, SPRAYCAN_Z)
        sprayCanOut = true
    end
end

-- A letterbox of the post's own on the main street's north pavement, east
-- of the park: put up when the player first comes this near, so that the
-- street's walkers meet nothing new before he does, and knocked open (its
-- flap springing up and staying so) once he stands at it.
local POSTBOX = "town_letterbox"
local POSTBOX_X = 128.5
local POSTBOX_Y = -378.5
local POSTBOX_Z = 0.15
local POSTBOX_NEAR = 10
local POSTBOX_AT = 2.5
local postboxStep = 0  -- 0 not up, 1 up and waiting, 2 knocked open

function F_PostLetterboxWhenNear()
    if postboxStep == 2 then
        return
    end
    local x, y = PlayerGetPosXYZ()
    local dx, dy = x - POSTBOX_X, y - POSTBOX_Y
    local d2 = dx * dx + dy * dy
    if postboxStep == 0 and d2 <= POSTBOX_NEAR * POSTBOX_NEAR then
        CreatePersistentEntity(POSTBOX, POSTBOX_X, POSTBOX_Y, POSTBOX_Z, 0, 0)
        postboxStep = 1
    elseif postboxStep == 1 and d2 <= POSTBOX_AT * POSTBOX_AT then
        PAnimSetActionNode(POSTBOX, POSTBOX_X, POSTBOX_Y, POSTBOX_Z, 1, "/Global/Letterbox/KnockedOpen",
            "Act/Props/Letterbox.act")
        postboxStep = 2
    end
end

-- The town's places on the radar: the Gullhouse hall (its ground floor a
-- shop) and the tailor's, each at its door. This script runs for the whole
-- game, so the marks stay for good.
local HALL_ICON = 10  -- the general store
local TAILOR_ICON = 14  -- clothing

function F_TownBlips()
    BlipAddXYZ(-91.15, -396.6, 0.15, HALL_ICON)
    BlipAddXYZ(11.5, -400.2, 0.15, TAILOR_ICON)
end

-- A brawl in the town: once the player lands a blow on a townsperson, the
-- secondary bar shows that foe's health in the fight style, draining with
-- each blow, until the foe is down, gone or left behind. While a match, a
-- race, a go at a stall or a mission has him, the bar is theirs to show.
local BRAWL_LOOK_FRAMES = 8
local BRAWL_LOOK_RANGE = 4
local BRAWL_HIT_MS = 1000
local BRAWL_LEAVE_RANGE = 20
local brawlLook = 0
local brawlFoe = -1

function F_BrawlPlayerIsFree()
    return not (MissionActive() or MinigameIsActive() or DodgeballIsActive()
        or PlayerIsInTrigger(TRIGGER.DodgeballCourt) or PlayerIsInTrigger(TRIGGER.StrikerStall)
        or PlayerIsInTrigger(TRIGGER.RaceButton))
end

function F_BrawlFoeBar()
    brawlLook = brawlLook + 1
    if brawlLook < BRAWL_LOOK_FRAMES then
        return
    end
    brawlLook = 0
    if brawlFoe ~= -1 then
        local gone = not PedIsValid(brawlFoe) or PedIsDead(brawlFoe) or not F_BrawlPlayerIsFree()
        if not gone then
            local x, y = PedGetPosXYZ(brawlFoe)
            local px, py = PlayerGetPosXYZ()
            local dx, dy = x - px, y - py
            gone = dx * dx + dy * dy > BRAWL_LEAVE_RANGE * BRAWL_LEAVE_RANGE
        end
        if gone then
            PedHideHealthBar()
            brawlFoe = -1
        end
        return
    end
    if not F_BrawlPlayerIsFree() then
        return
    end
    -- The first value is whether anyone is near; the peds follow it.
    local near = {PedFindInAreaObject(0, BRAWL_LOOK_RANGE)}
    local i = 2
    while near[i] ~= nil do
        local ped = near[i]
        if ped ~= 0 and PedIsHit(ped, 2, BRAWL_HIT_MS) and PedGetWhoHitMeLast(ped) == 0 then
            PedShowHealthBar(ped, true, "HUD_BRAWL_FOE", true)
            HUDSetFightStyle(true)
            brawlFoe = ped
            return
        end
        i = i + 1
    end
end
