// Ink texts of a printer: names from the status monitor resource module and the ink texts of the
// "InkInfo" section of the driver's data file (the file the spooler reports as the driver's data
// file). The data file's path is found once and kept.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zev {

// Characters of a cartridge type name, terminator included.
constexpr size_t kCartridgeNameChars = 127;

class CPrnInkInfo {
public:
    // resourceModule: where names are loaded from (null: no names). dataFile: the driver's data
    // file when the caller knows it; otherwise it is asked of the spooler for the printer.
    explicit CPrnInkInfo(HMODULE resourceModule, const wchar_t* dataFile = nullptr);

    // String id of the resource module into out[kCartridgeNameChars]; 1 when it exists.
    int GetCardridgeTypeName(UINT id, wchar_t* out);

    // The name string followed directly by the data file's text for the colour index; null when
    // the name string does not exist or the colour index names no key. The text is kept in the
    // object until the next call.
    const wchar_t* GetCardridgeTypeNum(const wchar_t* printerName, UINT nameId, int colourIndex);

    // The data file's text for a colour index 0..15 into out[128]; 1 when it is not empty.
    int GetVifInkInfo(const wchar_t* printerName, int colourIndex, wchar_t* out);

    // The same with every "/" turned into a line end; 0 when there is no text or the result does
    // not fit 128 characters.
    int GetVifInkInfoVertical(const wchar_t* printerName, int colourIndex, wchar_t* out);

    // The data file's text for the ink of the nine-ink table with this code at this position;
    // empty when no row has both.
    std::wstring GetInkNameByCode(const wchar_t* printerName, uint8_t inkCode, int position);

    // Names of the colours of a set of colour bits, in colour key order, joined by "/".
    std::wstring GetColourNames(uint32_t colourBits);

    // The driver's data file in use ("" when it cannot be found).
    const std::wstring& DataFile(const wchar_t* printerName);

private:
    // A text of the "InkInfo" section by value name; "" when missing.
    std::wstring ReadInkInfo(const wchar_t* printerName, const char16_t* key);

    HMODULE m_resourceModule;
    std::wstring m_dataFile;
    std::wstring m_dataFilePrinter;  // printer the data file was found for
    bool m_fixedDataFile;
    std::wstring m_cartridgeText;
};

}  // namespace zev
