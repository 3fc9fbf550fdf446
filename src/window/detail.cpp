/*
 * Runs the status window of one printer or port as a modeless dialog. The constructor keeps the
 * start data and finds the mailbox key. DoModal checks the driver key, registers the ink meter
 * class and runs the dialog, whose OnInitDialog creates the optional parts and calls StartSteps.
 * StartSteps builds the status poller and three command channels, wakes the watchdog, sets up
 * views, intervals and timers, and starts the threads; their result messages come back through
 * DialogProc to UpdateStatus. EndProc is the single shutdown path, reached from EndWindow, DoModal
 * and the destructor, and runs at most once; m_status and m_progress are read and cleared under
 * m_lock.
 */
#include "window/detail.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "comm/emergency_proc.h"
#include "comm/thread_abandon.h"
#include "foundation/help_viewer.h"
#include "foundation/language_section.h"
#include "foundation/message_box.h"
#include "foundation/monitor_interval.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/setup_data.h"
#include "foundation/shared_map.h"
#include "foundation/trace_log.h"
#include "foundation/trace_scope.h"
#include "status/trouble_info.h"
#include "window/status_dialog_ids.h"
#include "window/support_button.h"

namespace zev {

namespace {

constexpr UINT kStringVersionItem = 1131;
constexpr UINT kStringMissingDriverKey = 1223;
constexpr UINT kStringLocalTimerDefault = 1340;
constexpr UINT kVersionItemFirst = 912;
constexpr UINT kVersionItemLast = 927;
constexpr UINT kWindowIcon = 621;
constexpr DWORD kMeterAutoClear = 0xFFFEDFFA;
constexpr UINT kWaitTimerMs = 100;
constexpr UINT kProgressTimerMs = 1000;
constexpr COLORREF kHighlightColour = RGB(255, 204, 0);
constexpr wchar_t kDefaultNetworkTimer[] = L"30";
constexpr UINT kHtmlHelpContext = 0x000F;  // HH_HELP_CONTEXT

// Command channel lists of the window.
constexpr DWORD kCommandChannels[] = {kBdChannelCommand};
// The reset channel is started with both the network and command channels; the command and remain
// channels use the command channel alone.
constexpr DWORD kResetChannels[] = {kBdChannelNetwork, kBdChannelCommand};
constexpr DWORD kCommandPeriodMs = 1000;

std::wstring ResourceText(HMODULE module, UINT id) {
    std::wstring text;
    LoadResourceText(module, id, text);
    return text;
}

// Without a model data file every key reads as 0, and a key missing from the file also gives the
// default 0.
int ProfileInt(const std::wstring& datFile, const std::wstring& section, const wchar_t* key) {
    if (datFile.empty()) return 0;
    return static_cast<int>(::GetPrivateProfileIntW(section.c_str(), key, 0, datFile.c_str()));
}

}  // namespace

CDetail::CDetail(DetailStart start, const DetailTiming& timing)
    : CModelessDialog(start.resources, IDD_STATUS_WINDOW, nullptr), m_start(std::move(start)), m_timing(timing) {
    wchar_t key[kMaxText] = {};
    // The mailbox key is looked up once here. When it is not found, m_targetKey stays empty and
    // ReadIntervals writes no Timer value.
    if (FindMailboxKey(m_start.printerName.c_str(), m_start.portName.c_str(), key, kMaxText)) m_targetKey = key;
    m_meter = std::make_unique<CProgressMeter>();
}

CDetail::~CDetail() {
    // A second EndProc returns at once, so the threads are stopped only once whether or not
    // DoModal already ended the window.
    EndProc();
    // Channels whose threads ended go now; one whose thread hangs in the library is left to it.
    DisposeAbandonable(m_poller);
    DisposeAbandonable(m_command);
    DisposeAbandonable(m_remain);
    DisposeAbandonable(m_reset);
}

const std::wstring& CDetail::AddressName() const {
    // A window opened for a port has no printer name. The port name then names the poller, the
    // channels, the watchdog and the history.
    return m_start.printerName.empty() ? m_start.portName : m_start.printerName;
}

INT_PTR CDetail::DoModal() {
    CTraceScope trace(L"CDetail::DoModal");
    // Without a driver key the window never opens, and the result is 2, the same as for a window
    // that could not be created.
    if (m_start.driverKey.empty()) {
        ShowMessageBox(nullptr, ResourceText(m_start.resources, kStringMissingDriverKey),
                       ResourceText(m_start.resources, kStringWindowTitle), MB_OK | MB_ICONWARNING);
        return 2;
    }
    if (m_start.resources == nullptr) return 2;
    m_meter->Initialize(m_start.printerName.c_str(), m_start.portName.c_str());
    // The ink meters of the template need their class while the dialog exists.
    m_meterClass = std::make_unique<CInkMeterClassUse>();
    const INT_PTR result = Run();
    // EndProc runs before the meter class is released, so the views are released while their class
    // still exists.
    EndProc();
    m_meterClass.reset();
    if (result == kNoWindow) return 2;
    // An abnormal end is reported to the caller as a cancel.
    if (result == kAbnormalEnd) return IDCANCEL;
    return result;
}

BOOL CDetail::OnInitDialog() {
    CTraceScope trace(L"CDetail::OnInitDialog");
    // The parts are made before StartSteps, which reads m_plugins. A failed start closes the
    // window with result 2.
    m_plugins = CreateDetailPlugins(*this);
    if (!StartSteps()) EndWindow(2);
    // Returning FALSE tells the dialog manager not to set the focus itself.
    return FALSE;
}

bool CDetail::StartSteps() {
    HWND hwnd = Hwnd();
    // A non-zero MultiExecute result stops the start before any channel or thread exists.
    if (MultiExecute() != 0) return false;
    if (!InitBdapiObject()) return false;
    m_history = std::make_unique<CStatusHistoryRecorder>(AddressName());  // before the watchdog runs

    // These flags are reset before the watchdog wakes, so a new run does not inherit an ending or
    // troubleshooting state.
    m_ending = false;
    m_troubleshooting = false;
    m_watchDog.ResetCounter();
    m_watchDog.SetPeriodSecond(m_timing.watchPeriod);
    // The emergency window is set before Wakeup, so an emergency raised by the watchdog can reach
    // this window. m_emergencySet lets EndProc clear it only when it was set.
    SetEmergencyWindow(hwnd);
    m_emergencySet = true;
    m_watchDog.Wakeup(AddressName(), &EmergencyProc);

    // A sound part that cannot be used is dropped, so later tests of m_plugins.sounds need no
    // second check.
    if (m_plugins.sounds && !m_plugins.sounds->Usable()) m_plugins.sounds.reset();
    SetupSystemMenu();

    m_factory = std::make_unique<CStatusObjectFactory>(m_start.printerName, m_start.datFile,
                                                       ReadInkColorNum(m_start.datFile.c_str(), m_start.modelId.c_str()));
    TroubleSources trouble = ReadTroubleSources(m_start.printerName.c_str(), m_start.modelId.c_str(),
                                                m_start.datFile.c_str());
    trouble.portName = m_start.portName;
    trouble.resourceModule = m_start.resources;
    m_factory->SetTroubleSources(std::move(trouble));
    m_mailbox = std::make_unique<CMailboxKey>(m_start.printerName.c_str(), m_start.portName.c_str());
    m_meter->SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(hwnd));
    m_meter->SetMeterOption(kMeterOptionAutoClear, kMeterAutoClear);

