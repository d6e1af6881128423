-- Copying a value into a fresh local and dropping it (runner: CopyInto + Free).
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local function copy_loop(source)
  return function()
    local a = source
    local sink = h.out
    local v
    for _ = 1, h.N do
      v = a
      sink[1] = v  -- sink
    end
    h.keep(v)
  end
end

h.run("copy_free_number", copy_loop(12.5))
h.run("copy_free_string", copy_loop("enemy_" .. "goblin"))
h.run("copy_free_array", copy_loop({ 0, 0, 3.0 }))
