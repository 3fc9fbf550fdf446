// Which generation (1 to 4) of the bidirectional library and of its sharing agent serves a
// printer, and the sharing and monitoring switches of that generation.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// Generation from the driver's BDAPI_VERSION and, when that is 0, from the library file name
// ("BDAPI4", "BDAPI3", "BDAPI2" in it, compared case-sensitively in that order); 1 otherwise.
int JudgeBdApiGeneration(DWORD version, const wchar_t* libraryName);

// Registry places of the switches (under HKEY_LOCAL_MACHINE).
constexpr wchar_t kShare4Key[] = L"Software\\ORVIK\\BDPrinter4\\SHARE4";
constexpr wchar_t kRequestRouterKey[] = L"Software\\ORVIK\\BDPrinter\\BDRequestRouter";
constexpr wchar_t kSAgent2Key[] = L"Software\\ORVIK\\BDPrinter\\SAgent2";
constexpr wchar_t kSAgent4Key[] = L"Software\\ORVIK\\BDPrinter4\\SAgent4";
constexpr wchar_t kSAgentKey[] = L"Software\\ORVIK\\BDPrinter\\SAgent";
constexpr wchar_t kAllowMonitoringValue[] = L"AllowMonitoring";

// The switches of one generation, as CCheckBid reads them for its printer.
int IsShareEnabledForGeneration(int generation);
int IsMonitoringAllowedForGeneration(int generation, const wchar_t* driverName, const wchar_t* printerName);

// Reads value index of an open key as RegEnumValueW does (name, type, data).
using RegistryValueEnumerator = LSTATUS (*)(HKEY key, DWORD index, wchar_t* name, DWORD* nameChars, DWORD* type,
                                            BYTE* data, DWORD* dataBytes);

// True when a value "BDPnn" of the open request router key has the text "SHARE" (any case). The
// walk ends at the end of the values and at any failure other than a value too long to be a
// router entry. enumerate: RegEnumValueW when null (tests give another).
bool RouterKeyOffersSharing(HKEY key, RegistryValueEnumerator enumerate = nullptr);

class CCheckBid {
public:
    CCheckBid(const wchar_t* driverName, const wchar_t* printerName);

    int Generation() const { return m_nGeneration; }
    // 1 when the printer's generation offers printer sharing.
    int IsShareEnabled() const;
    // 1 when the sharing agent of the generation allows monitoring.
    int IsMonitoringAllowed() const;

    // Sets and returns the generation of the driver and printer.
    int JudgementBiDirectionalModule(const wchar_t* driverName, const wchar_t* printerName);

private:
    std::wstring m_driverName;
    std::wstring m_printerName;
    int m_nGeneration = 1;
};

}  // namespace zev
