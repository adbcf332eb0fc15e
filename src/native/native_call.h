#pragma once

#include "libraries/host_services.h"
#include "native/native_module.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek::native {

// One operation a run may call: the module that offers it and its number of
// parameters.
struct BoundOperation {
    std::shared_ptr<Module> module;
    std::uint64_t arity = 0;
};

// The native operations of one run, by operation id. Built before the run and
// never changed afterwards; it owns the run's modules.
struct Binding {
    std::map<std::string, BoundOperation> operations;
};

// Calls one bound operation: checks the operands against the binding and the
// process's limits, hands them to the library in place, asks for the result's
// shape, allocates it once and lets the library fill it. Throws
// std::runtime_error with a fixed message on every failure; no partial result
// is ever returned.
library::NativeMatrix callNativeOperation(const Binding& binding, const std::string& operation,
                                          const std::vector<library::NativeMatrix>& operands,
                                          const library::CancelTest& cancelled);

// One pass of invoke after the host's own cancellation test; a nonzero result
// code (or a module without a table) throws "<operation>: ABI error <code>".
void invokeNativeChecked(const library::CancelTest& cancelled, const BoundOperation& bound,
                         const std::string& operation, const std::vector<VekInput>& inputs, VekOutput& output,
                         const VekContext& context);

// The VekCancel handed to libraries; user is the call's library::CancelTest
// (or null). Never throws: a failing test counts as a stop.
std::int32_t VEK_CALL nativeCancelCallback(void* user);

// The run's nativeCall service over a binding it keeps alive.
std::function<library::NativeMatrix(const std::string&, const std::vector<library::NativeMatrix>&,
                                    const library::CancelTest&)>
nativeCallService(std::shared_ptr<const Binding> binding);

}  // namespace vek::native
