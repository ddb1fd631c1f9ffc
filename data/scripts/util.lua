-- Namespaces: every script's globals live in a table of its own, whose
-- unknown names fall back to the shared globals (the commands).
local spaces = {}

local function NewSpace()
    return setmetatable({}, { __index = _G })
end

-- Loads the script's chunk into a new namespace and returns the namespace's
-- coroutine. A missing or failing chunk leaves the namespace empty.
function CreateNameSpace(name)
    local space = NewSpace()
    spaces[name] = space
    local ok, chunk = pcall(ImportScript, name)
    if ok and chunk then
        setfenv(chunk, space)
        pcall(chunk)
    end
    return coroutine.create(function() end)
end

-- A coroutine running a function of the namespace, given as the function or
-- its name.
function ThreadNameSpace(name, f)
    local space = spaces[name]
    if type(f) == "string" then
        f = space and space[f]
    end
    if type(f) ~= "function" then
        error("no such function in " .. tostring(name))
    end
    return coroutine.create(f)
end

function KillNameSpace(name)
    spaces[name] = nil
end

-- Calls a function of the namespace by name with the remaining arguments.
function NSCall(name, fname, flag, ...)
    local space = spaces[name]
    local f = space and rawget(space, fname)
    if type(f) == "function" then
        return f(...)
    end
end
