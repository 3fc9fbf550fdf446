/*
 * Builds the test host and its helpers: a process-wide set of sample resource modules, builders
 * for reply fields, status objects and progress records, and a StatusDialogHost that creates the
 * status dialog and hands it to a CDialogView. Construction, type changes, status updates and
 * destruction all go through m_ui.Run. The dialog procedure finds its host through DWLP_USER,
 * which is stored during WM_INITDIALOG; messages that arrive earlier see a null host and get the
 * default white handling. Statuses are made by a CStatusObjectFactory that is given a fake
 * spooler.
 */
#include "window/status_dialog_host.h"

#include <cwchar>

#include "status/status_object.h"
#include "window/status_dialog_ids.h"

namespace zev::test {

namespace {

// Channel passed to the factory for statuses built from replies; ForcedStatus uses 0 or 4 instead.
constexpr uint32_t kLocalChannel = 0x10000005;

// The spooler of the tests: no jobs queued, or some.
class FakeJobs : public SpoolerJobSeam {
public:
    explicit FakeJobs(int queued) : m_queued(queued) {}
    // Reports at most one job whatever m_queued holds: any positive count gives one job with id 1,
    // and zero or less gives none. QueryJob finds nothing and ControlJob always fails, so no job
    // can be acted on.
    int ListJobs(const wchar_t*, DWORD, DWORD, std::vector<SpoolerJob>& jobs) override {
        jobs.assign(m_queued > 0 ? 1 : 0, SpoolerJob{1, 0, {}});
        return static_cast<int>(jobs.size());
    }
    int QueryJob(const wchar_t*, DWORD, SpoolerJob*) override { return 0; }
    bool ControlJob(const wchar_t*, DWORD, DWORD) override { return false; }

private:
    int m_queued;
};

// LoadLibraryW returns null when the file is missing; the window tests assert on that in
// SetUpTestSuite.
HMODULE LoadSample(const std::wstring& name) {
    // Resource-only modules: loaded whole, so that their dialog templates create windows.
    return ::LoadLibraryW((SamplePackageDir() + L"\\" + name).c_str());
}

}  // namespace

const SampleModules& LoadSampleModules() {
    // The lambda runs once, on first use, and the static is initialised thread-safely. The modules
    // are never freed, so their handles stay valid for the whole program.
    static const SampleModules modules = [] {
        SampleModules m;
        m.english = LoadSample(SampleFileNames().resourceEnglish);
        m.german = LoadSample(SampleFileNames().resourceGerman);
        m.bitmaps = LoadSample(SampleFileNames().bitmaps);
        return m;
    }();
    return modules;
}

// Each level takes the code and colour at its own position. More than six levels stop at the
// break, and fewer levels give fewer inks. The other fields are fixed for every call.
PrinterFields ReadyFields(std::initializer_list<uint8_t> levels) {
    PrinterFields f;
    f.status = 0x04;
    const uint8_t codes[] = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07};
    const uint8_t colours[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    size_t i = 0;
    for (uint8_t level : levels) {
        if (i == std::size(codes)) break;
        f.inks.push_back({codes[i], colours[i], level, std::nullopt});
        ++i;
    }
    f.maintenance = {35, 70};
    f.mediaType = {1, 0x8B};
    f.mediaSize = {0x0B, 0xB8};
    f.data06 = {2};
    f.paper = PaperReport{1, 120};
    return f;
}

// One empty fake spooler is shared by every call. The fields are encoded into bytes and parsed
// back by a factory built from the model's name and ink count, with forced number 0.
std::unique_ptr<CPrinterStatus> StatusFromReply(const SamplePrinter& model, const PrinterFields& fields) {
    static FakeJobs spooler(0);
    const CStatusObjectFactory factory(model.printerName, L"", model.inkCount, spooler);
    const std::vector<uint8_t> reply = EncodeBinaryStatus(fields);
    return factory.CreateStatusObject(kLocalChannel, reply.data(), reply.size(), 0, false, 0);
}

std::unique_ptr<CPrinterStatus> ForcedStatus(int32_t number, bool jobsQueued) {
    // Two static spoolers, so the queued-jobs choice can switch between calls; the printer name
    // and ink count 4 are fixed here, not taken from a model.
    static FakeJobs none(0), some(1);
    const CStatusObjectFactory factory(L"ZV window test printer", L"", 4, jobsQueued ? some : none);
    // As the window makes them: on the first status channel, the searching status on none.
    const uint32_t channel = number == 1000 ? 0 : 4;
    return factory.CreateStatusObject(channel, nullptr, 0, number, false, 0);
}

// p is zero-initialised and each wcsncpy copies at most kJobTextChars - 1 characters, so a longer
// text is cut and still ends in a zero. The sheet and progress pairs both get done/total, e.g. (3,
// 10) shows as page 3 of 10.
ProgressData MakeProgress(uint32_t jobId, const wchar_t* document, uint32_t done, uint32_t total) {
    ProgressData p{};
    p.dwJobId = jobId;
    p.dwParam = 1;
    wcsncpy(p.szDocument, document, kJobTextChars - 1);
    wcsncpy(p.szPaperSize, L"A4", kJobTextChars - 1);
    wcsncpy(p.szMediaType, L"Plain paper", kJobTextChars - 1);
    p.dwSheets[0] = done;
    p.dwSheets[1] = total;
    p.dwProgress[0] = done;
    p.dwProgress[1] = total;
    return p;
}

// Null module options are replaced before the UI thread runs. The meter use object is created
// before the template is instantiated, and the host pointer rides in as the init parameter. If
// creation fails, m_hwnd stays null and Ready() is false.
StatusDialogHost::StatusDialogHost(UiThread& ui, Options options) : m_ui(ui), m_options(std::move(options)) {
    if (!m_options.resources) m_options.resources = LoadSampleModules().english;
    if (!m_options.pictures) m_options.pictures = LoadSampleModules().bitmaps;
    m_ui.Run([this] {
        m_meters = std::make_unique<CInkMeterClassUse>();
        ::CreateDialogParamW(m_options.resources, MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, Proc,
                             reinterpret_cast<LPARAM>(this));
    });
}

// The view is released before its window is destroyed, and the meter use object goes last, after
// the window is gone.
StatusDialogHost::~StatusDialogHost() {
    m_ui.Run([this] {
        if (m_hwnd) {
            m_view.Release();
            ::DestroyWindow(m_hwnd);
        }
        m_meters.reset();
    });
}

INT_PTR CALLBACK StatusDialogHost::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<StatusDialogHost*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            // DWLP_USER is still empty here, so the host comes from the init parameter and is then
            // stored for later messages.
            host = reinterpret_cast<StatusDialogHost*>(lParam);
            ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            host->m_hwnd = hwnd;
            // Destroying the controls before Initialize makes the view see a template without
            // them; an id the template lacks yields a null handle.
            for (int id : host->m_options.removeControls) ::DestroyWindow(::GetDlgItem(hwnd, id));
            const SamplePrinter& model = *host->m_options.model;
            DialogViewSetup setup;
            setup.resourceModule = host->m_options.resources;
            setup.pictureModule = host->m_options.pictures;
            setup.datFile = SamplePackageDir() + L"\\" + SampleFileNames().profile;
            setup.modelId = model.modelId;
            setup.targetKey = host->m_options.targetKey;
            setup.printerName = model.printerName;
            setup.portName = model.portName;
            // The Initialize result decides Ready(); returning TRUE lets the dialog manager set
            // the default focus.
            host->m_initialized = host->m_view.Initialize(hwnd, setup);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            if (host) {
                // The view may supply its own brush for a static control; when it returns none,
                // the static is painted on white.
                if (HBRUSH b = host->m_view.OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                    return reinterpret_cast<INT_PTR>(b);
            }
            ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        case WM_DRAWITEM:
            // The view's DrawItem result is returned as the message result, so owner-drawn items
            // the view does not handle report FALSE.
            return host ? host->m_view.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : FALSE;
        case WM_SIZE:
            // Layout on resize only runs for a view that initialised; a failed Initialize leaves
            // the window unsized by the view.
            if (host && host->m_initialized) host->m_view.OnSize(static_cast<UINT>(wParam));
            return FALSE;
        default:
            return FALSE;
    }
}

