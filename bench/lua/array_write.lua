-- Array element writes (runner: RValue_MakeArrayWritable(&a, i)->SetReal(i)).
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

-- t[i] = i over a table of ARRAY_LENGTH elements, in place.
local shared = {}
for i = 1, h.ARRAY_LENGTH do shared[i] = 0 end
h.run("array_write_inplace", function()
  local t = shared
  local len = h.ARRAY_LENGTH
  for _ = 1, math.floor(h.N / len) do  -- LuaJIT reads no //
    for i = 1, len do
      t[i] = i
    end
  end
end)

-- t = {}; t[i] = i, each write one past the end; the table is then dropped (and collected).
h.run("array_append", function()
  local len = h.ARRAY_LENGTH
  local t
  for _ = 1, math.floor(h.N / len) do  -- LuaJIT reads no //
    t = {}
    for i = 1, len do
      t[i] = i
    end
  end
  h.keep(t)
end)
