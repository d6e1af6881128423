-- The moving-sprites benchmark's peer: N animated 32x32 sprites of four frames (quads of one
-- 128x32 image) drawn with rotation, origin and colour into a 1280x720 target, each moving and
-- stepping its frame every frame, one pixel read back a frame so the frame is finished; prints
-- sprites per second.
local N = tonumber(os.getenv("SPRITES") or "20000")
local SECONDS = tonumber(os.getenv("SPRITES_SECONDS") or "3")

function love.run()
  local data = love.image.newImageData(128, 32)
  data:mapPixel(function(x, y) return (x % 32) / 31, y / 31, math.floor(x / 32) / 4, 1 end)
  local image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
  local quads = {}
  for f = 0, 3 do quads[f] = love.graphics.newQuad(f * 32, 0, 32, 32, 128, 32) end
  local target = love.graphics.newCanvas(1280, 720)
  local x, y, vx, vy, frame, angle = {}, {}, {}, {}, {}, {}
  for i = 1, N do
    x[i] = (i * 37) % 1280; y[i] = (i * 53) % 720
    vx[i] = ((i - 1) % 7 - 3) * 0.75; vy[i] = ((i - 1) % 5 - 2) * 0.75
    frame[i] = (i - 1) % 4; angle[i] = (i - 1) % 360
  end
  local rad = math.pi / 180
  local function step()
    love.graphics.setCanvas(target)
    love.graphics.clear(0.1, 0.1, 0.1, 1)
    love.graphics.setColor(1, 1, 1, 1)
    for i = 1, N do
      local px, py = x[i] + vx[i], y[i] + vy[i]
      if px < 0 then px = px + 1280 elseif px >= 1280 then px = px - 1280 end
      if py < 0 then py = py + 720 elseif py >= 720 then py = py - 720 end
      x[i], y[i] = px, py
      local f = frame[i] + 0.25
      if f >= 4 then f = f - 4 end
      frame[i] = f
      angle[i] = angle[i] + 1
      love.graphics.draw(image, quads[math.floor(f)], px, py, -angle[i] * rad, 1, 1, 16, 16)
    end
    love.graphics.setCanvas()
    target:newImageData(1, 1, 0, 0, 1, 1)
  end
  for _ = 1, 10 do step() end
  local start, frames = love.timer.getTime(), 0
  while love.timer.getTime() - start < SECONDS do
    step()
    frames = frames + 1
  end
  local elapsed = love.timer.getTime() - start
  print(string.format("love sprites per second: %.0f (%d frames of %d in %.2f s)", frames * N / elapsed, frames, N, elapsed))
  return function() return 0 end
end