void StatusDialogHost::ChangeType(int type) {
    // The type change comes first, then the show request and Present. In the hide-progress type,
    // the window stays hidden despite SW_SHOW.
    m_ui.Run([&] {
        m_view.ChangeDialogType(type);
        m_view.Show(SW_SHOW);
        m_view.Present();
    });
}

void StatusDialogHost::SetStatus(const CPrinterStatus* status, const ProgressData* progress) {
    m_ui.Run([&] { m_view.SetViewStatus(status, progress); });
}

// Texts longer than 511 characters are cut, and a missing control gives an empty string.
std::wstring StatusDialogHost::Text(int id) const {
    wchar_t text[512] = {};
    ::GetWindowTextW(Item(id), text, 512);
    return text;
}

// The control's own WS_VISIBLE bit is read, not IsWindowVisible, so a control still counts as
// visible while the dialog is hidden or minimised.
bool StatusDialogHost::Visible(int id) const {
    HWND h = Item(id);
    return h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool StatusDialogHost::Enabled(int id) const {
    HWND h = Item(id);
    return h && ::IsWindowEnabled(h);
}

// ControlRect takes the dialog and the control, giving the rectangle relative to the dialog's
// client area.
RECT StatusDialogHost::ClientRectOf(int id) const { return ControlRect(m_hwnd, Item(id)); }

}  // namespace zev::test
