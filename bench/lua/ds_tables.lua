-- The Lua side of bench/ds_bench.cpp: the same loops over Lua 5.4 tables.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")
local SIZE = 1000
local FIND_OPS = 20000

h.run("ds_list_add", function()
  local t = {}
  for i = 0, h.N - 1 do
    if i % SIZE == 0 then t = {} end
    t[#t + 1] = i
  end
  h.keep(t)
end)

local list = {}
for i = 0, SIZE - 1 do list[i + 1] = i end

h.run("ds_list_read", function()
  local sink = h.out
  local r
  for i = 0, h.N - 1 do
    r = list[i % SIZE + 1]
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

-- Fewer operations: each scans half the list. Reported per find.
local function find(t, v)
  for j = 1, #t do
    if t[j] == v then return j - 1 end
  end
  return -1
end
do
  local saved = h.N
  h.N = FIND_OPS
  h.run("ds_list_find", function()
    local sink = h.out
    local r
    for _ = 1, FIND_OPS do
      r = find(list, 500)
      sink[1] = r  -- sink
    end
    h.keep(r)
  end)
  h.N = saved
end

local keys = {}
for i = 0, SIZE - 1 do keys[i + 1] = "key" .. i end

h.run("ds_map_set", function()
  local m = {}
  for i = 0, h.N - 1 do
    m[keys[i % SIZE + 1]] = i
  end
  h.keep(m)
end)

local map = {}
for i = 1, SIZE do map[keys[i]] = i - 1 end

h.run("ds_map_get", function()
  local sink = h.out
  local r
  for i = 0, h.N - 1 do
    r = map[keys[i % SIZE + 1]]
    sink[1] = r  -- sink
  end
  h.keep(r)
end)
