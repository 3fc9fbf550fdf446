// Contents of the sample driver package: the three ORVIK ZV drivers, their printers and the files
// that travel with them into the spooler's driver folder.
#pragma once

#include <string>
#include <vector>

namespace zev::sample {

// One printer model and the driver that serves it. A driver gets one printer by default; further
// printers of the same driver are named "<printerName> (2)", "<printerName> (3)", ...
struct SampleModel {
    const wchar_t* driverName;
    const wchar_t* modelId;        // ModelID of the driver key; section of the profile
    const wchar_t* printerName;
    const wchar_t* portName;
    const wchar_t* dataFile;       // the driver's data file; SADatI names the setup data
    const wchar_t* setupDataFile;  // travels as a dependent file
    int inkCount;
};

inline constexpr SampleModel kSampleModels[] = {
    {L"ORVIK ZV-4100 Series", L"ZV4100", L"ORVIK ZV-4100", L"LPT1:", L"ZV4100.INI", L"ZV4100.DAT", 4},
    {L"ORVIK ZV-6200 Series", L"ZV6200", L"ORVIK ZV-6200", L"LPT2:", L"ZV6200.INI", L"ZV6200.DAT", 6},
    // Nine inks with chip cartridges; its own profile carries the CSIC section.
    {L"ORVIK ZV-9900 Series", L"ZV9900", L"ORVIK ZV-9900", L"COM1:", L"ZV9900.INI", L"ZV9900.DAT", 9},
};

// Files shared by both drivers.
inline constexpr wchar_t kDriverFile[] = L"ZVDRV.DLL";
inline constexpr wchar_t kConfigFile[] = L"ZVUI.DLL";
inline constexpr wchar_t kProfileFile[] = L"ZVPROF.INI";
inline constexpr wchar_t kNineInkProfileFile[] = L"ZV9PROF.INI";  // profile of the ZV-9900
inline constexpr wchar_t kResourceEnglish[] = L"ZVRESENU.DLL";
inline constexpr wchar_t kResourceGerman[] = L"ZVRESDEU.DLL";
inline constexpr wchar_t kBitmapModule[] = L"ZVBMP.DLL";
inline constexpr wchar_t kBdApiLibrary[] = L"ZVBDAPI3.DLL";

// A dependent file of both drivers. Optional files (the system's own programs and the stand-ins
// of outside components) go along only when the package folder holds them.
struct PackageFile {
    const wchar_t* name;
    bool required;
};

inline constexpr PackageFile kSharedDependentFiles[] = {
    {kProfileFile, true},
    {kNineInkProfileFile, true},
    {kResourceEnglish, true},
    {kResourceGerman, true},
    {kBitmapModule, true},
    {L"zevcore.dll", false},    // core library (PrnDll)
    {L"zevtray.exe", false},    // tray agent (ZV_ICN)
    {kBdApiLibrary, false},     // printer simulator (BDAPI32)
    {L"ZVRUN.EXE", false},      // status window and preferences program (ZV_RUN, ZV_ENV)
    {L"ZVSRV.EXE", false},      // printing-side service program (ZEVSRV_NAME)
    {L"ZVINKMON.EXE", false},   // ink monitor program (INKMONITOR_NAME)
    {L"ZVORDER.EXE", false},    // ink-order program (DepExe)
    {L"ZVUPDATE.EXE", false},   // driver update program (DriverUpdateName)
    {L"ZVUTIL.DLL", false},     // maintenance utility library (UTILITY)
    {L"ZVSMART.DLL", false},    // smart ink-ordering library (SMRT_SORAVI)
    {L"ZVWEBLNK.DLL", false},   // web-link library (GoOrvikModuleI)
#ifdef _WIN64
    {L"ZVPROG64.DLL", false},   // job progress library (ProgressDllName)
    {L"ZVAGNT64.DLL", false},   // sharing agent control library (SAgentControlDll)
#else
    {L"ZVPROG32.DLL", false},
    {L"ZVAGNT32.DLL", false},
#endif
};

// Every file name the package can install: driver, configuration, data and setup data files and
// the shared dependent files. Only files of these names are ever deleted from the driver folders.
std::vector<std::wstring> AllPackageFileNames();

// Name of the index-th printer of a model, counting from 1.
std::wstring SamplePrinterName(const SampleModel& model, int index);

// The model whose driver has this name (any case), or null.
const SampleModel* FindSampleModel(const std::wstring& driverName);

}  // namespace zev::sample
