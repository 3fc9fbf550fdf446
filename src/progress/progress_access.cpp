/*
 * Routes every progress-interface operation to one of two places, chosen once by OVMA_Load: the
 * driver's library loaded into this process, or a remote service client. In local mode the entry
 * points are bound by ordinal and each call runs under GuardedCall, so a fault gives 0. In remote
 * mode the client carries each call with its own context, and the handle argument is not sent.
 * m_instance ties OVMA_Free to the loaded instance. m_interfaceHandle records the open handle so
 * the destructor can close it before anything is freed. Text items read back are accepted only
 * when terminated inside the caller's buffer.
 */
#include "progress/progress_access.h"

#include <cwchar>
#include <string>

#include "comm/progress_mode.h"
#include "comm/progress_service_client.h"
#include "foundation/fault_guard.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Items the interface delivers as terminated UTF-16 texts.
constexpr DWORD kTextItems[] = {OVM_JOBINFO_DOCUMENT, OVM_JOBINFO_PAPERSOURCE, OVM_JOBINFO_MEDIATYPE,
                                OVM_JOBINFO_PAPERSIZE};

bool IsTextItem(DWORD item) {
    for (DWORD text : kTextItems) {
        if (text == item) return true;
    }
    return false;
}

// A text item counts as read only when its terminator lies inside the buffer.
bool TerminatedWithin(const void* buffer, DWORD size) {
    const auto* text = static_cast<const wchar_t*>(buffer);
    // size is in bytes, and an odd last byte is not searched; for example, size 131 gives 65
    // characters to search.
    const size_t chars = size / sizeof(wchar_t);
    for (size_t i = 0; i < chars; ++i) {
        if (text[i] == L'\0') return true;
    }
    return false;
}

// A plain file name: no drive, no folder, no parent reference.
bool IsPlainFileName(const wchar_t* name) {
    if (name == nullptr || name[0] == L'\0') return false;
    // Any backslash, slash or colon rejects the name, so "a\b.dll", "C:x.dll" and "../x.dll" all
    // fail; only "." and ".." need the extra check.
    if (std::wcspbrk(name, L"\\/:") != nullptr) return false;
    return std::wcscmp(name, L".") != 0 && std::wcscmp(name, L"..") != 0;
}

// The folder of the running program's executable with its trailing backslash; empty when the
// path is not available or has no backslash.
std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // GetModuleFileNameW returns the full buffer size when it truncates, so only a shorter
        // length proves the whole path was read. Otherwise the buffer doubles from MAX_PATH (260,
        // 520, ...) and the search gives up once the buffer has reached 0x8000 characters.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 0x8000) return {};
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    // Keeps the backslash, so folder plus file name is a full path; for example, C:\App\meter.exe
    // gives C:\App\.
    path.resize(slash + 1);
    return path;
}

// One call into the library under the fault guard; a fault gives 0.
template <typename... Params, typename... Args>
DWORD LocalCall(DWORD(WINAPI* entry)(Params...), Args... args) {
    // The result passes through int for GuardedCall and back to DWORD, so all 32 bits of a library
    // result survive the round trip.
    return static_cast<DWORD>(GuardedCall(0, [&] { return static_cast<int>(entry(args...)); }));
}

}  // namespace

CProgressAccess::CProgressAccess() = default;

CProgressAccess::~CProgressAccess() {
    // The handle is closed before the library is freed, because a local close calls into the
    // library through m_entries.
    if (m_interfaceHandle != 0) OVMA_Close(m_interfaceHandle);
    if (m_instance != 0) OVMA_Free(m_instance);
    // Releases a remote client that OVMA_Free kept, which happens when the service's Free answered
    // anything but 1.
    m_remote.reset();
}

