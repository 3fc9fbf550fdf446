// Support for tests of real windows under Xvfb: a UI thread of their own that pumps messages, a
// wait for a condition with a limit, reading pixels back from the screen after a redraw, and a
// 24-bit BMP writer for pictures of windows.
//
// Pixels are read back with BitBlt, not with PrintWindow, which leaves child controls out under
// Wine: CaptureClient reads through the top-level window's DC, which holds what was just drawn
// (the screen DC can still show an older picture under Wine); CaptureScreen reads the screen. A
// window must be visible and not covered by a sibling when it is read.
//
// Under Xvfb, destroying a top-level window that was activated waits about two seconds for the
// X window manager; test windows are best shown without activation (SWP_NOACTIVATE, no initial
// focus).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace zev::test {

// Pixels of a rectangle, row by row from the top, as COLORREF values (0x00BBGGRR).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    bool Empty() const { return pixels.empty(); }
    // The pixel at (x, y); CLR_INVALID outside the image.
    COLORREF At(int x, int y) const;
    // How many pixels of the rectangle [left, right) x [top, bottom) have this colour.
    int Count(COLORREF colour, const RECT& rect) const;
    int Count(COLORREF colour) const { return Count(colour, RECT{0, 0, width, height}); }
    // Whether every pixel of the rectangle has this colour (false for an empty rectangle).
    bool All(COLORREF colour, const RECT& rect) const;
};

// Runs windows on a thread of their own. The thread pumps messages until the object goes; its
// windows are destroyed with it.
class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Runs fn on the UI thread and waits for it to return. While it waits the calling thread
    // still answers messages sent to its own windows.
    void Run(const std::function<void()>& fn);
    template <typename F>
    auto Call(F fn) -> decltype(fn()) {
        if constexpr (std::is_void_v<decltype(fn())>) {
            Run(fn);
        } else {
            decltype(fn()) result{};
            Run([&] { result = fn(); });
            return result;
        }
    }

    // Redraws hwnd (children included) on the UI thread and reads its client area back.
    Image CaptureClient(HWND hwnd);

    DWORD ThreadId() const { return m_threadId; }

private:
    void Loop(HANDLE ready);
    static LRESULT CALLBACK HelperProc(HWND, UINT, WPARAM, LPARAM);

    std::thread m_thread;
    HWND m_helper = nullptr;
    DWORD m_threadId = 0;
};

// Waits until condition() holds, pumping the calling thread's messages meanwhile; false when the
// limit passes first. The condition is checked at once and then every few milliseconds.
bool WaitFor(const std::function<bool()>& condition, DWORD limitMs = 10000);

// A visible dialog (class "#32770") of a process (0: this process; kAnyOtherProcess: any but this
// one) that has a control of this ID; null when there is none.
constexpr DWORD kAnyOtherProcess = 0xFFFFFFFF;
HWND FindDialogWithControl(int controlId, DWORD process = 0);

// Redraws hwnd with its children at once and reads its client area. Call it on the window's own
// thread (UiThread::CaptureClient does).
Image CaptureClient(HWND hwnd);
// Reads a rectangle of the screen (screen coordinates) as it is now.
Image CaptureScreen(const RECT& rect);

// Writes the image as a bottom-up 24-bit BMP; false when the file cannot be written.
bool WriteBmp24(const std::wstring& path, const Image& image);

// A top-level test window of a private class: a plain frame without caption at (x, y) with a
// client area of width x height, painted in one colour. Created on the calling thread.
HWND CreateTestHost(int x, int y, int width, int height, COLORREF background = RGB(0xF0, 0xF0, 0xF0));

// Top-level dialogs (class "#32770") of this process whose caption contains titlePart, such as
// the status window of a printer opened through the core library.
std::vector<HWND> FindOwnDialogs(const std::wstring& titlePart);
// The text of a window, or of the control id of a dialog (empty when there is none).
std::wstring WindowText(HWND window);
std::wstring WindowText(HWND dialog, int id);

}  // namespace zev::test
