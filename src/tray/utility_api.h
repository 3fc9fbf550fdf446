// Entry points of the driver's maintenance utility library that the tray menu runs directly
// (nozzle check, head cleaning, gap alignment, automatic head cleaning), and the smart
// ink-ordering library's close call. Shared by the tray agent and the stand-ins of both libraries.
#pragma once

#include <windows.h>

namespace zev {

// A utility: the printer name and three empty buffers of kUtilityBufferChars characters that
// belong to the library for the call. Returns when the work (or the library's own dialog) is done.
constexpr size_t kUtilityBufferChars = 260;
using UtilityCallFn = int(WINAPI*)(LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3);

constexpr char kUtPrintNozzleTestPatternW[] = "UtPrintNozzleTestPatternW";
constexpr char kUtCleanHeadW[] = "UtCleanHeadW";
constexpr char kUtAlignGapW[] = "UtAlignGapW";
constexpr char kUtAutoCleanHeadW[] = "UtAutoCleanHeadW";

// The smart ink-ordering library (driver key value SMRT_SORAVI) is told when a printer is given up.
using SoraviCloseExWFn = int(WINAPI*)(LPCWSTR printer);
constexpr char kFY07SoraviCloseExW[] = "FY07SoraviCloseExW";

}  // namespace zev
