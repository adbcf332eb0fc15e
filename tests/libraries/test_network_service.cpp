/*
 * Drives networkService against a real echo peer on loopback. Small helpers build each request,
 * and the fixture's call() passes it on with a grant that names the one permitted endpoint and
 * holds the connection state, which is how a later call reaches the socket an earlier one opened.
 * Tests that need a live link begin with connect(); others point the grant at a port that refuses
 * or never answers. Timing tests use lower bounds to prove a wait happened and upper bounds to
 * prove it ended early enough.
 */
#include "libraries/network.h"

#ifdef __linux__
#include "support/unanswered_port.h"
#endif

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vek::library::NetRequest;
using vek::library::NetResult;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 3000;

// An echo peer on 127.0.0.1 that serves one client at a time on its own
// thread, without an event loop. dropClient() closes the connection it serves.
class EchoServer {
public:
    EchoServer()
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        // Started in the constructor body rather than an initializer, so stop_ and drop_, declared
        // after thread_, already exist when serve() reads them.
        thread_ = std::thread([this, &listening] { serve(listening); });
        // Blocks until serve() is listening, so port() is valid and clients can connect as soon as
        // construction ends.
        port_ = port.get();
    }

    ~EchoServer()
    {
        // Must precede the join: both loops in the thread test stop_ between waits of at most 10
        // ms, and without it join() would never return.
        stop_ = true;
        thread_.join();
    }

    quint16 port() const { return port_; }
    void dropClient() { drop_ = true; }

private:
    void serve(std::promise<quint16>& listening)
    {
        // Created inside the thread because Qt sockets belong to the thread that makes them and
        // must be used there.
        QTcpServer server;
        // Port 0 lets the system pick a free port, so the number can be read only after listen().
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.serverPort());
        while (!stop_) {
            if (!server.hasPendingConnections() && !server.waitForNewConnection(10))
                continue;
            // Owning the socket here frees it as soon as its client is done, instead of leaving it
            // to the server's destructor.
            std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
            echo(*client);
        }
    }

    void echo(QTcpSocket& client)
    {
        while (!stop_ && client.state() == QAbstractSocket::ConnectedState) {
            // The exchange clears the request while reading it, so one dropClient() ends one
            // connection and the next client is served normally.
            if (drop_.exchange(false)) {
                client.abort();
                return;
            }
            // With no event loop, this wait is what moves incoming data and notices a disconnect,
            // which then ends the loop through state(). After a quiet 10 ms, readAll() is empty
            // and nothing is written.
            client.waitForReadyRead(10);
            client.write(client.readAll());
            client.flush();
        }
    }

    std::thread thread_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
};

NetRequest request(const std::string& op, std::int64_t timeoutMs = kTimeoutMs)
{
    NetRequest made;
    made.op = op;
    made.timeoutMs = timeoutMs;
    return made;
}

NetRequest connectTo(const std::string& host, std::int64_t port, std::int64_t timeoutMs = kTimeoutMs)
{
    NetRequest made = request("net.connect", timeoutMs);
    made.host = host;
    made.port = port;
    return made;
}

NetRequest sendOf(Bytes data)
{
    NetRequest made = request("net.send");
    made.data = std::move(data);
    return made;
}

NetRequest receiveOf(std::int64_t maxBytes, std::int64_t timeoutMs = kTimeoutMs)
{
    NetRequest made = request("net.receive", timeoutMs);
    made.maxBytes = maxBytes;
    return made;
}

