#include "comm/bdapi_base.h"

#include <algorithm>
#include <cstring>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Loads a library by full path; its own dependencies are looked up beside it.
HMODULE LoadByFullPath(const std::wstring& path) {
    if (path.empty() || path.size() >= kMaxText || !IsFullPath(path.c_str())) return nullptr;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

CBdApiBase::CBdApiBase() = default;

CBdApiBase::~CBdApiBase() {
    // The module goes away: whatever users are left, the library is released and unloaded.
    m_nUsers = 0;
    Destroy();
}

// Never destroyed: at process exit the library may be gone already, and unloading from a
// module's detach is not safe. The core library's unload path calls Destroy when it may.
CBdApiBase& CBdApiBase::Process() {
    static CBdApiBase* base = new CBdApiBase;
    return *base;
}

void CBdApiBase::SetPrinterIdentity(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName) {
    CriticalSectionLock lock(m_CsBinding);
    const std::wstring printer = printerName != nullptr ? printerName : L"";
    if (::lstrcmpiW(printer.c_str(), m_printerName.c_str()) != 0) {
        // The caches answer for one printer: another printer must not get its channels or model.
        {
            CriticalSectionLock listLock(m_CsBDGetAvailableChannel);
            m_nChannelCount = -1;
            m_channelList.clear();
        }
        CriticalSectionLock idLock(m_CsBDGetDeviceID);
        m_deviceId.clear();
    }
    m_driverName = driverName != nullptr ? driverName : L"";
    m_modelId = modelId != nullptr ? modelId : L"";
    m_printerName = printer;
}

void CBdApiBase::GetPrinterIdentity(std::wstring& driverName, std::wstring& printerName) {
    CriticalSectionLock lock(m_CsBinding);
    driverName = m_driverName;
    printerName = m_printerName;
}

// The driver names its library with BDAPI32, a file in its install folder. A value that cannot
// be placed in that folder is taken only as a full path or as a file of the system folder: a
// library is never looked up through the current folder. Without a driver library the default
// library comes from the system folder.
bool CBdApiBase::LoadLibraryFile() {
    CTraceScope trace(L"CBdApiBase::LoadLibraryFile");
    if (!m_driverName.empty()) {
        const std::wstring keyPath = std::wstring(kDriverKeyPrefix) + m_driverName;
        const std::wstring value = GetPrivateRegString(keyPath.c_str(), kBdLibraryValue, m_printerName.c_str(),
                                                       m_driverName.c_str());
        if (!value.empty()) {
            wchar_t installPath[kMaxText] = {};
            std::wstring strBdapiFileName;
            if (GetInstallPath(installPath, kMaxText, m_driverName.c_str(), m_modelId.c_str(),
                               m_printerName.c_str())) {
                strBdapiFileName = std::wstring(installPath) + value;
            } else if (IsFullPath(value.c_str())) {
                strBdapiFileName = value;
            } else if (IsPlainFileName(value.c_str())) {
                strBdapiFileName = SystemFolderFile(value.c_str());
            }
            m_hInst.Reset(LoadByFullPath(strBdapiFileName));
        }
    }
    if (!m_hInst) m_hInst.Reset(LoadByFullPath(SystemFolderFile(kBdDefaultLibrary)));
    return m_hInst.Valid();
}

int CBdApiBase::Initialize() {
    CTraceScope trace(L"CBdApiBase::Initialize");
    CriticalSectionLock lock(m_CsBinding);
    if (!m_hInst) LoadLibraryFile();
    if (m_hBdApi.load() >= 0 || !m_hInst) return m_bEnable.load();
    BdEntryPoints api;
    if (!ResolveBdEntryPoints(m_hInst.Get(), api)) return m_bEnable.load();
    m_api = api;
    const PfnBDInitialize initialize = api.pBDInitialize;
    const int result = GuardedCall(kBdErrFault, [&] { return initialize(); });
    m_hBdApi = result;
    if (result == 0) m_bEnable = 1;
    return m_bEnable.load();
}

int CBdApiBase::BDGetAvailableChannel(int kind, const wchar_t* name) {
    CTraceScope trace(L"CBdApiBase::BDGetAvailableChannel");
    CriticalSectionLock lock(m_CsBDGetAvailableChannel);
    if (!IsEnabled() || name == nullptr || name[0] == L'\0') return -1;
    if (m_nChannelCount > 0 && !m_channelList.empty()) return m_nChannelCount;
    std::string printer;
    if (!ToSystemCodePage(name, printer)) return -1;
    m_nChannelCount = -1;
    m_channelList.clear();
    const PfnBDGetAvailableChannel query = m_api.pBDGetAvailableChannel;
    if (query == nullptr) return -1;
    const char* narrow = printer.c_str();

    DWORD size = 0;
    int result = GuardedCall(kBdErrFault, [&] { return query(kind, narrow, nullptr, &size); });
    if (result != kBdErrMoreData || size == 0) {
        // No list to fetch: a fault, a failure, or a printer without channels.
        return result == kBdErrFault ? kBdErrFault : (result < 1 ? result : -1);
    }
    if (size > kBdMaxTwoStepBytes) return -1;
    std::vector<BYTE> buffer(static_cast<size_t>(size) + 1, 0);
    DWORD filled = size + 1;
    BYTE* data = buffer.data();
    result = GuardedCall(kBdErrFault, [&] { return query(kind, narrow, data, &filled); });
    if (result < 1) return result;
    // Only records that lie inside the buffer and inside what the library says it filled count.
    const size_t available = std::min<size_t>(buffer.size(), filled) / sizeof(BdChannelRecord);
    const size_t count = std::min<size_t>(static_cast<size_t>(result), available);
    if (count == 0) return -1;
    m_channelList.resize(count);
    std::memcpy(m_channelList.data(), buffer.data(), count * sizeof(BdChannelRecord));
    m_nChannelCount = static_cast<int>(count);
    return m_nChannelCount;
}

int CBdApiBase::CopyChannelList(std::vector<BdChannelRecord>& out) {
    CriticalSectionLock lock(m_CsBDGetAvailableChannel);
    out = m_channelList;
    return m_channelList.empty() ? -1 : m_nChannelCount;
}

std::string CBdApiBase::BDGetDeviceID(int kind, const wchar_t* name) {
    CTraceScope trace(L"CBdApiBase::BDGetDeviceID");
    CriticalSectionLock lock(m_CsBDGetDeviceID);
    if (!IsEnabled() || name == nullptr || name[0] == L'\0') return {};
    if (!m_deviceId.empty()) return m_deviceId;
    std::string printer;
    if (!ToSystemCodePage(name, printer)) return {};
    const PfnBDGetDeviceID query = m_api.pBDGetDeviceID;
    if (query == nullptr) return {};
    const char* narrow = printer.c_str();

    DWORD size = 0;
    int result = GuardedCall(kBdErrFault, [&] { return query(kind, narrow, nullptr, &size); });
    m_nLastDeviceIdResult = result;
    if (result != kBdErrMoreData || size == 0 || size > kBdMaxTwoStepBytes) return m_deviceId;
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    DWORD filled = size + 1;
    char* data = buffer.data();
    result = GuardedCall(kBdErrFault, [&] { return query(kind, narrow, data, &filled); });
    m_nLastDeviceIdResult = result;
    // A call that faulted may have left anything in the buffer: nothing of it is kept.
    if (result <= 0 && result != kBdErrFault) {
        buffer.back() = '\0';
        m_deviceId = buffer.data();
    }
    return m_deviceId;
}

BdHandle CBdApiBase::BDOpenChannel(int kind, const wchar_t* name, DWORD channelId) {
    CTraceScope trace(L"CBdApiBase::BDOpenChannel");
    if (!IsEnabled() || name == nullptr || name[0] == L'\0') return -1;
    std::string printer;
    if (!ToSystemCodePage(name, printer)) return -1;
    const PfnBDOpenChannel open = m_api.pBDOpenChannel;
    if (open == nullptr) return -1;
    const char* narrow = printer.c_str();
    return GuardedCall(kBdErrFault, [&] { return open(kind, narrow, channelId); });
}

void CBdApiBase::Destroy() {
    CTraceScope trace(L"CBdApiBase::Destroy");
    CriticalSectionLock lock(m_CsBinding);
    if (m_nUsers.load() != 0 || m_nHolds.load() != 0) return;
    {
        CriticalSectionLock listLock(m_CsBDGetAvailableChannel);
        m_nChannelCount = -1;
        m_channelList.clear();
    }
    if (m_hBdApi.load() >= 0 && m_api.pBDRelease != nullptr) {
        const PfnBDRelease release = m_api.pBDRelease;
        const int result = GuardedCall(kBdErrFault, [&] { return release(); });
        if (result >= 0) {
            m_hBdApi = -1;
            m_bEnable = 0;
        }
    }
    // Once the library is unloaded its entry points are gone: the binding starts afresh with the
    // next user even when the release failed.
    m_hInst.Reset();
    m_api = BdEntryPoints{};
    m_hBdApi = -1;
    m_bEnable = 0;
}

void CBdApiBase::AddUser() { ++m_nUsers; }

namespace {

void DecrementToZero(std::atomic<long>& count) {
    long value = count.load();
    while (value > 0 && !count.compare_exchange_weak(value, value - 1)) {
    }
}

}  // namespace

void CBdApiBase::RemoveUser() { DecrementToZero(m_nUsers); }

void CBdApiBase::AddHold() { ++m_nHolds; }

void CBdApiBase::RemoveHold() { DecrementToZero(m_nHolds); }

bool CBdApiBase::CopyEntryPoints(BdEntryPoints& out) {
    CriticalSectionLock lock(m_CsBinding);
    if (!IsEnabled()) {
        out = BdEntryPoints{};
        return false;
    }
    out = m_api;
    return true;
}

std::wstring CBdApiBase::LibraryPath() const {
    if (!m_hInst) return {};
    wchar_t path[MAX_PATH] = {};
    const DWORD len = ::GetModuleFileNameW(m_hInst.Get(), path, MAX_PATH);
    if (len == 0 || len >= MAX_PATH) return {};
    return std::wstring(path, len);
}

}  // namespace zev
