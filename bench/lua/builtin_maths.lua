-- The Lua side of bench/builtin_maths_bench.cpp: the same arguments, the nearest library call.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("math_point_direction", function()
  local x1, y1, x2, y2 = 10, 20, 13.5, 16
  for _ = 1, h.N do
    local r = math.deg(math.atan(y2 - y1, x2 - x1))
    if r <= 0 then r = -r else r = 360 - r end
  end
end)

h.run("math_lengthdir_x", function()
  local len, d = 64, 30
  for _ = 1, h.N do
    local r = len * math.cos(math.rad(d))
  end
end)

h.run("math_round", function()
  local x = 2.5
  for _ = 1, h.N do
    local r = math.floor(x + 0.5)
  end
end)

h.run("math_min4", function()
  local a, b, c, d = 4, 2, 8, 3
  for _ = 1, h.N do
    local r = math.min(a, b, c, d)
  end
end)

h.run("math_clamp", function()
  local x, lo, hi = 15, 0, 10
  for _ = 1, h.N do
    local r = math.max(lo, math.min(x, hi))
  end
end)

h.run("rand_random", function()
  math.randomseed(1)
  for _ = 1, h.N do
    local r = math.random()
  end
end)

h.run("rand_irandom_range", function()
  math.randomseed(1)
  for _ = 1, h.N do
    local r = math.random(1, 6)
  end
end)

h.run("rand_choose", function()
  math.randomseed(1)
  local t = {1, 2, 3, 4}
  for _ = 1, h.N do
    local r = t[math.random(4)]
  end
end)
