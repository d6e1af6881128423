-- The particle benchmark's peer: LÖVE's particle system with the same scene, 200 disk particles
-- born a frame over the middle of a 1280x720 target, living 100 frames (steady at 20,000),
-- moving 1 to 3 pixels a frame in every direction, shrinking and fading from orange to blue.
-- Each frame is one update of 1/60 s and one draw, one pixel read back so the frame is finished;
-- prints particles per second.
local SECONDS = tonumber(os.getenv("PARTICLES_SECONDS") or "3")
local PER_FRAME, LIFE, FPS = 200, 100, 60

function love.run()
  local disk = love.image.newImageData(64, 64)
  disk:mapPixel(function(x, y)
    local d = math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2)
    return 1, 1, 1, math.max(0, math.min(1, 32 - d))
  end)
  local ps = love.graphics.newParticleSystem(love.graphics.newImage(disk), PER_FRAME * LIFE)
  ps:setEmissionRate(PER_FRAME * FPS)
  ps:setParticleLifetime(LIFE / FPS, LIFE / FPS)
  ps:setEmissionArea("uniform", 320, 180)
  ps:setSpeed(1 * FPS, 3 * FPS)
  ps:setSpread(2 * math.pi)
  ps:setSizes(0.2, 0.1)
  ps:setSizeVariation(1)
  ps:setColors(1, 0.63, 0.25, 1, 0.25, 0.38, 1, 0)
  local target = love.graphics.newCanvas(1280, 720)
  local function step()
    ps:update(1 / FPS)
    love.graphics.setCanvas(target)
    love.graphics.clear(0.1, 0.1, 0.1, 1)
    love.graphics.draw(ps, 640, 360)
    love.graphics.setCanvas()
    target:newImageData(1, 1, 0, 0, 1, 1)
  end
  for _ = 1, LIFE do step() end
  local start, frames, particles = love.timer.getTime(), 0, 0
  while love.timer.getTime() - start < SECONDS do
    step()
    frames = frames + 1
    particles = particles + ps:getCount()
  end
  local elapsed = love.timer.getTime() - start
  print(string.format("love particles per second: %.0f (%d frames of %d in %.2f s)", particles / elapsed, frames,
    ps:getCount(), elapsed))
  return function() return 0 end
end
