/*
 * Carries out net.* requests on the one socket held in the grant's shared state, and answers
 * questions about operand and result types from a static table. networkService notes the start
 * time in a SliceWait and dispatches on the op; connect, send and receive wait through it in short
 * slices, so that a cancelled run is noticed between them. A net.connect has to come before the
 * other operations are of use, since it creates the socket they look up. Connection failures come
 * back as values, 0 from connect and -1 from send, while an endpoint other than the granted one
 * throws.
 */
#include "libraries/network.h"

#include "platform/tcp_connect.h"

#include <QByteArray>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

namespace vek::library {
namespace {

struct NetworkKind {
    const char* kind;
    std::vector<std::string> parameters;
    const char* result;
};

const std::array<NetworkKind, 6>& networkKinds()
{
    static const std::array<NetworkKind, 6> kinds{{
        {"net.connect", {"string", "int64", "int64"}, "bool"},
        {"net.close", {}, ""},
        {"net.send", {"int64[]", "int64"}, "int64"},
        {"net.receive", {"int64", "int64"}, "int64[]"},
        {"net.available", {}, "int64"},
        {"net.connected", {}, "bool"},
    }};
    return kinds;
}

// The pointer leads into the static table, so it stays valid after the call; null means an unknown
// kind.
const NetworkKind* findNetworkKind(const std::string& kind)
{
    for (const NetworkKind& row : networkKinds()) {
        if (kind == row.kind)
            return &row;
    }
    return nullptr;
}

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSliceMs = 20;
// Bounds both what the socket buffers unread and what one net.receive can return.
constexpr qint64 kReadBufferBytes = 65536;
constexpr int kAvailableWaitMs = 1;

// The waiting allowance of one service call: its time-out counts from the
// start of the call, and every slice first asks the cancel test.
struct SliceWait {
    Clock::time_point start;
    std::int64_t timeoutMs;
    // Held by reference, so the test must outlive the wait; an empty one counts as not cancelled.
    const CancelTest& cancelled;

    // Calls waitSlice(ms), ms at most 20, while pending() holds, until the
    // time-out has passed or the run is cancelled.
    template <typename Pending, typename WaitSlice>
    void until(Pending pending, WaitSlice waitSlice) const
    {
        while (pending()) {
            const std::int64_t elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            // The last slice shrinks to the time left: with a time-out of 50 ms and 45 ms elapsed
            // it is 5 ms. At 50 ms it is 0 and the wait ends, so a time-out of 0 never waits at
            // all.
            const std::int64_t slice = std::min(kSliceMs, timeoutMs - elapsed);
            if (slice <= 0 || (cancelled && cancelled()))
                return;
            waitSlice(static_cast<int>(slice));
        }
    }
};

NetResult valueResult(std::int64_t value)
{
    NetResult result;
    result.value = value;
    return result;
}

bool isConnected(const QTcpSocket& socket)
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

// The host text is parsed, never looked up, and must name the granted address.
void requireAuthorizedEndpoint(const NetworkGrant& grant, const NetRequest& request)
{
    QHostAddress host;
    // A host name fails to parse, so "localhost" is refused even when the grant is for 127.0.0.1.
    if (!host.setAddress(QString::fromStdString(request.host)) || host != grant.address
        || request.port != grant.port)
        throw std::runtime_error("TCP endpoint not authorized");
}

// Drops the connection at once, unsent bytes included, and leaves the state without a socket;
// harmless when there is none.
void closeSocket(NetworkConnectionState& state)
{
    if (state.socket)
        state.socket->abort();
    state.socket.reset();
}

// The attempt to the granted endpoint, made without blocking.
std::unique_ptr<platform::TcpConnectAttempt> startConnect(const NetworkGrant& grant)
{
    const auto port = static_cast<std::uint16_t>(grant.port);
    if (grant.address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 ipv4 = grant.address.toIPv4Address();
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(ipv4 >> 24), static_cast<std::uint8_t>(ipv4 >> 16),
                                       static_cast<std::uint8_t>(ipv4 >> 8), static_cast<std::uint8_t>(ipv4)};
        return std::make_unique<platform::TcpConnectAttempt>(bytes, sizeof bytes, port);
    }
    const Q_IPV6ADDR ipv6 = grant.address.toIPv6Address();
    return std::make_unique<platform::TcpConnectAttempt>(ipv6.c, sizeof ipv6.c, port);
}

// The connect itself is the system's, since QAbstractSocket::waitForConnected
// gives up a connect still under way whenever it times out, and so cannot
// wait in slices; the socket takes the connection once it is made.
NetResult connectSocket(const NetworkGrant& grant, const NetRequest& request, const SliceWait& wait)
{
    // Checked before the old socket is closed, so a refused request leaves an existing connection
    // untouched.
    requireAuthorizedEndpoint(grant, request);
    // From here the previous connection is gone, even if the new attempt fails.
    closeSocket(*grant.state);
    grant.state->socket = std::make_unique<QTcpSocket>();
    QTcpSocket& socket = *grant.state->socket;
    socket.setReadBufferSize(kReadBufferBytes);
    const std::unique_ptr<platform::TcpConnectAttempt> attempt = startConnect(grant);
    using State = platform::TcpConnectAttempt::State;
    wait.until([&] { return attempt->state() == State::Connecting; }, [&](int slice) { attempt->wait(slice); });
    // The state is asked once more because the wait may have ended by time-out or cancellation;
    // take() is reached only for a connection that was made.
    if (attempt->wait(0) == State::Connected
        && socket.setSocketDescriptor(attempt->take(), QAbstractSocket::ConnectedState, QIODevice::ReadWrite))
        return valueResult(1);
    // The unconnected socket stays in the state, so a later net.connected gives 0 and net.send
    // gives -1.
    socket.abort();
    return valueResult(0);
}

// A connection lost while bytes were going out counts as a failed send too:
// the socket drops what it had not written.
NetResult sendBytes(QTcpSocket& socket, const std::vector<std::uint8_t>& data, const SliceWait& wait)
{
    if (!isConnected(socket))
        return valueResult(-1);
    const qint64 given = static_cast<qint64>(data.size());
    // An empty send skips the write and succeeds with 0 while the connection holds.
    const qint64 accepted = given == 0 ? 0 : socket.write(reinterpret_cast<const char*>(data.data()), given);
    // Starts the writing now instead of leaving it to an event loop.
    socket.flush();
    wait.until([&] { return socket.bytesToWrite() > 0 && isConnected(socket); },
               [&](int slice) { socket.waitForBytesWritten(slice); });
    if (accepted == given && socket.bytesToWrite() == 0 && isConnected(socket))
        return valueResult(given);
    // Reached on time-out and cancellation too. Part of the data may already be out, so the
    // connection is dropped rather than kept with the rest still queued.
    socket.abort();
    return valueResult(-1);
}

// Returns as soon as something is there, so the result may be shorter than maxBytes; it is empty
// after a time-out, a cancellation or a lost connection without buffered data. The count is
// clamped to the read buffer: 100000 reads at most 65536 bytes, and a negative value reads none.
NetResult receiveBytes(QTcpSocket& socket, std::int64_t maxBytes, const SliceWait& wait)
{
    wait.until([&] { return socket.bytesAvailable() == 0 && isConnected(socket); },
               [&](int slice) { socket.waitForReadyRead(slice); });
    // A socket that never connected was never opened, and has nothing to read.
    const QByteArray received =
        socket.isOpen() ? socket.read(std::clamp<qint64>(maxBytes, 0, kReadBufferBytes)) : QByteArray();
    NetResult result;
    result.bytes.assign(received.begin(), received.end());
    return result;
}

NetResult availableBytes(QTcpSocket& socket)
{
    // The brief wait lets the socket take in bytes that have reached the system but not yet its
    // own buffer.
    if (isConnected(socket) && socket.bytesAvailable() == 0)
        socket.waitForReadyRead(kAvailableWaitMs);
    return valueResult(socket.bytesAvailable());
}

}  // namespace

