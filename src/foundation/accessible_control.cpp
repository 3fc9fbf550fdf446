/*
 * Answers WM_GETOBJECT for a self-drawn control with a COM object of its own that asks the
 * control's describer for name, role, value and state on every query, and passes the other
 * questions (and any child id other than the control itself) to the system's standard object of
 * the window. AnswerGetObject records each owner against its window in a map shared by all
 * threads; each proxy checks that map before describing. Once ForgetAccessibleOwner removes an
 * owner, objects already handed out stop calling the describer and fall back to the standard
 * object. The file also raises change events and builds label text for controls.
 */
#include "foundation/accessible_control.h"

#include <oleacc.h>

#include <atomic>
#include <map>
#include <mutex>
#include <new>

namespace zev {

namespace {

// The interface's identifier, defined here: the import library's symbol of that name is not the
// identifier itself with every toolchain.
constexpr IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Owners that may be described, each with its window: an owner that left is no longer asked.
std::mutex g_ownersLock;
// Written by AnswerGetObject, erased by ForgetAccessibleOwner and read by every proxy through
// OwnerStillOn, always under g_ownersLock.
std::map<const void*, HWND> g_owners;

// True only while owner is registered and for this same window, so an owner that has since
// answered for another window is not asked about this one.
bool OwnerStillOn(const void* owner, HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_ownersLock);
    const auto it = g_owners.find(owner);
    return it != g_owners.end() && it->second == hwnd;
}

// Only the VT_I4 CHILDID_SELF id means the control itself; any other id is forwarded to the
// standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// On failure *out is left null and E_OUTOFMEMORY is returned.
HRESULT TextOut(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The client object of a control: name, role, value and state from the control's describer,
// everything else from the system's standard object of the window.
class AccessibleProxy final : public IAccessible {
public:
    // Takes over the caller's reference to standard (may be null), which the destructor releases;
    // the proxy starts with one reference of its own.
    AccessibleProxy(HWND hwnd, AccessibleDescriber describe, const void* owner, IAccessible* standard)
        : m_hwnd(hwnd), m_describe(describe), m_owner(owner), m_standard(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // IUnknown and IDispatch are answered with the same pointer, since IAccessible derives
        // from IDispatch.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // The destructor is private, so Release at zero is the only way the proxy ends.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: readers use the interface's methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: what the control describes.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Another child id, a destroyed window or a forgotten owner goes to the standard object;
        // without one the call fails with E_INVALIDARG.
        if (!IsSelf(child) || !Described()) return Standard() ? m_standard->get_accName(child, name) : E_INVALIDARG;
        return TextOut(Facts().name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!IsSelf(child) || !Described()) return Standard() ? m_standard->get_accValue(child, value) : E_INVALIDARG;
        if (value == nullptr) return E_POINTER;
        const AccessibleFacts facts = Facts();
        // A control without a value answers DISP_E_MEMBERNOTFOUND with a null string rather than
        // an empty one.
        if (!facts.hasValue) {
            *value = nullptr;
            return DISP_E_MEMBERNOTFOUND;
        }
        return TextOut(facts.value, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child) || !Described()) return Standard() ? m_standard->get_accRole(child, role) : E_INVALIDARG;
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = Facts().role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        if (!IsSelf(child) || !Described()) return Standard() ? m_standard->get_accState(child, state) : E_INVALIDARG;
        // The base bits come from the standard object when it gives a VT_I4 state, otherwise only
        // visibility and enablement are read from the window; the describer's stateAdded is ORed
        // on top, so a standard STATE_SYSTEM_FOCUSABLE plus an added STATE_SYSTEM_CHECKED reports
        // both bits.
        long bits = 0;
        VARIANT standard;
        ::VariantInit(&standard);
        if (Standard() && SUCCEEDED(m_standard->get_accState(child, &standard)) && standard.vt == VT_I4) {
            bits = standard.lVal;
        } else {
            if (!::IsWindowVisible(m_hwnd)) bits |= STATE_SYSTEM_INVISIBLE;
            if (!::IsWindowEnabled(m_hwnd)) bits |= STATE_SYSTEM_UNAVAILABLE;
        }
        state->vt = VT_I4;
        state->lVal = bits | Facts().stateAdded;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        // Only other children are forwarded; the control's own rectangle is read from its window,
        // even after its owner is forgotten.
        if (!IsSelf(child)) return Standard() ? m_standard->accLocation(left, top, width, height, child) : E_INVALIDARG;
        if (!left || !top || !width || !height) return E_POINTER;
        // GetWindowRect gives screen coordinates, which is what accLocation reports.
        RECT rc{};
        if (!::GetWindowRect(m_hwnd, &rc)) return E_FAIL;
        *left = rc.left;
        *top = rc.top;
        *width = rc.right - rc.left;
        *height = rc.bottom - rc.top;
        return S_OK;
    }

    // IAccessible: what the standard object knows of the window.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return Standard() ? m_standard->get_accParent(parent) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;  // these controls have no parts of their own
        return S_OK;
    }
    // With no children, every child id is invalid.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (child == nullptr) return E_POINTER;
        *child = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        // Without a standard object the text parts answer S_FALSE with a null string.
        return Standard() ? m_standard->get_accDescription(child, text) : Empty(text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return Standard() ? m_standard->get_accHelp(child, text) : Empty(text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return Standard() ? m_standard->get_accHelpTopic(file, child, topic) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return Standard() ? m_standard->get_accKeyboardShortcut(child, text) : Empty(text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return Standard() ? m_standard->get_accFocus(child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return Standard() ? m_standard->get_accSelection(children) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        return Standard() ? m_standard->get_accDefaultAction(child, text) : Empty(text);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Standard() ? m_standard->accSelect(flags, child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        return Standard() ? m_standard->accNavigate(dir, start, end) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return Standard() ? m_standard->accHitTest(x, y, child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Standard() ? m_standard->accDoDefaultAction(child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~AccessibleProxy() {
        if (m_standard != nullptr) m_standard->Release();
    }
    bool Standard() const { return m_standard != nullptr; }
    // Whether the control still describes itself (its window lives, its owner is still on it).
    bool Described() const { return ::IsWindow(m_hwnd) && (m_owner == nullptr || OwnerStillOn(m_owner, m_hwnd)); }
    // Called afresh for each query, so answers follow the control's current state; a method that
    // needs two facts calls the describer once.
    AccessibleFacts Facts() const { return m_describe(m_hwnd, m_owner); }
    static HRESULT Empty(BSTR* text) {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        return S_FALSE;
    }

    HWND m_hwnd;
    AccessibleDescriber m_describe;
    const void* m_owner;
    IAccessible* m_standard;
    std::atomic<ULONG> m_refs{1};
};

}  // namespace

// The proxy is built with one reference; LresultFromObject takes the reference that travels with
// the answer, and the proxy's own is dropped before returning.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, AccessibleDescriber describe, const void* owner) {
    // Compared as a LONG so the 32-bit object id matches whatever the upper half of a 64-bit
    // LPARAM holds.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || describe == nullptr) return 0;
    if (owner != nullptr) {
        std::lock_guard<std::mutex> lock(g_ownersLock);
        // A later call for the same owner replaces its window.
        g_owners[owner] = hwnd;
    }
    IAccessible* standard = nullptr;
    // When the standard object cannot be made, standard stays null and the proxy answers its own
    // parts only, with E_NOTIMPL or empty text elsewhere.
    if (FAILED(::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&standard)))) {
        standard = nullptr;
    }
    auto* proxy = new (std::nothrow) AccessibleProxy(hwnd, describe, owner, standard);
    if (proxy == nullptr) {
        if (standard != nullptr) standard->Release();
        return 0;
    }
    LRESULT result = ::LresultFromObject(kIidAccessible, wParam, static_cast<IAccessible*>(proxy));
    if (FAILED(static_cast<HRESULT>(result)) && static_cast<HRESULT>(result) == CO_E_NOTINITIALIZED) {
        // A thread without COM cannot hand out the object; it joins a single-threaded apartment
        // once, as a window's thread may.
        if (SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            // The second attempt is made only if this thread could join the apartment.
            result = ::LresultFromObject(kIidAccessible, wParam, static_cast<IAccessible*>(proxy));
        }
    }
    proxy->Release();  // the answer holds its own reference
    // A failed result becomes 0 so the window's default procedure answers instead.
    return FAILED(static_cast<HRESULT>(result)) ? 0 : result;
}

void ForgetAccessibleOwner(const void* owner) {
    std::lock_guard<std::mutex> lock(g_ownersLock);
    // From now on Described is false for every proxy of this owner, whatever its window.
    g_owners.erase(owner);
}

void NotifyAccessibleChange(HWND hwnd, AccessibleChange change) {
    // Indexed by the enum's order: Value, Name, State give 0, 1, 2, so Name raises
    // EVENT_OBJECT_NAMECHANGE.
    static constexpr DWORD kEvents[] = {EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_STATECHANGE};
    ::NotifyWinEvent(kEvents[static_cast<int>(change)], hwnd, OBJID_CLIENT, CHILDID_SELF);
}

std::wstring WithoutAccessKeyMarks(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "A&&B" gives "A&B" and "&Save" gives "Save"; a lone "&" at the very end is kept.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;  // "&x" is x, "&&" is one "&"
        out += text[i];
    }
    return out;
}

std::wstring AccessibleLabelOf(HWND hwnd, bool ownText) {
    auto textOf = [](HWND w) {
        wchar_t buf[256] = {};
        // The buffer holds 255 characters, so longer texts are cut there.
        const int n = ::GetWindowTextW(w, buf, 256);
        return WithoutAccessKeyMarks(std::wstring(buf, n > 0 ? n : 0));
    };
    if (ownText) {
        std::wstring own = textOf(hwnd);
        if (!own.empty()) return own;
    }
    // Walks backwards through the previous siblings: a Static with empty text is skipped, and the
    // first window of another class ends the search with an empty result.
    for (HWND prev = ::GetWindow(hwnd, GW_HWNDPREV); prev != nullptr; prev = ::GetWindow(prev, GW_HWNDPREV)) {
        wchar_t cls[16] = {};
        ::GetClassNameW(prev, cls, 16);
        if (_wcsicmp(cls, L"Static") != 0) break;  // only a label right before the control
        std::wstring label = textOf(prev);
        if (!label.empty()) return label;
    }
    return {};
}

}  // namespace zev
