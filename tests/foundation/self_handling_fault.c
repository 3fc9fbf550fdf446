/* Stand-ins of outside library calls for the fault guard test, compiled with clang for the mingw
 * target so that they can have handlers of their own (__try/__except), as a library that probes
 * memory does. The fault is raised in a called function: that is what clang's __try covers. */
__attribute__((noinline)) static void zev_test_write(volatile int* target) { *target = 1; }

int zev_test_probe_handles_its_fault(void* ctx) {
    __try {
        zev_test_write((volatile int*)ctx);
        return 1;
    } __except (1) {
        return 42; /* the library's own answer after it handled its fault */
    }
}

int zev_test_probe_leaves_its_fault(void* ctx) {
    __try {
        zev_test_write((volatile int*)ctx);
        return 1;
    } __except (_exception_code() == 0xC0000094 /* only a division by zero */) {
        return 43;
    }
}