// Constructor and destructor are defined here because destroying the unique_ptr needs the complete
// QTcpSocket, which the header only declares.
NetworkConnectionState::NetworkConnectionState() = default;
NetworkConnectionState::~NetworkConnectionState() = default;

NetResult networkService(const NetworkGrant& grant, const NetRequest& request, const CancelTest& cancelled)
{
    const SliceWait wait{Clock::now(), request.timeoutMs, cancelled};
    if (request.op == "net.connect")
        return connectSocket(grant, request, wait);
    if (request.op == "net.close") {
        closeSocket(*grant.state);
        return valueResult(0);
    }
    // Connect and close are handled above since both must work without a socket. With none, the
    // remaining operations answer 0 and no bytes, net.send included.
    QTcpSocket* socket = grant.state->socket.get();
    if (!socket)
        return valueResult(0);
    if (request.op == "net.connected")
        return valueResult(isConnected(*socket) ? 1 : 0);
    if (request.op == "net.available")
        return availableBytes(*socket);
    if (request.op == "net.send")
        return sendBytes(*socket, request.data, wait);
    if (request.op == "net.receive")
        return receiveBytes(*socket, request.maxBytes, wait);
    return valueResult(0);
}

void closeRunConnection(const FileServices& services) noexcept
{
    if (!services.network)
        return;
    // An exception leaving this noexcept function would terminate the process. The empty cancel
    // test is enough because net.close does not wait.
    try {
        NetRequest close;
        close.op = "net.close";
        services.network(close, CancelTest());
    } catch (...) {
    }
}

bool isNetworkKind(const std::string& kind)
{
    return findNetworkKind(kind) != nullptr;
}

std::vector<std::string> networkParameterTypes(const std::string& kind)
{
    const NetworkKind* row = findNetworkKind(kind);
    return row ? row->parameters : std::vector<std::string>{};
}

std::string networkResultType(const std::string& kind)
{
    const NetworkKind* row = findNetworkKind(kind);
    return row ? row->result : "int64";
}

}  // namespace vek::library