std::int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A port on 127.0.0.1 where nothing listens.
std::int32_t closedPort()
{
    // The probe takes a free port and releases it when it is destroyed on return, after the number
    // has been read.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// GoogleTest builds a new fixture for each test, so no server, port or connection state carries
// over between tests.
class NetworkService : public ::testing::Test {
protected:
    NetResult call(const NetRequest& made, const vek::library::CancelTest& cancelled = {})
    {
        return vek::library::networkService(grant, made, cancelled);
    }

    std::int64_t value(const NetRequest& made) { return call(made).value; }

    void connect() { ASSERT_EQ(value(connectTo("127.0.0.1", server.port())), 1); }

    // Receives until `count` bytes have come back (the peer may split them)
    // or a receive times out empty.
    Bytes receiveExactly(std::size_t count)
    {
        // Each part is appended whole, so the result can exceed count; comparing it with the
        // expected bytes also catches a surplus.
        Bytes received;
        while (received.size() < count) {
            const NetResult part = call(receiveOf(65536));
            if (part.bytes.empty())
                break;
            received.insert(received.end(), part.bytes.begin(), part.bytes.end());
        }
        return received;
    }

    // Must stay declared before grant, whose initializer reads server.port().
    EchoServer server;
    vek::library::NetworkGrant grant{std::make_shared<vek::library::NetworkConnectionState>(),
                                     QHostAddress(QHostAddress::LocalHost), server.port()};
};

// The same statements run before any connect and after a close, so closing has to restore the
// initial behaviour. A send gives 0 here, unlike the -1 expected when a socket exists but is not
// connected.
TEST_F(NetworkService, WithoutASocketEveryStatementGivesZeroAndNoBytes)
{
    const std::vector<NetRequest> statements{request("net.available"), request("net.connected"),
                                             sendOf({1, 2}), receiveOf(10), request("net.close")};
    auto expectNothing = [&](const char* when) {
        for (const NetRequest& made : statements) {
            SCOPED_TRACE(std::string(when) + " " + made.op);
            const NetResult result = call(made);
            EXPECT_EQ(result.value, 0);
            EXPECT_TRUE(result.bytes.empty());
        }
    };
    expectNothing("before any net.connect:");
    connect();
    EXPECT_EQ(value(request("net.close")), 0);
    expectNothing("after net.close:");
}

TEST_F(NetworkService, EchoesBytesAsTheyAre)
{
    connect();
    EXPECT_EQ(value(request("net.connected")), 1);
    // The values include 0 and both sides of 127, which would expose handling as text or as signed
    // characters.
    EXPECT_EQ(value(sendOf({0, 1, 127, 128, 255})), 5);
    EXPECT_EQ(receiveExactly(5), (Bytes{0, 1, 127, 128, 255}));
    EXPECT_EQ(value(sendOf({})), 0);
    EXPECT_EQ(value(request("net.connected")), 1);
}

TEST_F(NetworkService, SendsTheLargestMessageWhole)
{
    Bytes message(65536);
    // Multiplying by 7 makes neighbouring bytes differ, for example index 37 gives 259, stored as
    // 3, so shifted or swapped pieces show up in the comparison.
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i * 7);
    connect();
    EXPECT_EQ(value(sendOf(message)), 65536);
    EXPECT_EQ(receiveExactly(message.size()), message);
}

TEST_F(NetworkService, ReceiveTakesAtMostTheMaximumAndLeavesTheRestBuffered)
{
    Bytes message(25);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i);
    connect();
    ASSERT_EQ(value(sendOf(message)), 25);
    // The echo arrives at its own pace and perhaps in pieces, so this polls until all 25 bytes are
    // buffered. The limit of 1000 turns a lost reply into a failed assertion instead of a hang.
    for (int attempt = 0; attempt < 1000 && value(request("net.available")) < 25; ++attempt) {
    }
    ASSERT_EQ(value(request("net.available")), 25);
    EXPECT_EQ(call(receiveOf(10)).bytes, Bytes(message.begin(), message.begin() + 10));
    EXPECT_EQ(value(request("net.available")), 15);
    EXPECT_EQ(call(receiveOf(100)).bytes, Bytes(message.begin() + 10, message.end()));
}

TEST_F(NetworkService, RefusesEveryOtherEndpointWithoutTouchingTheConnection)
{
    connect();
    const std::int64_t port = server.port();
    // Other spellings of loopback, such as localhost and ::1, must be refused too, as must a host
    // that carries the port in its text.
    const std::vector<std::pair<std::string, std::int64_t>> others{
        {"127.0.0.2", port}, {"127.0.0.1", port + 1}, {"127.0.0.1", 0}, {"localhost", port},
        {"::1", port},       {"", port},              {"127.0.0.1:" + std::to_string(port), port}};
    for (const auto& [host, otherPort] : others) {
        SCOPED_TRACE(host + " " + std::to_string(otherPort));
        try {
            call(connectTo(host, otherPort));
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "TCP endpoint not authorized");
        }
    }
    EXPECT_EQ(value(request("net.connected")), 1);
    EXPECT_EQ(value(sendOf({9})), 1);
    EXPECT_EQ(receiveExactly(1), Bytes{9});
}

