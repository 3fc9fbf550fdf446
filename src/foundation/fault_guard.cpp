#include "foundation/fault_guard.h"

#include <iterator>

#if !defined(_MSC_VER) && !defined(__x86_64__)
#include <intrin.h>

#include <csetjmp>
#endif

namespace zev {

namespace {

constexpr DWORD kGuardedFaultCodes[] = {
    EXCEPTION_ACCESS_VIOLATION,      EXCEPTION_IN_PAGE_ERROR,       EXCEPTION_ILLEGAL_INSTRUCTION,
    EXCEPTION_PRIV_INSTRUCTION,      EXCEPTION_DATATYPE_MISALIGNMENT, EXCEPTION_ARRAY_BOUNDS_EXCEEDED,
    EXCEPTION_INT_DIVIDE_BY_ZERO,    EXCEPTION_INT_OVERFLOW,        EXCEPTION_FLT_DENORMAL_OPERAND,
    EXCEPTION_FLT_DIVIDE_BY_ZERO,    EXCEPTION_FLT_INEXACT_RESULT,  EXCEPTION_FLT_INVALID_OPERATION,
    EXCEPTION_FLT_OVERFLOW,          EXCEPTION_FLT_STACK_CHECK,     EXCEPTION_FLT_UNDERFLOW,
    EXCEPTION_NONCONTINUABLE_EXCEPTION,
};

}  // namespace

bool IsGuardedFaultCode(DWORD code) {
    for (DWORD guarded : kGuardedFaultCodes) {
        if (guarded == code) return true;
    }
    return false;
}

#if defined(_MSC_VER)

namespace {

int FaultFilter(DWORD code, ExceptionCodeFilter filter, DWORD* caught) {
    if (!filter(code)) return EXCEPTION_CONTINUE_SEARCH;
    *caught = code;
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int GuardedInvoke(int (*fn)(void* ctx), void* ctx, int faultResult, DWORD* exceptionCode,
                  ExceptionCodeFilter filter) {
    if (filter == nullptr) filter = IsGuardedFaultCode;
    DWORD caught = 0;
    int result = faultResult;
    if (fn != nullptr) {
        __try {
            result = fn(ctx);
        } __except (FaultFilter(GetExceptionCode(), filter, &caught)) {
            result = faultResult;
        }
    }
    if (exceptionCode != nullptr) *exceptionCode = caught;
    return result;
}

#elif defined(__x86_64__)

// x64: the guard is a frame-based handler (__try/__except) in a small C file compiled with clang,
// which builds the unwind tables for it. Handlers of the outside library's own frames are asked
// first; only a fault that none of them takes reaches this guard.
extern "C" int zev_seh_invoke(int (*fn)(void* ctx), void* ctx, int faultResult, unsigned long* caught,
                              int (*filter)(unsigned long code, void* filterCtx), void* filterCtx);

namespace {

// The guard's own filter travels with its frame, so nested guards with other filters keep theirs.
int ApplyFilter(unsigned long code, void* filterCtx) {
    const auto filter = reinterpret_cast<ExceptionCodeFilter>(filterCtx);
    return filter(static_cast<DWORD>(code)) ? 1 : 0;
}

}  // namespace

int GuardedInvoke(int (*fn)(void* ctx), void* ctx, int faultResult, DWORD* exceptionCode,
                  ExceptionCodeFilter filter) {
    if (exceptionCode != nullptr) *exceptionCode = 0;
    if (fn == nullptr) return faultResult;
    if (filter == nullptr) filter = IsGuardedFaultCode;
    unsigned long caught = 0;
    const int result =
        zev_seh_invoke(fn, ctx, faultResult, &caught, &ApplyFilter, reinterpret_cast<void*>(filter));
    if (exceptionCode != nullptr) *exceptionCode = static_cast<DWORD>(caught);
    return result;
}

#else

// x86: an exception registration record on this stack frame, linked into the thread's handler
// chain for the time of the call. Records of the outside library's own frames come before it in
// the chain, so their handlers run first; this one takes what they leave and jumps back.
namespace {

struct GuardRecord {
    EXCEPTION_REGISTRATION_RECORD registration;  // first: the system hands its address back
    jmp_buf target;
    ExceptionCodeFilter filter;
    DWORD code;
};

EXCEPTION_DISPOSITION NTAPI JumpBackToGuard(EXCEPTION_RECORD* record, void* establisher, CONTEXT*, void*) {
    if (record == nullptr || (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0)
        return ExceptionContinueSearch;
    GuardRecord* guard = static_cast<GuardRecord*>(establisher);
    if (!guard->filter(record->ExceptionCode)) return ExceptionContinueSearch;
    guard->code = record->ExceptionCode;
    longjmp(guard->target, 1);
}

}  // namespace

int GuardedInvoke(int (*fn)(void* ctx), void* ctx, int faultResult, DWORD* exceptionCode,
                  ExceptionCodeFilter filter) {
    if (exceptionCode != nullptr) *exceptionCode = 0;
    if (fn == nullptr) return faultResult;
    GuardRecord guard;
    guard.filter = filter != nullptr ? filter : IsGuardedFaultCode;
    guard.code = 0;
    guard.registration.Handler = &JumpBackToGuard;
    guard.registration.Next = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
    volatile int result = faultResult;
    if (setjmp(guard.target) == 0) {
        __writefsdword(0, reinterpret_cast<DWORD>(&guard.registration));
        result = fn(ctx);
    } else {
        result = faultResult;
        if (exceptionCode != nullptr) *exceptionCode = *static_cast<volatile DWORD*>(&guard.code);
    }
    // Back to the chain as it was before the call, whatever the call left linked.
    __writefsdword(0, reinterpret_cast<DWORD>(guard.registration.Next));
    return result;
}

#endif

}  // namespace zev
