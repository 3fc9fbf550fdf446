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
    return map.Valid() ? 1 : 0;
}

bool FindMailboxKey(const wchar_t* printerName, const wchar_t* portName, wchar_t* out, size_t outChars) {
    const bool byPrinter = printerName != nullptr && printerName[0] != L'\0';
    const wchar_t* name = byPrinter ? printerName : portName;
    if (name == nullptr || name[0] == L'\0') return false;
    return FindTargetKey(name, !byPrinter, out, outChars) == 0;
}

int32_t GetComStatusResult(const wchar_t* printerName, const wchar_t* portName) {
    wchar_t target[kMaxText];
    if (!FindMailboxKey(printerName, portName, target, kMaxText)) return kComStatusNoTargetResult;
    CRegKey key(HKEY_CURRENT_USER, target);
    if (!key.IsOpen()) return kComStatusNoTargetResult;
    // A value that is missing or not a 4-byte REG_DWORD reads as "taken".
    const DWORD comStatus = key.ReadDword(kMailboxComStatus, kComStatusTaken);
    return ComStatusToPollResult(comStatus);
}

bool MarkStatusTaken(const wchar_t* printerName, const wchar_t* portName) {
    wchar_t target[kMaxText];
    if (!FindMailboxKey(printerName, portName, target, kMaxText)) return false;
    CRegKey key(HKEY_CURRENT_USER, target, false, KEY_SET_VALUE);
    return key.IsOpen() && key.WriteDword(kMailboxComStatus, kComStatusTaken);
}

int ReadMailboxStatus(const wchar_t* printerName, const wchar_t* portName, std::vector<uint8_t>& status,
                      DWORD* channel) {
    wchar_t target[kMaxText];
    if (!FindMailboxKey(printerName, portName, target, kMaxText)) return -1;
    CRegKey key(HKEY_CURRENT_USER, target);
    if (!key.IsOpen()) return -1;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.Handle(), kMailboxStatus, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size == 0 || size > kMaxMailboxStatusBytes) {
        return -1;
    }
    std::vector<uint8_t> data(size);
    // The value may change between the two calls; the read is bounded by the buffer either way.
    DWORD read = size;
    if (::RegQueryValueExW(key.Handle(), kMailboxStatus, nullptr, &type, data.data(), &read) != ERROR_SUCCESS ||
        type != REG_BINARY || read == 0) {
        return -1;
    }
    data.resize(read);
    status = std::move(data);
    if (channel != nullptr) *channel = key.ReadDword(kMailboxChannel, 0);
    return 1;
}

bool WriteMailboxStatus(const wchar_t* targetKey, const uint8_t* status, DWORD size, DWORD channel) {
    CRegKey key(HKEY_CURRENT_USER, targetKey, false, KEY_SET_VALUE);
    return key.IsOpen() && key.WriteBinary(kMailboxStatus, status, size) && key.WriteDword(kMailboxChannel, channel);
}

}  // namespace zev
