#include "platform/tcp_connect.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek::platform {
namespace {

using NativeSocket = int;
constexpr short kWritable = POLLOUT;
bool connectIsUnderWay() { return errno == EINPROGRESS; }
using PollEntry = pollfd;
void closeSocket(NativeSocket socket) { ::close(socket); }

int pollSocket(pollfd& entry, int milliseconds)
{
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

NativeSocket openNonBlocking(int family)
{
    const NativeSocket made = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (made >= 0 && ::fcntl(made, F_SETFL, ::fcntl(made, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(made);
        return -1;
    }
    return made;
}

// The socket address of a raw IPv4 or IPv6 address; its length, 0 for any other size.
socklen_t socketAddress(const std::uint8_t* address, std::size_t bytes, std::uint16_t port, sockaddr_storage& out)
{
    std::memset(&out, 0, sizeof out);
    if (bytes == 4) {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(out);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        std::memcpy(&ipv4.sin_addr, address, 4);
        return sizeof ipv4;
    }
    if (bytes == 16) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(out);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        std::memcpy(&ipv6.sin6_addr, address, 16);
        return sizeof ipv6;
    }
    return 0;
}

bool hasSocketError(NativeSocket socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 || error != 0;
}

}  // namespace

TcpConnectAttempt::TcpConnectAttempt(const std::uint8_t* address, std::size_t addressBytes, std::uint16_t port)
{
    sockaddr_storage target;
    const socklen_t length = socketAddress(address, addressBytes, port, target);
    if (length == 0) return;
    const NativeSocket made = openNonBlocking(target.ss_family);
    if (made < 0) return;
    socket_ = static_cast<std::intptr_t>(made);
    if (::connect(made, reinterpret_cast<const sockaddr*>(&target), length) == 0)
        state_ = State::Connected;
    else if (connectIsUnderWay())
        state_ = State::Connecting;
    else
        close();
}

TcpConnectAttempt::~TcpConnectAttempt() { close(); }

TcpConnectAttempt::State TcpConnectAttempt::wait(int milliseconds)
{
    if (state_ != State::Connecting) return state_;
    PollEntry entry{};
    entry.fd = static_cast<NativeSocket>(socket_);
    entry.events = kWritable;
    const int ready = pollSocket(entry, milliseconds < 0 ? 0 : milliseconds);
    if (ready == 0) return state_;
    if (ready < 0 || hasSocketError(entry.fd)) {
        close();
        return state_;
    }
    state_ = State::Connected;
    return state_;
}

std::intptr_t TcpConnectAttempt::take()
{
    if (state_ != State::Connected) return -1;
    const std::intptr_t taken = socket_;
    socket_ = -1;
    return taken;
}

void TcpConnectAttempt::close()
{
    if (socket_ != -1) closeSocket(static_cast<NativeSocket>(socket_));
    socket_ = -1;
    state_ = State::Failed;
}

}  // namespace vek::platform
