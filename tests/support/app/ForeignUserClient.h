// A TCP client run by another local user (nobody), for the tests of the console's owner check.
#pragma once

#include <optional>
#include <string>

namespace tn::test {

// True when this test can run a client as another user: it runs as root and the user nobody exists.
bool CanRunAsAnotherUser();

// Runs a child process as the user nobody that connects to 127.0.0.1:port, sends the bytes and reads
// until the program closes the connection (at most a minute); returns what came back. nullopt when the
// child could not become that user or could not connect.
std::optional<std::string> ExchangeAsNobody(int port, const std::string& bytes);

}  // namespace tn::test
