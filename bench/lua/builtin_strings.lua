-- The Lua side of bench/builtin_strings_bench.cpp: the same texts, the nearest library call.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("str_pos", function()
  local s = "a haystack of words with no match until the very end: needle!"
  for _ = 1, h.N do
    local r = string.find(s, "needle", 1, true)
  end
end)

h.run("str_length", function()
  local s = "héllo wörld, ünïcode text of some length for the count"
  for _ = 1, h.N do
    local r = utf8.len(s)
  end
end)

h.run("str_replace_all", function()
  local s = "the cat sat on the mat"
  for _ = 1, h.N do
    local r = string.gsub(s, "at", "og")
  end
end)

h.run("str_upper", function()
  local s = "Hello World 123"
  for _ = 1, h.N do
    local r = string.upper(s)
  end
end)

h.run("str_format", function()
  local x = 3.14159
  for _ = 1, h.N do
    local r = string.format("%8.2f", x)
  end
end)

h.run("str_split", function()
  local s = "a,b,c,d,e,f"
  for _ = 1, h.N do
    local t = {}
    for piece in (s .. ","):gmatch("(.-),") do t[#t + 1] = piece end
  end
end)

h.run("str_concat", function()
  local a, b = 1234, 5678
  for _ = 1, h.N do
    local r = "score: " .. a .. " of " .. b
  end
end)