    DialogViewSetup setup;
    setup.resourceModule = m_start.resources;
    setup.pictureModule = m_start.pictures;
    setup.datFile = m_start.datFile;
    setup.modelId = m_start.modelId;
    setup.targetKey = m_targetKey;
    setup.printerName = m_start.printerName;
    setup.portName = m_start.portName;
    if (!m_view.Initialize(hwnd, setup)) return false;
    m_viewReady = true;
    if (m_plugins.cartridge) {
        IDetailCartridgeDialog* cartridge = m_plugins.cartridge.get();
        // Through this callback the view can close the cartridge dialog without knowing the part's
        // type.
        m_view.SetCartridgeDialogCloser([cartridge] { cartridge->Close(); });
    }

    int type = m_start.viewType;
    // Popup and progress starts are automatic and remember the position. A popup is shown as a
    // detail window, and both progress kinds start as hide-progress. Every other type keeps its
    // own type and starts with the searching status.
    switch (type) {
        case ZEV_DLGTYPE_POPUP:
            m_positionMemory = m_automatic = true;
            if (!SetDefStatus()) return false;
            type = ZEV_DLGTYPE_DETAIL;
            break;
        case ZEV_DLGTYPE_PROGRESS:
        case ZEV_DLGTYPE_HIDEPROGRESS:
            m_positionMemory = m_automatic = true;
            SetSearchingStatus();
            if (!GetZevDispInfoPrt()) return false;
            // A request record that came with the start goes to the job part just as one arriving
            // by WM_COPYDATA would.
            if (m_plugins.jobs && !m_start.request.empty()) {
                m_plugins.jobs->OnRequestRecord(m_start.request.data(), m_start.request.size());
            }
            type = ZEV_DLGTYPE_HIDEPROGRESS;
            break;
        default:
            m_positionMemory = m_automatic = false;
            SetSearchingStatus();
            break;
    }

