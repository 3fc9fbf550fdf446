/*
 * Performs one standalone status fetch, along with helpers that turn an OS version into a platform
 * kind and choose and resolve the path of the bidirectional library file.
 * CGetPrinterStatus::ProcMain runs its steps in order: SetPrinter stores matching narrow and wide
 * names, StartProc loads, binds and initialises the library, CheckModelID and SelectChannel query
 * it with two-step size probes, GetPrnStatus fetches the reply, and EndProc closes and releases.
 * Each library call goes through GuardedCall, so a fault inside the library comes back as
 * kBdErrFault.
 */
#include "api/get_printer_status.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "comm/bdapi_base.h"
#include "comm/device_id.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Platform kinds by platform, major version range and minor version.
constexpr int32_t kAnyMinor = -1;
// Negative minor rules are markers, not versions: kAnyMinor accepts any minor, kNonZeroMinor any
// minor except 0.
constexpr int32_t kNonZeroMinor = -2;
constexpr uint32_t kAnyMajor = std::numeric_limits<uint32_t>::max();

struct OsKindRow {
    OsPlatform platform;
    uint32_t majorFrom;
    uint32_t majorTo;
    int32_t minor;
    int kind;
};

// Rows are tried in order and the first match wins, so the Win9x non-zero row must stay above the
// any-minor row: Win9x 4.10 gives kOs9xMinor, 4.0 gives kOs9xEarly. NT 3.51 needs minor 51
// exactly, so NT 3.50 matches no row and gives kOsUnknown.
constexpr OsKindRow kOsKindTable[] = {
    {OsPlatform::Win9x, 0, kAnyMajor, kNonZeroMinor, kOs9xMinor},
    {OsPlatform::Win9x, 0, kAnyMajor, kAnyMinor, kOs9xEarly},
    {OsPlatform::WinNT, 3, 3, 51, kOsNt351},
    {OsPlatform::WinNT, 4, 4, kAnyMinor, kOsNt4},
    {OsPlatform::WinNT, 5, kAnyMajor, kAnyMinor, kOsNt5OrLater},
};

bool MinorMatches(int32_t rule, uint32_t minor) {
    if (rule == kAnyMinor) return true;
    if (rule == kNonZeroMinor) return minor != 0;
    return static_cast<uint32_t>(rule) == minor;
}

std::wstring InFolder(const std::wstring& folder, const wchar_t* name) {
    wchar_t full[kMaxText] = {};
    // An empty folder, or a joined path that does not fit kMaxText, gives an empty string, which
    // callers read as not found.
    if (folder.empty() || !JoinPath(folder, name, full, kMaxText)) return {};
    return full;
}

// Answers of a size probe that leave the size to the out value: "more data", or a library that
// answers the probe with the size itself.
bool ProbeGaveSize(int result) { return result == kBdErrMoreData || result > 0; }

}  // namespace

int OsKindOf(const OsVersion& version) {
    for (const OsKindRow& row : kOsKindTable) {
        if (row.platform == version.platform && version.major >= row.majorFrom && version.major <= row.majorTo &&
            MinorMatches(row.minor, version.minor)) {
            return row.kind;
        }
    }
    return kOsUnknown;
}

BdLibraryPlace ChooseBdLibraryPlace(int osKind, DWORD version, const wchar_t* fileName) {
    // Before NT 5 the bare name is always used. On NT 5 with version 0, a file named bdapi4.dll in
    // any letter case gives InstallFolder, while BDAPI.DLL gives BareName.
    if (osKind != kOsNt5OrLater) return BdLibraryPlace::BareName;
    if (version >= kGpsInstallFolderVersion) return BdLibraryPlace::InstallFolder;
    if (version == 0 && fileName != nullptr && ::lstrcmpiW(fileName, kGpsVersion4Library) == 0)
        return BdLibraryPlace::InstallFolder;
    return BdLibraryPlace::BareName;
}

std::wstring ResolveBdLibraryPath(BdLibraryPlace place, const wchar_t* fileName, const wchar_t* installFolder) {
    if (fileName == nullptr || fileName[0] == L'\0') return {};
    // A full path is accepted when it fits kMaxText with its terminator; whether the file exists
    // is not checked here.
    if (IsFullPath(fileName)) return wcslen(fileName) < kMaxText ? std::wstring(fileName) : std::wstring();
    // A relative name with a folder part is refused, so no lookup ever depends on the current
    // folder.
    if (!IsPlainFileName(fileName)) return {};
    const std::wstring install = installFolder != nullptr ? InFolder(installFolder, fileName) : std::wstring();
    // In InstallFolder mode the install path is returned even if the file is missing, so the load
    // fails; with no install folder the result is empty.
    if (place == BdLibraryPlace::InstallFolder) return install;
    // In BareName mode an existing file in the install folder wins; otherwise the system folder is
    // used.
    if (!install.empty() && FileExists(install.c_str())) return install;
    return SystemFolderFile(fileName);
}

