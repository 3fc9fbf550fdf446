#include "tray/notify_icon.h"

#include "foundation/text_util.h"

namespace zev {

SIZE CNotifyIcon::IconSize() { return SIZE{::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)}; }

bool CNotifyIcon::LoadIcons(HMODULE resources) {
    const SIZE size = IconSize();
    for (int i = 0; i < kTrayIconCount; ++i) {
        m_icons[i].Reset(static_cast<HICON>(
            ::LoadImageW(resources, MAKEINTRESOURCEW(kFirstTrayIcon + i), IMAGE_ICON, size.cx, size.cy, 0)));
        if (!m_icons[i]) return false;
    }
    return true;
}

bool CNotifyIcon::Prepare(HWND window, const wchar_t* tip, DWORD selected) {
    m_window = window;
    m_index = TrayIconIndex(selected);
    return CopyFixed(m_tip, tip);
}

NOTIFYICONDATAW CNotifyIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = 0;
    data.uFlags = flags;
    data.uCallbackMessage = WM_TRAYICON_NOTIFY;
    data.hIcon = m_icons[m_index].Get();
    CopyFixed(data.szTip, m_tip);
    return data;
}

bool CNotifyIcon::Add() {
    if (m_window == nullptr || !m_icons[m_index]) return false;
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // An add fails for an icon the shell has already (it kept it over a "TaskbarCreated", or an
    // earlier add that timed out went through): then the icon is brought up to date instead.
    if (::Shell_NotifyIconW(NIM_ADD, &data) || ::Shell_NotifyIconW(NIM_MODIFY, &data)) m_added = true;
    return m_added;
}

bool CNotifyIcon::Modify(DWORD selected) {
    m_index = TrayIconIndex(selected);
    if (m_window == nullptr) return false;
    NOTIFYICONDATAW data = Data(NIF_ICON | NIF_TIP);
    if (!::Shell_NotifyIconW(NIM_MODIFY, &data)) return false;
    m_added = true;
    return true;
}

void CNotifyIcon::Delete() {
    // Always asked: the shell may hold the icon whatever an add answered.
    if (m_window == nullptr) return;
    NOTIFYICONDATAW data = Data(0);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    m_added = false;
}

}  // namespace zev
