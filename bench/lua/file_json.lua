-- The Lua side of bench/compare_lua_json.sh: decodes the save text (argv[1]) into tables and
-- encodes the tables back, with lua-cjson and with dkjson. Prints "module operation ms" lines,
-- the best of several runs each.
local path = arg[1]
local file = assert(io.open(path, "rb"))
local text = file:read("a")
file:close()

local REPEATS = tonumber(os.getenv("LUA_BENCH_REPEATS") or "") or 10

local function best(body)
  body()
  local fastest = math.huge
  for _ = 1, REPEATS do
    collectgarbage("collect")
    local t0 = os.clock()
    body()
    local dt = os.clock() - t0
    if dt < fastest then fastest = dt end
  end
  return fastest * 1000
end

for _, name in ipairs({"cjson", "dkjson"}) do
  local ok, json = pcall(require, name)
  if ok then
    local value = json.decode(text)
    io.write(string.format("%s json_parse_save %.3f\n", name, best(function() json.decode(text) end)))
    io.write(string.format("%s json_stringify_save %.3f\n", name, best(function() json.encode(value) end)))
  else
    io.write(string.format("%s missing 0\n", name))
  end
end
