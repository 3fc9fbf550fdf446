#include "tray/notify_icon.h"

#include "foundation/text_util.h"

namespace zev {

bool CNotifyIcon::LoadIcons(HMODULE resources) {
    for (int i = 0; i < kTrayIconCount; ++i) {
        m_icons[i].Reset(static_cast<HICON>(
            ::LoadImageW(resources, MAKEINTRESOURCEW(kFirstTrayIcon + i), IMAGE_ICON, 16, 16, 0)));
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
    m_added = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return m_added;
}

bool CNotifyIcon::Modify(DWORD selected) {
    m_index = TrayIconIndex(selected);
    if (!m_added) return false;
    NOTIFYICONDATAW data = Data(NIF_ICON | NIF_TIP);
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void CNotifyIcon::Delete() {
    if (!m_added) return;
    NOTIFYICONDATAW data = Data(0);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    m_added = false;
}

}  // namespace zev
