-- The school day's script: the class schedule calls the end function of the
-- period the clock has left and the start function of the one it entered.
local started, ended, classes = 0, 0, 0
local inClass = false

-- Keeps the script loaded between the schedule's calls (a script whose
-- threads have all ended is unloaded, and would count from zero again).
function main()
    while true do
        Wait(60000)
    end
end

function F_Start()
    started = started + 1
end

function F_End()
    ended = ended + 1
end

function F_ClassStart()
    started = started + 1
    classes = classes + 1
    inClass = true
end

function F_ClassEnd()
    ended = ended + 1
    inClass = false
end

-- What the calls so far add up to.
function PeriodsStarted()
    return started
end

function PeriodsEnded()
    return ended
end

function ClassesStarted()
    return classes
end

function InClass()
    if inClass then
        return 1
    end
    return 0
end
