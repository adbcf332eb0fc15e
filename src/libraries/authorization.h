#pragma once

#include "libraries/host_services.h"

#include <QString>

#include <optional>

namespace vek {
class J;
}

namespace vek::library {

// The questions a grant is decided by. The editor and --run answer them with
// modal dialogs; tests and the test runner answer them in code.
class AuthorizationQuestions {
public:
    virtual ~AuthorizationQuestions() = default;

    // A folder from the system folder chooser; empty when none was chosen.
    virtual QString chooseFolder(const QString& title) = 0;
    // True only for the answer Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    virtual void warn(const QString& title, const QString& text) = 0;
    // A line of text; none when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) = 0;
    // An integer in minimum..maximum; none when cancelled.
    virtual std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                                          int maximum) = 0;
};

// Installs the text raster service, asks for the folders the program's file
// statements need and installs their services, then asks for the network
// through authorizeNetwork. False on any refusal or cancellation: the record
// may then be partly filled and must not be run with.
bool authorizeFolders(AuthorizationQuestions& questions, const J& program, FileServices& services);

// Asks for the one numeric TCP endpoint of a program that uses net.connect
// and installs the network service for it with a fresh connection state.
// True when the program needs no network or the endpoint was granted.
bool authorizeNetwork(AuthorizationQuestions& questions, const J& program, FileServices& services);

}  // namespace vek::library
