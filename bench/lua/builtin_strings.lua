-- The Lua side of bench/builtin_strings_bench.cpp: the same texts, the nearest library call.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("str_pos", function()
  local sink = h.out
  local s = "a haystack of words with no match until the very end: needle!"
  local r
  for _ = 1, h.N do
    r = string.find(s, "needle", 1, true)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("str_length", function()
  local sink = h.out
  local s = "héllo wörld, ünïcode text of some length for the count"
  local r
  for _ = 1, h.N do
    r = utf8.len(s)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("str_replace_all", function()
  local sink = h.out
  local s = "the cat sat on the mat"
  local r
  for _ = 1, h.N do
    r = string.gsub(s, "at", "og")
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("str_upper", function()
  local sink = h.out
  local s = "Hello World 123"
  local r
  for _ = 1, h.N do
    r = string.upper(s)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("str_format", function()
  local sink = h.out
  local x = 3.14159
  local r
  for _ = 1, h.N do
    r = string.format("%8.2f", x)
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("str_split", function()
  local s = "a,b,c,d,e,f"
  local t
  for _ = 1, h.N do
    t = {}
    for piece in (s .. ","):gmatch("(.-),") do t[#t + 1] = piece end
  end
  h.keep(t)
end)

h.run("str_concat", function()
  local sink = h.out
  local a, b = 1234, 5678
  local r
  for _ = 1, h.N do
    r = "score: " .. a .. " of " .. b
    sink[1] = r  -- sink
  end
  h.keep(r)
end)
