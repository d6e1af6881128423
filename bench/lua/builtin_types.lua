-- The Lua side of bench/builtin_types_bench.cpp: the same values, the nearest construct.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("type_typeof", function()
  local x = 2.5
  for _ = 1, h.N do
    local r = type(x)
  end
end)

h.run("type_is_nan_text", function()
  local s = "12abc"
  for _ = 1, h.N do
    local r = tonumber(s) == nil
  end
end)

h.run("var_struct_get", function()
  local t = {x = 1, y = 1, hp = 1, speed = 1}
  local name = "hp"
  for _ = 1, h.N do
    local r = t[name]
  end
end)

h.run("var_struct_set", function()
  local t = {x = 1, y = 1, hp = 1, speed = 1}
  local name = "hp"
  for _ = 1, h.N do
    t[name] = 2
  end
end)

h.run("method_call3", function()
  local f = function(...) return select("#", ...) end
  local t = {1, 2, 3}
  for _ = 1, h.N do
    local r = f(table.unpack(t))
  end
end)
