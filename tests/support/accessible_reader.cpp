/*
 * Reads a window's client accessible object through COM and records WinEvents for client objects
 * into one process-wide list. AccessibleObjectFromWindow needs COM on the calling thread, which a
 * ComApartment provides. Every getter asks about the object itself and gives an empty or zero
 * answer when the object is missing or the call fails. WinEventRecorder clears the shared list
 * when built, and its hook callback and CountFor share that list under one mutex.
 */
#include "support/accessible_reader.h"

#include <mutex>

namespace zev::test {

namespace {

// The interface's identifier (the import library's symbol is an import stub under mingw).
constexpr IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Names the object itself rather than a child; every IAccessible call here passes it.
VARIANT Self() {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// Copies by the stored length, so embedded nulls survive, then frees the BSTR; a null BSTR gives
// an empty string.
std::wstring Take(BSTR text) {
    std::wstring out = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return out;
}

// Static because the WinEvent callback is a plain function with no object to reach.
std::mutex g_eventsLock;
std::vector<std::pair<DWORD, HWND>> g_events;  // (event, window) of client objects

}  // namespace

// SUCCEEDED also covers S_FALSE, which needs a matching CoUninitialize too; a failed call leaves
// nothing to undo.
ComApartment::ComApartment() { m_initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
ComApartment::~ComApartment() {
    if (m_initialized) ::CoUninitialize();
}

AccessibleReader::AccessibleReader(HWND hwnd) {
    if (FAILED(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                            reinterpret_cast<void**>(&m_acc)))) {
        // A failed call may leave the out pointer unset; resetting it keeps Valid and the
        // destructor's Release correct.
        m_acc = nullptr;
    }
}

AccessibleReader::~AccessibleReader() {
    if (m_acc) m_acc->Release();
}

std::wstring AccessibleReader::Name() const {
    BSTR text = nullptr;
    if (!m_acc || FAILED(m_acc->get_accName(Self(), &text))) return {};
    return Take(text);
}

long AccessibleReader::Role() const {
    VARIANT role;
    ::VariantInit(&role);
    // Any role not returned as VT_I4 reads as 0, like a failure.
    if (!m_acc || FAILED(m_acc->get_accRole(Self(), &role)) || role.vt != VT_I4) return 0;
    return role.lVal;
}

bool AccessibleReader::HasValue() const {
    BSTR text = nullptr;
    // Only S_OK counts as having a value; text is freed whatever the result, and SysFreeString
    // accepts null.
    const bool has = m_acc && m_acc->get_accValue(Self(), &text) == S_OK;
    ::SysFreeString(text);
    return has;
}

std::wstring AccessibleReader::Value() const {
    BSTR text = nullptr;
    // A marker instead of an empty string, so an empty value and a missing one differ in test
    // output.
    if (!m_acc || m_acc->get_accValue(Self(), &text) != S_OK) return L"<no value>";
    return Take(text);
}

long AccessibleReader::State() const {
    VARIANT state;
    ::VariantInit(&state);
    if (!m_acc || FAILED(m_acc->get_accState(Self(), &state)) || state.vt != VT_I4) return 0;
    return state.lVal;
}

WinEventRecorder::WinEventRecorder(DWORD event) {
    {
        std::lock_guard<std::mutex> lock(g_eventsLock);
        g_events.clear();
    }
    // One event kind, every process and thread; out of context, OnEvent runs on this thread only
    // while it pumps messages.
    m_hook = ::SetWinEventHook(event, event, nullptr, OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
}

WinEventRecorder::~WinEventRecorder() {
    if (m_hook) ::UnhookWinEvent(m_hook);
}

int WinEventRecorder::CountFor(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(g_eventsLock);
    int n = 0;
    for (const auto& e : g_events) n += e.second == hwnd ? 1 : 0;
    return n;
}

void CALLBACK WinEventRecorder::OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                                        DWORD) {
    // Events for child elements or other objects of the window are dropped.
    if (object != OBJID_CLIENT || child != CHILDID_SELF) return;
    std::lock_guard<std::mutex> lock(g_eventsLock);
    g_events.emplace_back(event, hwnd);
}

}  // namespace zev::test
