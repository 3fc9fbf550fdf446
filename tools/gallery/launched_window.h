// A status window as a printer driver opens it, for the gallery: PrStartView of the installed
// zevcore.dll runs on a thread of its own against the printer simulator, the gallery plays the
// printing side (the monitor map file held, statuses handed over through the registry mailbox).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comm/status_mailbox.h"
#include "foundation/scoped_handle.h"

namespace zev::gallery {

// The printers of the launched windows (the simulator's scenario names both).
constexpr wchar_t kLaunchedDetailPrinter[] = L"ORVIK ZV-4100 (gallery)";
constexpr wchar_t kLaunchedJobPrinter[] = L"ORVIK ZV-4100 (gallery job)";

// The printer's binary status reply with the gallery's four inks (error < 0: none).
std::vector<uint8_t> GalleryReply(uint8_t status, int error);

class LaunchedWindow {
public:
    // Adds the sample printer under the given name (one of the two above) and opens its window with the view type and
    // request record, the printing side holding firstReply (none: still searching); the window
    // stays open until the object goes.
    LaunchedWindow(const std::wstring& printer, int viewType, std::vector<uint8_t> request = {},
                   const std::vector<uint8_t>& firstReply = {});
    ~LaunchedWindow();
    LaunchedWindow(const LaunchedWindow&) = delete;
    LaunchedWindow& operator=(const LaunchedWindow&) = delete;

    HWND Window() const { return m_window; }
    CMailboxKey* Mailbox() { return m_mailbox.get(); }

    // Waits until the control id reads text, then pictures the window as it is on the screen.
    HWND Picture(int id, const std::wstring& text);

private:
    HWND Find() const;

    std::wstring m_printer;
    std::wstring m_target;
    ScopedLibrary m_core;
    ScopedHandle m_map;
    std::unique_ptr<CMailboxKey> m_mailbox;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    HWND m_window = nullptr;
};

}  // namespace zev::gallery
