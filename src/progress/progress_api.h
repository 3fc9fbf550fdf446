// Entry points of the driver's progress interface library, as the system calls them, by ordinal.
// Shared by the access object (progress_access.cpp) and the stand-in library in sim/progresslib,
// so both agree on one calling convention and one width for every argument: handles, job ids,
// item codes, sizes and results are 32-bit unsigned; strings are UTF-16.
#pragma once

#include <windows.h>

#include <type_traits>

extern "C" {

// Ordinals of the library's entry points.
constexpr WORD kOvmaOrdinalClose = 4;
constexpr WORD kOvmaOrdinalTest = 5;
constexpr WORD kOvmaOrdinalOpen = 53;
constexpr WORD kOvmaOrdinalGetCurrentJob = 102;
constexpr WORD kOvmaOrdinalTestJob = 103;
constexpr WORD kOvmaOrdinalSetJobInfo = 200;
constexpr WORD kOvmaOrdinalGetJobInfo = 202;
constexpr WORD kOvmaOrdinalStartProgress = 300;
constexpr WORD kOvmaOrdinalEndProgress = 301;

// Open(printer name, port name, interface level, data): non-zero interface handle, 0 when the
// interface has nothing for this data (the meter passes a pointer to one Windows job id).
typedef DWORD(WINAPI* PFN_OVMA_Open)(const wchar_t* pPrinterName, const wchar_t* pPortName, DWORD dwLevel,
                                     const void* pData);
// Close(handle), Test(handle), GetCurrentJob(handle).
typedef DWORD(WINAPI* PFN_OVMA_Close)(DWORD hInterface);
typedef DWORD(WINAPI* PFN_OVMA_Test)(DWORD hInterface);
typedef DWORD(WINAPI* PFN_OVMA_GetCurrentJob)(DWORD hInterface);
// TestJob, StartProgress, EndProgress (handle, interface job id).
typedef DWORD(WINAPI* PFN_OVMA_TestJob)(DWORD hInterface, DWORD dwJobId);
typedef DWORD(WINAPI* PFN_OVMA_StartProgress)(DWORD hInterface, DWORD dwJobId);
typedef DWORD(WINAPI* PFN_OVMA_EndProgress)(DWORD hInterface, DWORD dwJobId);
// SetJobInfo(handle, job, item, value): non-zero on success. The value's width follows the item.
typedef DWORD(WINAPI* PFN_OVMA_SetJobInfo)(DWORD hInterface, DWORD dwJobId, DWORD dwItem, const void* pData);
// GetJobInfo(handle, job, item, buffer, buffer size in bytes, needed size): non-zero when the
// buffer holds the item.
typedef DWORD(WINAPI* PFN_OVMA_GetJobInfo)(DWORD hInterface, DWORD dwJobId, DWORD dwItem, void* pBuffer,
                                           DWORD cbBuffer, DWORD* pcbNeeded);

}  // extern "C"

namespace zev {

// Job item codes and their sizes in bytes.
enum OvmJobInfoItem : DWORD {
    OVM_JOBINFO_WINJOBID = 3,       // 4, read
    OVM_JOBINFO_HOSTINFO = 4,       // 34, read
    OVM_JOBINFO_PROPERTY = 21,      // 6 (three 16-bit codes), read
    OVM_JOBINFO_INKSET = 22,        // 64 (16-bit count, 31 16-bit ids), read
    OVM_JOBINFO_DOCUMENT = 23,      // up to 130, read, terminated
    OVM_JOBINFO_PAPERSOURCE = 24,   // up to 130, read, terminated
    OVM_JOBINFO_MEDIATYPE = 25,     // up to 130, read, terminated
    OVM_JOBINFO_PAPERSIZE = 26,     // up to 130, read, terminated
    OVM_JOBINFO_JOBSTATUS = 101,    // 4, read
    OVM_JOBINFO_SHEETS = 102,       // 8, read
    OVM_JOBINFO_PROGRESS = 103,     // 8 (done, total), read
    OVM_JOBINFO_EXTRA = 104,        // 4, read
    OVM_JOBINFO_COMMAND = 201,      // 4, written
    OVM_JOBINFO_DELREASON = 202,    // 4, written
    OVM_JOBINFO_WAITFLAG = 203,     // 4; read: pending flags, write: acknowledge those bits
};

constexpr DWORD kOvmHostInfoBytes = 34;
constexpr DWORD kOvmPropertyBytes = 6;
constexpr DWORD kOvmInkSetBytes = 64;
constexpr DWORD kOvmStringItemBytes = 130;

// The entry points of a loaded progress library, bound by ordinal.
struct ProgressEntries {
    PFN_OVMA_Open open = nullptr;
    PFN_OVMA_Close close = nullptr;
    PFN_OVMA_Test test = nullptr;
    PFN_OVMA_GetCurrentJob getCurrentJob = nullptr;
    PFN_OVMA_TestJob testJob = nullptr;
    PFN_OVMA_SetJobInfo setJobInfo = nullptr;
    PFN_OVMA_GetJobInfo getJobInfo = nullptr;
    PFN_OVMA_StartProgress startProgress = nullptr;
    PFN_OVMA_EndProgress endProgress = nullptr;
};

// Binds every entry point of module; false (a library that counts as absent) when one is missing.
inline bool BindProgressEntries(HMODULE module, ProgressEntries& entries) {
    const auto bind = [module](WORD ordinal, auto& entry) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            reinterpret_cast<void*>(::GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
        return entry != nullptr;
    };
    return module != nullptr && bind(kOvmaOrdinalOpen, entries.open) && bind(kOvmaOrdinalClose, entries.close) &&
           bind(kOvmaOrdinalTest, entries.test) && bind(kOvmaOrdinalGetCurrentJob, entries.getCurrentJob) &&
           bind(kOvmaOrdinalTestJob, entries.testJob) && bind(kOvmaOrdinalSetJobInfo, entries.setJobInfo) &&
           bind(kOvmaOrdinalGetJobInfo, entries.getJobInfo) &&
           bind(kOvmaOrdinalStartProgress, entries.startProgress) &&
           bind(kOvmaOrdinalEndProgress, entries.endProgress);
}

}  // namespace zev
