-- The work of bench/planning_bench.cpp in idiomatic Lua 5.4: the same breadth-first search over a
-- flat array of cells (a ring queue, distances written into the cells, cleared afterwards, the
-- walk back to the start into a list of points) and the same position lookup along a polyline
-- with running distances. Times are per search and per lookup.
local dir = arg[0]:match("^(.*)/") or "."
local h = dofile(dir .. "/harness.lua")

local CELLS, SIZE = 100, 16
local sqrt = math.sqrt

local function make_grid()
  local cells = {}
  for i = 0, CELLS * CELLS - 1 do cells[i] = 0 end
  for x = 9, CELLS - 11, 10 do
    local gap = ((x // 10) % 2 == 1) and 0 or CELLS - 1
    for y = 0, CELLS - 1 do
      if y ~= gap then cells[x * CELLS + y] = -1 end
    end
  end
  return cells
end

-- The helpers are made once, outside the search, as the runner's are compiled once.
local queue = {}
local function free(cells, x, y)
  return x >= 0 and x < CELLS and y >= 0 and y < CELLS and cells[x * CELLS + y] == 0
end
local function push(cells, ok, px, py, n, tail)
  if ok then cells[px * CELLS + py] = n; queue[tail] = px * CELLS + py; return tail + 1 end
  return tail
end
local function at(cells, px, py)
  if px < 0 or px >= CELLS or py < 0 or py >= CELLS then return -2 end
  return cells[px * CELLS + py]
end
local STRAIGHT = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}
local DIAGONAL = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}

local function find_path(cells, xs, ys, xg, yg)
  local sh, sv, gh, gv = xs // SIZE, ys // SIZE, xg // SIZE, yg // SIZE
  local start, goal = sh * CELLS + sv, gh * CELLS + gv
  cells[start] = 1
  local head, tail = 1, 1
  queue[tail] = start; tail = tail + 1
  local found = false
  while head < tail do
    local a = queue[head]; head = head + 1
    if a == goal then found = true; break end
    local x, y = a // CELLS, a % CELLS
    local n = cells[a] + 1
    local l, r, u, d = free(cells, x - 1, y), free(cells, x + 1, y), free(cells, x, y - 1), free(cells, x, y + 1)
    local dl = d and l and free(cells, x - 1, y + 1)
    local ul = u and l and free(cells, x - 1, y - 1)
    local dr = d and r and free(cells, x + 1, y + 1)
    local ur = u and r and free(cells, x + 1, y - 1)
    tail = push(cells, l, x - 1, y, n, tail); tail = push(cells, r, x + 1, y, n, tail)
    tail = push(cells, u, x, y - 1, n, tail); tail = push(cells, d, x, y + 1, n, tail)
    tail = push(cells, dl, x - 1, y + 1, n, tail); tail = push(cells, ul, x - 1, y - 1, n, tail)
    tail = push(cells, dr, x + 1, y + 1, n, tail); tail = push(cells, ur, x + 1, y - 1, n, tail)
  end
  local points
  if found then
    points = {{xg, yg}}
    local x, y = gh, gv
    while x ~= sh or y ~= sv do
      local want = cells[x * CELLS + y] - 1
      local moved = false
      for k = 1, 4 do
        local o = STRAIGHT[k]
        if at(cells, x + o[1], y + o[2]) == want then x, y = x + o[1], y + o[2]; moved = true; break end
      end
      if not moved then
        for k = 1, 4 do
          local o = DIAGONAL[k]
          if at(cells, x + o[1], y + o[2]) == want and at(cells, x + o[1], y) >= 0 and at(cells, x, y + o[2]) >= 0 then
            x, y = x + o[1], y + o[2]; moved = true; break
          end
        end
      end
      if not moved then break end
      if x ~= sh or y ~= sv then points[#points + 1] = {x * SIZE + SIZE / 2, y * SIZE + SIZE / 2} end
    end
    points[#points + 1] = {xs, ys}
  end
  for i = 0, CELLS * CELLS - 1 do
    if cells[i] > 0 then cells[i] = 0 end
  end
  return points
end

local function bench_grid()
  local cells = make_grid()
  local corner = CELLS * SIZE - SIZE / 2
  local searches = 200
  local saved = h.N
  h.N = searches
  h.run("grid_path_100x100", function()
    local points
    for _ = 1, searches do points = find_path(cells, 8, 8, corner, corner) end
    h.keep(points)
  end)
  h.N = saved
end

local function bench_position()
  local xs, ys, ds = {}, {}, {}
  local dist = 0
  for i = 0, 999 do
    xs[i + 1], ys[i + 1] = i * 3, (i % 7) * 2
    if i > 0 then
      local dx, dy = xs[i + 1] - xs[i], ys[i + 1] - ys[i]
      dist = dist + sqrt(dx * dx + dy * dy)
    end
    ds[i + 1] = dist
  end
  local n, length = 1000, dist
  local function position(t)
    if t <= 0 then return xs[1], ys[1] end
    if t >= 1 then return xs[n], ys[n] end
    local l = length * t
    -- The first point whose distance lies beyond l, by a binary search as the runner's: b is
    -- the segment's start, n - 1 when l reaches the end.
    local lo, hi = 2, n + 1
    while lo < hi do
      local mid = (lo + hi) // 2
      if l < ds[mid] then hi = mid else lo = mid + 1 end
    end
    local b = lo <= n and lo - 1 or n - 1
    local span = ds[b + 1] - ds[b]
    if span == 0 then return xs[b], ys[b] end
    local f = (l - ds[b]) / span
    return xs[b] + f * (xs[b + 1] - xs[b]), ys[b] + f * (ys[b + 1] - ys[b])
  end
  local lookups = 100000
  local saved = h.N
  h.N = lookups
  h.run("path_position_1000", function()
    local sink = h.out
    local t, x, y = 0
    for _ = 1, lookups do
      x, y = position(t)
      sink[1] = x  -- sink
      t = t + 0.000377
      if t > 1 then t = t - 1 end
    end
    h.keep(x, y)
  end)
  h.N = saved
end

bench_grid()
bench_position()
