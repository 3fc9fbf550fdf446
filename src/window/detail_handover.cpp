// The status window's single-instance check: one window per printer in the logon. A second
// request is handed to the window that exists, with a limit, so that a hung first window cannot
// hang the second.
#include <cstring>

#include "foundation/message_box.h"
#include "foundation/resource_text.h"
#include "foundation/shared_map.h"
#include "foundation/trace_scope.h"
#include "foundation/window_check.h"
#include "window/detail.h"

namespace zev {

namespace {

constexpr UINT kStringMultiExecuteError = 1202;
constexpr UINT kHandOverLimitMs = 3000;
// Smallest request record.
constexpr uint32_t kMinRequestBytes = 24;

}  // namespace

int CDetail::MultiExecute() {
    CTraceScope trace(L"CDetail::MultiExecute");
    HWND other = nullptr;
    const ExpectedWindow expected{L"#32770", AddressName().c_str()};
    const int result = MultiExecuteCheck(m_start.printerName.c_str(), m_start.portName.c_str(), kMapKindStatus, Hwnd(),
                                         &other, &m_map, expected);
    if (result == 0) {
        m_registered = true;
        return 0;
    }
    if (result == 1) {
        m_duplicate = true;
        HandOver(other);
        return 1;
    }
    std::wstring caption, text;
    LoadResourceText(m_start.resources, kStringWindowTitle, caption);
    LoadResourceText(m_start.resources, kStringMultiExecuteError, text);
    ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING);
    return 2;
}

void CDetail::HandOver(HWND other) {
    DWORD_PTR answer = 0;
    switch (m_start.viewType) {
        case ZEV_DLGTYPE_POPUP:
            ::SendMessageTimeoutW(other, WM_USERPOPUPREQUEST, 0, 0, SMTO_ABORTIFHUNG, kHandOverLimitMs, &answer);
            ::SetForegroundWindow(other);
            break;
        case ZEV_DLGTYPE_DETAIL:
            ::SetForegroundWindow(other);
            ::PostMessageW(other, WM_USERDETAIL, 0, 0);
            break;
        case ZEV_DLGTYPE_PROGRESS: {
            const std::vector<uint8_t>& record = m_start.request;
            if (record.size() < sizeof(uint32_t)) break;
            uint32_t size = 0;
            std::memcpy(&size, record.data(), sizeof(size));
            // The record says its size in its first word: sent only when that fits what was given.
            if (size < kMinRequestBytes || size > record.size()) break;
            COPYDATASTRUCT data{0, size, const_cast<uint8_t*>(record.data())};
            ::SendMessageTimeoutW(other, WM_COPYDATA, reinterpret_cast<WPARAM>(Hwnd()),
                                  reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kHandOverLimitMs, &answer);
            break;
        }
        default:
            break;
    }
}

}  // namespace zev
