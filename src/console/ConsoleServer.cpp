// TCP console server and its sessions on boost.asio; every handler runs on the network thread.
#include "console/ConsoleServer.h"

// boost 1.74's asio uses std::exchange without including <utility> under C++20.
#include <utility>

#include <boost/asio.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "console/ClientCloseLog.h"
#include "console/CmdParser.h"
#include "console/ConsoleOwnerGate.h"
#include "console/HostAddress.h"
#include "util/CorvanLog.h"

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using tn::console::ClientCloseLog;
using tn::console::CloseKind;

namespace {

constexpr const char* kShutdownFarewell = "Tarnvel is shutting down. Bye!\n";
constexpr const char* kDisconnectFarewell = "Disconnecting from tarnvel. Bye!\n";
constexpr const char* kLineTooLong = "Line too long (limit 65536 bytes). Bye!\n";
constexpr const char* kTooManySessions = "Too many connections (limit 64). Bye!\n";
constexpr const char* kTooManyFromPeer = "Too many connections from your address (limit 8). Bye!\n";
constexpr const char* kIdleFarewell = "Idle too long. Bye!\n";
constexpr const char* kOtherUserFarewell = "Only the user who runs tarnvel may use its console. Bye!\n";
// The caps keep clients from exhausting the program's descriptors; an open session is never cut to
// make room, a client beyond them is refused.
constexpr std::size_t kMaxSessions = 64;
// Sessions one remote address may hold; every local client shares the loopback address, so it has none.
constexpr std::size_t kMaxSessionsPerPeer = 8;
// Accepted clients the network thread has not taken up yet (it runs a long line, say); at the cap the
// acceptor pauses, so a flood cannot make the program hold any number of descriptors meanwhile.
constexpr int kMaxHandedOver = 64;

// Complete lines of a client that no longer takes replies (it closed, or reset after it sent them)
// that still run; the rest are dropped, so a client that writes and leaves cannot queue endless work.
constexpr int kLinesAfterClientLeft = 64;

// True when the client is gone for good (reset, or closed and answered with a reset). A client that
// only shut down its sending side still gets replies.
bool PeerGone(int fd) {
  pollfd probe{fd, POLLIN, 0};
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR)) != 0;
}

// Drops what the client sent that nobody will read (a refused client's lines, say): closing over unread
// bytes sends a reset, and the reset wipes out the farewell before the client has read it.
void DropUnreadInput(int fd) {
  char scrap[4096];
  for (int chunk = 0; fd >= 0 && chunk < 64 && ::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT) > 0; ++chunk) {
  }
}

// The farewell to a client whose session ends with the program, written without waiting: a client that
// does not read must not hold the end.
void SayShutdownFarewell(int fd) {
  ::send(fd, kShutdownFarewell, std::strlen(kShutdownFarewell), MSG_DONTWAIT | MSG_NOSIGNAL);
  DropUnreadInput(fd);
}

// The client's address; IPv4 mapped into IPv6 counts as the IPv4 address it is.
asio::ip::address PeerAddress(const tcp::socket& socket) {
  error_code error;
  const asio::ip::address address = socket.remote_endpoint(error).address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address;
}

// The reply as it leaves for the client: every line's control bytes written as \xNN, as an unknown line
// is echoed, so no command's output can drive the client's terminal; the newline ending each line stays.
std::string EscapedReply(std::string_view reply) {
  std::string escaped;
  escaped.reserve(reply.size());
  while (!reply.empty()) {
    const std::size_t end = reply.find('\n');
    escaped += EscapeControlBytes(reply.substr(0, end));
    if (end == std::string_view::npos) break;
    escaped += '\n';
    reply.remove_prefix(end + 1);
  }
  return escaped;
}

using BufferIterator = asio::buffers_iterator<asio::streambuf::const_buffers_type>;

// A line ends at the first newline or NUL byte, which belongs to it.
std::pair<BufferIterator, bool> LineEndMatch(BufferIterator begin, BufferIterator end) {
  const BufferIterator found = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\0'; });
  if (found == end) return {end, false};
  return {found + 1, true};
}

