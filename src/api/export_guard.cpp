/*
 * Keeps the test hook in an atomic pointer and writes the trace line for an exception stopped at
 * an export.
 */
#include "api/export_guard.h"

#include <atomic>

#include "foundation/trace_scope.h"

namespace zev::detail {

namespace {

std::atomic<ExportTestHook> g_hook{nullptr};

}  // namespace

void SetExportTestHook(ExportTestHook hook) { g_hook.store(hook); }

void RunExportTestHook(const wchar_t* exportName) {
    if (const ExportTestHook hook = g_hook.load()) hook(exportName);
}

void TraceStoppedException(const wchar_t* exportName) noexcept {
    // Tracing may throw itself; catching that here keeps the noexcept promise.
    try {
        CTraceScope trace(exportName);
        trace.Printf(L"ERROR : exception stopped at the export\n");
    } catch (...) {
    }
}

}  // namespace zev::detail
