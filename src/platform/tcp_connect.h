#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>

namespace vek::platform {

// One TCP connect made without blocking, so that the caller can wait for it
// in slices of its own choosing. The socket is closed with the attempt unless
// it was taken.
class TcpConnectAttempt {
public:
    enum class State { Connecting, Connected, Failed };

    // Starts connecting to an IPv4 (4 bytes) or IPv6 (16 bytes) address in
    // network order, and a port.
    TcpConnectAttempt(const std::uint8_t* address, std::size_t addressBytes, std::uint16_t port);

    State state() const { return state_; }
    // Waits at most `milliseconds` (0: not at all) for a connect under way to end.
    State wait(int milliseconds);
    // The connected socket, which the caller closes from then on; -1 unless connected.
    std::intptr_t take();

private:
    void close();

    UniqueFd socket_;
    State state_ = State::Failed;
};

}  // namespace vek::platform
