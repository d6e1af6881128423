-- The Lua side of bench/builtin_arrays_bench.cpp: the same values, the nearest construct.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local function numbers(n)
  local t = {}
  for i = 1, n do t[i] = i - 1 end
  return t
end

h.run("array_get", function()
  local sink = h.out
  local t = numbers(1000)
  local r
  for i = 0, h.N - 1 do
    r = t[i % 1000 + 1]
    sink[1] = r  -- sink
  end
  h.keep(r)
end)

h.run("array_push_pop", function()
  local sink = h.out
  local t = numbers(16)
  local r
  for _ = 1, h.N do
    t[#t + 1] = 1.5
    r = t[#t]
    sink[1] = r  -- sink
    t[#t] = nil
  end
  h.keep(r)
end)

h.run("array_contains16", function()
  local sink = h.out
  local t = numbers(16)
  local v = 15
  local found
  for _ = 1, h.N do
    found = false
    sink[1] = found  -- sink
    for j = 1, #t do
      if t[j] == v then found = true break end
    end
  end
  h.keep(found)
end)

h.run("array_sort16", function()
  local t = numbers(16)
  -- Ascending is table.sort's own order, as it is array_sort's: no comparator is called for it.
  local gt = function(a, b) return a > b end
  for i = 0, h.N - 1 do
    if i % 2 ~= 0 then table.sort(t) else table.sort(t, gt) end
  end
  h.keep(t)
end)

h.run("array_reverse_ext16", function()
  local t = numbers(16)
  for _ = 1, h.N do
    local i, j = 1, #t
    while i < j do
      t[i], t[j] = t[j], t[i]
      i, j = i + 1, j - 1
    end
  end
  h.keep(t)
end)

h.run("array_filter16", function()
  local t = numbers(16)
  local keep = function(v, i) return v % 2 == 0 end
  local r
  for _ = 1, h.N do
    r = {}
    for j = 1, #t do
      if keep(t[j], j - 1) then r[#r + 1] = t[j] end
    end
  end
  h.keep(r)
end)
