#include "foundation/shared_map.h"

#include <atomic>
#include <cwchar>
#include <string_view>

#include "foundation/driver_key.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

using shared_map::MapRecords;

bool KeyEqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                  reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsLiveWindow(uint32_t handle, const void* expected) {
    return expected != nullptr &&
           IsExpectedWindow(WindowOfMapValue(handle), *static_cast<const ExpectedWindow*>(expected));
}

// Policy for the operations that do not look at windows.
constexpr shared_map::MapPolicy kPolicy{&KeyEqualsIgnoringCase, &IsLiveWindow, nullptr};

// Longest wait for another process's check of the same block.
constexpr DWORD kMapLockWaitMs = 10000;

std::atomic<detail::MapCreatedHook> g_mapCreatedHook{nullptr};

// Holds the named mutex of a block (its name + "_lock") for one check, so that a block is created,
// marked and checked by one process at a time. Without the mutex the check runs unguarded, as
// without the block.
class MapLock {
public:
    explicit MapLock(const wchar_t* mapName)
        : m_mutex(::CreateMutexW(nullptr, FALSE, (std::wstring(mapName) + L"_lock").c_str())) {
        if (!m_mutex) return;
        const DWORD waited = ::WaitForSingleObject(m_mutex.Get(), kMapLockWaitMs);
        m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~MapLock() {
        if (m_held) ::ReleaseMutex(m_mutex.Get());
    }
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;

private:
    ScopedHandle m_mutex;
    bool m_held = false;
};

// The key of a record: the printer name when it is non-empty, else the port name.
std::u16string KeyOf(const wchar_t* printerName, const wchar_t* portName) {
    const wchar_t* key = (printerName != nullptr && printerName[0] != L'\0') ? printerName : portName;
    if (key == nullptr) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(key), std::wcslen(key));
}

// A view of the whole block with its records; empty when the block cannot be viewed.
class MapView {
public:
    explicit MapView(HANDLE map)
        : m_view(map != nullptr ? ::MapViewOfFile(map, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0) : nullptr),
          m_records(m_view.Get(), ViewSize(m_view.Get())) {}

    bool Valid() const { return m_view.Valid(); }
    MapRecords& Records() { return m_records; }

private:
    // The size of a view is that of the block (rounded up to whole pages); a block of another
    // size made by someone else is walked only as far as it reaches.
    static size_t ViewSize(void* view) {
        if (view == nullptr) return 0;
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(view, &info, sizeof info) != sizeof info) return 0;
        return info.RegionSize;
    }

    ScopedMapView m_view;
    MapRecords m_records;
};

bool IsUsableName(const wchar_t* name) {
    return name != nullptr && name[0] != L'\0' && std::wcslen(name) < kMaxText;
}

}  // namespace

uint32_t MapValueOfWindow(HWND window) {
    return static_cast<uint32_t>(HandleToLong(window));
}

HWND WindowOfMapValue(uint32_t value) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(value)));
}

bool GetSharedMapName(const wchar_t* printerName, std::wstring& name) {
    name.clear();
    std::wstring value;
    wchar_t driver[kMaxText] = {};
    if (printerName != nullptr && printerName[0] != L'\0' &&
        GetDriverNameOfPrinter(printerName, driver, kMaxText) == 1 && driver[0] != L'\0') {
        const std::wstring key = std::wstring(kDriverKeyPrefix) + driver;
        value = GetPrivateRegString(key.c_str(), kSharedMapNameValue, printerName, driver);
    }
    if (value.empty()) value = kDefaultSharedMapName;
    if (value.size() >= kMaxText) return false;
    name = KernelObjectName(L"", value);
    return true;
}