// A browser that a web page makes post to the console starts with a request line and sends headers;
// the console speaks no HTTP, so such a session ends before any of its lines runs. Only the start of a
// session is looked at (its first line): in a working session a line that begins with "Host:" is a line.
bool StartsLikeHttp(const std::string& line) {
  static constexpr const char* kMethods[] = {"GET ", "POST ", "PUT ", "HEAD ", "OPTIONS ", "DELETE ",
                                             "PATCH ", "CONNECT ", "TRACE "};
  for (const char* method : kMethods) {
    if (line.rfind(method, 0) == 0) return true;
  }
  return line.size() >= 5 && strncasecmp(line.c_str(), "host:", 5) == 0;
}

}  // namespace

class ConsoleServer::Impl {
 public:
  class Session;

  Impl(std::atomic<int32_t>& running, CommandQueue& queue, std::chrono::milliseconds idleTimeout,
       tn::console::PeerUserLookup peerUsers)
      : running_(running), queue_(queue), idleTimeout_(idleTimeout), acceptor_(acceptIo_), gate_(std::move(peerUsers)) {}

  bool start(const std::string& bindAddress, int port);
  void run();
  void stop();

  // Acceptor thread.
  void openListeningSocket(const tcp& protocol, error_code& error);
  // Takes the next waiting client into socket.
  error_code acceptClient(tcp::socket& socket);
  void doAccept();
  void acceptAgainLater();
  void resumeAccepting();
  void stopAccepting();
  void armCloseSummary();
  // Network thread: a checked client becomes a session, or is refused with one line.
  void welcome(tcp::socket socket, bool admitted);
  // Null when a new session from the address fits under the caps, else the line that refuses it.
  const char* refusalForNewSession(const asio::ip::address& peer) const;
  void closeAll();
  // Any thread: a client closed or refused is logged, or counted for its kind's count line.
  void traceClose(CloseKind kind, ClientCloseLog::Client client);
  // The count lines that are due, or, final (the console stops), all there are.
  void logCloseSummaries(bool final);

  std::atomic<int32_t>& running_;
  CommandQueue& queue_;
  std::chrono::milliseconds idleTimeout_;
  std::set<Session*> sessions_;  // open sessions; touched only by handlers on the network thread
  bool stopping_ = false;        // network thread only
  std::atomic<bool> listening_{false};
  int port_ = 0;
  tcp protocol_ = tcp::v4();
  asio::io_context io_;  // the sessions; after sessions_: pending handlers release their sessions into it
  // Held while clients are accepted: the network thread's run() does not end for want of sessions.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> acceptorAlive_;

  // Accepting, and asking the kernel who runs each client, happen on a thread of their own that never
  // waits for the main thread: a client is asked about while it is still there, even when a long line
  // holds the network thread (a client that writes and closes would be gone by then, and nameless).
  asio::io_context acceptIo_;
  tcp::acceptor acceptor_;
  // Where the next client is accepted into, then moved out of (acceptor thread only). Made with the
  // server, so the sessions' event loop opens its descriptors at start, not with the first client.
  tcp::socket nextClient_{io_};
  // Held from start() to stopAccepting(): a paused acceptor has no accept or timer pending, and its
  // thread must still be there to take the resume and the stop.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> acceptThreadAlive_;
  tn::console::ConsoleOwnerGate gate_;
  // When accept fails (no descriptors left) the acceptor waits before trying again; the failures are
  // logged like closed clients.
  asio::steady_timer acceptRetry_{acceptIo_};
  // The lines about clients closed or refused; set while some are counted: their count lines are
  // logged when due.
  ClientCloseLog closes_{::geteuid()};
  asio::steady_timer closeSummary_{acceptIo_};
  bool closeSummaryArmed_ = false;
  std::chrono::milliseconds acceptDelay_{0};
  bool acceptStopped_ = false;  // acceptor thread only, like the next
  bool acceptPaused_ = false;
  std::atomic<int> handedOver_{0};  // accepted clients waiting for the network thread
};

class ConsoleServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket, asio::ip::address peer)
      : server_(server), socket_(std::move(socket)), buffer_(kMaxLineBytes + 1), parser_(false), idle_(server.io_),
        peer_(std::move(peer)) {
    server_.sessions_.insert(this);
  }

  ~Session() {
    server_.sessions_.erase(this);
    DropUnreadInput(socket_.native_handle());
    error_code ignored;
    socket_.close(ignored);
  }

  void start() { doRead(); }

  // Answers one line and ends the session without reading from it; it no longer counts as open.
  void refuse(const char* text, std::optional<CloseKind> kind) {
    if (kind) traceClose(*kind);
    closing_ = true;
    sendThenEnd(text);
  }

  // The program ends: the farewell, unless a reply or a farewell is on its way already, then the close.
  void closeAtEnd() {
    if (!writing_ && !closing_ && !left_) SayShutdownFarewell(socket_.native_handle());
    close();
  }

  void close() {
    error_code ignored;
    idle_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  const asio::ip::address& peer() const { return peer_; }
  bool closing() const { return closing_; }

 private:
  void doRead() {
    if (left_) {
      runLineLeftBehind();
      return;
    }
    armIdleTimer();
    bufferedBeforeRead_ = buffer_.size();
    asio::async_read_until(socket_, buffer_, &LineEndMatch,
                           [self = shared_from_this()](const error_code& error, std::size_t length) {
                             self->onRead(error, length);
                           });
  }

  // A session that sends nothing for the idle timeout ends, so idle clients cannot hold every place.
  void armIdleTimer() {
    idle_.expires_after(server_.idleTimeout_);
    idle_.async_wait([weak = weak_from_this()](const error_code& error) {
      if (error) return;
      auto self = weak.lock();
      // A wait that expired just as a line came is stale: that line's reply may be on its way, or the
      // timer is already set again for the next line.
      if (!self || self->writing_ || self->idle_.expiry() > std::chrono::steady_clock::now()) return;
      if (!self->closing_) self->traceClose(CloseKind::Idle);
      self->sendThenClose(kIdleFarewell);
    });
  }

  void onRead(const error_code& error, std::size_t length) {
    idle_.cancel();
    if (error == asio::error::not_found) {
      // The buffer is full and holds no line end: more than the limit without a line end.
      traceClose(CloseKind::LineTooLong);
      sendThenEnd(kLineTooLong);
      return;
    }
    if (error) {
      if (error != asio::error::eof && error != asio::error::operation_aborted && !server_.stopping_)
        traceClose(CloseKind::ReadError, std::string(error.category().name()) + ":" + std::to_string(error.value()));
      return;
    }
    // Bytes read with a reset already behind them are dropped: the client left before they were read.
    if (buffer_.size() > bufferedBeforeRead_ && PeerGone(socket_.native_handle())) {
      close();
      return;
    }
    runLine(takeLine(length));
  }

  std::string takeLine(std::size_t length) {
    std::string line(asio::buffers_begin(buffer_.data()), asio::buffers_begin(buffer_.data()) + length);
    buffer_.consume(length);
    line.pop_back();
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
  }

  // The client no longer takes replies: the next complete line it sent before runs, up to the bound;
  // nothing more is read from the socket.
  void runLineLeftBehind() {
    if (closing_ || linesAfterLeaving_ >= kLinesAfterClientLeft) return;
    const auto begin = asio::buffers_begin(buffer_.data()), end = asio::buffers_end(buffer_.data());
    const auto [lineEnd, complete] = LineEndMatch(begin, end);
    if (!complete) return;
    ++linesAfterLeaving_;
    runLine(takeLine(std::size_t(lineEnd - begin)));
  }

  void runLine(const std::string& line) {
    if (firstLine_ && StartsLikeHttp(line)) {
      traceClose(CloseKind::HttpRequest);
      close();
      return;
    }
    if (line.empty()) {
      readNextIfRunning();
      return;
    }
    firstLine_ = false;
    parser_.console().addHistory(line);
    CommandResult code = CommandResult::GoOn;
    std::string reply;
    // Blocks this thread until the main thread has run the line, so lines of all connections run in turn.
    const bool submitted = server_.queue_.submit(parser_, line, code, reply);
    if (!submitted) {
      sendThenEnd(kShutdownFarewell);
      return;
    }
    reply = EscapedReply(reply);
    if (code == CommandResult::EndConnection) reply += kDisconnectFarewell;
    send(std::move(reply), code);
  }

  // closeAfter: a read is pending (an idle session), so the socket is closed to end it.
  void send(std::string text, CommandResult code, bool closeAfter = false) {
    if (left_) {
      // Nobody reads the reply; the line's effect on the program still counts.
      asio::post(server_.io_, [self = shared_from_this(), code] { self->afterReply(code); });
      return;
    }
    auto owned = std::make_shared<std::string>(std::move(text));
    writing_ = true;
    asio::async_write(socket_, asio::buffer(*owned),
                      [self = shared_from_this(), owned, code, closeAfter](const error_code& error, std::size_t) {
                        self->writing_ = false;
                        if (closeAfter) self->close();
                        if (closeAfter) return;
                        // A client that no longer reads still has the lines it sent run, up to the bound.
                        if (error) self->left_ = true;
                        self->afterReply(code);
                      });
  }

  void afterReply(CommandResult code) {
    if (code == CommandResult::EndProgram) server_.running_ = 0;
    if (code == CommandResult::EndProgram || code == CommandResult::EndConnection) return;
    readNextIfRunning();
  }

  void sendThenEnd(const char* text) { send(text, CommandResult::EndConnection); }
  void sendThenClose(const char* text) {
    if (closing_) return;
    closing_ = true;
    if (left_) {
      close();
      return;
    }
    send(text, CommandResult::EndConnection, true);
  }

  void readNextIfRunning() {
    if (server_.running_ != 0 && !server_.stopping_) {
      doRead();
    } else if (!left_) {
      // The program ends: the client's next line will not run. Nothing is pending, so the session ends.
      SayShutdownFarewell(socket_.native_handle());
    }
  }

  void traceClose(CloseKind kind, std::string error = {}) {
    server_.traceClose(kind, {tn::console::PeerAddressText(socket_.native_handle()), 0, std::move(error)});
  }

  Impl& server_;
  tcp::socket socket_;
  asio::streambuf buffer_;
  CmdParser parser_;
  asio::steady_timer idle_;
  asio::ip::address peer_;
  bool firstLine_ = true;      // no command has come yet: the HTTP guard looks at this line
  bool writing_ = false;       // a reply is on its way: a farewell must not write beside it
  bool closing_ = false;       // its farewell is on the way
  bool left_ = false;          // the client takes no more replies: only lines already read still run
  int linesAfterLeaving_ = 0;
  std::size_t bufferedBeforeRead_ = 0;
};

