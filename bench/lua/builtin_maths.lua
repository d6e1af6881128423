-- The Lua side of bench/builtin_maths_bench.cpp: the same arguments, the nearest library call.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("math_point_direction", function()
  local sink = h.out
  local x1, y1, x2, y2 = 10, 20, 13.5, 16
  local r
  for _ = 1, h.N do
    r = math.deg(math.atan(y2 - y1, x2 - x1))
    sink[1] = r  -- sink
    if r <= 0 then r = -r else r = 360 - r end
  end
  h.keep(r)
end)

h.run("math_lengthdir_x", function()
  local sink = h.out
  local len, d = 64, 30
  local r
  for _ = 1, h.N do
    r = len * math.cos(math.rad(d))
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("math_round", function()
  local sink = h.out
  local x = 2.5
  local r
  for _ = 1, h.N do
    r = math.floor(x + 0.5)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("math_min4", function()
  local sink = h.out
  local a, b, c, d = 4, 2, 8, 3
  local r
  for _ = 1, h.N do
    r = math.min(a, b, c, d)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("math_clamp", function()
  local sink = h.out
  local x, lo, hi = 15, 0, 10
  local r
  for _ = 1, h.N do
    r = math.max(lo, math.min(x, hi))
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("rand_random", function()
  local sink = h.out
  math.randomseed(1)
  local r
  for _ = 1, h.N do
    r = math.random()
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("rand_irandom_range", function()
  local sink = h.out
  math.randomseed(1)
  local r
  for _ = 1, h.N do
    r = math.random(1, 6)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("rand_choose", function()
  local sink = h.out
  math.randomseed(1)
  local t = {1, 2, 3, 4}
  local r
  for _ = 1, h.N do
    r = t[math.random(4)]
    sink[1] = r  -- sink
  end
  h.keep(r)
end)
