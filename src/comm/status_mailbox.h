// The registry mailbox of a printer ("Status", "Channel", "ComStatus" in its target key), through
// which the printing side hands status replies to the status window, and the monitor map file
// that exists while the printing side owns the printer's channel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/scoped_handle.h"

namespace zev {

constexpr wchar_t kMailboxStatus[] = L"Status";
constexpr wchar_t kMailboxChannel[] = L"Channel";
constexpr wchar_t kMailboxComStatus[] = L"ComStatus";
constexpr wchar_t kMonitorMapPrefix[] = L"ZV_MONS_";

// Largest "Status" reply taken from the mailbox; a larger value counts as a failed read.
constexpr DWORD kMaxMailboxStatusBytes = 0x10000;

// "ZV_MONS_" + suffix with backslashes turned into slashes.
std::wstring MonitorMapFileName(const std::wstring& suffix);
// 1 when the named file mapping can be opened with full access (it is closed again), else 0.
int CheckMonitorMapFile(const std::wstring& mapName);

// The printer's target key: by printer name among the local targets, or by port name among the
// network targets when the printer name is empty. False when not found or out is too small.
bool FindMailboxKey(const wchar_t* printerName, const wchar_t* portName, wchar_t* out, size_t outChars);

// The "ComStatus" poll result of the printer (see status_poll_rule.h).
int32_t GetComStatusResult(const wchar_t* printerName, const wchar_t* portName);

// Writes "ComStatus" = 2: the new status has been taken. False when the key cannot be found or
// written.
bool MarkStatusTaken(const wchar_t* printerName, const wchar_t* portName);

// Reads "Status" (REG_BINARY, 1..kMaxMailboxStatusBytes bytes) and, when channel is given,
// "Channel" (a 4-byte REG_DWORD; 0 when missing). 1 read; -1 key not found or not opened,
// "Status" missing, empty, of another type, too large or not read.
int ReadMailboxStatus(const wchar_t* printerName, const wchar_t* portName, std::vector<uint8_t>& status,
                      DWORD* channel);

// Writes "Status" and "Channel" into targetKey (from HKEY_CURRENT_USER). "ComStatus" is left as
// it is. False when the key cannot be opened or a value not written.
bool WriteMailboxStatus(const wchar_t* targetKey, const uint8_t* status, DWORD size, DWORD channel);

// The mailbox of one printer for a caller that uses it again and again (a polling thread, the
// status queries of a monitoring session): the registration is found once and its key held open,
// so that each read or write is one registry call. When a call on the open key fails (the
// registration was deleted, and perhaps made anew), the registration is found again and the call
// made once more. One thread at a time.
class CMailboxKey {
public:
    CMailboxKey(const wchar_t* printerName, const wchar_t* portName);
    CMailboxKey(const CMailboxKey&) = delete;
    CMailboxKey& operator=(const CMailboxKey&) = delete;

    // The open registration key (query and set values); null when the printer has none.
    HKEY Key();
    // Closes the key: the next use finds the registration again.
    void Forget();
    // Counts the times the registration was found: keys opened below an earlier one are stale.
    unsigned Generation() const { return m_generation; }

    // As the free functions above.
    int32_t ComStatusResult();
    bool MarkTaken();
    int ReadStatus(std::vector<uint8_t>& status, DWORD* channel);
    // "Status" and "Channel", then "ComStatus" = comStatus unless it is kKeepComStatus.
    bool WriteStatus(const uint8_t* status, DWORD size, DWORD channel, int64_t comStatus);
    bool WriteComStatus(DWORD comStatus);
    // "ComStatus" as stored (a 4-byte value); false when missing or unreadable.
    bool ReadComStatus(DWORD& comStatus);

    static constexpr int64_t kKeepComStatus = -1;

private:
    // Runs op(key); on failure once more with the registration found again.
    template <typename Op>
    bool WithKey(Op op);

    std::wstring m_printerName;
    std::wstring m_portName;
    bool m_looked = false;
    ScopedKey m_key;
    unsigned m_generation = 0;
};

}  // namespace zev
