/*
 * Decides how the status window offers trouble-shooting for one status: a utility window, a
 * utility program, setup, or a resource of the module. SetTroubleDialogInfo first needs a nonzero
 * TSS key in the profile's language section. For a status with a utility action it then asks the
 * utility: an .EXE is judged by the status alone, and a library by its exports and its
 * UtIsSupportTypeW answers. Failing that, it looks for an RCDATA resource. ReadTroubleSources
 * gathers the port, driver, utility path and SetupUtility value that this decision reads, and
 * IsDirectCommandChannel tells whether the printer is reached over a command channel that is not
 * remote.
 */
#include "status/trouble_info.h"

#include <cwchar>

#include "comm/bdapi_binding.h"
#include "comm/bdapi_channel.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/language_section.h"
#include "foundation/scoped_handle.h"
#include "foundation/trace_scope.h"
#include "status/maint_utility_api.h"
#include "status/status_classifier.h"

namespace zev {

namespace {

// The suffix test ignores case; a path shorter than four characters, the empty path included,
// never counts as a program.
bool EndsWithExe(const std::wstring& path) {
    constexpr wchar_t kExe[] = L".EXE";
    constexpr size_t kExeChars = 4;
    return path.size() >= kExeChars && ::_wcsicmp(path.c_str() + path.size() - kExeChars, kExe) == 0;
}

// The utility library, loaded for one decision and unloaded when it goes away.
class UtilityLibrary {
public:
    explicit UtilityLibrary(const std::wstring& path) {
        // Only a full path is loaded: a bare name would be searched for through the current folder.
        if (IsFullPath(path.c_str())) m_module.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }
    bool Loaded() const { return m_module.Get() != nullptr; }
    // Only checks that the export exists; the function is not called here.
    bool Has(const char* name) const { return Loaded() && ::GetProcAddress(m_module.Get(), name) != nullptr; }

    // UtIsSupportTypeW(printer, driver, type); -1 when the export is missing or the call faults.
    int SupportType(const wchar_t* printer, const wchar_t* driver, DWORD type) const {
        if (!Loaded()) return -1;
        const auto fn = reinterpret_cast<UtIsSupportTypeWFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_module.Get(), kUtIsSupportTypeW)));
        if (fn == nullptr) return -1;
        DWORD code = 0;
        // A fault inside the foreign call sets code instead of propagating, and any nonzero code
        // turns the answer into -1.
        const int answer = GuardedCall(kForeignFault, [&] { return fn(printer, driver, type); }, &code);
        return code != 0 ? -1 : answer;
    }
    bool Supports(const wchar_t* printer, const wchar_t* driver, DWORD type) const {
        const int answer = SupportType(printer, driver, type);
        // Both 0 and the -1 failure value count as unsupported; any other answer counts as
        // support.
        return answer != 0 && answer != -1;
    }

private:
    ScopedLibrary m_module;
};

// found false means no library decision, so SetTroubleDialogInfo goes on to its resource lookup.
struct Decision {
    bool found = false;
    uint32_t type = kTroubleNone;
    uint32_t param = 0;
};

Decision Found(uint32_t type, uint32_t param = 0) { return Decision{true, type, param}; }

// The library's answer for a status; not found leaves the resource to decide.
Decision DecideWithLibrary(const UtilityLibrary& library, int32_t status, uint32_t utilityKind, bool direct,
                           int setupUtility, const wchar_t* printer, const wchar_t* driver) {
    const auto paperJam = [&] {
        return library.Supports(printer, driver, kSupportPaperJam) && library.Has(kWndMethodPaperJamW)
                   ? Found(kTroublePaperJamWindow)
                   : Decision{};
    };
    const auto maintenance = [&] {
        return library.Supports(printer, driver, kSupportMaintenanceTank) ? Found(kTroubleMaintTankWindow)
                                                                          : Decision{};
    };
    // Paper jam and maintenance statuses are settled here whether or not the channel is direct; a
    // maintenance tank needs only the support answer, not a window export.
    if (status == kStatusPaperJam) return paperJam();
    if (IsMaintenanceStatus(status)) return maintenance();
    if (direct) {
        // With SetupUtility set, a missing setup export ends the search as not found instead of
        // falling through to the ink checks.
        if (status == kStatusSetupUtility && setupUtility != 0) {
            return library.Has(kUtSetupfromZevW) ? Found(kTroubleSetupUtility) : Decision{};
        }
        // Only an explicit 0 picks the ink window; -1 from a missing export or a fault, like any
        // other answer, goes on to the ink utility export.
        if (library.SupportType(printer, driver, kSupportInkReplacement) == 0) {
            return library.Has(kWndInkReplacementW) ? Found(kTroubleInkWindow, utilityKind) : Decision{};
        }
        return library.Has(kUtInkReplacementW) ? Found(kTroubleInkUtility) : Decision{};
    }
    // When the channel is not direct, only the ink window is offered.
    return library.Has(kWndInkReplacementW) ? Found(kTroubleInkWindow, utilityKind) : Decision{};
}

}  // namespace

bool IsDirectCommandChannel(const wchar_t* printerName, const wchar_t* portName, CBdApiBase& base) {
    // An empty printer name falls back to the port name; with neither name, the channel does not
    // count as direct.
    const bool byPrinter = printerName != nullptr && printerName[0] != L'\0';
    const wchar_t* name = byPrinter ? printerName : portName;
    if (name == nullptr || name[0] == L'\0') return false;
    CBdApiChannel channel(byPrinter ? kBdKindPrinter : kBdKindPort, name, kTroubleCommandChannel,
                          kBdModeCommandMask, base);
    // Direct only when the selected channel is the command channel itself and its mode lacks the
    // remote bit.
    return channel.IsSelected() && channel.SelectedChannelId() == kTroubleCommandChannel &&
           (channel.SelectedMode() & kBdModeRemote) == 0;
}