bool CGetPrinterStatus::SetPrinter(const char* printer) {
    // Both names are cleared first, so after a refusal the later steps find no name and return
    // kGpsNoMemory.
    m_narrowName.clear();
    m_printerName.clear();
    if (printer == nullptr || printer[0] == '\0') return false;
    // The spooler is asked with the wide form and the library with the narrow one: both must
    // name the same printer, so a name that does not convert back unchanged is refused.
    const std::string narrow(printer);
    const std::wstring wide = FromSystemCodePage(narrow);
    std::string back;
    // A name whose bytes do not survive the round trip through the code page comes back different
    // and is refused, and so is a wide name of kMaxText characters or more.
    if (wide.empty() || wide.size() >= kMaxText || !ToSystemCodePage(wide, back) || back != narrow) return false;
    m_narrowName = narrow;
    m_printerName = wide;
    return true;
}

int CGetPrinterStatus::ProcMain(const char* printer, BYTE** ppStatus) {
    CTraceScope trace(L"CGetPrinterStatus::ProcMain");
    if (printer == nullptr || printer[0] == '\0') return kGpsNoPrinter;
    if (ppStatus == nullptr) return kGpsNoOutput;
    if (!SetPrinter(printer)) return kGpsNoMemory;

    ScopedLibrary library;
    const int started = StartProc(library);
    // A failed StartProc leaves nothing to release, so it returns at once; every later failure
    // goes through EndProc.
    if (started < 0) return started;
    const int model = CheckModelID();
    if (model < 0) {
        EndProc(library, 0);
        return model;
    }
    const BdHandle channel = SelectChannel();
    // SelectChannel gives a handle above 0 or a negative code; EndProc then gets 0, so no close is
    // attempted.
    if (channel <= 0) {
        EndProc(library, 0);
        return channel;
    }
    const int result = GetPrnStatus(channel, ppStatus);
    // On success the global block in *ppStatus now belongs to the caller; EndProc only closes the
    // channel and releases the library.
    EndProc(library, channel);
    trace.Printf(L"result %d", result);
    return result;
}

int CGetPrinterStatus::StartProc(ScopedLibrary& out) {
    CTraceScope trace(L"CGetPrinterStatus::StartProc");
    ScopedLibrary library;
    const int loaded = LoadBdapi(library);
    if (loaded < 0) return loaded;
    if (!library) return kGpsNoLibrary;
    // Entry points are bound before initialisation; when one is missing, m_api stays empty and the
    // local owner unloads the library on return.
    if (SetBdapiFunc(library.Get()) < 0) return kGpsNoEntryPoint;
    const PfnBDInitialize initialize = m_api.pBDInitialize;
    const int result = GuardedCall(kBdErrFault, [&] { return initialize(); });
    if (result < 0) {
        // The library is unloaded without a release: it never started.
        m_api = StatusFetchEntryPoints{};
        trace.Printf(L"BDInitialize %d", result);
        return result;
    }
    // The library moves to out only after a successful initialisation; until then the local owner
    // unloads it on each failing return.
    out = std::move(library);
    return 0;
}

int CGetPrinterStatus::LoadBdapi(ScopedLibrary& out) {
    CTraceScope trace(L"CGetPrinterStatus::LoadBdapi");
    out.Reset();
    std::wstring fileName;
    // The file name comes from the driver's registry value; with no driver the result is
    // kGpsNoDriver, and an empty value falls back to BDAPI.DLL.
    const int named = GetZevDrvRegData(kBdLibraryValue, fileName);
    if (named < 0) return named;
    if (fileName.empty()) fileName = kGpsDefaultLibrary;

    const DWORD version = GetBdApiVersion(L"", m_printerName.c_str());
    const BdLibraryPlace place = ChooseBdLibraryPlace(CheckOSVersion(), version, fileName.c_str());

    // The install folder counts only as a full path to a folder that exists.
    std::wstring installFolder;
    // Only a found value is used. Trailing backslashes are trimmed and one is added back; an empty
    // value becomes a lone backslash, which is not a full path and is cleared.
    if (GetZevDrvRegData(L"InstallPath", installFolder) == 1) {
        while (!installFolder.empty() && installFolder.back() == L'\\') installFolder.pop_back();
        installFolder += L'\\';
        if (!IsFullPath(installFolder.c_str()) || !FolderExists(installFolder.c_str())) installFolder.clear();
    }
    const std::wstring path = ResolveBdLibraryPath(place, fileName.c_str(), installFolder.c_str());
    trace.Printf(L"library %s", path.c_str());
    if (path.empty()) return kGpsNoLibrary;
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve
    // from its folder first.
    out.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    return out ? 1 : kGpsNoLibrary;
}

