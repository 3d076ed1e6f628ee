// A TCP client run by another local user (nobody) or by the owner, for the tests of the console's owner check.
#pragma once

#include <optional>
#include <string>

namespace tn::test {

// True when this test can run a client as another user: it runs as root and the user nobody exists.
bool CanRunAsAnotherUser();

// How the foreign client connects.
struct ForeignConnection {
  std::string destination = "127.0.0.1";
  std::string source{};      // an address of this machine to connect from; empty: the kernel's choice
  bool leaveAtOnce = false;  // close right after sending, without reading anything
};

// Runs a child process as the user nobody that connects to the destination's port, sends the bytes and
// reads until the program closes the connection (at most a minute); returns what came back (empty when
// it left at once). nullopt when the child could not become that user, bind or connect.
std::optional<std::string> ExchangeAsNobody(int port, const std::string& bytes, const ForeignConnection& how = {});
// The same as this process's own user: the owner's client, on any address.
std::optional<std::string> ExchangeAsThisUser(int port, const std::string& bytes, const ForeignConnection& how = {});

// An address of this machine of the family (AF_INET or AF_INET6) other than loopback and link-local,
// which any local user may connect from; empty when the machine has none.
std::string NonLoopbackLocalAddress(int family);

}  // namespace tn::test