int CheckMapPrinter(HANDLE map, const wchar_t* key, int kind, HWND value, HWND* outWindow,
                    const ExpectedWindow& expected) {
    if (outWindow == nullptr) return shared_map::kCheckError;
    *outWindow = nullptr;
    if (key == nullptr) return shared_map::kCheckError;
    MapView view(map);
    if (!view.Valid()) {
        TraceOut(L"CheckMapPrinter: the shared map cannot be viewed");
        return shared_map::kCheckError;
    }
    const std::u16string k(reinterpret_cast<const char16_t*>(key), std::wcslen(key));
    const shared_map::MapPolicy policy{&KeyEqualsIgnoringCase, &IsLiveWindow, &expected};
    const shared_map::CheckOutcome outcome = view.Records().Check(k, kind, MapValueOfWindow(value), policy);
    if (outcome.result == shared_map::kLiveWindow) *outWindow = WindowOfMapValue(outcome.window);
    return outcome.result;
}

int MultiExecuteCheckOnMap(const wchar_t* mapName, const wchar_t* printerName, const wchar_t* portName, int kind,
                           HWND value, HWND* outWindow, ScopedHandle* outMap, const ExpectedWindow& expected) {
    if (outWindow == nullptr || outMap == nullptr) return shared_map::kCheckError;
    *outWindow = nullptr;
    outMap->Reset();
    const std::u16string key = KeyOf(printerName, portName);
    if (key.empty() || !shared_map::IsValidKind(kind) || !IsUsableName(mapName)) return shared_map::kCheckError;

    // Create or open in one step: ERROR_ALREADY_EXISTS tells that another process made it. Under
    // the lock, a process that opens a block just made by another never sees it before its mark.
    const MapLock lock(mapName);
    ScopedHandle map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(shared_map::kMapBytes), mapName));
    if (!map) {
        TraceOut(L"MultiExecuteCheck: the shared map cannot be created; running unguarded");
        return shared_map::kRegistered;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (const detail::MapCreatedHook hook = g_mapCreatedHook.load()) hook();
        MapView view(map.Get());
        if (!view.Valid()) return shared_map::kCheckError;
        view.Records().MarkNew();
    }
    const std::wstring k(reinterpret_cast<const wchar_t*>(key.c_str()), key.size());
    const int result = CheckMapPrinter(map.Get(), k.c_str(), kind, value, outWindow, expected);
    if (result == shared_map::kCheckError) return result;
    *outMap = std::move(map);
    return result;
}

int MultiExecuteCheck(const wchar_t* printerName, const wchar_t* portName, int kind, HWND value, HWND* outWindow,
                      ScopedHandle* outMap, const ExpectedWindow& expected) {
    if (outWindow == nullptr || outMap == nullptr) return shared_map::kCheckError;
    *outWindow = nullptr;
    outMap->Reset();
    std::wstring mapName;
    if (!GetSharedMapName(printerName, mapName)) {
        TraceOut(L"MultiExecuteCheck: the shared map name cannot be formed");
        return shared_map::kCheckError;
    }
    return MultiExecuteCheckOnMap(mapName.c_str(), printerName, portName, kind, value, outWindow, outMap, expected);
}

int SethWindowSub(const wchar_t* printerName, const wchar_t* portName, HWND window, int kind,
                  const wchar_t* mapName) {
    if (!IsUsableName(mapName)) return -1;
    ScopedHandle map(::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, mapName));
    if (!map) return -1;
    MapView view(map.Get());
    if (!view.Valid()) return -1;
    return view.Records().StoreWindow(KeyOf(printerName, portName), kind, MapValueOfWindow(window), kPolicy);
}

int SethWindow(const wchar_t* printerName, const wchar_t* portName, HWND window, int kind) {
    std::wstring mapName;
    if (!GetSharedMapName(printerName, mapName)) return -1;
    return SethWindowSub(printerName, portName, window, kind, mapName.c_str());
}

int ClearMapEntry(HANDLE map, const wchar_t* printerName, const wchar_t* portName, int kind) {
    MapView view(map);
    if (!view.Valid()) return -1;
    return view.Records().Clear(KeyOf(printerName, portName), kind, kPolicy);
}

namespace detail {
void SetMapCreatedHook(MapCreatedHook hook) { g_mapCreatedHook.store(hook); }
}  // namespace detail

}  // namespace zev
