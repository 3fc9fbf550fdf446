#include "foundation/fault_guard.h"

#include <iterator>

#if !defined(_MSC_VER)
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

#else

namespace {

// One active guard of a thread; guards of one thread form a stack through previous.
struct GuardFrame {
    jmp_buf target;
    GuardFrame* previous;
    ExceptionCodeFilter filter;
    DWORD code;
};

thread_local GuardFrame* t_currentGuard = nullptr;

// Runs before any frame-based handler: when the raising thread has an active guard and its filter
// accepts the code, the guard is popped and control jumps back to it.
LONG CALLBACK JumpBackToGuard(EXCEPTION_POINTERS* info) {
    GuardFrame* frame = t_currentGuard;
    if (frame == nullptr || info == nullptr || info->ExceptionRecord == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!frame->filter(code)) return EXCEPTION_CONTINUE_SEARCH;
    t_currentGuard = frame->previous;
    frame->code = code;
    longjmp(frame->target, 1);
}

}  // namespace

int GuardedInvoke(int (*fn)(void* ctx), void* ctx, int faultResult, DWORD* exceptionCode,
                  ExceptionCodeFilter filter) {
    if (exceptionCode != nullptr) *exceptionCode = 0;
    if (fn == nullptr) return faultResult;
    if (filter == nullptr) filter = IsGuardedFaultCode;
    // The handler is registered for the time of the call only, so an unloaded module never
    // leaves a handler behind; each nested or concurrent guard has its own registration.
    PVOID handler = ::AddVectoredExceptionHandler(1, JumpBackToGuard);
    GuardFrame frame;
    frame.previous = t_currentGuard;
    frame.filter = filter;
    frame.code = 0;
    volatile int result = faultResult;
    if (setjmp(frame.target) == 0) {
        t_currentGuard = &frame;
        result = fn(ctx);
        t_currentGuard = frame.previous;
    } else {
        // The handler has popped the guard already.
        result = faultResult;
        if (exceptionCode != nullptr) *exceptionCode = *static_cast<volatile DWORD*>(&frame.code);
    }
    if (handler != nullptr) ::RemoveVectoredExceptionHandler(handler);
    return result;
}

#endif

}  // namespace zev
