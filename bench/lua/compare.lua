-- Comparisons (runner: RValue::Equals / RValue::Less, RValue_Compare), each counted:
-- if a <op> b then c = c + 1 end.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

h.run("equals_number", function()
  local a, b, c = 1.25, 2.5, 0
  for _ = 1, h.N do
    if a == b then c = c + 1 end
  end
  h.keep(c)
end)

h.run("less_number", function()
  local a, b, c = 1.25, 2.5, 0
  for _ = 1, h.N do
    if a < b then c = c + 1 end
  end
  h.keep(c)
end)

-- Short strings are interned in Lua, so equal texts are one object.
h.run("equals_string", function()
  local a, b, c = "enemy_goblin", table.concat({ "enemy_", "goblin" }), 0
  for _ = 1, h.N do
    if a == b then c = c + 1 end
  end
  h.keep(c)
end)

h.run("less_string", function()
  local a, b, c = "apple", "apricot", 0
  for _ = 1, h.N do
    if a < b then c = c + 1 end
  end
  h.keep(c)
end)

-- A float ordered against an integer.
h.run("compare_number_int32", function()
  local a, b, c = 3.5, 3, 0
  for _ = 1, h.N do
    if a > b then c = c + 1 end
  end
  h.keep(c)
end)
