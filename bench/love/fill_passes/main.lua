-- The fill benchmark's peer: eight whole-target passes a frame into 1280x720 canvases, one pixel
-- read back a frame so the frame is finished; "surface" draws a canvas over another, "page" a
-- half transparent 1280x720 image blended over a canvas. Prints passes per second of each.
local PASSES, SECONDS = 8, tonumber(os.getenv("FILL_SECONDS") or "3")

local function measure(name, pass)
  local a, b = love.graphics.newCanvas(1280, 720), love.graphics.newCanvas(1280, 720)
  local function frame()
    local from, to = a, b
    for _ = 1, PASSES do
      love.graphics.setCanvas(to)
      pass(from)
      from, to = to, from
    end
    love.graphics.setCanvas()
    from:newImageData(1, 1, 0, 0, 1, 1)
  end
  for _ = 1, 5 do frame() end
  local start, frames = love.timer.getTime(), 0
  while love.timer.getTime() - start < SECONDS do
    frame()
    frames = frames + 1
  end
  local elapsed = love.timer.getTime() - start
  print(string.format("love %s passes per second: %.1f (%d frames in %.2f s)", name, frames * PASSES / elapsed, frames, elapsed))
end

function love.run()
  local data = love.image.newImageData(1280, 720)
  data:mapPixel(function() return 0.5, 0.5, 0.5, 0.5 end)
  local image = love.graphics.newImage(data)
  measure("surface", function(from) love.graphics.draw(from, 0, 0) end)
  measure("page", function() love.graphics.draw(image, 0, 0) end)
  return function() return 0 end
end
