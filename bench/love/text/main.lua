-- The text benchmark's peer: 200 lines of 50 characters in DejaVu Sans 12 (about 16 pixels, as
-- 12 points at 96 dpi) printed into a 1280x720 target each frame, one pixel read back a frame so
-- the frame is finished; prints glyphs per second.
local SECONDS = tonumber(os.getenv("TEXT_SECONDS") or "3")
local LINES, COLUMNS = 200, 50

function love.run()
  -- LÖVE reads only its own folders: the system font comes in through Lua's io.
  local file = assert(io.open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb"))
  local bytes = file:read("a")
  file:close()
  local font = love.graphics.newFont(love.filesystem.newFileData(bytes, "DejaVuSans.ttf"), 16)
  love.graphics.setFont(font)
  local words = "The quick brown fox jumps over the lazy dog 0123456789 "
  local lines = {}
  for i = 0, LINES - 1 do
    local t = {}
    for c = 0, COLUMNS - 1 do
      local k = (i * 7 + c) % #words + 1
      t[#t + 1] = words:sub(k, k)
    end
    lines[i] = table.concat(t)
  end
  local target = love.graphics.newCanvas(1280, 720)
  local function step()
    love.graphics.setCanvas(target)
    love.graphics.clear(0.1, 0.1, 0.1, 1)
    love.graphics.setColor(1, 1, 1, 1)
    for i = 0, LINES - 1 do
      love.graphics.print(lines[i], (i * 13) % 700, (i * 29) % 700)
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
  print(string.format("love glyphs per second: %.0f (%d frames of %d in %.2f s)", frames * LINES * COLUMNS / elapsed,
    frames, LINES * COLUMNS, elapsed))
  return function() return 0 end
end