    m_support = FindSupportSource(m_start.driverName);
    m_view.SetSupportAvailable(m_support.type != kSupportNone, HasHtmlAssociation());
    // The window stays hidden while the first status, the ink view and the dialog type are laid
    // out. It is then shown once, without taking activation.
    m_view.Show(SW_HIDE);
    {
        ProgressData progress{};
        bool valid = false;
        auto status = GetZevDispInfoPrt(&progress, &valid);
        // Progress data is passed only when the read marked it valid.
        m_view.SetViewStatus(status.get(), valid ? &progress : nullptr);
        if (status && m_plugins.sounds) m_plugins.sounds->SetSoundStatus(*status);
    }
    m_view.SetInkViewControl(ProfileInt(m_start.datFile, m_start.modelId, L"InkTankViewCtrl") != 0);
    m_view.ChangeDialogType(type);
    PlaceWindow();
    m_view.Show(SW_SHOWNOACTIVATE);
    m_view.Present();

    ReadIntervals();
    const int graceMs = ProfileInt(m_start.datFile, m_start.modelId, L"CommErrDisableTime");
    // CommErrDisableTime is the timer period in milliseconds. Only a detail window holds back
    // communication errors until the timer fires; for example, 5000 gives five seconds in which
    // they are not allowed.
    if (type == ZEV_DLGTYPE_DETAIL && graceMs > 0) {
        ::SetTimer(hwnd, kCommErrorTimer, static_cast<UINT>(graceMs), nullptr);
        m_commErrAllowed = false;
    } else {
        m_commErrAllowed = true;
    }
    if (m_plugins.inkOrder) m_plugins.inkOrder->ClearDisabledState();
    // The threads start last, so no status message arrives before the views, intervals and timers
    // are ready.
    return StartThreads();
}

bool CDetail::InitBdapiObject() {
    const bool byPrinter = !m_start.printerName.empty();
    // A printer name selects the printer kind of address, otherwise the port kind. The channels
    // get 1 or 0 for the same choice.
    const int kind = byPrinter ? kBdKindPrinter : kBdKindPort;
    const wchar_t* name = AddressName().c_str();
    m_poller = std::make_unique<CDetailBdStatus>(kind, name, CBdApiBase::Process(), m_timing.poll);
    m_poller->Initialize(m_start.printerName.c_str(), m_start.portName.c_str(), m_start.modelId.c_str(), name);
    m_poller->SetEndLimit(m_timing.endLimitMs);
    m_command = std::make_unique<CBdCmdChnl>(byPrinter ? 1 : 0, name);
    m_remain = std::make_unique<CBdCmdChnl>(byPrinter ? 1 : 0, name);
    m_reset = std::make_unique<CBdCmdChnl>(byPrinter ? 1 : 0, name);
    for (CBdCmdChnl* channel : {m_command.get(), m_remain.get(), m_reset.get()}) {
        channel->SetTimings({m_timing.commandStartMs});
        channel->SetEndLimit(m_timing.endLimitMs);
    }
    // Always true: construction here reports no failure.
    return true;
}

