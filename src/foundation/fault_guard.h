// Guard against structured exceptions raised inside calls into outside libraries (access violations
// and other hardware faults) and inside remote procedure calls (RPC status exceptions): the
// exception is caught, the process lives on and the caller gets the result it chose (kBdErrFault,
// -99, for the bidirectional library).
//
// This file pair (with its x64 helper fault_guard_seh.c) is the only place that catches structured
// exceptions. The guard is frame-based, so the outside library's own handlers see a fault first:
// a library that probes memory and handles its fault itself gives its own result. With MSVC it is
// __try/__except; with mingw on x64 a __try/__except in a small C file compiled with clang; with
// mingw on x86 an exception registration record that jumps back with longjmp.
//
// Rule for every guarded callback: between the guard and the foreign call no C++ object with a
// destructor may live (no std::string, no lock guard, no RAII owner). On x86 a fault jumps straight
// back to the guard and skips such destructors. Prepare arguments before the guard and keep the
// callback to the bare call through a function pointer.
#pragma once

#include <windows.h>

#include <type_traits>

namespace zev {

// The system's result for a fault raised inside an outside library.
constexpr int kForeignFault = -99;

// Which exception codes a guard catches.
using ExceptionCodeFilter = bool (*)(DWORD code);

// True for hardware faults (access violation, in-page error, illegal or privileged instruction,
// misalignment, array bounds, integer and floating-point faults). Stack overflow, breakpoints,
// debug output and C++ exceptions are left alone. The default filter of the guard.
bool IsGuardedFaultCode(DWORD code);

// True for the codes a remote procedure call raises: RPC and Win32 status values (below 0x10000).
constexpr bool IsRpcExceptionCode(DWORD code) { return code != 0 && code < 0x10000; }

// Runs fn(ctx) and returns its result; when an exception that filter accepts is raised inside,
// returns faultResult and, when exceptionCode is not null, stores the exception code there (0 when
// there was none). Guards nest, and each thread has its own.
int GuardedInvoke(int (*fn)(void* ctx), void* ctx, int faultResult, DWORD* exceptionCode = nullptr,
                  ExceptionCodeFilter filter = IsGuardedFaultCode);

// Typed form: call is invoked as int call() under the guard. The callable must follow the rule
// above; a lambda that captures by reference and calls a function pointer does.
template <typename Call>
int GuardedCall(int faultResult, Call&& call, DWORD* exceptionCode = nullptr,
                ExceptionCodeFilter filter = IsGuardedFaultCode) {
    using Fn = std::remove_reference_t<Call>;
    return GuardedInvoke([](void* ctx) -> int { return static_cast<int>((*static_cast<Fn*>(ctx))()); },
                         const_cast<void*>(static_cast<const void*>(&call)), faultResult, exceptionCode, filter);
}

// A remote procedure call under the guard: an RPC exception (server absent, gone or answering
// badly) gives 0 instead of ending the process.
template <typename Call>
long GuardedRpcCall(Call&& call, DWORD* exceptionCode = nullptr) {
    return GuardedCall(0, static_cast<Call&&>(call), exceptionCode, IsRpcExceptionCode);
}

}  // namespace zev
