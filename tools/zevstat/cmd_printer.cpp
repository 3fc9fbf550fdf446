// zevstat printer: what the status monitor resolves for one installed printer - its driver and
// port, the driver's setup data and install folder, the profile and model, the libraries and
// resource modules it would load, the shared map name and the printer's registration. A value
// that cannot be resolved is null.
#include <windows.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "foundation/driver_key.h"
#include "foundation/language_section.h"
#include "foundation/resource_paths.h"
#include "foundation/setup_data.h"
#include "foundation/shared_map.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "json_writer.h"

namespace zevstat {

namespace {

using Reader = int (*)(wchar_t*, size_t, const wchar_t*, const wchar_t*, const wchar_t*);

// An empty value is written as JSON null, so an empty value and one that could not be resolved
// look the same.
void FieldOrNull(JsonWriter& w, std::string_view key, const std::wstring& value) {
    if (value.empty()) {
        w.FieldNull(key);
    } else {
        w.Field(key, value);
    }
}

// Each resolver writes into a kMaxText buffer and returns 1 on success. Any other result gives an
// empty string, which FieldOrNull then turns into null.
std::wstring Read(Reader reader, const std::wstring& driver, const std::wstring& model, const wchar_t* printer) {
    wchar_t out[zev::kMaxText] = {};
    if (reader(out, zev::kMaxText, driver.c_str(), model.c_str(), printer) != 1) return {};
    return out;
}

}  // namespace

int RunPrinter(int argc, wchar_t** argv) {
    // Takes exactly one argument, which must not be empty; there are no options.
    if (argc != 1 || argv[0][0] == L'\0') return UsageError(L"printer takes NAME");
    const wchar_t* printer = argv[0];

    wchar_t port[zev::kMaxText] = {};
    wchar_t driverName[zev::kMaxText] = {};
    // Only a failed lookup stops here. An empty driver name goes on, and the fields that depend on
    // it come out null.
    if (zev::GetPrinterPortAndDriver(printer, port, zev::kMaxText, driverName, zev::kMaxText) != 1) {
        std::fwprintf(stderr, L"zevstat: no printer named %ls\n", printer);
        return 1;
    }
    const std::wstring driver = driverName;
    std::wstring setupData;
    // The value is cleared on failure, so nothing it partly holds is printed.
    if (!zev::LocateSetupDataByPrinter(printer, setupData)) setupData.clear();
    // No model lookup is made without a driver name.
    const std::wstring model = driver.empty() ? std::wstring()
                                              : zev::GetPrivateRegString((zev::kDriverKeyPrefix + driver).c_str(),
                                                                         L"ModelID", printer, driver.c_str());
    const std::wstring profile = Read(&zev::GetProfilePath, driver, model, printer);

    std::wstring language;
    if (!profile.empty()) {
        wchar_t section[zev::kMaxText] = {};
        DWORD size = zev::kMaxText;
        // A result of 0 or more counts as a section found; any negative result leaves
        // languageSection null.
        if (zev::SelectLanguageSection(section, &size, profile.c_str()) >= 0) language = section;
    }
    std::wstring mapName;
    if (!zev::GetSharedMapName(printer, mapName)) mapName.clear();
    wchar_t targetKey[zev::kMaxText] = {};
    // Here a result of 0 means the key was found. Any other result blanks the buffer, so targetKey
    // prints as null.
    if (zev::FindTargetKey(printer, false, targetKey, zev::kMaxText) != 0) targetKey[0] = L'\0';

    JsonWriter w;
    w.BeginObject();
    w.Field("printer", std::wstring_view(printer));
    FieldOrNull(w, "driver", driver);
    FieldOrNull(w, "port", port);
    FieldOrNull(w, "setupData", setupData);
    FieldOrNull(w, "installPath", Read(&zev::GetInstallPath, driver, model, printer));
    FieldOrNull(w, "profilePath", profile);
    FieldOrNull(w, "modelId", model);
    FieldOrNull(w, "coreLibrary", Read(&zev::GetPrnDllPath, driver, model, printer));
    FieldOrNull(w, "resourceModule", Read(&zev::GetResPath, driver, model, printer));
    FieldOrNull(w, "languageSection", language);
    FieldOrNull(w, "bitmapModule", Read(&zev::GetBmpDllPath, driver, model, printer));
    // bdApiVersion is always written as a number, never as null.
    w.Field("bdApiVersion", static_cast<int64_t>(zev::GetBdApiVersion(driver.c_str(), printer)));
    FieldOrNull(w, "mapFileName", mapName);
    FieldOrNull(w, "targetKey", targetKey);
    w.EndObject();
    // The output is one JSON object and a newline, and the exit code is 0 even when most fields
    // are null.
    std::fputs(w.Text().c_str(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

}  // namespace zevstat