int CGetPrinterStatus::GetZevDrvRegData(const wchar_t* valueName, std::wstring& out) const {
    out.clear();
    wchar_t driverName[kMaxText] = {};
    // The spooler is asked for the driver on every call; the value is then read from that driver's
    // key.
    if (m_printerName.empty() || !GetDriverNameOfPrinter(m_printerName.c_str(), driverName, kMaxText) ||
        driverName[0] == L'\0') {
        return kGpsNoDriver;
    }
    const std::wstring keyPath = std::wstring(kDriverKeyPrefix) + driverName;
    out = GetPrivateRegString(keyPath.c_str(), valueName, m_printerName.c_str(), driverName);
    return 1;
}

int CGetPrinterStatus::SetBdapiFunc(HMODULE library) {
    StatusFetchEntryPoints api;
    if (library != nullptr) {
        api.pBDInitialize = BdLookup<PfnBDInitialize>(library, kBdExportInitialize);
        api.pBDRelease = BdLookup<PfnBDRelease>(library, kBdExportRelease);
        api.pBDGetAvailableChannel = BdLookup<PfnBDGetAvailableChannel>(library, kBdExportGetAvailableChannel);
        api.pBDOpenChannel = BdLookup<PfnBDOpenChannel>(library, kBdExportOpenChannel);
        api.pBDCloseChannel = BdLookup<PfnBDCloseChannel>(library, kBdExportCloseChannel);
        api.pBDGetStatus = BdLookup<PfnBDGetStatus>(library, kBdExportGetStatus);
        api.pBDGetDeviceID = BdLookup<PfnBDGetDeviceID>(library, kBdExportGetDeviceID);
    }
    // All seven or none: a partial set is never stored, so a later step that finds a null pointer
    // returns kGpsNoEntryPoint.
    const bool complete = api.pBDInitialize && api.pBDRelease && api.pBDGetAvailableChannel && api.pBDOpenChannel &&
                          api.pBDCloseChannel && api.pBDGetStatus && api.pBDGetDeviceID;
    m_api = complete ? api : StatusFetchEntryPoints{};
    return complete ? 0 : kGpsNoEntryPoint;
}

int CGetPrinterStatus::CheckModelID() {
    CTraceScope trace(L"CGetPrinterStatus::CheckModelID");
    if (m_narrowName.empty()) return kGpsNoMemory;
    std::wstring modelId;
    const int named = GetZevDrvRegData(L"ModelID", modelId);
    if (named < 0) return named;
    const PfnBDGetDeviceID query = m_api.pBDGetDeviceID;
    if (query == nullptr) return kGpsNoEntryPoint;
    const char* narrow = m_narrowName.c_str();

    // Two-step query: a probe without a buffer gets the size, then a buffer of size + 1 zeroed
    // bytes is filled.
    DWORD size = 0;
    int result = GuardedCall(kBdErrFault, [&] { return query(kBdKindPrinter, narrow, nullptr, &size); });
    if (result == kBdErrFault) return kBdErrFault;
    // A probe that gives no size leaves nothing to compare: the model is not taken as checked.
    if (!ProbeGaveSize(result) && result != kBdOk) return result;
    // The size must be between 1 and kBdMaxTwoStepBytes, so no answer from the library can demand
    // an unbounded allocation.
    if (size < 1) return kGpsNoDeviceIdSize;
    if (size > kBdMaxTwoStepBytes) return kGpsNoMemory;
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    DWORD filled = size;
    char* data = buffer.data();
    result = GuardedCall(kBdErrFault, [&] { return query(kBdKindPrinter, narrow, data, &filled); });
    if (result < 0) return result;
    // The last byte is never handed to the library, so the text always ends inside the buffer.
    const std::string deviceId(buffer.data());
    const std::string model = DeviceIdModel(deviceId);
    std::string target;
    // When the model ID does not convert, the target stays empty and cannot match; an empty model
    // from the device ID never matches either.
    if (!ToSystemCodePage(modelId, target)) target.clear();
    trace.Printf(L"model %s, driver %s", FromSystemCodePage(model).c_str(), modelId.c_str());
    return !model.empty() && model == target ? 1 : kGpsOtherModel;
}