bool ConsoleServer::Impl::start(const std::string& bindAddress, int port) {
  error_code error;
  const char* step = "address";
  const asio::ip::address address = asio::ip::make_address(bindAddress, error);
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  if (!error) {
    step = "open";
    openListeningSocket(endpoint.protocol(), error);
  }
  if (!error) {
    step = "reuse address";
    acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
  }
  if (!error) {
    step = "bind";
    acceptor_.bind(endpoint, error);
  }
  if (!error) {
    step = "listen";
    acceptor_.listen(asio::socket_base::max_listen_connections, error);
  }
  if (!error) {
    // Clients are taken with accept4 once the socket is readable; a client gone by then must not block it.
    step = "non-blocking";
    acceptor_.non_blocking(true, error);
  }
  if (error) {
    TN_LOG(LogError, "TCP console: cannot listen on %s port %d (%s: %s); running without a TCP console",
           bindAddress.c_str(), port, step, error.message().c_str());
    error_code ignored;
    acceptor_.close(ignored);
    return false;
  }
  protocol_ = endpoint.protocol();
  port_ = acceptor_.local_endpoint(error).port();
  listening_ = true;
  TN_LOG(LogInfo, "TCP console listening on %s port %d", bindAddress.c_str(), port_);
  gate_.start(acceptor_.native_handle());
  acceptorAlive_.emplace(io_.get_executor());
  acceptThreadAlive_.emplace(acceptIo_.get_executor());
  doAccept();
  return true;
}

