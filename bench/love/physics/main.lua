-- The physics benchmark's peer: LÖVE's love.physics (its own Box2D) on the same scene as
-- bench/physics_bench.cpp, in metres (setMeter(1)): an open container 100 wide with its floor at
-- y 60, 2,000 boxes of 0.5 in a grid of 50 x 40 one metre apart from (25.5, 10.5), gravity 10.
-- With PHYSICS_PARTICLES=1, 10,000 circles stand in for the particles (love.physics has none):
-- 100 x 100, 0.15 apart, from (4.575, 37.575), of radius 0.07 so that they start apart (circles
-- of the particles' 0.1 would start overlapping their neighbours, which Box2D resolves at a cost
-- no particle system pays). 300 steps of 1/60 s with 10 velocity
-- and 10 position iterations, from the same start each round, for PHYSICS_SECONDS; prints steps
-- per second.
local SECONDS = tonumber(os.getenv("PHYSICS_SECONDS") or "5")
local PARTICLES = os.getenv("PHYSICS_PARTICLES") == "1"
local FRAMES = 300

local function scene()
  love.physics.setMeter(1)
  local world = love.physics.newWorld(0, 10, true)
  local function box(kind, x, y, hw, hh, density)
    local body = love.physics.newBody(world, x, y, kind)
    local fixture = love.physics.newFixture(body, love.physics.newRectangleShape(hw * 2, hh * 2), density)
    fixture:setFriction(0.5)
  end
  box("static", 50, 60.5, 50, 0.5, 0)
  box("static", -0.5, 30, 0.5, 30, 0)
  box("static", 100.5, 30, 0.5, 30, 0)
  for r = 0, 39 do
    for c = 0, 49 do box("dynamic", 25.5 + c, 10.5 + r, 0.25, 0.25, 1) end
  end
  if PARTICLES then
    local circle = love.physics.newCircleShape(0.07)
    for r = 0, 99 do
      for c = 0, 99 do
        local body = love.physics.newBody(world, 4.575 + 0.15 * c, 37.575 + 0.15 * r, "dynamic")
        love.physics.newFixture(body, circle, 1)
      end
    end
  end
  return world
end

function love.run()
  local start, steps, spent = love.timer.getTime(), 0, 0
  while love.timer.getTime() - start < SECONDS do
    local world = scene()
    local t = love.timer.getTime()
    for _ = 1, FRAMES do world:update(1 / 60, 10, 10) end
    spent = spent + love.timer.getTime() - t
    steps = steps + FRAMES
    world:destroy()
  end
  print(string.format("love physics steps per second: %.1f (%d steps in %.2f s of stepping)", steps / spent, steps, spent))
  return function() return 0 end
end