BdHandle CGetPrinterStatus::SelectChannel() {
    CTraceScope trace(L"CGetPrinterStatus::SelectChannel");
    if (m_narrowName.empty()) return kGpsNoMemory;
    const PfnBDGetAvailableChannel query = m_api.pBDGetAvailableChannel;
    const PfnBDOpenChannel open = m_api.pBDOpenChannel;
    if (query == nullptr || open == nullptr) return kGpsNoEntryPoint;
    const char* narrow = m_narrowName.c_str();

    DWORD size = 0;
    int result = GuardedCall(kBdErrFault, [&] { return query(kBdKindPrinter, narrow, nullptr, &size); });
    if (!ProbeGaveSize(result) && result != kBdOk) return result;
    // A printer without a channel list has no status channel.
    if (size < sizeof(BdChannelRecord)) return kGpsNoStatusChannel;
    if (size > kBdMaxTwoStepBytes) return kGpsNoMemory;
    std::vector<BYTE> buffer(static_cast<size_t>(size) + 1, 0);
    DWORD filled = size;
    BYTE* data = buffer.data();
    result = GuardedCall(kBdErrFault, [&] { return query(kBdKindPrinter, narrow, data, &filled); });
    if (result < 0) return result;
    if (result == 0) return kGpsNoStatusChannel;
    // Only records inside the buffer and inside what the library says it filled are read.
    const size_t count =
        std::min<size_t>(static_cast<size_t>(result), std::min<DWORD>(filled, size) / sizeof(BdChannelRecord));
    std::vector<BdChannelRecord> records(count);
    // Records are copied out of the byte buffer into typed storage before they are read.
    if (count != 0) std::memcpy(records.data(), buffer.data(), count * sizeof(BdChannelRecord));

    // Candidates are tried in the order of kBdStatusChannels, and a record counts only when its
    // mode has the status bit. The first hit is opened, and no later candidate is tried even when
    // that open fails.
    for (const uint32_t candidate : kBdStatusChannels) {
        const auto hit = std::find_if(records.begin(), records.end(), [candidate](const BdChannelRecord& r) {
            return r.dwChannelId == candidate && (r.wMode & kBdModeStatus) != 0;
        });
        if (hit == records.end()) continue;
        // ID and mode are stored before the open, so ChannelId and ChannelMode report the chosen
        // channel even when the open fails.
        m_dwChannelId = hit->dwChannelId;
        m_wMode = hit->wMode;
        const DWORD channelId = hit->dwChannelId;
        const BdHandle handle = GuardedCall(kBdErrFault, [&] { return open(kBdKindPrinter, narrow, channelId); });
        trace.Printf(L"channel 0x%08X mode 0x%04X handle %d", channelId, static_cast<unsigned>(m_wMode), handle);
        // A handle of 0 is no open channel; it must not read as a reply length either.
        return handle == 0 ? kBdErrFailed : handle;
    }
    return kGpsNoStatusChannel;
}

int CGetPrinterStatus::GetPrnStatus(BdHandle channel, BYTE** ppStatus) {
    CTraceScope trace(L"CGetPrinterStatus::GetPrnStatus");
    if (ppStatus == nullptr) return kGpsNoOutput;
    const PfnBDGetStatus getStatus = m_api.pBDGetStatus;
    if (getStatus == nullptr) return kGpsNoEntryPoint;

    DWORD size = 0;
    int result = GuardedCall(kBdErrFault, [&] { return getStatus(channel, nullptr, &size); });
    // Only a size answer goes on; any answer that is neither more data nor positive is returned
    // unchanged.
    if (!ProbeGaveSize(result)) return result;
    // Nothing to fetch: no reply now.
    if (size == 0) return 0;
    if (size > kBdMaxTwoStepBytes) return kGpsNoMemory;
    // GPTR zero-fills the block, so the extra byte leaves a zero after the reply.
    const SIZE_T bytes = static_cast<SIZE_T>(size) + 1;
    ScopedGlobal block(::GlobalAlloc(GPTR, bytes));
    if (!block) return kGpsNoMemory;
    BYTE* data = static_cast<BYTE*>(block.Get());
    DWORD filled = size;
    result = GuardedCall(kBdErrFault, [&] { return getStatus(channel, data, &filled); });
    // When the answer is zero or negative, the block is freed by its owner and *ppStatus is left
    // untouched.
    if (result <= 0) return result;
    // A length beyond the buffer would send the caller past its end.
    if (static_cast<DWORD>(result) > size) return kBdErrFailed;
    *ppStatus = static_cast<BYTE*>(block.Release());
    return result;
}

void CGetPrinterStatus::EndProc(ScopedLibrary& library, BdHandle channel) {
    CTraceScope trace(L"CGetPrinterStatus::EndProc");
    const PfnBDCloseChannel close = m_api.pBDCloseChannel;
    const PfnBDRelease release = m_api.pBDRelease;
    // The close runs only on a real handle, and the release only when bound. The entry points are
    // cleared before the unload, so no pointer into the unloaded module is kept.
    if (channel > 0 && close != nullptr) GuardedCall(kBdErrFault, [&] { return close(channel); });
    if (release != nullptr) GuardedCall(kBdErrFault, [&] { return release(); });
    m_api = StatusFetchEntryPoints{};
    library.Reset();
}

}  // namespace zev