void ConsoleServer::Impl::run() {
  std::thread acceptorThread;
  if (listening_) acceptorThread = std::thread([this] { acceptIo_.run(); });
  io_.run();
  if (acceptorThread.joinable()) acceptorThread.join();
  // Clients closed after the acceptor stopped.
  logCloseSummaries(true);
}

void ConsoleServer::Impl::stop() {
  asio::post(acceptIo_, [this] { stopAccepting(); });
  asio::post(io_, [this] { closeAll(); });
}

// The program's children (os.execute, io.popen of a Lua line) must not inherit the console's sockets: one
// that outlives the program would keep its port, and a client's connection open. asio opens and accepts
// without close-on-exec, so the listening socket is made here and clients are accepted with accept4, each
// close-on-exec from its first moment, while another thread may start a child.
void ConsoleServer::Impl::openListeningSocket(const tcp& protocol, error_code& error) {
  const int fd = ::socket(protocol.family(), SOCK_STREAM | SOCK_CLOEXEC, protocol.protocol());
  if (fd < 0) {
    error = error_code(errno, boost::system::system_category());
    return;
  }
  acceptor_.assign(protocol, fd, error);
  if (error) ::close(fd);
}

error_code ConsoleServer::Impl::acceptClient(tcp::socket& socket) {
  for (;;) {
    const int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && (errno == EINTR || errno == ECONNABORTED)) continue;
    if (fd < 0) return error_code(errno, boost::system::system_category());
    error_code error;
    socket.assign(protocol_, fd, error);
    if (error) ::close(fd);
    return error;
  }
}

void ConsoleServer::Impl::doAccept() {
  acceptor_.async_wait(tcp::acceptor::wait_read, [this](error_code error) {
    if (acceptStopped_) return;
    if (!error) error = acceptClient(nextClient_);
    // Readable, and yet the client had gone: wait for the next.
    if (error == asio::error::would_block || error == asio::error::try_again) {
      doAccept();
      return;
    }
    if (error) {
      traceClose(CloseKind::AcceptFailed, {{}, 0, error.message()});
      if (running_ != 0) {
        acceptAgainLater();
      } else {
        stopAccepting();
      }
      return;
    }
    acceptDelay_ = std::chrono::milliseconds(0);
    tcp::socket socket = std::move(nextClient_);
    const auto refusal = gate_.refusal(socket.native_handle());
    if (refusal)
      traceClose(refusal->kind, {tn::console::PeerAddressText(socket.native_handle()), refusal->user, {}});
    const bool admitted = !refusal;
    const int waiting = ++handedOver_;
    asio::post(io_, [this, admitted, client = std::make_shared<tcp::socket>(std::move(socket))] {
      welcome(std::move(*client), admitted);
    });
    if (running_ == 0) {
      // The program is ending: later clients are refused instead of waiting in the backlog.
      stopAccepting();
    } else if (waiting >= kMaxHandedOver) {
      acceptPaused_ = true;
    } else {
      doAccept();
    }
  });
}

void ConsoleServer::Impl::acceptAgainLater() {
  acceptDelay_ = std::clamp(acceptDelay_ * 2, std::chrono::milliseconds(50), std::chrono::milliseconds(1000));
  acceptRetry_.expires_after(acceptDelay_);
  acceptRetry_.async_wait([this](const error_code& error) {
    if (error || acceptStopped_) return;
    if (running_ != 0) {
      doAccept();
    } else {
      stopAccepting();
    }
  });
}

void ConsoleServer::Impl::traceClose(CloseKind kind, ClientCloseLog::Client client) {
  const ClientCloseLog::Lines lines = closes_.closed(kind, client, ClientCloseLog::Clock::now());
  for (const std::string& count : lines.counts) TN_LOG(LogWarn, "%s", count.c_str());
  if (!lines.named) {
    // Counted: when no client comes to carry its count line, the acceptor's thread, which never waits
    // for the main thread, logs it when due.
    asio::post(acceptIo_, [this] { armCloseSummary(); });
  } else if (kind == CloseKind::ReadError) {
    // A failed read has always been reported on standard output, without a time stamp.
    std::printf("%s\n", lines.named->c_str());
    std::fflush(stdout);
  } else {
    TN_LOG(kind == CloseKind::AcceptFailed ? LogError : LogWarn, "%s", lines.named->c_str());
  }
}

