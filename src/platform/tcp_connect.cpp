#include "platform/tcp_connect.h"

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace vek::platform {
namespace {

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

bool hasSocketError(int socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0;
}

}  // namespace

TcpConnectAttempt::TcpConnectAttempt(const std::uint8_t* address, std::size_t addressBytes, std::uint16_t port)
{
    sockaddr_storage target;
    const socklen_t length = socketAddress(address, addressBytes, port, target);
    if (length == 0) return;
    socket_ = UniqueFd(::socket(target.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
    if (!socket_.isValid()) return;
    if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&target), length) == 0)
        state_ = State::Connected;
    else if (errno == EINPROGRESS)
        state_ = State::Connecting;
    else
        close();
}

TcpConnectAttempt::State TcpConnectAttempt::wait(int milliseconds)
{
    if (state_ != State::Connecting) return state_;
    pollfd entry{};
    entry.fd = socket_.get();
    entry.events = POLLOUT;
    const int ready = retryInterrupted([&] { return ::poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds); });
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
    return socket_.release();
}

void TcpConnectAttempt::close()
{
    socket_ = UniqueFd();
    state_ = State::Failed;
}

}  // namespace vek::platform
