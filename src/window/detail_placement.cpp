// Placement of the status window and its position memory ("PopupPOSX"/"PopupPOSY" in the
// printer's registration).
#include "foundation/reg_key.h"
#include "window/detail.h"
#include "window/detail_placement_rules.h"

namespace zev {

namespace {

constexpr wchar_t kPositionX[] = L"PopupPOSX";
constexpr wchar_t kPositionY[] = L"PopupPOSY";

int32_t ReadPosition(const CRegKey& key, const wchar_t* name) {
    return static_cast<int32_t>(key.ReadDword(name, static_cast<DWORD>(kNoStoredPosition)));
}

}  // namespace

// Records the window size, then either centres the window (position memory off) or takes the
// stored X and Y from the printer's registration. Each axis is checked by PlaceOnAxis against the
// full-screen area. For example, with no key both axes read kNoStoredPosition, which is larger
// than any screen, so DefaultOnAxis is used. When either axis used its default and the key is
// open, both coordinates are written back.
void CDetail::PlaceWindow() {
    HWND hwnd = Hwnd();
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    m_width = width;
    m_height = height;
    if (!m_positionMemory) {
        const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int32_t screenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    // SM_CYFULLSCREEN leaves out the caption height, which is added back here.
    const int32_t screenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
    const int type = m_view.DialogType();
    CRegKey key;
    if (!m_targetKey.empty()) key.Open(HKEY_CURRENT_USER, m_targetKey.c_str(), true);
    const int32_t storedX = key.IsOpen() ? ReadPosition(key, kPositionX) : kNoStoredPosition;
    const int32_t storedY = key.IsOpen() ? ReadPosition(key, kPositionY) : kNoStoredPosition;
    bool defaultX = false, defaultY = false;
    const int32_t x = PlaceOnAxis(storedX, width, screenWidth, DefaultOnAxis(type, width, screenWidth), &defaultX);
    const int32_t y = PlaceOnAxis(storedY, height, screenHeight, DefaultOnAxis(type, height, screenHeight), &defaultY);
    // Moved without activation; the move stores the position when the memory is on.
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Both values are written even when only one axis fell back to its default.
    if ((defaultX || defaultY) && key.IsOpen()) {
        key.WriteDword(kPositionX, static_cast<DWORD>(x));
        key.WriteDword(kPositionY, static_cast<DWORD>(y));
    }
}

void CDetail::StorePosition() {
    HWND hwnd = Hwnd();
    // Skipped when the memory is off, there is no registration key, or the window is minimised.
    // IsStorablePosition also rejects the -32000 coordinates.
    if (!m_positionMemory || m_targetKey.empty() || !hwnd || ::IsIconic(hwnd)) return;
    RECT r{};
    if (!::GetWindowRect(hwnd, &r) || !IsStorablePosition(r.left, r.top)) return;
    CRegKey key(HKEY_CURRENT_USER, m_targetKey.c_str(), true);
    if (!key.IsOpen()) return;
    key.WriteDword(kPositionX, static_cast<DWORD>(r.left));
    key.WriteDword(kPositionY, static_cast<DWORD>(r.top));
}

}  // namespace zev
