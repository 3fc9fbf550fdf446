// Entry points of the driver's module library, as the system calls them. Shared by the loader
// (module_library.cpp) and the stand-in library in sim/lmw, so both agree on one convention.
#pragma once

#include <windows.h>

extern "C" {

// What LMWInitialize is told about the driver.
struct LMWInitRecord {
    const wchar_t* pDriverName;  // spooler driver name
    const wchar_t* pDataFile;    // full path of the driver's data file
    LONG lReserved;              // always -1
};

// The version the system asks for in LMWInitialize.
constexpr DWORD kLmwInterfaceVersion = 1;
// Results of the entry points.
constexpr LONG kLmwSuccess = 1;

// 1 and *phModule set when the library serves the driver.
typedef LONG(WINAPI* PFN_LMWInitialize)(DWORD dwVersion, const LMWInitRecord* pRecord, HANDLE* phModule);
// Full path of one of the driver's libraries by its name; 1 when found. Bound, never called.
typedef LONG(WINAPI* PFN_LMWGetLibraryPath)(HANDLE hModule, const wchar_t* pName, wchar_t* pOutput,
                                            DWORD cchOutput);
// One information value (section, key) into pOutput[cchOutput]; 1 when found and it fits.
typedef LONG(WINAPI* PFN_LMWGetInformation)(HANDLE hModule, const wchar_t* pSection, const wchar_t* pKey,
                                            wchar_t* pOutput, DWORD cchOutput);
typedef LONG(WINAPI* PFN_LMWUnInitialize)(HANDLE hModule);

}  // extern "C"
