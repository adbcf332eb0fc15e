/*
 * Checks that a network connection opened by a program closes when its run ends, however it ends,
 * and that the next run does not inherit it. A real peer on a local port accepts clients on its
 * own thread and counts arrivals and departures, so closing is observed from the far side as well
 * as in the grant's shared state. The programs print a marker around the connect, and the tests
 * wait for it before they request a stop.
 */
#include "debugsession/session_driver.h"
#include "libraries/network.h"
#include "runtime/program_builder.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#ifdef __linux__
#include "support/unanswered_port.h"
#endif

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vek::test {
namespace {

using vek_test::declare;
using vek_test::document;
using vek_test::field;
using vek_test::list;
using vek_test::out;
using vek_test::quoted;
using vek_test::stmt;

// A peer on 127.0.0.1 that accepts one client at a time on its own thread,
// reads and drops what it sends, and counts the clients that went away.
class WatchingPeer {
public:
    // Blocks until serve() has reported its port, so `port_` is written before the constructor
    // returns and needs no atomic.
    WatchingPeer()
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_ = std::thread([this, &listening] { serve(listening); });
        port_ = port.get();
    }

    // The flag must be set before the join, since serve() loops until it sees it; its waits last
    // 10 ms at most, so the join is short.
    ~WatchingPeer()
    {
        stop_ = true;
        thread_.join();
    }

    quint16 port() const { return port_; }
    int accepted() const { return accepted_; }
    int disconnected() const { return disconnected_; }

    // Whether the peer sees `count` clients gone within a few seconds.
    bool seesDisconnects(int count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (disconnected_ < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Compares once more after the loop, so a count reached right at the deadline still
        // passes.
        return disconnected_ >= count;
    }

private:
    // Server and sockets are created and used on this thread, as Qt ties them to the thread that
    // made them. The blocking waitFor calls do their I/O without an event loop.
    void serve(std::promise<quint16>& listening)
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which is then passed back through the promise.
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.serverPort());
        std::unique_ptr<QTcpSocket> client;
        while (!stop_) {
            if (!client) {
                // Asks for queued connections first, because a client may already have been taken
                // in during an earlier wait.
                if (server.hasPendingConnections() || server.waitForNewConnection(10)) {
                    client.reset(server.nextPendingConnection());
                    ++accepted_;
                }
                continue;
            }
            // The wait also lets the socket notice that the other end has closed, which the state
            // check below relies on.
            client->waitForReadyRead(10);
            client->readAll();
            if (client->state() != QAbstractSocket::ConnectedState) {
                // The slot is emptied before the count goes up, so the loop can then accept the
                // next client.
                client.reset();
                ++disconnected_;
            }
        }
    }

    // Started in the constructor's body, when the atomics declared below are already initialised;
    // serve() uses them at once.
    std::thread thread_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> disconnected_{0};
};

// The services a grant of the peer's endpoint installs, as the caller keeps them.
struct GrantedPeer {
    // The service captures a copy of the grant, but the connection state is behind a shared
    // pointer, so the test sees through `grant.state` what the service did.
    explicit GrantedPeer(const WatchingPeer& peer)
        : grant{std::make_shared<library::NetworkConnectionState>(), QHostAddress(QHostAddress::LocalHost), peer.port()}
    {
        services.network = [granted = grant](const library::NetRequest& request, const library::CancelTest& cancelled) {
            return library::networkService(granted, request, cancelled);
        };
    }

    library::NetworkGrant grant;
    library::FileServices services;
};

std::string net(const std::string& kind, std::initializer_list<std::string> operands, const std::string& target)
{
    // An empty target leaves the field out altogether, for operations that store no result.
    return stmt(kind, "\"args\":" + list(operands) + (target.empty() ? "" : "," + field("target", target)));
}

std::string connectTo(quint16 port, int timeoutMs = 3000)
{
    // Operands are expressions with a leading "=": port 8080 becomes "=8080". The result goes to
    // `ok`, which the program has to declare.
    return net("net.connect",
               {quoted("=\"127.0.0.1\""), quoted("=" + std::to_string(port)), quoted("=" + std::to_string(timeoutMs))},
               "ok");
}

// Connects, says "connected", then runs `rest`.
J connectedProgram(const WatchingPeer& peer, const std::string& rest)
{
    // Declares the variables that any of the `rest` snippets use, so one prologue serves all
    // cases. `bad` holds 256, one more than a byte can take.
    return document("[" + declare("ok", "bool", "false") + "," + declare("n", "int64", "0") + "," +
                    declare("r", "int64[]", "[0]") + "," + declare("bad", "int64[]", "[256]") + "," +
                    declare("t", "string", "\"\"") + "," + connectTo(peer.port()) + "," + out("\"connected\"") +
                    (rest.empty() ? "" : "," + rest) + "]");
}

bool contains(const QString& text, const std::string& part)
{
    return text.toStdString().find(part) != std::string::npos;
}