std::wstring GetUtilityPath(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName,
                            const wchar_t* profilePath) {
    if (modelId == nullptr || profilePath == nullptr) return std::wstring();
    wchar_t name[MAX_PATH] = {};
    const DWORD length = ::GetPrivateProfileStringW(modelId, L"UTILITY", L"", name, MAX_PATH, profilePath);
    // GetPrivateProfileStringW returns the buffer size minus one when it truncates, so a length of
    // MAX_PATH-1 or more is rejected, as is an empty value.
    if (length == 0 || length >= MAX_PATH - 1) return std::wstring();
    const std::wstring file(name, length);
    // A drive colon, a leading slash or backslash, or a .. segment is refused so the name cannot
    // leave the install folder; for example ..\x.dll gives an empty path.
    if (file.find(L':') != std::wstring::npos || file[0] == L'\\' || file[0] == L'/' ||
        file.find(L"..") != std::wstring::npos) {
        return std::wstring();
    }
    wchar_t folder[MAX_PATH] = {};
    if (!GetInstallPath(folder, MAX_PATH, driverName, modelId, printerName)) return std::wstring();
    // Folder and file are joined as they stand; a joined path of MAX_PATH characters or more gives
    // an empty path.
    std::wstring path = std::wstring(folder) + file;
    return path.size() < MAX_PATH ? path : std::wstring();
}

TroubleSources ReadTroubleSources(const wchar_t* printerName, const wchar_t* modelId, const wchar_t* profilePath) {
    TroubleSources sources;
    wchar_t port[MAX_PATH] = {};
    wchar_t driver[MAX_PATH] = {};
    if (printerName != nullptr && GetPrinterPortAndDriver(printerName, port, MAX_PATH, driver, MAX_PATH)) {
        sources.portName = port;
        sources.driverName = driver;
    }
    // The utility path is looked up only once a driver name is known; resourceModule and isDirect
    // keep their defaults here.
    if (!sources.driverName.empty()) {
        sources.utilityPath = GetUtilityPath(sources.driverName.c_str(), modelId, printerName, profilePath);
    }
    if (modelId != nullptr && profilePath != nullptr) {
        sources.setupUtility = static_cast<int>(::GetPrivateProfileIntW(modelId, L"SetupUtility", 0, profilePath));
    }
    return sources;
}

void SetTroubleDialogInfo(StatusClassInfo& info, int32_t statusNumber, const wchar_t* printerName,
                          const wchar_t* datFile, const TroubleSources& sources) {
    CTraceScope trace(L"CStatusInfo::SetTroubleDialogInfo");
    // Cleared first, so every early return below leaves the cleared trouble info.
    info.trouble = TroubleInfo{};
    const int32_t troubleKey = info.info.nTroubleKey;

    wchar_t key[16] = {};
    // For example troubleKey 1 gives the key TSS001.
    std::swprintf(key, 16, L"TSS%03d", static_cast<int>(troubleKey));
    // A missing language section reads -1 and does not stop the search; a missing key is 0.
    if (ReadLanguageNumber(key, 0, datFile) == 0) {
        trace.Printf(L"GetCurLangInt() == 0");
        return;
    }

    const wchar_t* printer = printerName != nullptr ? printerName : L"";
    if (info.info.nUtility >= 0) {
        // Only the low 16 bits of the utility kind are kept; they become the ink window's
        // parameter.
        const uint32_t utilityKind = static_cast<uint16_t>(info.info.nUtility);
        // A program is not asked what it supports, so the status alone picks its window and no
        // library is loaded.
        if (EndsWithExe(sources.utilityPath)) {
            if (statusNumber == kStatusPaperJam) {
                info.trouble.dwType = kTroublePaperJamWindow;
            } else if (IsMaintenanceStatus(statusNumber)) {
                info.trouble.dwType = kTroubleMaintTankWindow;
            } else {
                info.trouble.dwType = kTroubleInkWindow;
                info.trouble.dwParam = utilityKind;
            }
            trace.Printf(L"utility program: type %u", info.trouble.dwType);
            return;
        }
        // The library stays loaded only for this block and is unloaded when it goes out of scope.
        const UtilityLibrary library(sources.utilityPath);
        if (library.Loaded()) {
            // When set, the isDirect callback from the sources takes the place of opening a real
            // channel.
            const bool direct = sources.isDirect ? sources.isDirect(printer, sources.portName.c_str())
                                                 : IsDirectCommandChannel(printer, sources.portName.c_str());
            const Decision decision = DecideWithLibrary(library, statusNumber, utilityKind, direct,
                                                        sources.setupUtility, printer, sources.driverName.c_str());
            if (decision.found) {
                info.trouble.dwType = decision.type;
                info.trouble.dwParam = decision.param;
                trace.Printf(L"utility library: type %u direct %d", decision.type, direct ? 1 : 0);
                return;
            }
        }
    }

    // Reached when the status has no utility action, the library did not load, or it gave no
    // decision; the id must lie in 1..0xFFFF to fit MAKEINTRESOURCEW.
    const int32_t resourceId = troubleKey + kTroubleResourceBase;
    if (sources.resourceModule != nullptr && resourceId > 0 && resourceId <= 0xFFFF) {
        const HRSRC resource = ::FindResourceW(sources.resourceModule,
                                               MAKEINTRESOURCEW(static_cast<WORD>(resourceId)), RT_RCDATA);
        if (resource != nullptr) {
            info.trouble.dwType = kTroubleResource;
            info.trouble.hResource = resource;
        }
    }
    trace.Printf(L"type %u", info.trouble.dwType);
}

}  // namespace zev
