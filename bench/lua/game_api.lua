-- The game code of bench/game_api_bench.cpp in idiomatic Lua 5.4 (kOps, kRing, kFrame and
-- kLongLoop mirrored): classes are tables reached through metatables, a constructor calls its
-- parent's initialiser, and the collector runs with its default settings.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local RING = 1000
local LONG_LOOP = 10000000

-- Counter: total = 0; x = 1.5; Add = function(n) total += n end
local Counter = {}
Counter.__index = Counter
function Counter.new()
  return setmetatable({ total = 0, x = 1.5 }, Counter)
end
function Counter:Add(n)
  self.total = self.total + n
end

-- Creature(name, hp) and Goblin(hp) : Creature("goblin", hp) with loot = 3.
local Creature = {}
Creature.__index = Creature
function Creature.init(self, name, hp)
  self.name = name
  self.hp = hp
  self.maxHp = hp
end
local Goblin = setmetatable({}, { __index = Creature })
Goblin.__index = Goblin
function Goblin.new(hp)
  local self = setmetatable({}, Goblin)
  Creature.init(self, "goblin", hp)
  self.loot = 3
  return self
end

local counter = Counter.new()

h.run("game_method_call", function()
  local c = counter
  for _ = 1, h.N do
    c:Add(1)
  end
end)

h.run("game_member_read", function()
  local c, s = counter, 0
  for _ = 1, h.N do
    s = s + c.x
  end
  h.keep(s)
end)

h.run("game_member_write", function()
  local c = counter
  for i = 0, h.N - 1 do
    c.x = i
  end
end)

local ring = {}
for i = 1, RING do ring[i] = false end
h.run("game_new_with_parent", function()
  local r, k, new = ring, RING, Goblin.new
  for i = 0, h.N - 1 do
    r[i % k + 1] = new(10)
  end
end)

-- The harness divides by N: the long loop is timed per update.
local saved = h.N
h.N = LONG_LOOP
h.run("game_member_update_10m", function()
  local c = counter
  for _ = 1, LONG_LOOP do
    c.total = c.total + 1
  end
end)
h.N = saved
