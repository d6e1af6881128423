-- string_set_width of bench/game_text_bench.cpp in Lua 5.4: the same 40-word tagged paragraph
-- wrapped at 200 pixels, 6 pixels a character, the widest line measured without tags.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")
h.N = 1000

local function source(text)
  local out, p, n = {}, 1, #text
  while p <= n do
    local c = text:sub(p, p)
    if c ~= "#" then
      out[#out + 1] = c
      p = p + 1
    elseif text:sub(p + 2, p + 2) == "#" then
      p = p + 3
    else
      p = p + 4
    end
  end
  return table.concat(out)
end

local function width(text)
  local widest = 0
  for line in (source(text) .. "\n"):gmatch("([^\n]*)\n") do
    if #line > widest then widest = #line end
  end
  return widest * 6
end

local function set_width(text, scale, limit)
  local result, word = "", ""
  local function break_point()
    if width(result .. word) * scale > limit then result = result .. "\n" end
    result = result .. word
    word = ""
  end
  for i = 1, #text do
    local c = text:sub(i, i)
    word = word .. c
    if c == " " then break_point() end
  end
  break_point()
  return result
end

local words = {}
for i = 0, 39 do
  if i % 4 == 3 then words[#words + 1] = "#r3#" .. (i * 7) .. "#0# "
  elseif i % 3 == 0 then words[#words + 1] = "damage "
  elseif i % 3 == 1 then words[#words + 1] = "to "
  else words[#words + 1] = "enemies " end
end
local paragraph = table.concat(words)

h.run("game_text_set_width", function()
  for _ = 1, h.N do set_width(paragraph, 1, 200) end
end)
