// A plain TCP connection to this machine's loopback address, for tests that talk to a console socket by hand.
#pragma once

#include <netinet/in.h>

namespace tn::test {

// 127.0.0.1 at the port (0: any free port, for a bind).
sockaddr_in LoopbackAddress(int port);

// Connects a new socket to 127.0.0.1:port, one attempt; a read on it gives up after patienceSeconds
// (0: it waits as long as it takes). Returns the socket, or -1 when the connection was not made.
int ConnectToLoopback(int port, int patienceSeconds);

}  // namespace tn::test
