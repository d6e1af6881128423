-- The Lua side of bench/builtin_types_bench.cpp: the same values, the nearest construct.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("type_typeof", function()
  local sink = h.out
  local x = 2.5
  local r
  for _ = 1, h.N do
    r = type(x)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("type_is_nan_text", function()
  local sink = h.out
  local s = "12abc"
  local r
  for _ = 1, h.N do
    r = tonumber(s) == nil
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("var_struct_get", function()
  local sink = h.out
  local t = {x = 1, y = 1, hp = 1, speed = 1}
  local name = "hp"
  local r
  for _ = 1, h.N do
    r = t[name]
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("var_struct_set", function()
  local t = {x = 1, y = 1, hp = 1, speed = 1}
  local name = "hp"
  for _ = 1, h.N do
    t[name] = 2
  end
  h.keep(t)
end)

h.run("method_call3", function()
  local sink = h.out
  local f = function(...) return select("#", ...) end
  local unpack = table.unpack or unpack  -- LuaJIT's is global
  local t = {1, 2, 3}
  local r
  for _ = 1, h.N do
    r = f(unpack(t))
    sink[1] = r  -- sink
  end
  h.keep(r)
end)