void CDetail::SetupSystemMenu() {
    HWND hwnd = Hwnd();
    // The version item takes the first ID of the range that WM_SYSCOMMAND passes to the version
    // part. Size and maximize are removed, in line with WM_MOVING keeping the window's size.
    if (HMENU menu = ::GetSystemMenu(hwnd, FALSE)) {
        const std::wstring item = ResourceText(m_start.resources, kStringVersionItem);
        if (!item.empty()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(menu, MF_STRING, kVersionItemFirst, item.c_str());
        }
        ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    }
    // The icon is loaded from the picture module first and from the resource module when that
    // fails, at the small and large system sizes.
    const auto loadIcon = [this](int size) {
        HMODULE module = Pictures();
        HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(kWindowIcon), IMAGE_ICON, size, size, 0));
        if (!icon && module != m_start.resources) {
            icon = static_cast<HICON>(::LoadImageW(m_start.resources, MAKEINTRESOURCEW(kWindowIcon), IMAGE_ICON, size,
                                                   size, 0));
        }
        return icon;
    };
    m_smallIcon.Reset(loadIcon(::GetSystemMetrics(SM_CXSMICON)));
    m_bigIcon.Reset(loadIcon(::GetSystemMetrics(SM_CXICON)));
    // WM_SETICON is sent only for icons that loaded. The handles stay held by m_smallIcon and
    // m_bigIcon while the window may use them.
    if (m_smallIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));
    if (m_bigIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.Get()));
}

void CDetail::ReadIntervals() {
    CTraceScope trace(L"CDetail::ReadIntervals");
    const wchar_t* printer = m_start.printerName.c_str();
    const wchar_t* driver = m_start.driverName.c_str();
    std::wstring local = GetPrivateRegString(m_start.driverKey.c_str(), L"LocalMonitoringTimer", printer, driver);
    // An empty local text falls back to a resource string, and an empty network text falls back to
    // 30.
    if (local.empty()) local = ResourceText(m_start.resources, kStringLocalTimerDefault);
    std::wstring network = GetPrivateRegString(m_start.driverKey.c_str(), L"NetworkMonitoringTimer", printer, driver);
    if (network.empty()) network = kDefaultNetworkTimer;
    // A text that is not a positive decimal leaves the poller's default: 0 is never used or written.
    const int localValue = ParseMonitorInterval(local);
    const int networkValue = ParseMonitorInterval(network);
    trace.Printf(L"local \"%s\" = %d, network \"%s\" = %d\n", local.c_str(), localValue, network.c_str(), networkValue);
    // Example: a local text "abc" parses to a non-positive value. kDefaultNormalPollInterval is
    // then written as Timer, and 0 goes to the poller.
    const DWORD used = localValue > 0 ? static_cast<DWORD>(localValue) : kDefaultNormalPollInterval;
    if (!m_targetKey.empty()) {
        CRegKey key(HKEY_CURRENT_USER, m_targetKey.c_str(), true);
        if (key.IsOpen()) key.WriteDword(L"Timer", used);
    }
    m_poller->SetPollInterval(static_cast<DWORD>(localValue > 0 ? localValue : 0),
                              static_cast<DWORD>(networkValue > 0 ? networkValue : 0));
}

bool CDetail::StartThreads() {
    HWND hwnd = Hwnd();
    // Any start failure returns at once. The threads already started are stopped by EndProc, which
    // a failed StartSteps reaches through EndWindow(2).
    if (!m_poller->StartStatusThread(hwnd, nullptr, 0)) return false;
    if (!m_command->StartBlockingThread(hwnd, kCommandChannels, sizeof(kCommandChannels), kCommandPeriodMs)) return false;
    if (!m_remain->StartBlockingThread(hwnd, kCommandChannels, sizeof(kCommandChannels), kCommandPeriodMs)) return false;
    if (!m_reset->StartBlockingThread(hwnd, kResetChannels, sizeof(kResetChannels), kCommandPeriodMs)) return false;
    // The highlight brush is made last, and failing to make it also fails the start.
    m_highlight.Reset(::CreateSolidBrush(kHighlightColour));
    return m_highlight.Valid();
}

void CDetail::EndWindow(INT_PTR result) {
    // EndProc runs before EndDialog, so threads and views are stopped while the window still
    // exists.
    EndProc();
    EndDialog(result);
}