void ConsoleServer::Impl::logCloseSummaries(bool final) {
  for (const std::string& line : closes_.summaries(ClientCloseLog::Clock::now(), final))
    TN_LOG(LogWarn, "%s", line.c_str());
}

void ConsoleServer::Impl::armCloseSummary() {
  if (closeSummaryArmed_ || acceptStopped_) return;
  const auto due = closes_.summaryDue();
  if (!due) return;
  closeSummaryArmed_ = true;
  closeSummary_.expires_at(*due);
  closeSummary_.async_wait([this](const error_code& error) {
    closeSummaryArmed_ = false;
    if (error || acceptStopped_) return;
    logCloseSummaries(false);
    armCloseSummary();
  });
}

void ConsoleServer::Impl::resumeAccepting() {
  if (!acceptPaused_ || acceptStopped_) return;
  acceptPaused_ = false;
  if (running_ != 0) {
    doAccept();
  } else {
    stopAccepting();
  }
}

void ConsoleServer::Impl::stopAccepting() {
  if (acceptStopped_) return;
  acceptStopped_ = true;
  error_code ignored;
  acceptRetry_.cancel();
  closeSummary_.cancel();
  logCloseSummaries(true);
  acceptor_.close(ignored);
  acceptorAlive_.reset();
  acceptThreadAlive_.reset();
}

void ConsoleServer::Impl::welcome(tcp::socket socket, bool admitted) {
  if (handedOver_.fetch_sub(1) == kMaxHandedOver) asio::post(acceptIo_, [this] { resumeAccepting(); });
  if (stopping_) {
    // Taken as the program ends: it gets no session.
    if (admitted) SayShutdownFarewell(socket.native_handle());
    return;
  }
  const asio::ip::address peer = PeerAddress(socket);
  const char* refusal = admitted ? refusalForNewSession(peer) : kOtherUserFarewell;
  auto session = std::make_shared<Session>(*this, std::move(socket), peer);
  if (refusal) {
    // The owner check logged its refusal already.
    std::optional<CloseKind> kind;
    if (refusal == kTooManySessions) kind = CloseKind::TooManySessions;
    if (refusal == kTooManyFromPeer) kind = CloseKind::TooManyFromPeer;
    session->refuse(refusal, kind);
  } else {
    session->start();
  }
}

const char* ConsoleServer::Impl::refusalForNewSession(const asio::ip::address& peer) const {
  // Sessions that are on their way out no longer count.
  std::size_t open = 0, fromPeer = 0;
  for (const Session* session : sessions_) {
    if (session->closing()) continue;
    ++open;
    fromPeer += session->peer() == peer ? 1 : 0;
  }
  if (open >= kMaxSessions) return kTooManySessions;
  if (!peer.is_loopback() && fromPeer >= kMaxSessionsPerPeer) return kTooManyFromPeer;
  return nullptr;
}

void ConsoleServer::Impl::closeAll() {
  stopping_ = true;
  // Replies that have left but whose handlers are still queued come first: those sessions end after
  // their reply, with the farewell.
  asio::post(io_, [this] {
    for (Session* session : sessions_) session->closeAtEnd();
  });
}

ConsoleServer::ConsoleServer(std::atomic<int32_t>& running, CommandQueue& queue, std::chrono::milliseconds idleTimeout,
                             tn::console::PeerUserLookup peerUsers)
    : impl_(std::make_unique<Impl>(running, queue, idleTimeout, std::move(peerUsers))) {}

ConsoleServer::~ConsoleServer() = default;

bool ConsoleServer::start(const std::string& bindAddress, int port) { return impl_->start(bindAddress, port); }

bool ConsoleServer::listening() const { return impl_->listening_; }

int ConsoleServer::port() const { return impl_->listening_ ? impl_->port_ : 0; }

void ConsoleServer::run() { impl_->run(); }

void ConsoleServer::stop() { impl_->stop(); }
