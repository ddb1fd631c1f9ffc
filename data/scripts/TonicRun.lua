-- The errand "TonicRun": the Gullhouse's keeper, short of seats and of
-- tonic, sends the player out in the morning. First he buys
-- something at the chair stall along the main street; then he fetches the
-- tonic bottle left on the park's grass west of the pond, its spot marked
-- on the radar. Before that, a gossip on the pavement by the stall, who
-- tells the street the Gullhouse waters its tonic, is to be humiliated: a
-- prank whose gesture is made passes it. A loafer at the fence's wide gap on the main street saw
-- him take it and makes off along the street and up the east road: caught
-- (or at his way's end) he turns and fights, his health on the secondary
-- bar. All done within the countdown, the loafer beaten, pass the errand
-- with the pass screen and a reward; a countdown that runs out fails it,
-- and the player may try again.
local COUNTDOWN = 240 -- seconds
local REWARD = 800 -- cents
-- The statistic every purchase in a shop counts up.
local STAT_ITEMS_BOUGHT = 64
-- How often the errand looks at what he has done, in milliseconds.
local LOOK = 100
-- The bottle's mark on the radar.
local BOTTLE_ICON = 0
-- The loafer: a townsman (not a prefect, who would give chase rather than
-- fight), made at the fence's gap, who makes off along his way from its
-- first point; he counts as caught with the player this near, in metres.
local TOWNSMAN = 361
local RUNNER_X = 51.0
local RUNNER_Y = -380.5
local RUNNER_Z = 0.2
local RUNNER_FROM = 0
local ONE_WAY = 0
local RUN = 2
local CATCH = 2.5
-- The radar's mark for the one the objective is about, and the rule that
-- keeps his attack on the player alone.
local RUNNER_ICON = 17
local ATTACK_RULE = 3
-- The gossip: a townsman made on the pavement east of the errand's mark,
-- meek enough to be humiliated at full health (the level of his health
-- below which he may be, in hundredths of it, above a hundred). The pad's
-- humiliate action tells the script of a prank made on him.
local GOSSIP_X = -46.5
local GOSSIP_Y = -393.5
local GOSSIP_Z = 0.2
local STAT_HUMILIATION_LEVEL = 63
local MEEK = 101
local SOCIAL_HUMILIATE = 30

local failed = false
local counting = false
local objective = -1
local bottle = -1
local blip = -1
local runner = -1
local runnerBlip = -1
local runnerAtEnd = false
local fighting = false
local gossip = -1
local gossipBlip = -1
local pranked = false

function MissionSetup()
    -- A restart finds the script as the failure left it.
    failed = false
    counting = false
    objective = -1
    bottle = -1
    blip = -1
    runner = -1
    runnerBlip = -1
    runnerAtEnd = false
    fighting = false
    gossip = -1
    gossipBlip = -1
    pranked = false
end

function main()
    MissionTimerStart(COUNTDOWN)
    ObjTimerSetText("MSN_TONICRUN_TIME")
    counting = true
    CreateThread("F_Countdown")
    -- A purchase counts from now on: what he bought before is not the
    -- errand's.
    local boughtBefore = StatGetAsInt(STAT_ITEMS_BOUGHT)
    F_Objective("TONIC_OBJ_BUY")
    while not failed and StatGetAsInt(STAT_ITEMS_BOUGHT) <= boughtBefore do
        Wait(LOOK)
    end
    if failed then
        return
    end
    if not F_Prank() then
        return
    end
    F_Objective("TONIC_OBJ_FETCH")
    -- A bottle that cannot be made leaves nothing to fetch.
    bottle = PickupCreatePoint(MODELENUM._town_errand_tonic, POINTLIST.TonicRunBottle, 1, 1)
    if bottle ~= -1 then
        local x, y, z = GetPointFromPointList(POINTLIST.TonicRunBottle, 1)
        blip = BlipAddXYZ(x, y, z, BOTTLE_ICON)
        while not failed and not PickupIsPickedUp(bottle) do
            Wait(LOOK)
        end
        if failed then
            return
        end
        bottle = -1
        if blip ~= -1 then
            BlipRemove(blip)
            blip = -1
        end
    end
    if not F_ChaseAndFight() then
        return
    end
    F_Objective(nil)
    F_Tidy()
    SoundPlayMissionEndMusic(true, 0)
    MissionSucceed(false, false, true, REWARD)
end

-- The gossip stands by the stall until a prank on him is made (a missed
-- one may be tried again); false when the countdown ran out meanwhile.
-- One who cannot be made leaves nobody to prank.
function F_Prank()
    gossip = PedCreateXYZ(TOWNSMAN, GOSSIP_X, GOSSIP_Y, GOSSIP_Z)
    if gossip == -1 then
        return not failed
    end
    PedSetStationary(gossip, true)
    PedOverrideStat(gossip, STAT_HUMILIATION_LEVEL, MEEK)
    PlayerRegisterSocialCallbackVsPed(gossip, SOCIAL_HUMILIATE, F_Pranked)
    F_Objective("TONIC_OBJ_PRANK")
    gossipBlip = AddBlipForChar(gossip, 0, RUNNER_ICON)
    while not failed and not pranked do
        Wait(LOOK)
    end
    if gossipBlip ~= -1 then
        BlipRemove(gossipBlip)
        gossipBlip = -1
    end
    return not failed
end

function F_Pranked(ped)
    pranked = true
end

-- The loafer runs, is caught (or stops at his way's end) and fights;
-- false when the countdown ran out meanwhile. One who cannot be made
-- leaves nothing to chase.
function F_ChaseAndFight()
    runner = PedCreateXYZ(TOWNSMAN, RUNNER_X, RUNNER_Y, RUNNER_Z)
    if runner == -1 then
        return not failed
    end
    F_Objective("TONIC_OBJ_CHASE")
    runnerBlip = AddBlipForChar(runner, 0, RUNNER_ICON)
    PedFollowPath(runner, PATH.TonicRunFlight, ONE_WAY, RUN, F_RunnerReached, RUNNER_FROM)
    while not failed and not runnerAtEnd and not F_RunnerCaught() and not F_RunnerBeaten() do
        Wait(LOOK)
    end
    if failed then
        return false
    end
    F_Objective("TONIC_OBJ_FIGHT")
    -- The player has no fists of his own to fight with: one who has not
    -- had his kit yet is handed a bat for it (drawn and swung with B).
    if not PlayerHasItem(MODELENUM._bat) then
        GiveWeaponToPlayer(MODELENUM._bat)
    end
    PedClearObjectives(runner)
    PedAttackPlayer(runner, ATTACK_RULE)
    PedShowHealthBar(runner, true, "TONIC_FOE", true)
    HUDSetFightStyle(true)
    fighting = true
    while not failed and not F_RunnerBeaten() do
        Wait(LOOK)
    end
    -- Beaten, he leaves off: the townsfolk have no fall of their own, and
    -- left to his attack he would punch on through the pass.
    if not failed and PedIsValid(runner) then
        PedClearObjectives(runner)
    end
    return not failed
end

function F_RunnerReached(ped, path, point)
    if point >= PathGetLastNode(PATH.TonicRunFlight) then
        runnerAtEnd = true
    end
end

function F_RunnerCaught()
    local x, y = PlayerGetPosXYZ()
    local rx, ry = PedGetPosXYZ(runner)
    local dx, dy = x - rx, y - ry
    return dx * dx + dy * dy <= CATCH * CATCH
end

-- Down, or gone from the world, he fights no more.
function F_RunnerBeaten()
    return not PedIsValid(runner) or PedIsDead(runner) or PedGetHealth(runner) <= 0
end

-- The objective on the HUD: the last one done, the next one (if any) added.
function F_Objective(text)
    if objective ~= -1 then
        MissionObjectiveComplete(objective)
        objective = -1
    end
    if text ~= nil then
        objective = MissionObjectiveAdd(text)
    end
end

-- Watches the countdown: once it has run out the errand fails, saying why.
function F_Countdown()
    while not failed do
        if counting and MissionTimerHasFinished() then
            failed = true
            -- A failure runs no cleanup of the script's: it tidies now.
            F_Tidy()
            MissionFail(true, true, "TR_FAIL_TIME")
        end
        Wait(0)
    end
end

function MissionCleanup()
    F_Tidy()
end

-- The countdown, the bottle left lying and its mark go with the errand.
function F_Tidy()
    counting = false
    MissionTimerStop()
    if bottle ~= -1 then
        PickupDelete(bottle)
        bottle = -1
    end
    if blip ~= -1 then
        BlipRemove(blip)
        blip = -1
    end
    if objective ~= -1 then
        MissionObjectiveRemove(objective)
        objective = -1
    end
    if runnerBlip ~= -1 then
        BlipRemove(runnerBlip)
        runnerBlip = -1
    end
    if gossipBlip ~= -1 then
        BlipRemove(gossipBlip)
        gossipBlip = -1
    end
    if fighting then
        PedHideHealthBar()
        fighting = false
    end
    -- Beaten, the loafer goes with the script's own peds as it ends; a
    -- failure keeps the script for its restart prompt, so he (and the
    -- gossip) go now rather than stand about while it asks.
    if failed and runner ~= -1 then
        if PedIsValid(runner) then
            PedDelete(runner)
        end
        runner = -1
    end
    if failed and gossip ~= -1 then
        if PedIsValid(gossip) then
            PedDelete(gossip)
        end
        gossip = -1
    end
end
