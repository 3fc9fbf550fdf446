/*
 * Client side of the print server's progress service over RPC. Free functions build the string
 * binding, the service-side printer name and the byte count that SetJobInfo sends, and the MIDL
 * allocators give the generated stubs malloc and free. A CProgressServiceClient is used in order:
 * Bind creates its binding handle, then Load calls the service through that binding and opens the
 * context handle. Every other call goes through the context and returns 0 without one. Each call
 * runs inside GuardedRpcCall, which records into m_lastException, and a Free that returns 1 drops
 * both context and binding, so the next Load needs a fresh Bind.
 */
#include "comm/progress_service_client.h"

#include <rpc.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "comm/progress_mode.h"
#include "foundation/fault_guard.h"
#include "progress_service.h"  // generated from progress_service.idl

// Memory of the RPC stubs.
extern "C" void* __RPC_USER MIDL_user_allocate(size_t size) { return std::malloc(size); }
extern "C" void __RPC_USER MIDL_user_free(void* p) { std::free(p); }

namespace zev {

namespace {

// Sent in place of data when a call has none (or its length works out to 0).
constexpr unsigned char kPlaceholder[] = {'O', 'V', 'M', 'A', '_', 'D', 'U', 'M', 'M', 'Y', '_', 'D', 'A', 'T', 'A'};
constexpr DWORD kPlaceholderBytes = sizeof(kPlaceholder);

// Texts of items 0 and 1 are counted up to this many bytes; a longer one sends the placeholder.
constexpr size_t kMaxItemText = 0x10000;

// An item number and the fixed number of data bytes SetJobInfo sends for it.
struct ItemLength {
    DWORD item;
    DWORD length;
};

// Data lengths of SetJobInfo by item; texts (items 0 and 1) and unknown items are handled apart.
constexpr ItemLength kSetJobInfoLengths[] = {
    {2, 16},   {3, 4},   {21, 6},  {100, 4}, {101, 4}, {102, 8}, {103, 8},
    {104, 4},  {200, 4}, {201, 4}, {202, 4}, {203, 4},
};

// A null or empty server, ".", or an exact case-sensitive match with a non-empty local name counts
// as this computer; without a local name only the first two cases are local.
bool IsThisComputer(const wchar_t* server, const wchar_t* localComputerName) {
    if (server == nullptr || server[0] == L'\0') return true;
    if (std::wcscmp(server, L".") == 0) return true;
    return localComputerName != nullptr && localComputerName[0] != L'\0' && std::wcscmp(server, localComputerName) == 0;
}

}  // namespace

RPC_STATUS ComposeProgressServiceBinding(const wchar_t* serverName, const wchar_t* serviceName,
                                         const wchar_t* localComputerName, std::wstring& out) {
    out.clear();
    const wchar_t* service = (serviceName != nullptr && serviceName[0] != L'\0') ? serviceName : kDefaultProgressServiceName;
    std::wstring endpoint = L"\\pipe\\";
    endpoint += service;
    RPC_WSTR composed = nullptr;
    RPC_STATUS status;
    // Local calls use ncalrpc with no address or endpoint, so the pipe endpoint built above is
    // used only for a remote server.
    if (IsThisComputer(serverName, localComputerName)) {
        status = ::RpcStringBindingComposeW(nullptr, reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(L"ncalrpc")),
                                            nullptr, nullptr, nullptr, &composed);
    } else {
        status = ::RpcStringBindingComposeW(nullptr, reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(L"ncacn_np")),
                                            reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(serverName)),
                                            reinterpret_cast<RPC_WSTR>(endpoint.data()), nullptr, &composed);
    }
    if (status != RPC_S_OK) return status;
    // The run time's string is copied into out before it is freed.
    out = reinterpret_cast<const wchar_t*>(composed);
    ::RpcStringFreeW(&composed);
    return RPC_S_OK;
}

