-- Times the Lua side of bench/compare_lua.sh. Each benchmark body runs N operations of one kind
-- (N as kOps in bench/script_values_bench.cpp) and is timed several times; the fastest run
-- counts, as the runner side reports its best repetition. Prints "name ns_per_op" lines.
-- A benchmark name as the script's first argument runs that benchmark alone. A body whose loop
-- computes one value an iteration stores each into harness.out on a line of its own that ends in
-- "-- sink", and passes what its loop built to harness.keep once the loop ends, so that a compiling
-- peer cannot drop the work (keeping only the last value let LuaJIT's compiler drop whole loop
-- bodies). An interpreter (Lua 5.4, LuaJIT -joff) does every iteration's work anyway, and the store
-- would be a cost the runner's side does not pay: for it the file runs again without those lines.
local compiled = jit ~= nil and jit.status()
if not compiled and not rawget(_G, "HARNESS_WITHOUT_SINK") then
  local file = assert(io.open(arg[0]))
  local text = file:read("*a"):gsub("[^\n]*%-%- sink\n", "\n")  -- the line numbers stay
  file:close()
  rawset(_G, "HARNESS_WITHOUT_SINK", true)
  assert(load(text, "@" .. arg[0]))((table.unpack or unpack)(arg))
  os.exit(0)
end

local harness = {}

harness.N = 1000000
harness.ARRAY_LENGTH = 1000
harness.PIECES_PER_BUILD = 64

local REPEATS = tonumber(os.getenv("LUA_BENCH_REPEATS") or "") or 5
local ONLY = arg and arg[1]

harness.out = {}

function harness.keep(...)
  harness.sink = select("#", ...) > 0 and (...) or nil
end

function harness.run(name, body)
  if ONLY and name ~= ONLY then return end
  body()  -- warm up: string table, table sizes, allocator
  local best = math.huge
  for _ = 1, REPEATS do
    collectgarbage("collect")
    local t0 = os.clock()
    body()
    local dt = os.clock() - t0
    if dt < best then best = dt end
  end
  io.write(string.format("%s %.4f\n", name, best * 1e9 / harness.N))
  io.flush()
end

return harness
