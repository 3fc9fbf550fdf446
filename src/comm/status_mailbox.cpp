/*
 * Reads and writes a printer's registry mailbox under HKEY_CURRENT_USER and checks for the monitor
 * map file. The free functions that take printer and port names each build a CMailboxKey for one
 * call, while WriteMailboxStatus opens the path it is given. CMailboxKey looks the target key up
 * once, keeps it open, and through WithKey reruns an operation once when the open key has been
 * deleted. "ComStatus" values become poll results through ComStatusToPollResult.
 */
#include "comm/status_mailbox.h"

#include "comm/status_poll_rule.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"

#include <utility>

namespace zev {

std::wstring MonitorMapFileName(const std::wstring& suffix) { return KernelObjectName(kMonitorMapPrefix, suffix); }

int CheckMonitorMapFile(const std::wstring& mapName) {
    ScopedHandle map(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, mapName.c_str()));
    // The mapping handle is closed when map leaves scope; only whether it opens is reported.
    return map.Valid() ? 1 : 0;
}

bool FindMailboxKey(const wchar_t* printerName, const wchar_t* portName, wchar_t* out, size_t outChars) {
    // A non-empty printer name wins; the port name is used only when the printer name is null or
    // empty.
    const bool byPrinter = printerName != nullptr && printerName[0] != L'\0';
    const wchar_t* name = byPrinter ? printerName : portName;
    if (name == nullptr || name[0] == L'\0') return false;
    // !byPrinter is true exactly when the search is by port name, and FindTargetKey reports
    // success with 0.
    return FindTargetKey(name, !byPrinter, out, outChars) == 0;
}

int32_t GetComStatusResult(const wchar_t* printerName, const wchar_t* portName) {
    return CMailboxKey(printerName, portName).ComStatusResult();
}

bool MarkStatusTaken(const wchar_t* printerName, const wchar_t* portName) {
    return CMailboxKey(printerName, portName).MarkTaken();
}

int ReadMailboxStatus(const wchar_t* printerName, const wchar_t* portName, std::vector<uint8_t>& status,
                      DWORD* channel) {
    return CMailboxKey(printerName, portName).ReadStatus(status, channel);
}

bool WriteMailboxStatus(const wchar_t* targetKey, const uint8_t* status, DWORD size, DWORD channel) {
    CRegKey key(HKEY_CURRENT_USER, targetKey, false, KEY_SET_VALUE);
    // Channel is written only after Status succeeded; ComStatus is not touched.
    return key.IsOpen() && key.WriteBinary(kMailboxStatus, status, size) && key.WriteDword(kMailboxChannel, channel);
}

namespace {

bool SetDword(HKEY key, const wchar_t* name, DWORD value) {
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// A 4-byte value; false when missing, of another size or unreadable.
bool QueryDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD data = 0;
    DWORD bytes = sizeof data;
    // Exactly 4 bytes must come back, so a value of another size is refused.
    if (::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &bytes) != ERROR_SUCCESS ||
        bytes != sizeof data) {
        return false;
    }
    value = data;
    return true;
}

// True when the key was deleted after it was opened.
bool IsDeleted(HKEY key) {
    // Only ERROR_KEY_DELETED counts; any other error keeps the key in use.
    return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_KEY_DELETED;
}

}  // namespace

CMailboxKey::CMailboxKey(const wchar_t* printerName, const wchar_t* portName)
    : m_printerName(printerName != nullptr ? printerName : L""), m_portName(portName != nullptr ? portName : L"") {}

HKEY CMailboxKey::Key() {
    if (!m_looked) {
        // Set before the lookup so a failed lookup is not repeated until Forget.
        m_looked = true;
        wchar_t target[kMaxText];
        if (FindMailboxKey(m_printerName.c_str(), m_portName.c_str(), target, kMaxText)) {
            ::RegOpenKeyExW(HKEY_CURRENT_USER, target, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, m_key.Put());
            // m_generation counts successful lookups, whether or not the key then opens.
            ++m_generation;
        }
    }
    return m_key.Get();
}

void CMailboxKey::Forget() {
    m_key.Reset();
    m_looked = false;
}

template <typename Op>
bool CMailboxKey::WithKey(Op op) {
    if (Key() == nullptr) {
        Forget();  // looked up again next time: the registration may come
        return false;
    }
    if (op(m_key.Get())) return true;
    // A failure on a key that is still there (a missing value) is the answer; only a key that is
    // gone is looked up again.
    if (!IsDeleted(m_key.Get())) return false;
    // The deleted key is closed and the registration looked up once more; a second failure is
    // returned as it is.
    Forget();
    return Key() != nullptr && op(m_key.Get());
}

bool CMailboxKey::ReadComStatus(DWORD& comStatus) {
    return WithKey([&](HKEY key) { return QueryDword(key, kMailboxComStatus, comStatus); });
}

int32_t CMailboxKey::ComStatusResult() {
    DWORD comStatus = kComStatusTaken;
    if (!ReadComStatus(comStatus)) {
        // No target when the lookup failed, or when the key was deleted and not found again;
        // otherwise the key exists but the value could not be read.
        if (!m_looked || !m_key) return kComStatusNoTargetResult;
        // A value that is missing or not a 4-byte value reads as "taken".
        comStatus = kComStatusTaken;
    }
    return ComStatusToPollResult(comStatus);
}

bool CMailboxKey::MarkTaken() { return WriteComStatus(kComStatusTaken); }

bool CMailboxKey::WriteComStatus(DWORD comStatus) {
    return WithKey([&](HKEY key) { return SetDword(key, kMailboxComStatus, comStatus); });
}

bool CMailboxKey::WriteStatus(const uint8_t* status, DWORD size, DWORD channel, int64_t comStatus) {
    // The writes stop at the first failure, and WithKey may rerun all three on a key found anew.
    return WithKey([&](HKEY key) {
        // "ComStatus" announces a new reply only once the reply itself is in place.
        return ::RegSetValueExW(key, kMailboxStatus, 0, REG_BINARY, status, size) == ERROR_SUCCESS &&
               SetDword(key, kMailboxChannel, channel) &&
               (comStatus == kKeepComStatus || SetDword(key, kMailboxComStatus, static_cast<DWORD>(comStatus)));
    });
}

int CMailboxKey::ReadStatus(std::vector<uint8_t>& status, DWORD* channel) {
    std::vector<uint8_t> data;
    const bool read = WithKey([&](HKEY key) {
        DWORD type = 0;
        DWORD size = 0;
        // The first call asks only for the size, so a value over kMaxMailboxStatusBytes is refused
        // before any buffer is allocated.
        if (::RegQueryValueExW(key, kMailboxStatus, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_BINARY || size == 0 || size > kMaxMailboxStatusBytes) {
            return false;
        }
        data.assign(size, 0);
        // The value may change between the two calls; the read is bounded by the buffer either way.
        DWORD got = size;
        if (::RegQueryValueExW(key, kMailboxStatus, nullptr, &type, data.data(), &got) != ERROR_SUCCESS ||
            type != REG_BINARY || got == 0) {
            return false;
        }
        // Trimmed to the bytes actually read, which may be fewer if the value shrank between the
        // two calls.
        data.resize(got);
        return true;
    });
    // status is left as it was when the read fails.
    if (!read) return -1;
    status = std::move(data);
    if (channel != nullptr) {
        // Channel is read from the key that gave the status; a missing or non-4-byte value gives 0
        // and does not fail the call.
        DWORD value = 0;
        *channel = QueryDword(m_key.Get(), kMailboxChannel, value) ? value : 0;
    }
    return 1;
}

}  // namespace zev
