-- The frame of bench/instance_frame_bench.cpp in idiomatic Lua 5.4: one table per instance with
-- x, y, hspeed, vspeed and the two own fields, the step event as a function called on each table,
-- then the motion phase's position += speed. The room size, the push and the starting state
-- mirror the runner side. Times are per instance and frame.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local ROOM_WIDTH, ROOM_HEIGHT = 1024, 768
local PUSH = 0.125
local abs, fmod = math.abs, math.fmod

-- Spread over the room, speeds between -3 and 3 that are never 0.
local function make(n)
  local list = {}
  for i = 0, n - 1 do
    list[i + 1] = {
      x = fmod(i * 7.0, ROOM_WIDTH),
      y = i / n * ROOM_HEIGHT,
      hspeed = (i % 13 - 6) * 0.5 + 0.25,
      vspeed = (i % 11 - 5) * 0.5 + 0.25,
      age = 0,
      energy = 0,
    }
  end
  return list
end

-- age += 1; x += 0.125; bounce off the room's sides; energy = hspeed^2 + vspeed^2
local function step(self)
  self.age = self.age + 1
  local x = self.x + PUSH
  self.x = x
  if x < 0 then
    self.hspeed = abs(self.hspeed)
  elseif x > ROOM_WIDTH then
    self.hspeed = -abs(self.hspeed)
  end
  local y = self.y
  if y < 0 then
    self.vspeed = abs(self.vspeed)
  elseif y > ROOM_HEIGHT then
    self.vspeed = -abs(self.vspeed)
  end
  local hs, vs = self.hspeed, self.vspeed
  self.energy = hs * hs + vs * vs
end

local function frame(list)
  for i = 1, #list do
    local t = list[i]
    step(t)
    t.x = t.x + t.hspeed
    t.y = t.y + t.vspeed
  end
end

-- Each timed body runs enough frames for a million instance steps; the harness divides by N.
local function bench(name, n)
  local frames = math.floor(1000000 / n)  -- no // so that LuaJIT reads the file too
  local list = make(n)
  local saved = h.N
  h.N = n * frames
  h.run(name, function()
    for _ = 1, frames do frame(list) end
  end)
  h.N = saved
end

bench("instance_frame_10k", 10000)
bench("instance_frame_100k", 100000)
