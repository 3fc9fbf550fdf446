// What a screen reader reads of a window: its client accessible object, taken through
// AccessibleObjectFromWindow on the calling thread (another thread than the window's, so the
// answer is marshalled as a reader's would be), and the accessibility events raised meanwhile.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace zev::test {

// COM on the calling thread (a single-threaded apartment) for the life of the object.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialized = false;
};

class AccessibleReader {
public:
    explicit AccessibleReader(HWND hwnd);
    ~AccessibleReader();
    AccessibleReader(const AccessibleReader&) = delete;
    AccessibleReader& operator=(const AccessibleReader&) = delete;

    bool Valid() const { return m_acc != nullptr; }
    std::wstring Name() const;
    long Role() const;  // 0 when it cannot be read
    bool HasValue() const;
    std::wstring Value() const;
    long State() const;

private:
    IAccessible* m_acc = nullptr;
};

// Records the window of every event of one kind raised while the object lives (out of context:
// delivered through the calling thread's messages, so wait with WaitFor).
class WinEventRecorder {
public:
    explicit WinEventRecorder(DWORD event);
    ~WinEventRecorder();
    WinEventRecorder(const WinEventRecorder&) = delete;
    WinEventRecorder& operator=(const WinEventRecorder&) = delete;

    // Events for the client object of hwnd seen so far.
    int CountFor(HWND hwnd) const;

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);
    HWINEVENTHOOK m_hook = nullptr;
};

}  // namespace zev::test
