-- The shapes benchmark's peer: 5,000 filled 16x16 rectangles and 5,000 filled circles of radius 8
-- in 24 segments a frame, each its own colour, into a 1280x720 target; one pixel read back a
-- frame so the frame is finished; prints shapes per second.
local EACH, SECONDS = 5000, tonumber(os.getenv("SHAPES_SECONDS") or "3")

function love.run()
  local target = love.graphics.newCanvas(1280, 720)
  local xs, ys, rs, gs = {}, {}, {}, {}
  for i = 1, EACH do
    xs[i] = (i * 37) % 1248; ys[i] = (i * 53) % 688
    rs[i] = (i % 7) / 6; gs[i] = (i % 5) / 4
  end
  local function frame()
    love.graphics.setCanvas(target)
    love.graphics.clear(0.1, 0.1, 0.1, 1)
    for i = 1, EACH do
      love.graphics.setColor(rs[i], gs[i], 0.5, 1)
      love.graphics.rectangle("fill", xs[i], ys[i], 16, 16)
      love.graphics.circle("fill", xs[i] + 8, ys[i] + 24, 8, 24)
    end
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
  print(string.format("love shapes per second: %.0f (%d frames in %.2f s)", frames * EACH * 2 / elapsed, frames, elapsed))
  return function() return 0 end
end