void CDetail::EndProc() {
    if (m_endProcDone) return;
    m_endProcDone = true;
    CTraceScope trace(L"CDetail::EndProc");
    m_ending = true;
    m_watchDog.Shutdown();
    if (m_emergencySet) ClearEmergencyWindow(Hwnd());
    if (m_plugins.jobs) m_plugins.jobs->OnEnd();
    if (m_plugins.cartridge) m_plugins.cartridge->Close();
    if (m_viewReady) {
        m_view.Release();
        m_viewReady = false;
    }
    if (HWND hwnd = Hwnd()) ::ShowWindow(hwnd, SW_HIDE);
    // Only the window that registered the shared map entry clears it; a duplicate window leaves it
    // alone.
    if (m_registered && !m_duplicate) {
        ClearMapEntry(m_map.Get(), m_start.printerName.c_str(), m_start.portName.c_str(), kMapKindStatus);
        m_registered = false;
    }
    m_map.Reset();
    if (m_plugins.sounds) m_plugins.sounds->Stop();

    // Every thread is asked to stop first, so that they wind down together; then each is waited
    // for within its limit.
    if (m_poller) m_poller->EndStatusThread(0);
    for (CBdCmdChnl* channel : {m_command.get(), m_remain.get(), m_reset.get()}) {
        if (channel) channel->EndBlockingThread(0);
    }
    if (m_poller) {
        // Argument 1 waits for the thread within its limit. Only a poller whose thread was not
        // abandoned and whose channel is still open is cancelled and closed, because an abandoned
        // thread may still be inside the channel.
        m_poller->EndStatusThread(1);
        if (!m_poller->Abandoned() && m_poller->IsOpen()) {
            m_poller->ReceiveCancel();
            m_poller->CloseChannel();
        }
    }
    if (HWND hwnd = Hwnd()) {
        for (UINT_PTR timer : {kProgressTimer, kWaitTimer, kCommErrorTimer}) ::KillTimer(hwnd, timer);
    }
    {
        // The status is dropped under m_lock, the same lock OnUserDetail holds while it reads the
        // status.
        CriticalSectionLock lock(m_lock);
        m_status.reset();
    }
    for (CBdCmdChnl* channel : {m_command.get(), m_remain.get(), m_reset.get()}) {
        if (channel) channel->EndBlockingThread(1);
    }
    if (m_meter) m_meter->Destroy();
}

// An emergency is update kind 1 with value 0.
void CDetail::Emergency() { UpdateStatus(1, 0); }

void CDetail::PopupInkMonitor() {
    if (!IsClosing() && m_plugins.inkOrder) m_plugins.inkOrder->PopupInkMonitor();
}

