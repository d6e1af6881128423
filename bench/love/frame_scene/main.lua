-- The frame-rate comparison's peer: one captured frame of ours (bench/frame_counter.c wrote it,
-- $FRAME_SCENE names it) drawn again every frame with LÖVE: the same targets at the same sizes,
-- cleared where ours cleared; each draw into the same target with as many quads, covering as
-- many pixels, blended or not as ours was, through the same shader's arithmetic (shaders.lua) or
-- LÖVE's own for the built-in one; whole-target draws read the target drawn before, as surface
-- copies do, and the others an atlas. The frame is paced to $FRAME_SCENE_FPS (60; 0: not
-- paced) by sleeping, as a game would, for $FRAME_SCENE_SECONDS (20), then the program ends.
local SECONDS = tonumber(os.getenv("FRAME_SCENE_SECONDS") or "20")
local FPS = tonumber(os.getenv("FRAME_SCENE_FPS") or "60")

local steps, canvases, shaders = {}, {}, {}
local atlas, atlasQuad

local function read(path)
  local file = assert(io.open(path, "r"), "no scene file " .. tostring(path))
  for line in file:lines() do
    local kind, rest = line:match("^(%a+) (.*)$")
    if kind == "clear" then
      local t, w, h = rest:match("^(%d+) (%d+) (%d+)")
      steps[#steps + 1] = {clear = true, target = tonumber(t), w = tonumber(w), h = tonumber(h)}
    elseif kind == "draw" then
      local t, w, h, blend, mode, verts, pixels, name = rest:match("^(%d+) (%d+) (%d+) (%d) (%d+) (%d+) (%d+) (.*)$")
      steps[#steps + 1] = {target = tonumber(t), w = tonumber(w), h = tonumber(h), blend = blend == "1",
                           mode = tonumber(mode), verts = tonumber(verts), pixels = tonumber(pixels), name = name}
    end
  end
  file:close()
end

local function shaderFor(name)
  for _, s in ipairs(require("shaders")) do
    if name:lower():find(s.match, 1, true) then
      if not s.compiled then s.compiled = love.graphics.newShader(s.code) end
      return s
    end
  end
  return nil
end

local function canvasOf(step)
  if step.target == 0 then return nil end
  local c = canvases[step.target]
  if not c then
    c = love.graphics.newCanvas(step.w, step.h)
    canvases[step.target] = c
  end
  return c
end

-- The quads of a draw: a triangle strip of n vertices holds (n - 2) / 2 of them, a list n / 6.
local function quadCount(step)
  if step.mode == 5 then return math.max(1, math.floor((step.verts - 2) / 2)) end
  return math.max(1, math.floor(step.verts / 6))
end

local lastTarget = {}

local function replay()
  for _, step in ipairs(steps) do
    local target = canvasOf(step)
    love.graphics.setCanvas(target)
    if step.clear then
      love.graphics.clear(0, 0, 0, 0)
    else
      love.graphics.setBlendMode(step.blend and "alpha" or "replace", step.blend and "alphamultiply" or "premultiplied")
      local s = shaderFor(step.name)
      if s then
        local shader = s.compiled
        love.graphics.setShader(shader)
        for k, v in pairs(s.uniforms or {}) do
          if shader:hasUniform(k) then shader:send(k, v) end
        end
        if s.dimensions and shader:hasUniform("zv_pSurfaceDimensions") then shader:send("zv_pSurfaceDimensions", {step.w, step.h}) end
        if s.resolution and shader:hasUniform("resolution") then shader:send("resolution", {step.w, step.h}) end
        for _, name in ipairs(s.samplers or {}) do
          local other = lastTarget[step.w .. "x" .. step.h]
          if other == target then other = nil end
          if shader:hasUniform(name) then shader:send(name, other or atlas) end
        end
      else
        love.graphics.setShader()
      end
      local whole = step.w * step.h
      local source = lastTarget[step.w .. "x" .. step.h]
      if step.pixels >= whole and quadCount(step) == 1 and source and source ~= target then
        -- A whole-target pass: the surface drawn before, over this one.
        love.graphics.draw(source, 0, 0, 0, step.w / source:getWidth(), step.h / source:getHeight())
      else
        local n = quadCount(step)
        local area = step.pixels / n
        if area <= 0 then
          -- Drawn but covering nothing (clipped, or transparent text): off the target.
          for _ = 1, n do love.graphics.draw(atlas, atlasQuad, -512, -512) end
        else
          local qw = math.min(step.w, math.sqrt(area * step.w / step.h))
          local qh = area / qw
          local x, y = 0, 0
          for _ = 1, n do
            love.graphics.draw(atlas, atlasQuad, x, y, 0, qw / 256, qh / 256)
            x = x + qw
            if x + qw > step.w + 0.5 then x, y = 0, y + qh end
            if y + qh > step.h + 0.5 then y = 0 end
          end
        end
      end
      if target then lastTarget[step.w .. "x" .. step.h] = target end
    end
  end
  love.graphics.setShader()
  love.graphics.setCanvas()
end

function love.run()
  read(os.getenv("FRAME_SCENE"))
  local data = love.image.newImageData(256, 256)
  data:mapPixel(function(x, y) return x / 255, y / 255, 0.5, ((x + y) % 64) / 63 end)
  atlas = love.graphics.newImage(data)
  atlas:setFilter("linear", "linear")
  atlasQuad = love.graphics.newQuad(0, 0, 256, 256, 256, 256)
  local start = love.timer.getTime()
  local frameStart = start
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    replay()
    love.graphics.present()
    if FPS > 0 then
      local due = frameStart + 1 / FPS
      local now = love.timer.getTime()
      if due > now then love.timer.sleep(due - now) end
      frameStart = math.max(due, love.timer.getTime() - 1 / FPS)
    end
    if love.timer.getTime() - start > SECONDS then return 0 end
  end
end
