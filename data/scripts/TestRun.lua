-- The sample mission "TestRun": nothing to set up, a short wait, a pass.
local restarted = false

function MissionSetup()
    restarted = IsMissionFromRestart()
end

function main()
    Wait(500)
    MissionSucceed()
end

function MissionCleanup()
end