RunSnapshot waitForConnected(const RunSession& session)
{
    // Also returns when the run has ended early, so callers must check `running` before they rely
    // on the connection.
    return waitFor(session, [](const RunSnapshot& s) { return s.transcript.bytes() == "connected" || !s.running; });
}

TEST(RunConnections, TheConnectionClosesWhenItsRunEndsWhateverEndsIt)
{
    // `status` is matched as a part of the final status, so the error case need not spell out the
    // node id.
    struct Case {
        const char* label;
        std::string rest;
        bool stopOnceConnected;
        std::uint64_t budget;
        std::string status;
    };
    // A budget of 5000 covers the prologue, the connect and the marker, and is then used up by the
    // loop. The waiting receive would last 60 seconds if the stop did not cut it short.
    const std::vector<Case> cases = {
        {"completed", "", false, kTestBudget, "Completed"},
        {"run error", net("net.send", {quoted("=bad"), quoted("=0")}, "n"), false, kTestBudget, "]: Invalid byte"},
        {"stopped while running", vek_test::endlessLoop(), true, kTestBudget, "Stopped"},
        {"stopped in a waiting receive", net("net.receive", {quoted("=10"), quoted("=60000")}, "r"), true,
         kTestBudget, "Stopped"},
        {"budget", vek_test::endlessLoop(), false, 5000, "Instruction budget exceeded"},
        {"exception", stmt("io.read", field("file", "file(\"a.txt\")") + "," + field("target", "t")), false,
         kTestBudget, "Unknown error"},
    };
    // One peer serves all cases, so its counts add up: after the third case it must have seen
    // three clients come and three go.
    WatchingPeer peer;
    int ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GrantedPeer granted(peer);
        // An int is not a std::exception, so this takes the path for unknown failures; only the
        // case that reads a file gets here.
        granted.services.readText = [](const std::string&) -> std::string { throw 42; };
        RunSession session;
        ASSERT_TRUE(session.startStandardRun(connectedProgram(peer, c.rest), granted.services, budgetOf(c.budget)));
        if (c.stopOnceConnected) {
            ASSERT_TRUE(waitForConnected(session).running);
            // Gives the program time to move from printing the marker into its loop or receive.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            session.requestStop();
        }
        const RunSnapshot end = waitForEnd(session);
        EXPECT_TRUE(contains(end.status, c.status)) << end.status.toStdString();
        EXPECT_EQ(end.transcript.bytes(), "connected");
        // Checked while the session still exists, so it is the end of the run, not the session's
        // destructor, that closes the connection.
        EXPECT_TRUE(peer.seesDisconnects(++ended));
        EXPECT_EQ(peer.accepted(), ended);
        EXPECT_EQ(granted.grant.state->socket, nullptr);
    }
}

TEST(RunConnections, ANextRunOnTheSameServicesStartsWithoutAConnection)
{
    WatchingPeer peer;
    GrantedPeer granted(peer);
    RunSession session;
    startRun(session, connectedProgram(peer, ""), StepMode::Run, "", granted.services);
    ASSERT_EQ(waitForEnd(session).status, "Completed");

    // `n` starts at 7, so the printed 0 shows that the send ran and stored its result: nothing
    // sent, and no run error, although the services are the ones that held a connection before.
    const J sendOnly = document("[" + declare("n", "int64", "7") + "," + declare("b", "int64[]", "[1, 2]") + "," +
                                net("net.send", {quoted("=b"), quoted("=1000")}, "n") + "," + out("n") + "]");
    startRun(session, sendOnly, StepMode::Run, "", granted.services);
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.transcript.bytes(), "0");
}

#ifdef __linux__
TEST(RunConnections, StopDuringAWaitingConnectLeavesNoSocket)
{
    vek_test::UnansweredPort backlog;
    library::NetworkGrant grant{std::make_shared<library::NetworkConnectionState>(),
                                QHostAddress(QHostAddress::LocalHost), backlog.port()};
    library::FileServices services;
    services.network = [grant](const library::NetRequest& request, const library::CancelTest& cancelled) {
        return library::networkService(grant, request, cancelled);
    };
    RunSession session;
    // The marker is printed before the connect, and `ok` after it; a transcript of just
    // "connecting" proves the program did not get past the connect.
    startRun(session,
             document("[" + declare("ok", "bool", "false") + "," + out("\"connecting\"") + "," +
                      connectTo(backlog.port(), 60000) + "," + out("ok") + "]"),
             StepMode::Run, "", services);
    ASSERT_TRUE(waitFor(session, [](const RunSnapshot& s) { return !s.transcript.empty() || !s.running; }).running);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Still running after 100 ms, so the connect is really waiting and was not refused at once.
    ASSERT_TRUE(session.snapshot().running);
    session.requestStop();
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Stopped");
    EXPECT_EQ(end.transcript.bytes(), "connecting");
    EXPECT_EQ(grant.state->socket, nullptr);
}
#endif

}  // namespace
}  // namespace vek::test
