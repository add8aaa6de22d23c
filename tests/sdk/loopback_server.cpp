#include "sdk/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sdk::testing {

namespace {

// A socket bound to a free loopback port; listening when `backlog` is positive.
int BoundSocket(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog > 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

SilentServer::SilentServer() {
    fd_ = BoundSocket(16, port_);
}

bool SilentServer::WaitForConnection() const {
    // A listening socket turns readable once a connection waits in its backlog.
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, 10'000) == 1;
}

SilentServer::~SilentServer() {
    ::close(fd_);
}

std::string RefusingUrl() {
    int port = 0;
    // Bound but not listening: connections to the port are refused while it stays bound...
    const int fd = BoundSocket(0, port);
    ::close(fd);
    // ...and, once closed, nothing listens there either.
    return "http://127.0.0.1:" + std::to_string(port) + "/batch";
}

}  // namespace sdk::testing