INT_PTR CDetail::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Parts first: job handling owns the job messages and timers 9 and 10 when it is there.
    if (m_plugins.jobs && !IsClosing()) {
        INT_PTR result = 0;
        if (m_plugins.jobs->OnMessage(msg, wParam, lParam, &result)) {
            if (msg == WM_PROGRESSIF_STATUS) PopupInkMonitor();
            return result;
        }
    }
    switch (msg) {
        case WM_RESULT_BDDEVICEID:
        case WM_RESULT_BDSTCHANNEL:
            if (IsClosing()) return TRUE;
            // A wParam of -1 shows the registry error notices before the status update.
            if (static_cast<int>(static_cast<INT_PTR>(wParam)) == -1) ShowRegistryErrorNotices();
            if (IsClosing()) return TRUE;  // a notice runs a nested loop
            // Kind 2 is a device ID result and kind 3 a status channel result (kind 4 below is a
            // status result); the result code goes with each.
            UpdateStatus(msg == WM_RESULT_BDDEVICEID ? 2 : 3, static_cast<int>(static_cast<INT_PTR>(wParam)));
            return TRUE;
        case WM_RESULT_BDSTATUS:
            if (IsClosing()) return TRUE;
            if (m_troubleshooting) {
                // Dropped while the troubleshooting runs, but the poller lives: the watchdog
                // must not take it for hung and force the searching status meanwhile.
                m_watchDog.IncrementCounter();
                return TRUE;
            }
            UpdateStatus(4, static_cast<int>(static_cast<INT_PTR>(wParam)));
            return TRUE;
        case WM_PROGRESSIF_STATUS:  // without a job part: the progress pass is the ink monitor's alone
            PopupInkMonitor();
            return TRUE;
        case WM_ZEV_EMERGENCY:
            if (!IsClosing()) Emergency();
            return TRUE;
        case WM_USERDETAIL:
            if (!IsClosing()) OnUserDetail();
            return TRUE;
        case WM_SETWAITDIALOG:
            OnSetWaitDialog(reinterpret_cast<HWND>(lParam));
            return TRUE;
        // The handler's result goes through DWLP_MSGRESULT, because a dialog procedure's return
        // value only says whether the message was handled.
        case WM_COPYDATA:
            ::SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT,
                                OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)));
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case WM_COMMAND:
            // Only clicks and commands with notification 0 are handled; other control
            // notifications are dropped.
            if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0) OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_SYSCOMMAND:
            // Only the version item range goes to the version part; other system commands return
            // FALSE for default handling.
            if (wParam >= kVersionItemFirst && wParam <= kVersionItemLast) {
                OnSysCommand(wParam);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            if (CloseAllowed()) EndWindow(IDCANCEL);
            return TRUE;
        case WM_ENDSESSION:
            // Only a session that really ends stops the window.
            if (wParam) {
                m_meter->Destroy();
                EndWindow(IDCANCEL);
            }
            return TRUE;
        case WM_POWERBROADCAST:
            // A suspend ends the window like a session end. TRUE is answered to every power
            // broadcast.
            if (wParam == PBT_APMSUSPEND) {
                m_meter->Destroy();
                EndWindow(IDCANCEL);
            }
            ::SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_QUERYNEWPALETTE:
            ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            return OnCtlColor(msg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DRAWITEM:
            return m_viewReady ? m_view.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : FALSE;
        case WM_ENTERSIZEMOVE:
            m_inSizeMove = true;
            return FALSE;
        case WM_EXITSIZEMOVE:
            m_inSizeMove = false;
            return FALSE;
        case WM_MOVING:
            // While the window is dragged, the rectangle keeps the width and height from the last
            // WM_SIZE, so a move never resizes it. Before the first WM_SIZE (width 0) the
            // rectangle is left alone.
            if (RECT* r = reinterpret_cast<RECT*>(lParam); r && m_width > 0) {
                r->right = r->left + m_width;
                r->bottom = r->top + m_height;
            }
            return TRUE;
        case WM_MOVE:
            StorePosition();
            return FALSE;
        case WM_WINDOWPOSCHANGING:
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
                pos && m_viewReady && m_view.DialogType() == ZEV_DLGTYPE_HIDEPROGRESS && (pos->flags & SWP_SHOWWINDOW)) {
                pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
            }
            return FALSE;
        case WM_SIZE:
            if (m_viewReady) {
                if (HMENU menu = ::GetSystemMenu(Hwnd(), FALSE)) {
                    // When restored, restore is grayed and minimize is allowed only for a progress
                    // window; when minimized, it is the other way round.
                    if (wParam == SIZE_RESTORED) {
                        ::EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
                        ::EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (m_view.DialogType() == ZEV_DLGTYPE_PROGRESS
                                                                                 ? MF_ENABLED
                                                                                 : MF_GRAYED));
                    } else if (wParam == SIZE_MINIMIZED) {
                        ::EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
                        ::EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
                    }
                }
                m_view.OnSize(static_cast<UINT>(wParam));
                RECT r{};
                ::GetWindowRect(Hwnd(), &r);
                // A minimized size is not kept, so WM_MOVING goes on using the restored size.
                if (wParam != SIZE_MINIMIZED) {
                    m_width = r.right - r.left;
                    m_height = r.bottom - r.top;
                }
            }
            return FALSE;
        case WM_ACTIVATE:
            // When a hidden window is activated while a live wait dialog exists, the wait dialog
            // is brought to the foreground instead.
            if (LOWORD(wParam) != WA_INACTIVE && m_waitDialog && !::IsWindowVisible(Hwnd()) &&
                ::IsWindow(m_waitDialog)) {
                ::SetForegroundWindow(m_waitDialog);
            }
            return FALSE;
        default:
            return FALSE;
    }
}

