-- A compute-heavy script in the constructs the console's 5.0 scripts use:
-- loops, table constructors, concatenation, closures and extra arguments.
local function Scalers(n)
    local list = {}
    local i = 1
    while i <= n do
        local k = i
        list[i] = function(x) return x * k + 0.5 end
        i = i + 1
    end
    return list
end

local function Sum(...)
    local values = {...}
    local total, j = 0, 1
    while values[j] ~= nil do
        total = total + values[j]
        j = j + 1
    end
    return total
end

function Crunch(n)
    local scalers = Scalers(n)
    local total, text = 0, ""
    local i = 1
    while i <= n do
        local row = {i, i * 2, scalers[i](3), name = "m" .. i}
        total = total + Sum(row[1], row[2], row[3])
        if i < 40 then
            text = text .. row.name .. ","
        end
        i = i + 1
    end
    return total, text
end