DWORD ProgressSetJobInfoLength(DWORD item, const void* data) {
    if (data == nullptr) return 0;
    if (item == 0 || item == 1) {
        const char* text = static_cast<const char*>(data);
        // Scans at most kMaxItemText bytes: "abc" gives 4, counting the terminator, and text with
        // no terminator in that range gives 0, so the placeholder is sent.
        const void* end = std::memchr(text, '\0', kMaxItemText);
        if (end == nullptr) return 0;
        return static_cast<DWORD>(static_cast<const char*>(end) - text) + 1;
    }
    // Item 2 sends 16 bytes and item 102 eight; an item missing from the table gives 0 and the
    // placeholder.
    for (const ItemLength& entry : kSetJobInfoLengths) {
        if (entry.item == item) return entry.length;
    }
    return 0;
}

// Returns a pointer into printerName, not a copy: "\\srv\Printer A" gives "Printer A", and a name
// with no backslash after the server comes back whole.
const wchar_t* ProgressServicePrinterName(const wchar_t* printerName) {
    if (printerName == nullptr || printerName[0] != L'\\' || printerName[1] != L'\\') return printerName;
    const wchar_t* rest = std::wcschr(printerName + 2, L'\\');
    return rest != nullptr ? rest + 1 : printerName;
}

CProgressServiceClient::~CProgressServiceClient() {
    if (m_context != nullptr) {
        // The service may be gone: release the context here without a call.
        ::RpcSsDestroyClientContext(&m_context);
        m_context = nullptr;
    }
    FreeBinding();
}

void CProgressServiceClient::FreeBinding() {
    if (m_binding != nullptr) ::RpcBindingFree(&m_binding);
    // Resetting to null makes a repeated call a no-op.
    m_binding = nullptr;
}