bool CDetail::CloseAllowed() const {
    // A missing menu or close item allows closing; a grayed or disabled close item forbids it, for
    // both WM_CLOSE and IDCANCEL.
    HMENU menu = ::GetSystemMenu(Hwnd(), FALSE);
    if (!menu) return true;
    const UINT state = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return true;
    return (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

void CDetail::OnCommand(int id) {
    if (IsClosing()) return;
    // Esc and the close box send IDCANCEL: it follows the close rule.
    if (id == IDCANCEL) {
        if (CloseAllowed()) EndWindow(IDCANCEL);
        return;
    }
    // The job part sees every command except IDCANCEL first; the switch runs only when the part
    // declines.
    if (m_plugins.jobs && m_plugins.jobs->OnCommand(id)) return;
    switch (id) {
        case IDOK:
            // Without job handling the main button only closes the window.
            EndWindow(IDOK);
            break;
        case IDC_TROUBLE_SHOOT_BTN:
            if (m_plugins.sounds) m_plugins.sounds->OnTroubleshoot();
            break;
        case IDC_TIP_BTN:
            OnTipButton();
            break;
        case IDC_TIP_HELP_BTN:
            OnHelpButton();
            break;
        case IDC_SUPPORT_BTN:
            // A message box may run here: nothing of the window is touched afterwards.
            OpenSupport(Hwnd(), m_support, ProfileInt(m_start.datFile, m_start.modelId, L"SupportDialog") == 1,
                        m_start.resources);
            break;
        case IDC_INKVIEW_CTRL_BTN:
            m_view.ToggleInkTankView();
            break;
        case IDC_WHERE_TO_BUY_BTN:
        case IDC_JOB_WHERE_TO_BUY_BTN:
            if (m_plugins.inkOrder) m_plugins.inkOrder->OnWhereToBuy();
            break;
        case IDC_CSICINFO_BTN:
            if (m_plugins.cartridge) m_plugins.cartridge->Open();
            break;
        default:
            break;
    }
}

void CDetail::OnSysCommand(WPARAM id) {
    if (IsClosing()) return;
    if (m_plugins.version) m_plugins.version->Run(static_cast<UINT>(id));
}

void CDetail::StartWaitTimer(DWORD jobId) {
    if (IsClosing()) return;
    m_waitTimerJob = jobId;
    // m_waitTimerOn records whether SetTimer succeeded. The job ID is posted with
    // WM_PROGRESSIF_WAIT when the timer fires.
    m_waitTimerOn = ::SetTimer(Hwnd(), kWaitTimer, kWaitTimerMs, nullptr) != 0;
}

void CDetail::StartProgressTimer() {
    if (IsClosing()) return;
    m_useProgressTimer = ::SetTimer(Hwnd(), kProgressTimer, kProgressTimerMs, nullptr) != 0;
}

void CDetail::OnTimer(UINT_PTR id) {
    HWND hwnd = Hwnd();
    switch (id) {
        case kCommErrorTimer:
            ::KillTimer(hwnd, kCommErrorTimer);
            m_commErrAllowed = true;
            break;
        case kWaitTimer:
            ::KillTimer(hwnd, kWaitTimer);
            m_waitTimerOn = false;
            if (!IsClosing()) ::PostMessageW(hwnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(m_waitTimerJob));
            m_waitTimerJob = 0;
            break;
        case kProgressTimer:
            // m_timerFlag keeps a nested tick from entering while the synchronous SendMessage
            // below is still running.
            if (m_timerFlag) break;
            m_timerFlag = true;
            ::KillTimer(hwnd, kProgressTimer);
            m_useProgressTimer = false;
            if (!IsClosing()) ::SendMessageW(hwnd, WM_PROGRESSIF_STATUS, 1, 0);
            m_timerFlag = false;
            break;
        default:
            break;
    }
}

void CDetail::OnUserDetail() {
    // A user request ends automatic behaviour for this window.
    m_automatic = false;
    const int type = m_view.DialogType();
    if ((type == ZEV_DLGTYPE_POPUP || type == ZEV_DLGTYPE_DETAIL) && m_waitDialog && ::IsWindow(m_waitDialog)) {
        ::SetForegroundWindow(m_waitDialog);
    }
    // Only a hidden progress window changes. It becomes a detail window with the current status,
    // set under the lock, and is placed without position memory and shown.
    if (type == ZEV_DLGTYPE_HIDEPROGRESS) {
        m_positionMemory = false;
        SetSearchingStatus();
        {
            CriticalSectionLock lock(m_lock);
            m_view.SetViewStatus(m_status.get(), m_progressValid ? &m_progress : nullptr);
            m_view.ChangeDialogType(ZEV_DLGTYPE_DETAIL);
        }
        PlaceWindow();
        m_view.Show(SW_SHOW);
        m_view.Present();
    }
}

void CDetail::OnSetWaitDialog(HWND window) {
    // A null handle clears the wait dialog.
    if (window == nullptr) {
        m_waitDialog = nullptr;
        return;
    }
    // A window handle in a message is taken only from a live window of this process.
    DWORD process = 0;
    if (!::IsWindow(window) || !::GetWindowThreadProcessId(window, &process) || process != ::GetCurrentProcessId()) {
        TraceOutText(L"CDetail: wait dialog refused (not a window of this process)", L"");
        return;
    }
    m_waitDialog = window;
}

bool CDetail::OnCopyData(HWND, const COPYDATASTRUCT* data) {
    if (IsClosing() || data == nullptr || data->lpData == nullptr) return false;
    // A request record: at least 24 bytes, and its first word (its size) within what arrived.
    if (data->cbData < 24) return false;
    uint32_t size = 0;
    std::memcpy(&size, data->lpData, sizeof(size));
    // Example: cbData 40 with a first word of 32 passes 32 bytes to the job part, while a first
    // word of 48 or 16 is refused. A refusal returns false through DWLP_MSGRESULT.
    if (size < 24 || size > data->cbData) return false;
    if (!m_plugins.jobs) return false;
    m_plugins.jobs->OnRequestRecord(static_cast<const uint8_t*>(data->lpData), size);
    return true;
}

void CDetail::OnTipButton() {
    m_view.SetTips(!m_view.TipsOn());
    HWND hwnd = Hwnd();
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // The limit is the full-screen client height plus one caption. Example: limit 1000 and a
    // window from 300 to 1100 moves to top 200; a window taller than the limit goes to top 0.
    const int limit = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
    if (r.bottom > limit) {
        const int top = std::max(0, static_cast<int>(limit - (r.bottom - r.top)));
        ::SetWindowPos(hwnd, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CDetail::OnHelpButton() {
    const int32_t context = m_view.CurrentHelpContext();
    // A negative context means the current view has no help topic.
    if (context < 0) return;
    wchar_t name[kMaxText] = {};
    // Any non-zero result from ReadLanguageString leaves help unopened.
    if (ReadLanguageString(L"HelpFile", name, kMaxText, m_start.datFile.c_str()) != 0) return;
    std::wstring file = m_start.installPath;
    // A backslash is added only when the install path lacks one; an empty path leaves the bare
    // file name.
    if (!file.empty() && file.back() != L'\\') file += L'\\';
    file += name;
    // Compiled HTML help opens over the desktop, with its window kept in m_helpWindow. Other files
    // go to WinHelp with this window as owner.
    if (IsCompiledHelpFile(file)) {
        m_helpWindow = OpenHtmlHelp(::GetDesktopWindow(), file, kHtmlHelpContext, static_cast<DWORD_PTR>(context));
    } else {
        OpenWinHelp(Hwnd(), file, HELP_CONTEXT, static_cast<ULONG_PTR>(context));
    }
}

INT_PTR CDetail::OnCtlColor(UINT msg, HDC dc, HWND control) {
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    // The dialog background is always the white stock brush.
    if (msg == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(white);
    const int id = ::GetDlgCtrlID(control);
    // The where-to-buy button gets the highlight brush and a matching text background, but only
    // while the brush exists.
    if (id == IDC_WHERE_TO_BUY_BTN && m_highlight) {
        ::SetBkColor(dc, kHighlightColour);
        return reinterpret_cast<INT_PTR>(m_highlight.Get());
    }
    if (m_viewReady) {
        // The view may claim a static control with its own brush; otherwise the white default
        // below applies.
        if (HBRUSH brush = m_view.OnCtlColorStatic(dc, control)) return reinterpret_cast<INT_PTR>(brush);
    }
    // The texts, titles and labels lie on the white dialog.
    ::SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<INT_PTR>(white);
}

}  // namespace zev
