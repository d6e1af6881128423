-- The network benchmark's peer: the same round trips over LÖVE's bundled socket library. One
-- side sends a 64-byte message, the other reads it whole and sends it back. TCP: a server's
-- accepted connection and a client in this process, no delay. UDP: two sockets, the answer is
-- the only acknowledgement (the library has no reliable UDP). Prints microseconds per round trip
-- and messages per second.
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

function love.run()
  tcp()
  udp()
  return function() return 0 end
end