bool CProgressServiceClient::Bind(const wchar_t* serverName, const wchar_t* serviceName) {
    // Any earlier binding is released before a new one is made, so a failed Bind leaves the client
    // with no binding.
    FreeBinding();
    wchar_t local[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // If the name cannot be read, local stays empty, and only an empty server or "." binds
    // locally.
    CurrentProgressModeSource().GetLocalComputerName(local, MAX_COMPUTERNAME_LENGTH + 1);
    std::wstring binding;
    RPC_STATUS status = ComposeProgressServiceBinding(serverName, serviceName, local, binding);
    if (status == RPC_S_OK) {
        status = ::RpcBindingFromStringBindingW(reinterpret_cast<RPC_WSTR>(binding.data()), &m_binding);
    }
    if (status != RPC_S_OK) {
        m_binding = nullptr;
        ::SetLastError(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

long CProgressServiceClient::Load(const wchar_t* printerName, const wchar_t* libraryName) {
    if (m_binding == nullptr || printerName == nullptr || libraryName == nullptr) return 0;
    // An earlier context is released locally first, so a second Load replaces it instead of
    // leaving it open.
    if (m_context != nullptr) ::RpcSsDestroyClientContext(&m_context);
    m_context = nullptr;
    void** context = &m_context;
    const RPC_BINDING_HANDLE binding = m_binding;
    // Load is the only call that takes the binding explicitly; the stub writes the new context
    // through context.
    const long result =
        GuardedRpcCall([&] { return PsLoad(binding, context, printerName, libraryName); }, &m_lastException);
    // A result of 0 means failure, so any context the stub set is discarded and HasContext stays
    // false.
    if (result == 0 && m_context != nullptr) {
        ::RpcSsDestroyClientContext(&m_context);
        m_context = nullptr;
    }
    return result;
}

long CProgressServiceClient::Free() {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    const long result = GuardedRpcCall([&] { return PsFree(context); }, &m_lastException);
    // On 1 the context is released if the stub left it set, and the binding is freed, so Bind must
    // run again before another Load.
    if (result == 1) {
        if (m_context != nullptr) ::RpcSsDestroyClientContext(&m_context);
        m_context = nullptr;
        FreeBinding();
    }
    return result;
}

long CProgressServiceClient::Open(const wchar_t* printerName, const wchar_t* portName, DWORD level, const void* data,
                                  DWORD dataSize) {
    if (m_context == nullptr || printerName == nullptr || portName == nullptr) return 0;
    // The service receives the name without its server part.
    const wchar_t* name = ProgressServicePrinterName(printerName);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    long length = static_cast<long>(dataSize);
    // No data or a zero size sends the 15-byte placeholder with its own length.
    if (bytes == nullptr || dataSize == 0) {
        bytes = kPlaceholder;
        length = kPlaceholderBytes;
    }
    void** context = &m_context;
    const long lLevel = static_cast<long>(level);
    return GuardedRpcCall([&] { return PsOpen(context, name, portName, lLevel, length, bytes); }, &m_lastException);
}

long CProgressServiceClient::Close() {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    return GuardedRpcCall([&] { return PsClose(context); }, &m_lastException);
}

long CProgressServiceClient::Test() {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    return GuardedRpcCall([&] { return PsTest(context); }, &m_lastException);
}

long CProgressServiceClient::GetCurrentJob() {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    return GuardedRpcCall([&] { return PsGetCurrentJob(context); }, &m_lastException);
}

long CProgressServiceClient::TestJob(DWORD jobId) {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    const long job = static_cast<long>(jobId);
    return GuardedRpcCall([&] { return PsTestJob(context, job); }, &m_lastException);
}

long CProgressServiceClient::SetJobInfo(DWORD jobId, DWORD item, const void* data) {
    if (m_context == nullptr) return 0;
    // The length depends on the item: a text item counts its terminator, a table item uses its
    // fixed size, and anything else gives 0.
    const DWORD dataLength = ProgressSetJobInfoLength(item, data);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    long length = static_cast<long>(dataLength);
    if (dataLength == 0) {
        bytes = kPlaceholder;
        length = kPlaceholderBytes;
    }
    void** context = &m_context;
    const long job = static_cast<long>(jobId);
    const long lItem = static_cast<long>(item);
    return GuardedRpcCall([&] { return PsSetJobInfo(context, job, lItem, length, bytes); }, &m_lastException);
}

long CProgressServiceClient::GetJobInfo(DWORD jobId, DWORD item, void* buffer, DWORD size, DWORD* needed) {
    if (m_context == nullptr) return 0;
    unsigned char placeholder[kPlaceholderBytes];
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    long length = static_cast<long>(size);
    // A missing buffer, a zero size, or a size that would turn negative as a long is replaced by a
    // local 15-byte scratch copy, so the service never writes into the caller's memory in those
    // cases.
    if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
        std::memcpy(placeholder, kPlaceholder, kPlaceholderBytes);
        bytes = placeholder;
        length = kPlaceholderBytes;
    }
    // needed goes in with its current value and is written back after the call, whatever the
    // result.
    long neededBytes = needed != nullptr ? static_cast<long>(*needed) : 0;
    long* pNeeded = &neededBytes;
    void** context = &m_context;
    const long job = static_cast<long>(jobId);
    const long lItem = static_cast<long>(item);
    const long result =
        GuardedRpcCall([&] { return PsGetJobInfo(context, job, lItem, length, bytes, pNeeded); }, &m_lastException);
    if (needed != nullptr) *needed = static_cast<DWORD>(neededBytes);
    return result;
}

long CProgressServiceClient::StartProgress(DWORD jobId) {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    // Job ids are passed as long, as in the other per-job calls.
    const long job = static_cast<long>(jobId);
    return GuardedRpcCall([&] { return PsStartProgress(context, job); }, &m_lastException);
}

long CProgressServiceClient::EndProgress(DWORD jobId) {
    if (m_context == nullptr) return 0;
    void** context = &m_context;
    const long job = static_cast<long>(jobId);
    return GuardedRpcCall([&] { return PsEndProgress(context, job); }, &m_lastException);
}

}  // namespace zev