TEST_F(NetworkService, ConnectDropsThePreviousConnection)
{
    connect();
    // The peer serves one client at a time: the new connection echoes only
    // once the old one is gone.
    connect();
    EXPECT_EQ(value(sendOf({4, 2})), 2);
    EXPECT_EQ(receiveExactly(2), (Bytes{4, 2}));
}

TEST_F(NetworkService, RefusedConnectGivesFalseQuicklyAndLeavesAnUnconnectedSocket)
{
    // Moving the grant along with the request gets past the endpoint check, so the failure comes
    // from TCP itself.
    grant.port = closedPort();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(value(connectTo("127.0.0.1", grant.port)), 0);
    // Well below the 3000 ms timeout, which shows that the refusal was noticed and not waited out.
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_EQ(value(request("net.connected")), 0);
    EXPECT_EQ(value(sendOf({1})), -1);
    EXPECT_TRUE(call(receiveOf(10)).bytes.empty());
}

#ifdef __linux__
TEST_F(NetworkService, ConnectToAPeerThatDoesNotAnswerWaitsForItsTimeoutOrTheStop)
{
    const vek_test::UnansweredPort unanswered;
    grant.port = unanswered.port();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(value(connectTo("127.0.0.1", grant.port, 150)), 0);
    EXPECT_GE(millisecondsSince(start), 150);
    EXPECT_LT(millisecondsSince(start), 1150);
    EXPECT_EQ(value(request("net.connected")), 0);
    EXPECT_EQ(value(sendOf({1})), -1);

    start = Clock::now();
    // Captures start by reference, so it measures from the value assigned just above and ends the
    // 60000 ms connect after about 60 ms.
    auto stopRequested = [&] { return millisecondsSince(start) >= 60; };
    EXPECT_EQ(call(connectTo("127.0.0.1", grant.port, 60000), stopRequested).value, 0);
    EXPECT_GE(millisecondsSince(start), 60);
    EXPECT_LT(millisecondsSince(start), 1060);
}
#endif

TEST_F(NetworkService, ReceiveWaitsForItsTimeoutOnAQuietConnection)
{
    connect();
    // A timeout of 0 must return without waiting, and 150 must be waited in full; neither may
    // close the connection.
    for (const std::int64_t timeoutMs : {0, 150}) {
        SCOPED_TRACE(timeoutMs);
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(call(receiveOf(10, timeoutMs)).bytes.empty());
        EXPECT_GE(millisecondsSince(start), timeoutMs);
        EXPECT_LT(millisecondsSince(start), timeoutMs + 1000);
    }
    EXPECT_EQ(value(request("net.connected")), 1);
}

TEST_F(NetworkService, ReceiveOnAClosedConnectionReturnsWithoutWaitingForTheTimeout)
{
    connect();
    server.dropClient();
    // This first receive may begin before the server has acted on the drop, hence the 2000 ms
    // allowance. The second finds the connection already closed and gets only 50 ms.
    Clock::time_point start = Clock::now();
    EXPECT_TRUE(call(receiveOf(10, 60000)).bytes.empty());
    EXPECT_LT(millisecondsSince(start), 2000);
    EXPECT_EQ(value(request("net.connected")), 0);

    start = Clock::now();
    EXPECT_TRUE(call(receiveOf(10, 60000)).bytes.empty());
    EXPECT_LT(millisecondsSince(start), 50);
    EXPECT_EQ(value(sendOf({1})), -1);
}

TEST_F(NetworkService, StopEndsAWaitingReceiveWithinASlice)
{
    connect();
    // With 0 the stop is already requested at the first check; with 60 it arrives during the wait.
    for (const std::int64_t stopAfterMs : {0, 60}) {
        SCOPED_TRACE(stopAfterMs);
        const Clock::time_point start = Clock::now();
        auto stopRequested = [&] { return millisecondsSince(start) >= stopAfterMs; };
        EXPECT_TRUE(call(receiveOf(10, 60000), stopRequested).bytes.empty());
        EXPECT_LT(millisecondsSince(start), stopAfterMs + 100);
    }
    // The connection survives a stopped wait.
    EXPECT_EQ(value(request("net.connected")), 1);
}

}  // namespace
