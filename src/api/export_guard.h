// The boundary of every export: no C++ exception ever reaches the calling driver. The body of an
// export runs inside GuardExport, which catches everything, traces it and gives the export's
// documented failure result instead.
//
//     extern "C" int ZEVAPI PrSomething(...) {
//         return zev::GuardExport(L"PrSomething", ZEV_FAILED, [&] { ...body...; return ZEV_OK; });
//     }
//     extern "C" void ZEVAPI PrVoidThing(...) {
//         zev::GuardExport(L"PrVoidThing", [&] { ...body... });
//     }
#pragma once

#include <utility>

namespace zev {

namespace detail {

// Tests only: runs at the start of every guarded body (it may throw to show the guard at work).
using ExportTestHook = void (*)(const wchar_t* exportName);
void SetExportTestHook(ExportTestHook hook);
void RunExportTestHook(const wchar_t* exportName);

// Notes an exception that was stopped at the boundary in the trace; never throws.
void TraceStoppedException(const wchar_t* exportName) noexcept;

}  // namespace detail

template <typename Result, typename Body>
Result GuardExport(const wchar_t* exportName, Result failure, Body&& body) noexcept {
    try {
        detail::RunExportTestHook(exportName);
        return std::forward<Body>(body)();
    } catch (...) {
        detail::TraceStoppedException(exportName);
        return failure;
    }
}

template <typename Body>
void GuardExport(const wchar_t* exportName, Body&& body) noexcept {
    try {
        detail::RunExportTestHook(exportName);
        std::forward<Body>(body)();
    } catch (...) {
        detail::TraceStoppedException(exportName);
    }
}

}  // namespace zev
