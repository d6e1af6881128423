-- The room frame benchmark's peer: into a 1280x720 canvas a colour fill, a full-screen map of
-- 16x16 tiles, a sparse second map and 1,000 moving 16x16 sprites, all from one 64x64 image;
-- the canvas then drawn to a second 1280x720 target and one pixel read back so the frame is
-- finished. Prints milliseconds per frame.
local W, H, MOVERS, SECONDS = 1280, 720, 1000, tonumber(os.getenv("ROOM_SECONDS") or "3")

function love.run()
  local data = love.image.newImageData(64, 64)
  data:mapPixel(function(x, y) return x / 63, y / 63, 0.5, 1 end)
  local image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
  local quads = {}
  for i = 0, 15 do quads[i] = love.graphics.newQuad((i % 4) * 16, math.floor(i / 4) * 16, 16, 16, 64, 64) end
  local surface = love.graphics.newCanvas(W, H)
  local window = love.graphics.newCanvas(W, H)
  local columns, rows = W / 16, H / 16
  local frameNo = 0
  local function frame()
    frameNo = frameNo + 1
    love.graphics.setCanvas(surface)
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.setColor(0.06, 0.12, 0.25, 1)
    love.graphics.rectangle("fill", 0, 0, W, H)
    love.graphics.setColor(1, 1, 1, 1)
    local i = 0
    for row = 0, rows - 1 do
      for column = 0, columns - 1 do
        love.graphics.draw(image, quads[1 + i % 15], column * 16, row * 16)
        i = i + 1
      end
    end
    i = 0
    for row = 0, rows - 1 do
      for column = 0, columns - 1 do
        if i % 7 == 0 then love.graphics.draw(image, quads[3], column * 16, row * 16) end
        i = i + 1
      end
    end
    for m = 0, MOVERS - 1 do
      love.graphics.draw(image, quads[1], (m * 37 + frameNo * 3) % W, (m * 53 + frameNo * 2) % H)
    end
    love.graphics.setCanvas(window)
    love.graphics.draw(surface, 0, 0)
    love.graphics.setCanvas()
    window:newImageData(1, 1, 0, 0, 1, 1)
  end
  for _ = 1, 10 do frame() end
  local start, frames = love.timer.getTime(), 0
  while love.timer.getTime() - start < SECONDS do
    frame()
    frames = frames + 1
  end
  local elapsed = love.timer.getTime() - start
  print(string.format("love room frame ms: %.2f (%d frames in %.2f s)", elapsed * 1000 / frames, frames, elapsed))
  return function() return 0 end
end
