-- The network benchmark's peer: the same round trips over LÖVE's bundled socket library. One
-- side sends a 64-byte message, the other reads it whole and sends it back. TCP: a server's
-- accepted connection and a client in this process, no delay. UDP: two sockets, plainly (the
-- answer is the only acknowledgement), and acknowledged as the runner's reliable UDP does it (the
-- library has none of its own): every datagram carries a type and a sequence id, the sender keeps
-- a copy until the id is acknowledged, the receiver drops repeats and acknowledges the ids it got
-- in batches at most once a second. (No checksum: the runner's CRC over 76 bytes costs it tens
-- of nanoseconds; the same in Lua would cost more than the rest of the exchange.) Prints
-- microseconds per round trip and messages per second.
local socket = require("socket")
local ROUNDS = tonumber(os.getenv("NET_ROUNDS") or "20000")
local SIZE = 64
local message = string.rep("m", SIZE)

local function report(name, seconds)
  print(string.format("love %s: %d round trips, %.2f us per round trip, %.0f messages/s",
    name, ROUNDS, seconds / ROUNDS * 1e6, ROUNDS * 2 / seconds))
end

local function tcp()
  local server = assert(socket.bind("127.0.0.1", 0))
  local _, port = server:getsockname()
  local client = assert(socket.connect("127.0.0.1", port))
  local peer = assert(server:accept())
  client:setoption("tcp-nodelay", true)
  peer:setoption("tcp-nodelay", true)
  local start = socket.gettime()
  for _ = 1, ROUNDS do
    client:send(message)
    local got = peer:receive(SIZE)
    peer:send(got)
    client:receive(SIZE)
  end
  report("tcp", socket.gettime() - start)
  client:close(); peer:close(); server:close()
end

local function udp()
  local a, b = socket.udp(), socket.udp()
  a:setsockname("127.0.0.1", 0)
  b:setsockname("127.0.0.1", 0)
  local _, portA = a:getsockname()
  local _, portB = b:getsockname()
  local start = socket.gettime()
  for _ = 1, ROUNDS do
    a:sendto(message, "127.0.0.1", portB)
    local got = b:receive()
    b:sendto(got, "127.0.0.1", portA)
    a:receive()
  end
  report("udp", socket.gettime() - start)
  a:close(); b:close()
end

-- One end of an acknowledged UDP exchange.
local function acked_end(sock)
  return {sock = sock, next_id = 0, pending = {}, seen = {}, to_ack = {}, last_ack = socket.gettime()}
end

local function acked_send(e, payload, port)
  e.next_id = e.next_id + 1
  local packet = love.data.pack("string", "<I4I4", 1, e.next_id) .. payload
  e.pending[e.next_id] = packet
  e.sock:sendto(packet, "127.0.0.1", port)
end

-- Reads datagrams until a data packet arrives; acknowledgements met on the way clear pending copies.
local function acked_receive(e, port)
  while true do
    local packet = e.sock:receive()
    local kind, id = love.data.unpack("<I4I4", packet)
    if kind == 2 then
      for i = 9, #packet, 4 do e.pending[love.data.unpack("<I4", packet, i)] = nil end
    elseif not e.seen[id] then
      e.seen[id] = true
      e.to_ack[#e.to_ack + 1] = id
      local now = socket.gettime()
      if now - e.last_ack >= 1 then
        e.last_ack = now
        local ids = {}
        for i, v in ipairs(e.to_ack) do ids[i] = love.data.pack("string", "<I4", v) end
        e.sock:sendto(love.data.pack("string", "<I4I4", 2, 0) .. table.concat(ids), "127.0.0.1", port)
        e.to_ack = {}
      end
      return packet:sub(9)
    end
  end
end

local function udp_acked()
  local a, b = acked_end(socket.udp()), acked_end(socket.udp())
  a.sock:setsockname("127.0.0.1", 0)
  b.sock:setsockname("127.0.0.1", 0)
  local _, portA = a.sock:getsockname()
  local _, portB = b.sock:getsockname()
  local start = socket.gettime()
  for _ = 1, ROUNDS do
    acked_send(a, message, portB)
    local got = acked_receive(b, portA)
    acked_send(b, got, portA)
    acked_receive(a, portB)
  end
  report("udp acknowledged", socket.gettime() - start)
  a.sock:close(); b.sock:close()
end

function love.run()
  tcp()
  udp()
  udp_acked()
  return function() return 0 end
end
