-- String concatenation (runner: RValue::Add on two strings).
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

-- s = s .. "ab", PIECES_PER_BUILD times from the empty string, then start over.
h.run("concat_build", function()
  local sink = h.out
  local piece = "ab"
  local pieces = h.PIECES_PER_BUILD
  local s
  for _ = 1, math.floor(h.N / pieces) do  -- LuaJIT reads no //
    s = ""
    for _ = 1, pieces do
      s = s .. piece
      sink[1] = s  -- sink
    end
  end
  h.keep(s)
end)

-- r = a .. b of two fixed strings.
h.run("concat_two", function()
  local sink = h.out
  local a, b = "player_", "name"
  local r
  for _ = 1, h.N do
    r = a .. b
    sink[1] = r  -- sink
  end
  h.keep(r)
end)
