// Small RAII owners for Win32 handles, keys, libraries, mappings and memory.
// Each owner releases its resource exactly once, on every path out of a scope.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <utility>

namespace zev {

// Owner of a value T released by Traits::Close; Traits::Invalid() is the empty value.
template <typename T, typename Traits>
class ScopedResource {
public:
    // The default owner holds Traits::Invalid(), so destroying an owner that was never filled
    // closes nothing.
    ScopedResource() noexcept : m_value(Traits::Invalid()) {}
    // Takes ownership of value as given; an invalid value is accepted and is simply never closed.
    explicit ScopedResource(T value) noexcept : m_value(value) {}
    ~ScopedResource() { Reset(); }

    ScopedResource(const ScopedResource&) = delete;
    ScopedResource& operator=(const ScopedResource&) = delete;
    // Moving leaves the source holding the empty value, so exactly one owner ends up closing the
    // resource.
    ScopedResource(ScopedResource&& other) noexcept : m_value(other.Release()) {}
    ScopedResource& operator=(ScopedResource&& other) noexcept {
        // The self-check stops a self-move from closing the held value; otherwise Reset closes the
        // current value and then takes over the other's.
        if (this != &other) Reset(other.Release());
        return *this;
    }

    T Get() const noexcept { return m_value; }
    bool Valid() const noexcept { return Traits::IsValid(m_value); }
    explicit operator bool() const noexcept { return Valid(); }

    // Address for an out-parameter; releases what is held first.
    T* Put() noexcept {
        Reset();
        return &m_value;
    }
    // Hands the value to the caller without closing it, and the caller then owns it.
    T Release() noexcept { return std::exchange(m_value, Traits::Invalid()); }
    void Reset(T value = Traits::Invalid()) noexcept {
        // The new value is stored before the old one is closed, so m_value never names a closed
        // resource; an invalid old value is not passed to Close.
        T old = std::exchange(m_value, value);
        if (Traits::IsValid(old)) Traits::Close(old);
    }

private:
    T m_value;
};

namespace traits {
// Handle and File differ only in their empty value: a default ScopedHandle gives nullptr from
// Get(), a default ScopedFile gives INVALID_HANDLE_VALUE. Both treat either value as invalid, so
// neither calls CloseHandle on one.
struct Handle {  // kernel objects: events, mutexes, threads, processes, mappings
    static HANDLE Invalid() noexcept { return nullptr; }
    static bool IsValid(HANDLE h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct File {  // CreateFile results use INVALID_HANDLE_VALUE for failure
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};
// Search handles are closed with FindClose, not CloseHandle, so they need their own traits.
struct FindFile {  // FindFirstFile searches
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::FindClose(h); }
};
struct Key {
    static HKEY Invalid() noexcept { return nullptr; }
    static bool IsValid(HKEY k) noexcept { return k != nullptr; }
    static void Close(HKEY k) noexcept { ::RegCloseKey(k); }
};
struct Library {
    static HMODULE Invalid() noexcept { return nullptr; }
    static bool IsValid(HMODULE m) noexcept { return m != nullptr; }
    static void Close(HMODULE m) noexcept { ::FreeLibrary(m); }
};
struct MapView {
    static void* Invalid() noexcept { return nullptr; }
    static bool IsValid(void* p) noexcept { return p != nullptr; }
    static void Close(void* p) noexcept { ::UnmapViewOfFile(p); }
};
// Only nullptr counts as empty here, and Close calls ClosePrinter.
struct Printer {
    static HANDLE Invalid() noexcept { return nullptr; }
    static bool IsValid(HANDLE h) noexcept { return h != nullptr; }
    static void Close(HANDLE h) noexcept { ::ClosePrinter(h); }
};
struct Global {
    static HGLOBAL Invalid() noexcept { return nullptr; }
    static bool IsValid(HGLOBAL g) noexcept { return g != nullptr; }
    static void Close(HGLOBAL g) noexcept { ::GlobalFree(g); }
};
struct GdiObject {
    static HGDIOBJ Invalid() noexcept { return nullptr; }
    static bool IsValid(HGDIOBJ o) noexcept { return o != nullptr; }
    static void Close(HGDIOBJ o) noexcept { ::DeleteObject(o); }
};
struct MemoryDC {
    static HDC Invalid() noexcept { return nullptr; }
    static bool IsValid(HDC dc) noexcept { return dc != nullptr; }
    static void Close(HDC dc) noexcept { ::DeleteDC(dc); }
};
}  // namespace traits

using ScopedHandle = ScopedResource<HANDLE, traits::Handle>;
using ScopedFile = ScopedResource<HANDLE, traits::File>;
using ScopedFindFile = ScopedResource<HANDLE, traits::FindFile>;
using ScopedKey = ScopedResource<HKEY, traits::Key>;
using ScopedLibrary = ScopedResource<HMODULE, traits::Library>;
using ScopedMapView = ScopedResource<void*, traits::MapView>;
using ScopedPrinter = ScopedResource<HANDLE, traits::Printer>;
using ScopedGlobal = ScopedResource<HGLOBAL, traits::Global>;
using ScopedGdiObject = ScopedResource<HGDIOBJ, traits::GdiObject>;
using ScopedMemoryDC = ScopedResource<HDC, traits::MemoryDC>;

// A window DC from GetDC/GetWindowDC, given back with ReleaseDC.
class ScopedWindowDC {
public:
    // The window is kept because ReleaseDC needs it. A null dc releases nothing. Copying is
    // deleted and no move is declared, so the DC stays with this object.
    ScopedWindowDC(HWND hwnd, HDC dc) noexcept : m_hwnd(hwnd), m_dc(dc) {}
    ~ScopedWindowDC() {
        if (m_dc) ::ReleaseDC(m_hwnd, m_dc);
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC Get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// Ownership of an acquired mutex, released with ReleaseMutex.
class ScopedMutexOwnership {
public:
    // The mutex must already be owned by this thread, for example after a successful wait. Only
    // ownership is given back; the mutex handle itself is not closed.
    explicit ScopedMutexOwnership(HANDLE mutex) noexcept : m_mutex(mutex) {}
    ~ScopedMutexOwnership() {
        if (m_mutex) ::ReleaseMutex(m_mutex);
    }
    ScopedMutexOwnership(const ScopedMutexOwnership&) = delete;
    ScopedMutexOwnership& operator=(const ScopedMutexOwnership&) = delete;

private:
    HANDLE m_mutex;
};

// A critical section and its lock guard.
class CriticalSection {
public:
    // The section is initialised on construction and deleted on destruction. Copying is deleted,
    // so a live CRITICAL_SECTION is never duplicated.
    CriticalSection() noexcept { ::InitializeCriticalSection(&m_cs); }
    ~CriticalSection() { ::DeleteCriticalSection(&m_cs); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter() noexcept { ::EnterCriticalSection(&m_cs); }
    void Leave() noexcept { ::LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

class CriticalSectionLock {
public:
    // Enters on construction and leaves on destruction, including on early returns. The
    // CriticalSection must outlive the lock.
    explicit CriticalSectionLock(CriticalSection& cs) noexcept : m_cs(cs) { m_cs.Enter(); }
    ~CriticalSectionLock() { m_cs.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_cs;
};

}  // namespace zev
