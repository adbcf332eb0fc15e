#pragma once

#include "libraries/host_services.h"

#include <QHostAddress>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace vek::library {

bool isNetworkKind(const std::string& kind);
// Operand types of a net.* statement, in order; none for an unknown kind.
std::vector<std::string> networkParameterTypes(const std::string& kind);
// Type stored in "target"; empty for net.close, "int64" for an unknown kind.
std::string networkResultType(const std::string& kind);

// The one TCP socket of a network grant, or none. Every copy of the run's
// services shares it; the socket is made and used only on the thread that
// runs the statements, and dies with net.close, the next net.connect, the
// end of its run (closeRunConnection) or the last copy of the state.
struct NetworkConnectionState {
    NetworkConnectionState();
    ~NetworkConnectionState();
    NetworkConnectionState(const NetworkConnectionState&) = delete;
    NetworkConnectionState& operator=(const NetworkConnectionState&) = delete;

    std::unique_ptr<QTcpSocket> socket;
};

// What one network grant binds the service to.
struct NetworkGrant {
    std::shared_ptr<NetworkConnectionState> state;
    QHostAddress address;
    std::int32_t port = 0;
};

// The body of the `network` service for one grant. Throws std::runtime_error
// "TCP endpoint not authorized" when net.connect names any other endpoint;
// connection failures are results. Waits poll `cancelled` every 20 ms at most.
NetResult networkService(const NetworkGrant& grant, const NetRequest& request, const CancelTest& cancelled);

// Closes what a run's network service left open, as net.close does, so that
// no copy of the services kept by the caller holds a live connection once
// the run has ended. Called on the thread that ran the statements; a
// failure of the service is dropped.
void closeRunConnection(const FileServices& services) noexcept;

}  // namespace vek::library