ProgressInstance CProgressAccess::OVMA_Load(const wchar_t* libraryName, const wchar_t* printerName, DWORD winJobId,
                                            const wchar_t* serviceName) {
    CTraceScope trace(L"CProgressAccess::OVMA_Load");
    // A second call after a successful load returns 0 and leaves the first instance alone. The
    // meter's fallback load therefore works only after a failed first load, which leaves
    // m_instance at 0.
    if (m_instance != 0) return 0;  // one load per object
    // The mode is fixed before loading, and m_mode keeps it even when the load then fails, so
    // GetMode reports the mode that was tried.
    const bool remote = ShouldUseProgressService(printerName, winJobId);
    const ProgressInstance instance =
        remote ? LoadRemote(libraryName, printerName, serviceName) : LoadLocal(libraryName);
    trace.Printf(L"library %s, job %lu, mode %d: %s", libraryName != nullptr ? libraryName : L"(null)",
                 static_cast<unsigned long>(winJobId), static_cast<int>(m_mode), instance != 0 ? L"loaded" : L"failed");
    return instance;
}

ProgressInstance CProgressAccess::LoadLocal(const wchar_t* libraryName) {
    m_mode = kModeLocal;
    // Paths are refused, so the library can come only from the program's folder or the system
    // folder.
    if (!IsPlainFileName(libraryName)) return 0;
    const std::wstring folder = ProgramFolder();
    HMODULE module = nullptr;
    if (!folder.empty()) {
        const std::wstring path = folder + libraryName;
        // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies be
        // searched from its folder first.
        module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } else {
        // A bare name only from the system folder, never through the current directory.
        module = ::LoadLibraryExW(libraryName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    if (module == nullptr) return 0;
    // The module is owned here until every entry point binds; any early return below unloads it
    // again.
    ScopedLibrary library(module);
    ProgressEntries entries;
    const bool bound = BindProgressEntries(module, entries);
    if (!bound) return 0;  // a library without every entry point counts as absent
    m_entries = entries;
    m_library = std::move(library);
    // The module handle itself is the instance, which is what OVMA_Free compares against.
    m_instance = reinterpret_cast<ProgressInstance>(module);
    return m_instance;
}

ProgressInstance CProgressAccess::LoadRemote(const wchar_t* libraryName, const wchar_t* printerName,
                                             const wchar_t* serviceName) {
    m_mode = kModeRemote;
    if (libraryName == nullptr) return 0;
    wchar_t server[kMaxText];
    SplitServerPrinterName(printerName, server, kMaxText);
    auto client = std::make_unique<CProgressServiceClient>();
    if (!client->Bind(server, serviceName)) return 0;
    const long result = client->Load(printerName, libraryName);
    if (result == 0) return 0;
    m_remote = std::move(client);
    // The service's long result becomes the instance through ULONG, so a negative result is still
    // non-zero and counts as loaded; for example, -1 becomes 0xFFFFFFFF.
    m_instance = static_cast<ProgressInstance>(static_cast<ULONG>(result));
    return m_instance;
}

DWORD CProgressAccess::OVMA_Free(ProgressInstance instance) {
    CTraceScope trace(L"CProgressAccess::OVMA_Free");
    // Only the instance this object loaded can be freed; 0 or any other value gives 0 and changes
    // nothing.
    if (instance == 0 || instance != m_instance) return 0;
    if (Local()) {
        m_entries = ProgressEntries{};
        m_library.Reset();
        m_instance = 0;
        return 1;
    }
    if (Remote()) {
        const long result = m_remote->Free();
        // Any answer but 1 is passed back and the client is kept, so the destructor releases it
        // later.
        if (result != 1) return static_cast<DWORD>(result);
        m_remote.reset();
        m_instance = 0;
        return 1;
    }
    return 0;
}

DWORD CProgressAccess::OVMA_Open(const wchar_t* printerName, const wchar_t* portName, DWORD level, const void* data,
                                 DWORD dataSize) {
    if (printerName == nullptr || portName == nullptr) return 0;
    DWORD handle = 0;
    if (Local()) {
        const PFN_OVMA_Open open = m_entries.open;
        // Called under the same guard as LocalCall, but dataSize is not passed: the library sees
        // only the pointer.
        handle = static_cast<DWORD>(GuardedCall(0, [&] { return static_cast<int>(open(printerName, portName, level, data)); }));
    } else if (Remote()) {
        handle = static_cast<DWORD>(m_remote->Open(printerName, portName, level, data, dataSize));
    }
    // A failed open keeps any earlier recorded handle.
    if (handle != 0) m_interfaceHandle = handle;
    return handle;
}

DWORD CProgressAccess::OVMA_Close(DWORD handle) {
    if (Local()) {
        const PFN_OVMA_Close close = m_entries.close;
        const DWORD result = static_cast<DWORD>(GuardedCall(0, [&] { return static_cast<int>(close(handle)); }));
        // The interface no longer knows this handle: never close it a second time.
        if (handle == m_interfaceHandle) m_interfaceHandle = 0;
        return result;
    }
    if (Remote()) {
        const long result = m_remote->Close();
        // The handle argument is not used in remote mode; the recorded handle is cleared only when
        // the service answers 1.
        if (result == 1) m_interfaceHandle = 0;
        return static_cast<DWORD>(result);
    }
    return 0;
}

DWORD CProgressAccess::OVMA_Test(DWORD handle) {
    // The operations below share one pattern: local mode calls the bound entry under the guard,
    // remote mode calls the client, and with no mode the result is 0.
    if (Local()) return LocalCall(m_entries.test, handle);
    if (Remote()) return static_cast<DWORD>(m_remote->Test());
    return 0;
}

DWORD CProgressAccess::OVMA_GetCurrentJob(DWORD handle) {
    if (Local()) return LocalCall(m_entries.getCurrentJob, handle);
    if (Remote()) return static_cast<DWORD>(m_remote->GetCurrentJob());
    return 0;
}

DWORD CProgressAccess::OVMA_TestJob(DWORD handle, DWORD jobId) {
    if (Local()) return LocalCall(m_entries.testJob, handle, jobId);
    if (Remote()) return static_cast<DWORD>(m_remote->TestJob(jobId));
    return 0;
}

DWORD CProgressAccess::OVMA_SetJobInfo(DWORD handle, DWORD jobId, DWORD item, const void* data) {
    if (Local()) return LocalCall(m_entries.setJobInfo, handle, jobId, item, data);
    if (Remote()) return static_cast<DWORD>(m_remote->SetJobInfo(jobId, item, data));
    return 0;
}

DWORD CProgressAccess::OVMA_GetJobInfo(DWORD handle, DWORD jobId, DWORD item, void* buffer, DWORD size,
                                       DWORD* needed) {
    DWORD result = 0;
    if (Local()) {
        result = LocalCall(m_entries.getJobInfo, handle, jobId, item, buffer, size, needed);
    } else if (Remote()) {
        result = static_cast<DWORD>(m_remote->GetJobInfo(jobId, item, buffer, size, needed));
    } else {
        // With no mode nothing is checked. For a text item, a reported success becomes 0 when the
        // buffer is null or holds no terminator; for example, a 130-byte buffer whose 65
        // characters are all non-zero gives 0.
        return 0;
    }
    // A text that runs to the end of the buffer without its terminator is not a text we can use.
    if (result != 0 && IsTextItem(item) && (buffer == nullptr || !TerminatedWithin(buffer, size))) return 0;
    return result;
}

DWORD CProgressAccess::OVMA_StartProgress(DWORD handle, DWORD jobId) {
    if (Local()) return LocalCall(m_entries.startProgress, handle, jobId);
    if (Remote()) return static_cast<DWORD>(m_remote->StartProgress(jobId));
    return 0;
}

DWORD CProgressAccess::OVMA_EndProgress(DWORD handle, DWORD jobId) {
    if (Local()) return LocalCall(m_entries.endProgress, handle, jobId);
    if (Remote()) return static_cast<DWORD>(m_remote->EndProgress(jobId));
    return 0;
}

}  // namespace zev
