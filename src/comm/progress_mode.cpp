/*
 * Decides whether a print job's progress should go through the print server's progress service,
 * reading everything it needs through a replaceable CProgressModeSource. CurrentProgressModeSource
 * returns the source held in the global atomic pointer, or the system source when that pointer is
 * null. ScopedProgressModeSource swaps that pointer for its own lifetime. The system source asks
 * the spooler on each call but reads the computer name only once. ShouldUseProgressService checks,
 * in order, the platform, the server part of the name, the job's data type and, from version 6 on,
 * the printer's despooling setting, and stops at the first check that fails.
 */
#include "comm/progress_mode.h"

#include <atomic>
#include <memory>
#include <cwchar>
#include <mutex>

#include "foundation/os_version.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

class CSystemProgressModeSource : public CProgressModeSource {
public:
    bool GetJobDataType(const wchar_t* printerName, DWORD jobId, wchar_t* out, size_t outChars) const override {
        if (printerName == nullptr || out == nullptr || outChars == 0) return false;
        out[0] = L'\0';
        ScopedPrinter printer;
        HANDLE raw = nullptr;
        if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), &raw, nullptr)) return false;
        printer.Reset(raw);
        DWORD needed = 0;
        ::GetJobW(printer.Get(), jobId, 2, nullptr, 0, &needed);
        if (needed < sizeof(JOB_INFO_2W)) return false;
        std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
        if (!::GetJobW(printer.Get(), jobId, 2, buffer.get(), needed, &needed)) return false;
        const auto* info = reinterpret_cast<const JOB_INFO_2W*>(buffer.get());
        // pDatatype points inside buffer, so it is copied out before buffer is freed on return.
        if (info->pDatatype == nullptr) return false;
        return CopyFixed(out, outChars, info->pDatatype);
    }

    bool GetEmfDespoolingSetting(const wchar_t* printerName, DWORD* value) const override {
        if (printerName == nullptr || value == nullptr) return false;
        ScopedPrinter printer;
        HANDLE raw = nullptr;
        if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), &raw, nullptr)) return false;
        printer.Reset(raw);
        DWORD type = 0;
        DWORD data = 0;
        DWORD needed = 0;
        const DWORD rc = ::GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(L"EMFDespoolingSetting"), &type,
                                           reinterpret_cast<BYTE*>(&data), sizeof(data), &needed);
        // Only a value exactly four bytes long is accepted.
        if (rc != ERROR_SUCCESS || needed != sizeof(data)) return false;
        *value = data;
        return true;
    }

    bool GetLocalComputerName(wchar_t* out, size_t outChars) const override {
        // The lookup runs once per process; a failure stores an empty name, so every later call
        // returns false without trying again.
        std::call_once(m_once, [this] {
            DWORD chars = MAX_COMPUTERNAME_LENGTH + 1;
            if (!::GetComputerNameW(m_name, &chars)) m_name[0] = L'\0';
        });
        if (m_name[0] == L'\0') return false;
        return CopyFixed(out, outChars, m_name);
    }

private:
    mutable std::once_flag m_once;
    // Mutable because it is filled lazily inside a const method.
    mutable wchar_t m_name[MAX_COMPUTERNAME_LENGTH + 1] = {};
};

// Null means the system source is in use.
std::atomic<const CProgressModeSource*> g_source{nullptr};

}  // namespace

const CProgressModeSource& SystemProgressModeSource() {
    static const CSystemProgressModeSource source;
    return source;
}

const CProgressModeSource& CurrentProgressModeSource() {
    const CProgressModeSource* source = g_source.load();
    return source != nullptr ? *source : SystemProgressModeSource();
}

// exchange hands back the source installed before; nested scopes restore correctly only when
// destroyed in reverse order, and source must outlive the scope.
ScopedProgressModeSource::ScopedProgressModeSource(const CProgressModeSource& source)
    : m_previous(g_source.exchange(&source)) {}

ScopedProgressModeSource::~ScopedProgressModeSource() { g_source.store(m_previous); }

bool SplitServerPrinterName(const wchar_t* printerName, wchar_t* server, size_t serverChars) {
    if (server != nullptr && serverChars > 0) server[0] = L'\0';
    if (printerName == nullptr || printerName[0] != L'\\' || printerName[1] != L'\\') return false;
    const wchar_t* start = printerName + 2;
    const wchar_t* end = std::wcschr(start, L'\\');
    // "\\srv\p" yields "srv"; "\\\p" (empty server) and "\\srv" (no backslash after the server)
    // fail.
    if (end == nullptr || end == start) return false;
    const size_t length = static_cast<size_t>(end - start);
    // length must stay below serverChars so the terminator still fits.
    if (server == nullptr || length >= serverChars) return false;
    std::wmemcpy(server, start, length);
    server[length] = L'\0';
    return true;
}

bool ShouldUseProgressService(const wchar_t* printerName, DWORD jobId) {
    const OsVersion os = CurrentOsVersion();
    if (os.platform != OsPlatform::WinNT) return false;
    wchar_t server[kMaxText];
    if (!SplitServerPrinterName(printerName, server, kMaxText)) return false;
    const CProgressModeSource& source = CurrentProgressModeSource();
    wchar_t dataType[kMaxText];
    if (!source.GetJobDataType(printerName, jobId, dataType, kMaxText)) return false;
    // The search is case-sensitive: "NT EMF 1.008" passes, "RAW" does not.
    if (std::wcsstr(dataType, L"EMF") == nullptr) return false;
    // Below major version 6 the despooling setting is never read.
    if (os.major < 6) return true;
    DWORD setting = 0;
    // An unreadable setting counts as off.
    if (!source.GetEmfDespoolingSetting(printerName, &setting)) return false;
    return setting == 1;
}

}  // namespace zev
