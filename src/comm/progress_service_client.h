// Client of the print server's progress service: the client's own RPC binding, the context that
// the service's load opens, and one call per interface operation. Clients on several threads
// each have their own binding. Every call is guarded; an RPC
// exception gives 0, as does a call without a context.
#pragma once

#include <windows.h>
#include <rpc.h>

#include <string>

namespace zev {

// The service name used when none is given.
inline constexpr wchar_t kDefaultProgressServiceName[] = L"ORVIK_PM_RPCV2_02";

// The string binding for a server: ncalrpc without address and endpoint when the server is empty,
// "." or this computer (case-sensitive compare with localComputerName); otherwise ncacn_np with the
// server and the endpoint "\pipe\" + service name (the default name when serviceName is empty).
// RPC_S_OK and out filled, or the run time's error.
RPC_STATUS ComposeProgressServiceBinding(const wchar_t* serverName, const wchar_t* serviceName,
                                         const wchar_t* localComputerName, std::wstring& out);

// Length of the data SetJobInfo sends for an item (0 means the placeholder is sent). data is the
// item's value; no data gives 0. Texts of items 0 and 1 count up to their terminator.
DWORD ProgressSetJobInfoLength(DWORD item, const void* data);

// The printer name as the service sees it: "\\server\name" becomes "name".
const wchar_t* ProgressServicePrinterName(const wchar_t* printerName);

class CProgressServiceClient {
public:
    CProgressServiceClient() = default;
    // Releases a context that is still open (locally, without a call) and frees the binding.
    ~CProgressServiceClient();
    CProgressServiceClient(const CProgressServiceClient&) = delete;
    CProgressServiceClient& operator=(const CProgressServiceClient&) = delete;

    // Binds this client's binding handle for the server of printerName (empty when the name has
    // no server part). False, with the RPC error as the thread's last error, on failure.
    bool Bind(const wchar_t* serverName, const wchar_t* serviceName);
    // Procedure 1 with the full printer name and the library name; the result (0 on failure).
    long Load(const wchar_t* printerName, const wchar_t* libraryName);
    // Procedure 2; a result of 1 also frees the binding.
    long Free();
    long Open(const wchar_t* printerName, const wchar_t* portName, DWORD level, const void* data, DWORD dataSize);
    long Close();
    long Test();
    long GetCurrentJob();
    long TestJob(DWORD jobId);
    long SetJobInfo(DWORD jobId, DWORD item, const void* data);
    long GetJobInfo(DWORD jobId, DWORD item, void* buffer, DWORD size, DWORD* needed);
    long StartProgress(DWORD jobId);
    long EndProgress(DWORD jobId);

    bool HasContext() const { return m_context != nullptr; }
    // Exception code of the last guarded call that raised one, 0 when the last call raised none.
    DWORD LastExceptionCode() const { return m_lastException; }

private:
    void FreeBinding();

    void* m_context = nullptr;  // the service's context handle
    RPC_BINDING_HANDLE m_binding = nullptr;
    DWORD m_lastException = 0;
};

}  // namespace zev
