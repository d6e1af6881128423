-- The Lua 5.4 side of bench/compare_lua_bytecode.sh: the same five workloads as
-- bench/bytecode_bench.cpp, 1,000,000 iterations each, best of 5; prints "<name> <ns per iteration>".
-- Every loop compares with a local bound, as the runner's compares with an immediate operand.
local N = 1000000

local function best(f)
  local b = math.huge
  for _ = 1, 5 do
    local t = os.clock()
    f()
    b = math.min(b, os.clock() - t)
  end
  return b * 1e9 / N
end

local work = {}
work.bytecode_loop = function()
  local s = 0
  local i, n = 0, N
  while i < n do
    s = i
    i = i + 1
  end
  return s
end
work.bytecode_arith = function()
  local s = 0.0
  local i, n = 0, N
  while i < n do
    s = s + i * 2.5 - i / 3
    i = i + 1
  end
  return s
end
local function add(a, b) return a + b end
work.bytecode_call = function()
  local s = 0
  local f = add
  local i, n = 0, N
  while i < n do
    s = f(i, 1)
    i = i + 1
  end
  return s
end
local function add_local(a, b)
  local t = a + b
  return t
end
work.bytecode_call_locals = function()
  local s = 0
  local f = add_local
  local i, n = 0, N
  while i < n do
    s = f(i, 1)
    i = i + 1
  end
  return s
end
work.bytecode_member = function()
  local self = {x = 0}
  local i, n = 0, N
  while i < n do
    self.x = self.x + 1
    i = i + 1
  end
  return self.x
end

local only = arg[1]
for _, name in ipairs({"bytecode_loop", "bytecode_arith", "bytecode_call", "bytecode_call_locals", "bytecode_member"}) do
  if not only or only == name then print(name, string.format("%.2f", best(work[name]))) end
end
