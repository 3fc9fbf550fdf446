/*
 * Builds a printer's ink texts from two sources: resource strings of the status monitor module and
 * values in the "InkInfo" section of the driver's data file. DataFile gives that file's path,
 * either fixed by the constructor or asked for by printer name and cached for the last printer.
 * Every data-file read goes through ReadInkInfo, which uses DataFile. Colour indices and ink codes
 * become value names through the ink tables before any read.
 */
#include "status/prn_ink_info.h"

#include "foundation/driver_files.h"
#include "foundation/text_util.h"
#include "status/ink_tables.h"
#include "status/status_text.h"

namespace zev {

namespace {

const wchar_t* Wide(const char16_t* text) {
    // This relies on wchar_t and char16_t sharing size and encoding, as they do on Windows.
    return reinterpret_cast<const wchar_t*>(text);
}

}  // namespace

CPrnInkInfo::CPrnInkInfo(HMODULE resourceModule, const wchar_t* dataFile)
    : m_resourceModule(resourceModule),
      m_dataFile(dataFile != nullptr ? dataFile : L""),
      m_fixedDataFile(dataFile != nullptr) {}

const std::wstring& CPrnInkInfo::DataFile(const wchar_t* printerName) {
    // A path given to the constructor is never replaced, and a null printer name returns the
    // current path unchanged.
    if (m_fixedDataFile || printerName == nullptr) return m_dataFile;
    // The cache is reused only for the printer asked last, and only when a file was found. An
    // empty result is looked up again on the next call.
    if (!m_dataFile.empty() && m_dataFilePrinter == printerName) return m_dataFile;
    DriverFiles files;
    m_dataFile = GetDriverFilesOfPrinter(printerName, files) ? files.dataFile : std::wstring();
    m_dataFilePrinter = printerName;
    return m_dataFile;
}

std::wstring CPrnInkInfo::ReadInkInfo(const wchar_t* printerName, const char16_t* key) {
    const std::wstring& file = DataFile(printerName);
    if (file.empty() || key == nullptr) return std::wstring();
    wchar_t text[kInkInfoTextChars] = {};
    ::GetPrivateProfileStringW(Wide(kInkInfoSection), Wide(key), L"", text, static_cast<DWORD>(std::size(text)),
                               file.c_str());
    return text;
}

int CPrnInkInfo::GetCardridgeTypeName(UINT id, wchar_t* out) {
    if (out == nullptr) return 0;
    out[0] = L'\0';
    std::wstring name;
    if (!LoadResourceText(m_resourceModule, id, name)) return 0;
    // Names are cut to 126 characters so they fit with the terminator.
    return CopyFixed(out, kCartridgeNameChars, name.substr(0, kCartridgeNameChars - 1).c_str()) ? 1 : 0;
}

std::wstring CPrnInkInfo::GetColourNames(uint32_t colourBits) {
    const std::u16string names = JoinColourNames(colourBits, [this](uint32_t id) {
        std::wstring text;
        LoadResourceText(m_resourceModule, id, text);
        return U16Text(text);
    });
    return std::wstring(names.begin(), names.end());
}

const wchar_t* CPrnInkInfo::GetCardridgeTypeNum(const wchar_t* printerName, UINT nameId, int colourIndex) {
    m_cartridgeText.clear();
    wchar_t name[kCartridgeNameChars];
    const char16_t* key = InkInfoKeyOfColourIndex(colourIndex);
    if (key == nullptr || GetCardridgeTypeName(nameId, name) == 0) return nullptr;
    // The name comes first, directly followed by the data-file text with no separator. The
    // returned pointer is valid only until the next call, which clears m_cartridgeText.
    m_cartridgeText = std::wstring(name) + ReadInkInfo(printerName, key);
    return m_cartridgeText.c_str();
}

int CPrnInkInfo::GetVifInkInfo(const wchar_t* printerName, int colourIndex, wchar_t* out) {
    if (out == nullptr) return 0;
    out[0] = L'\0';
    // An out-of-range colour index gives a null key, which ReadInkInfo turns into an empty text
    // and a 0 result.
    const std::wstring text = ReadInkInfo(printerName, InkInfoKeyOfColourIndex(colourIndex));
    if (text.empty()) return 0;
    return CopyFixed(out, kInkInfoTextChars, text.c_str()) ? 1 : 0;
}

int CPrnInkInfo::GetVifInkInfoVertical(const wchar_t* printerName, int colourIndex, wchar_t* out) {
    if (out == nullptr) return 0;
    out[0] = L'\0';
    const std::wstring text = ReadInkInfo(printerName, InkInfoKeyOfColourIndex(colourIndex));
    std::u16string vertical;
    // Characters are widened one by one. An empty text, or a result of 128 characters or more,
    // gives 0 with out left empty.
    if (!MakeVerticalInkText(std::u16string(text.begin(), text.end()), vertical)) return 0;
    return CopyFixed(out, kInkInfoTextChars, Wide(vertical.c_str())) ? 1 : 0;
}

std::wstring CPrnInkInfo::GetInkNameByCode(const wchar_t* printerName, uint8_t inkCode, int position) {
    const InkTableRow* row = FindInkRow(inkCode, position);
    // Both the code and the position must match a row; for example, code 0x07 at position 0 reads
    // "LM".
    return row != nullptr ? ReadInkInfo(printerName, row->pszDriverKey) : std::wstring();
}

}  // namespace zev
