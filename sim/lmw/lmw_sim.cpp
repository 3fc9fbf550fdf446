// Stand-in for a driver's module library. It serves information from the driver's data file:
// LMWGetInformation(section, key) answers the data file's [section] key, a name without folder
// taken as a file beside this library. Every call is appended to the file named by the
// environment variable ZEV_LMW_LOG; ZEV_LMW_FAIL=init or =info makes that call fail.
#include <windows.h>

#include <cwchar>
#include <mutex>
#include <set>
#include <string>

#include "foundation/module_library_api.h"

#include "sim_log.h"

namespace {

using zev::sim::EnvText;

// One Session is allocated for each successful LMWInitialize, and the pointer itself is the handle
// given back. It keeps its own copies of the driver name and the data file path; LMWGetInformation
// reads the data file through dataFile.
struct Session {
    std::wstring driverName;
    std::wstring dataFile;
};

// g_lock guards g_sessions. The set holds every live Session pointer, so a handle counts as valid
// only while it is a member.
std::mutex g_lock;
std::set<Session*> g_sessions;

// Compares the whole variable with the call name, so ZEV_LMW_FAIL=info fails only
// LMWGetInformation.
bool FailureRequested(const wchar_t* call) {
    return EnvText(L"ZEV_LMW_FAIL") == call;
}

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_LMW_LOG", line); }

// Passing this function's own address finds the module that contains it, which is this library and
// not the host program. Because the reference count is left unchanged, nothing has to be freed.
HMODULE SelfModule() {
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&SelfModule), &self);
    return self;
}

// A name without folder is a file beside this library.
std::wstring Resolve(const std::wstring& name) {
    // Any backslash, slash or colon counts as a folder, and such a name is returned unchanged.
    if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
    wchar_t self[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(SelfModule(), self, MAX_PATH);
    // A result of MAX_PATH means the path was cut short. The empty path returned then makes the
    // caller fail.
    if (n == 0 || n >= MAX_PATH) return {};
    std::wstring folder(self, n);
    // Keeps the trailing backslash, so "C:\drv\lmw.dll" with "a.dat" gives "C:\drv\a.dat". With no
    // backslash, npos + 1 is 0 and only the name remains.
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

// The value must fit with its terminator: 10 characters need outChars of at least 11. An empty
// value counts as failure.
bool CopyOut(const std::wstring& value, wchar_t* out, DWORD outChars) {
    if (out == nullptr || value.empty() || value.size() + 1 > outChars) return false;
    std::wmemcpy(out, value.c_str(), value.size() + 1);
    return true;
}

// Checks membership before the pointer is ever used, so unknown or already freed handles give
// null. The caller must hold g_lock.
Session* Find(HANDLE handle) {
    auto* session = static_cast<Session*>(handle);
    return g_sessions.count(session) != 0 ? session : nullptr;
}

std::wstring Text(const wchar_t* s) {
    return s != nullptr ? s : L"(null)";
}

}  // namespace

extern "C" {

LONG WINAPI LMWInitialize(DWORD version, const LMWInitRecord* record, HANDLE* handle) {
    // Logging comes before any check, so rejected calls appear in the log too.
    Log(L"LMWInitialize " + std::to_wstring(version) + L" " + (record ? Text(record->pDriverName) : L"-") + L" " +
        (record ? Text(record->pDataFile) : L"-") + L" " + (record ? std::to_wstring(record->lReserved) : L"-"));
    if (handle == nullptr) return 0;
    *handle = nullptr;
    if (version != kLmwInterfaceVersion || record == nullptr || record->pDriverName == nullptr ||
        record->pDataFile == nullptr || record->pDriverName[0] == L'\0' || record->lReserved != -1)
        return 0;
    // An injected failure is applied only after the input has passed validation.
    if (FailureRequested(L"init")) return 0;
    auto* session = new Session{record->pDriverName, record->pDataFile};
    std::lock_guard<std::mutex> guard(g_lock);
    g_sessions.insert(session);
    *handle = session;
    return kLmwSuccess;
}

LONG WINAPI LMWGetLibraryPath(HANDLE handle, const wchar_t* name, wchar_t* out, DWORD outChars) {
    Log(L"LMWGetLibraryPath " + Text(name));
    std::lock_guard<std::mutex> guard(g_lock);
    if (Find(handle) == nullptr || name == nullptr) return 0;
    const std::wstring path = Resolve(name);
    // Also rejects the empty path that Resolve returns on failure.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    return CopyOut(path, out, outChars) ? kLmwSuccess : 0;
}

LONG WINAPI LMWGetInformation(HANDLE handle, const wchar_t* section, const wchar_t* key, wchar_t* out,
                              DWORD outChars) {
    Log(L"LMWGetInformation " + Text(section) + L" " + Text(key));
    std::lock_guard<std::mutex> guard(g_lock);
    Session* session = Find(handle);
    if (session == nullptr || section == nullptr || key == nullptr || FailureRequested(L"info")) return 0;
    wchar_t value[1024] = {};
    // Because the default is empty, a missing key gives n == 0 and the call fails.
    const DWORD n = ::GetPrivateProfileStringW(section, key, L"", value, 1024, session->dataFile.c_str());
    if (n == 0) return 0;
    // A bare file name in the data file is turned into a path beside this library.
    return CopyOut(Resolve(std::wstring(value, n)), out, outChars) ? kLmwSuccess : 0;
}

LONG WINAPI LMWUnInitialize(HANDLE handle) {
    Log(L"LMWUnInitialize");
    std::lock_guard<std::mutex> guard(g_lock);
    Session* session = Find(handle);
    if (session == nullptr) return 0;
    // The session is removed before it is deleted, so a second LMWUnInitialize with the same
    // handle returns 0.
    g_sessions.erase(session);
    delete session;
    return kLmwSuccess;
}

}  // extern "C"
