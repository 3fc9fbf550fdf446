// Stand-in for a printer's core library: the one export the tray agent calls while it registers
// a printer. It fills the new registration with the profile's defaults as the core library does
// and, when the environment variable ZEV_PRNLIB_LOG names a file, appends one line per call:
//     PrSetRegDefaultValue|<printer>|<driver>|<port>|<model ID>|<profile or (null)>|<result>
// (UTF-8), so a test can check what it was given.
#include <windows.h>

#include <string>

#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"

namespace {

// Null and "" are treated alike.
bool IsEmpty(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

// Converts in two passes: the first call measures the output and the second fills it. If the
// conversion fails, the result is an empty string.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int len = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string out(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len, nullptr,
                              nullptr);
    return out;
}

std::wstring Field(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(L"(null)"); }

void RecordCall(const wchar_t* printer, const wchar_t* driver, const wchar_t* port, const wchar_t* model,
                const wchar_t* dat, int result) {
    wchar_t logPath[MAX_PATH];
    const DWORD len = ::GetEnvironmentVariableW(L"ZEV_PRNLIB_LOG", logPath, MAX_PATH);
    // Logging is skipped when the variable is unset. A len of MAX_PATH or more means the path did
    // not fit the buffer.
    if (len == 0 || len >= MAX_PATH) return;
    const std::wstring line = L"PrSetRegDefaultValue|" + Field(printer) + L"|" + Field(driver) + L"|" +
                              Field(port) + L"|" + Field(model) + L"|" + Field(dat) + L"|" +
                              std::to_wstring(result) + L"\n";
    const std::string bytes = Utf8(line);
    // FILE_APPEND_DATA with OPEN_ALWAYS creates a missing file and places each write at its end.
    // The sharing flags let a test read the log while it grows. Any failure is ignored.
    zev::ScopedFile file(::CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// These three values are written into every registration this call fills.
constexpr const wchar_t* kProfileDefaults[] = {zev::kSoundNotifyEnable, zev::kTrayIconEnable,
                                               zev::kTrayIconSelected};

// Returns 0 on success, 1 for missing names, a failed copy, no registration or a key that will not
// open, and 4 when SetNotifyDefaults fails.
int FillDefaults(const wchar_t* printer, const wchar_t* driver, const wchar_t* port, const wchar_t* model,
                 const wchar_t* dat) {
    wchar_t profile[zev::kMaxText] = L"";
    // An explicit data file takes precedence over the path derived from the driver and model. With
    // neither given, profile stays empty.
    if (!IsEmpty(dat)) {
        if (!zev::CopyFixed(profile, dat)) return 1;
    } else if (!IsEmpty(model)) {
        zev::GetProfilePath(profile, zev::kMaxText, driver, model, printer);
    }

    // An empty printer name selects the network registration, which is looked up by port name.
    const bool network = IsEmpty(printer);
    const wchar_t* name = network ? port : printer;
    if (IsEmpty(name)) return 1;
    wchar_t targetKey[zev::kMaxText];
    if (zev::FindTargetKey(name, network, targetKey, zev::kMaxText) != 0) return 1;

    zev::CRegKey key(HKEY_CURRENT_USER, targetKey, false, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    for (const wchar_t* value : kProfileDefaults) {
        // Reads the value from the [model] section of the profile. It is 0 when there is no model,
        // no profile or no such key. The result of the write is not checked.
        const UINT number = IsEmpty(model) || profile[0] == L'\0' ? 0 : ::GetPrivateProfileIntW(model, value, 0, profile);
        key.WriteDword(value, number);
    }
    // Runs even when profile is empty.
    return zev::SetNotifyDefaults(targetKey, model, profile) ? 0 : 4;
}

}  // namespace

// Exported undecorated through prnlib.def.
extern "C" int __cdecl PrSetRegDefaultValue(const wchar_t* printerName,
                                      const wchar_t* driverName, const wchar_t* portName,
                                      const wchar_t* modelId, const wchar_t* datFile) {
    const int result = FillDefaults(printerName, driverName, portName, modelId, datFile);
    // Recorded after the fill so the result can be logged; failing calls are logged too.
    RecordCall(printerName, driverName, portName, modelId, datFile, result);
    return result;
}
