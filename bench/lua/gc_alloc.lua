-- Making small tables while Lua's collector runs as usual (runner: bench/script_gc_bench.cpp,
-- whose kOps and kRing this mirrors). Slot i % RING of a ring takes the i-th new table, so every
-- table lives for RING allocations and then becomes garbage. The *_unthreaded names time the same
-- loops again, as the peers of the runner's rows with its threaded sweep off.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local RING = 1000
local ring = {}
for i = 1, RING do ring[i] = false end

-- A table with three fields.
local function struct3()
  local r, k = ring, RING
  for i = 0, h.N - 1 do
    r[i % k + 1] = {x = 1.5, y = 2.5, z = 3.5}
  end
end

-- A table of four numbers.
local function array4()
  local r, k = ring, RING
  for i = 0, h.N - 1 do
    r[i % k + 1] = {1, 2, 3, 4}
  end
end

h.run("alloc_struct3", struct3)
h.run("alloc_array4", array4)
h.run("alloc_struct3_unthreaded", struct3)
h.run("alloc_array4_unthreaded", array4)
