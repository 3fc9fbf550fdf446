// The fault guard: faults raised inside a guarded callback give the chosen result and the
// process, the thread and other threads carry on.
#include "foundation/fault_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#if defined(_MSC_VER)
#define ZEV_TEST_NOINLINE __declspec(noinline)
#else
#define ZEV_TEST_NOINLINE __attribute__((noinline))
#endif

namespace {

// Writes through a null pointer: a genuine access violation. noinline keeps the fault inside a
// frame of its own, as it would be inside an outside library.
ZEV_TEST_NOINLINE int WriteNull(void* ctx) {
    volatile int* target = static_cast<volatile int*>(ctx);
    *target = 1;
    return 7;
}

ZEV_TEST_NOINLINE int DivideByZero(void* ctx) {
    volatile int divisor = *static_cast<int*>(ctx);
    return 10 / divisor;
}

int ReturnValue(void* ctx) { return *static_cast<int*>(ctx); }

struct Nested {
    int innerResult = 0;
    DWORD innerCode = 0;
};

int FaultInsideNestedGuard(void* ctx) {
    Nested* nested = static_cast<Nested*>(ctx);
    nested->innerResult = zev::GuardedInvoke(WriteNull, nullptr, -5, &nested->innerCode);
    return 3;
}

int FaultAfterNestedGuard(void* ctx) {
    int value = 11;
    *static_cast<int*>(ctx) = zev::GuardedInvoke(ReturnValue, &value, -5);
    return WriteNull(nullptr);
}

#if defined(__x86_64__) && !defined(_MSC_VER)
extern "C" int zev_test_probe_handles_its_fault(void* ctx);
extern "C" int zev_test_probe_leaves_its_fault(void* ctx);

// The library's own handlers come first: a fault it handles itself gives its own result; one it
// leaves to its callers gives the fault result.
TEST(FaultGuard, TheLibrarysOwnHandlersRunFirst) {
    DWORD code = 1;
    EXPECT_EQ(zev::GuardedInvoke(zev_test_probe_handles_its_fault, nullptr, -99, &code), 42);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(zev::GuardedInvoke(zev_test_probe_leaves_its_fault, nullptr, -99, &code), -99);
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    // A guard with a filter that does not take the fault leaves it to an outer guard.
    const auto rpcOnly = [](void*) -> int {
        return zev::GuardedInvoke(zev_test_probe_leaves_its_fault, nullptr, -7, nullptr, zev::IsRpcExceptionCode);
    };
    EXPECT_EQ(zev::GuardedInvoke(+rpcOnly, nullptr, -99, &code), -99);
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}
#endif

TEST(FaultGuard, CallWithoutFaultGivesItsResult) {
    int value = 42;
    DWORD code = 123;
    EXPECT_EQ(zev::GuardedInvoke(ReturnValue, &value, -99, &code), 42);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(zev::GuardedInvoke(nullptr, &value, -99), -99);
}

TEST(FaultGuard, FaultsGiveTheFaultResultAndTheirCode) {
    struct Case {
        int (*fn)(void*);
        DWORD expectedCode;
    };
    int zero = 0;
    const Case cases[] = {{WriteNull, EXCEPTION_ACCESS_VIOLATION}, {DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO}};
    for (const Case& c : cases) {
        DWORD code = 0;
        void* ctx = c.fn == DivideByZero ? static_cast<void*>(&zero) : nullptr;
        EXPECT_EQ(zev::GuardedInvoke(c.fn, ctx, -99, &code), -99);
        EXPECT_EQ(code, c.expectedCode);
    }
}

TEST(FaultGuard, SequentialFaultsAreEachCaughtAndNormalCallsFollow) {
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(zev::GuardedInvoke(WriteNull, nullptr, -99), -99) << "round " << i;
        int value = i;
        ASSERT_EQ(zev::GuardedInvoke(ReturnValue, &value, -99), i);
    }
}

TEST(FaultGuard, NestedGuardsCatchAtTheInnermostLevel) {
    Nested nested;
    EXPECT_EQ(zev::GuardedInvoke(FaultInsideNestedGuard, &nested, -99), 3);
    EXPECT_EQ(nested.innerResult, -5);
    EXPECT_EQ(nested.innerCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));

    // A finished inner guard leaves the outer one in charge.
    int inner = 0;
    EXPECT_EQ(zev::GuardedInvoke(FaultAfterNestedGuard, &inner, -99), -99);
    EXPECT_EQ(inner, 11);
}

TEST(FaultGuard, TypedCallPassesResultAndFault) {
    int calls = 0;
    EXPECT_EQ(zev::GuardedCall(-99, [&] { return ++calls * 10; }), 10);
    int (*volatile fault)(void*) = WriteNull;
    DWORD code = 0;
    EXPECT_EQ(zev::GuardedCall(-1, [&] { return fault(nullptr); }, &code), -1);
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

TEST(FaultGuard, ThreadsFaultingTogetherDoNotDisturbEachOther) {
    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    // A thread without faults keeps running guarded calls while others fault.
    std::thread quiet([&] {
        int value = 5;
        while (!stop) {
            if (zev::GuardedInvoke(ReturnValue, &value, -99) != 5) ++wrong;
        }
    });
    std::vector<std::thread> faulting;
    for (int t = 0; t < 4; ++t) {
        faulting.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                int value = t * 1000 + i;
                if (zev::GuardedInvoke(WriteNull, nullptr, -99) != -99) ++wrong;
                if (zev::GuardedInvoke(ReturnValue, &value, -99) != value) ++wrong;
            }
        });
    }
    for (std::thread& t : faulting) t.join();
    stop = true;
    quiet.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(FaultGuard, CodeTableHoldsFaultsOnly) {
    EXPECT_TRUE(zev::IsGuardedFaultCode(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_TRUE(zev::IsGuardedFaultCode(EXCEPTION_ILLEGAL_INSTRUCTION));
    EXPECT_FALSE(zev::IsGuardedFaultCode(EXCEPTION_STACK_OVERFLOW));
    EXPECT_FALSE(zev::IsGuardedFaultCode(EXCEPTION_BREAKPOINT));
    EXPECT_FALSE(zev::IsGuardedFaultCode(0x20474343));  // a C++ exception of the GCC runtime
}

}  // namespace
