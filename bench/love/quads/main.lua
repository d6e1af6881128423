-- The quads benchmark's peer: 10,000 textured 32x32 quads of one texture a frame into a
-- 1280x720 target, one pixel read back a frame so the frame is finished; prints quads per second.
local QUADS, SECONDS = 10000, tonumber(os.getenv("QUADS_SECONDS") or "3")

function love.run()
  local data = love.image.newImageData(32, 32)
  data:mapPixel(function(x, y) return x / 31, y / 31, 0.5, 1 end)
  local image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
  local target = love.graphics.newCanvas(1280, 720)
  local xs, ys = {}, {}
  for i = 1, QUADS do xs[i] = (i * 37) % 1248; ys[i] = (i * 53) % 688 end
  local function frame()
    love.graphics.setCanvas(target)
    love.graphics.clear(0.1, 0.1, 0.1, 1)
    for i = 1, QUADS do love.graphics.draw(image, xs[i], ys[i]) end
    love.graphics.setCanvas()
    target:newImageData(1, 1, 0, 0, 1, 1)
  end
  for _ = 1, 10 do frame() end
  local start, frames = love.timer.getTime(), 0
  while love.timer.getTime() - start < SECONDS do
    frame()
    frames = frames + 1
  end
  local elapsed = love.timer.getTime() - start
  print(string.format("love quads per second: %.0f (%d frames in %.2f s)", frames * QUADS / elapsed, frames, elapsed))
  return function() return 0 end
end
