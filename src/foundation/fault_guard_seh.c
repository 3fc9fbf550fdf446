/* The frame-based fault guard of the x64 build: fn(ctx) under __try/__except. Compiled with clang
 * for the mingw target (GCC has no __try); no headers, so that nothing but the guard is in here. */
typedef int (*zev_guard_fn)(void* ctx);
typedef int (*zev_code_filter)(unsigned long code, void* filterCtx);

static int zev_take(unsigned long code, zev_code_filter filter, void* filterCtx, unsigned long* taken) {
    if (!filter(code, filterCtx)) return 0; /* EXCEPTION_CONTINUE_SEARCH */
    *taken = code;
    return 1; /* EXCEPTION_EXECUTE_HANDLER */
}

int zev_seh_invoke(zev_guard_fn fn, void* ctx, int faultResult, unsigned long* caught, zev_code_filter filter,
                   void* filterCtx) {
    int result;
    unsigned long taken = 0;
    __try {
        result = fn(ctx);
    } __except (zev_take(_exception_code(), filter, filterCtx, &taken)) {
        *caught = taken;
        result = faultResult;
    }
    return result;
}
