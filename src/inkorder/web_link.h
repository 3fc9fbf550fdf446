// Web addresses for driver programs: the ink purchase, smart ordering, ordering introduction and
// technical support pages, or any other category the driver's web-link library knows. The first
// four may come straight from the driver's registry settings; the marker "GOORVIK" there, and every
// other category, leads to the web-link library (CGoOrvikUrl).
//
// Result protocol: the address goes out as UTF-16 text with its terminator; the size (in bytes) is
// set to what it needs, 2 * length + 2, whether it fitted (0) or not (2); 1 means no address.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "foundation/printer_identity.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Categories; the branch is chosen by the low 8 bits.
constexpr DWORD WX_CT_BUYINK = 2;
constexpr DWORD WX_CT_ELINK = 6;
constexpr DWORD WX_CT_SMART = 7;
constexpr DWORD WX_CT_SINTRO = 11;

constexpr int kUrlCopied = 0;
constexpr int kUrlNone = 1;
constexpr int kUrlBufferTooSmall = 2;

// A registry address equal to this asks the web-link library.
constexpr wchar_t kGoOrvikMarker[] = L"GOORVIK";
// Resource string put before the ink purchase address.
constexpr UINT kIdsOrderAddressPrefix = 31085;
// The longest address taken from the web-link library, in characters.
constexpr size_t kMaxWebLinkChars = 4096;

// Copies address and its terminator into out when *size (bytes) allows. A null size gives 1 and
// writes nothing.
int CopyAddressOut(const std::wstring& address, DWORD* size, wchar_t* out);

class CGoOrvikUrl {
public:
    // Reads the model name and the data file of the printer's driver.
    explicit CGoOrvikUrl(const wchar_t* printerName);
    // With the model name and data file known already.
    CGoOrvikUrl(std::wstring printerName, std::wstring modelName, std::wstring dataFile)
        : m_printerName(std::move(printerName)), m_modelName(std::move(modelName)), m_dataFile(std::move(dataFile)) {}

    // Asks the web-link library for the address of category (passed unchanged) and copies it out
    // by the result protocol. additional may be null.
    int GetGoOrvikUrl(wchar_t* out, const wchar_t* additional, DWORD category, DWORD* size);

    const std::wstring& ModelName() const { return m_modelName; }

private:
    std::wstring m_printerName;
    std::wstring m_modelName;
    std::wstring m_dataFile;
    ScopedGlobal m_address;  // the last address, zero-terminated
};

// The full path of the web-link library named by the driver's data file, in the data file's
// folder: "GoOrvikModuleI32" first, else "GoOrvikModuleI". Plain file names only. In the 64-bit
// build a first choice that does not load is followed by the other name.
bool LoadWebLinkLibrary(const std::wstring& dataFile, ScopedLibrary& library, std::wstring& path);

// The address of category for the printer of identity (the export's work once the identity is
// set): the registry settings of the driver for the four known categories, else the web-link
// library. additional may be null or empty.
int GetWebLinkAddress(const PrinterIdentity& identity, DWORD category, const wchar_t* additional, DWORD* size,
                      wchar_t* out);

}  // namespace zev
