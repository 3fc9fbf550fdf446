/*
 * Keeps the tray agent's per-printer start-up entries in the user's Run key, and starts the agent
 * for each printer of a driver. IconInstall takes a cross-process mutex, waiting while it answers
 * sent messages, and then hands over to StartCallingIcon. StartCallingIcon walks the spooler's
 * local and connected printers and filters them by driver, by the optional target and by
 * IsMyTargetPrinter. For each printer that passes, it writes defaults, reads TrayIconEnable,
 * writes the Run entry, waits for the ink-order key and starts the agent. Every write or delete of
 * a Run entry first passes IsOwnStartupEntry, and the entry's command file is replaced or removed
 * along with it.
 */
#include "settings/tray_registration.h"

#include <winspool.h>

#include <vector>

#include "foundation/command_file.h"
#include "foundation/driver_addon.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/startup_entry.h"
#include "foundation/target_printer.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "settings/friendly_name.h"

namespace zev {

namespace {

// CheckInkOrderReg tries once and then kInkOrderRetries more times with this pause between tries:
// 4 opens and at most 3 s of sleeping in all.
constexpr DWORD kInkOrderRetryMs = 1000;
constexpr int kInkOrderRetries = 3;

// Maps a null pointer to an empty string, so optional parameters can be turned into std::wstring
// and U16Text arguments.
const wchar_t* Text(const wchar_t* text) { return text != nullptr ? text : L""; }

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // Ordinal comparison with case ignored: no locale rules apply, so driver and printer names
    // compare the same under every system language.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool ContainsIgnoringCase(const std::wstring& text, const std::wstring& part) {
    // An empty part never matches, so an empty tray path cannot make every entry look owned; a
    // part longer than the text cannot fit.
    if (part.empty() || part.size() > text.size()) return false;
    // Slides a window of part's length over text, e.g. a text of 10 characters and a part of 3 try
    // offsets 0 through 7.
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (::CompareStringOrdinal(text.c_str() + at, static_cast<int>(part.size()), part.c_str(),
                                   static_cast<int>(part.size()), TRUE) == CSTR_EQUAL) {
            return true;
        }
    }
    return false;
}

// The name of a printer's Run entry: the printer, or the port when there is no printer name.
std::wstring EntryName(const wchar_t* printerName, const wchar_t* portName) {
    // With both names empty the result is empty, and the writers below then do nothing and return
    // 0.
    return IsEmptyText(printerName) ? std::wstring(Text(portName)) : std::wstring(printerName);
}

// The tray agent of the driver; empty when it cannot be found.
std::wstring TrayAgentPath(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName) {
    // The buffer starts zeroed, so a path that GetTrayAgentPath leaves unwritten comes back as the
    // empty string the callers test for.
    wchar_t path[kMaxText] = {};
    GetTrayAgentPath(path, kMaxText, driverName, modelId, printerName);
    return path;
}

// A Run entry of this name may be replaced or deleted: there is none, or its data names the tray
// agent or "/EF". Anything else belongs to some other program that happens to use the name.
bool IsOwnStartupEntry(const std::wstring& name, const std::wstring& trayPath) {
    std::wstring data;
    // An entry that exists but cannot be read is not treated as ours; only a truly absent entry
    // counts as free to take.
    if (!ReadStartupEntry(name, data)) return !StartupEntryExists(name);
    // The tray path match ignores case, while "/EF" must appear in exactly that case.
    return ContainsIgnoringCase(data, trayPath) || data.find(L"/EF") != std::wstring::npos;
}

// Writes the Run entry name with a new command file holding fileText; the old entry's command
// file goes first, the new one again when the entry cannot be written.
int WriteTrayStartupEntry(const std::wstring& name, const std::wstring& trayPath, const ParamText& fileText) {
    CTraceScope trace(L"WriteTrayStartupEntry");
    // An empty name or path, or a command text that failed to build, writes nothing.
    if (name.empty() || trayPath.empty() || !fileText.Ok()) return 0;
    // Ownership is checked before anything is deleted, so the command file of a foreign entry is
    // never touched.
    if (!IsOwnStartupEntry(name, trayPath)) {
        trace.Printf(L"ERROR : the start-up entry belongs to another program\n");
        return 0;
    }
    // The old command file goes before the new one is written, so each entry leaves at most one
    // file behind.
    DeleteStartupEntryCommandFile(name);
    std::wstring file;
    if (!WriteCommandFile(fileText.text, file)) return 0;
    const ParamText data = StartupCommandLine(U16Text(trayPath), U16Text(file));
    // Success needs both the command line to build and the Run value to be written.
    if (data.Ok() && WriteStartupEntry(name, WideText(data.text))) return 1;
    // A new command file that no entry points to is removed again.
    DeleteOwnCommandFile(file);
    return 0;
}

// Level-2 information of the local and connected printers.
std::vector<BYTE> EnumeratePrinters(DWORD& count) {
    count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call passes no buffer and only reports the size needed; its failure return is
    // expected and ignored.
    DWORD needed = 0;
    ::EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    // A needed size of 0 means no printers or a failed size query; either way count is reset, so
    // callers loop zero times. The PRINTER_INFO_2W array and the strings its pointers name share
    // this buffer, so it must outlive every use of those pointers.
    if (needed == 0 || !::EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
        count = 0;
        buffer.clear();
    }
    return buffer;
}

// The spooler's own spelling of a printer name; empty when it does not open.
std::wstring SpoolerName(const std::wstring& name) {
    // Names of kMaxText characters or more are refused before the spooler is asked.
    if (name.empty() || name.size() >= kMaxText) return {};
    ScopedPrinter printer;
    // A name the spooler cannot open yields empty, which GetRealFriendlyName takes as the cue to
    // try another form of the name.
    if (!::OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), nullptr)) return {};
    DWORD needed = 0;
    ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
    // Once the printer opens, the given name is kept whenever its level-2 data cannot be read;
    // only the spooler's own non-empty name replaces it.
    if (needed < sizeof(PRINTER_INFO_2W)) return name;
    std::vector<BYTE> buffer(needed);
    if (!::GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) return name;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    return IsEmptyText(info->pPrinterName) ? name : std::wstring(info->pPrinterName);
}

// Waits for the lock, answering messages sent to the thread's windows meanwhile. True when the
// lock is owned afterwards (an abandoned lock counts: its holder is gone).
bool AcquireInstallLock(HANDLE lock) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. The wait
        // left shrinks on each pass: after 59,000 ms of a 60,000 ms limit, only 1,000 ms remain.
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= kIconInstallLockWaitMs) return false;
        const DWORD result = ::MsgWaitForMultipleObjects(1, &lock, FALSE, kIconInstallLockWaitMs - waited,
                                                         QS_SENDMESSAGE);
        // After an abandoned wait the mutex is still owned by this thread.
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) return true;
        // WAIT_OBJECT_0 + 1 means a sent message arrived; anything else, such as a timeout or a
        // failure, gives up.
        if (result != WAIT_OBJECT_0 + 1) return false;
        // PeekMessageW with PM_QS_SENDMESSAGE lets pending sent messages be handled, so threads
        // sending to this thread's windows are not held for the whole wait; then the loop waits
        // again.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

// Continues without the lock when the mutex cannot be created or taken in time: the registration
// runs regardless and the result is 1 either way.
int IconInstall(const wchar_t* printerOption, const wchar_t* driverName, const wchar_t* modelId) {
    CTraceScope trace(L"PrIconInstall");
    AddonBindingScope addonBinding;
    if (!IsEmptyText(driverName)) InitializeDriverAddon(kAddonByDriver, driverName);
    // A named mutex, so registrations in different processes share it; CreateMutexW opens the
    // existing one when another process made it first.
    ScopedHandle lock(::CreateMutexW(nullptr, FALSE, kIconInstallLockName));
    const bool owned = lock && AcquireInstallLock(lock.Get());
    if (!owned) trace.Printf(L"ERROR : installation lock not taken\n");
    // Declared after lock, so it is destroyed first and any ownership ends before the handle
    // closes.
    ScopedMutexOwnership ownership(owned ? lock.Get() : nullptr);
    StartCallingIcon(printerOption, driverName, modelId);
    return 1;
}

int StartCallingIcon(const wchar_t* printerOption, const wchar_t* driverName, const wchar_t* modelId) {
    CTraceScope trace(L"StartCallingIcon");
    // The driver name must be non-empty and shorter than kMaxText.
    if (IsEmptyText(driverName) || wcsnlen(driverName, kMaxText) >= kMaxText) return 0;
    // With no printer option every printer of the driver is registered; otherwise only the one
    // whose spooler name matches the resolved target.
    const std::wstring target = IsEmptyText(printerOption) ? std::wstring() : GetRealFriendlyName(printerOption);
    std::wstring model = Text(modelId);
    if (model.empty()) {
        const std::wstring key = std::wstring(kDriverKeyPrefix) + driverName;
        // With no model given, it is read from the ModelID value under the driver's key, passing
        // the target printer when there is one.
        model = GetPrivateRegString(key.c_str(), L"ModelID", target.empty() ? nullptr : target.c_str(), driverName);
        if (model.empty() || model.size() >= kMaxText) {
            trace.Printf(L"invalid /M parameter.\n");
            return 0;
        }
    }
    DWORD count = 0;
    // info points into printers, which stays alive through the loop.
    const std::vector<BYTE> printers = EnumeratePrinters(count);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printers.data());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& printer = info[i];
        // Printers without a name or a driver name are skipped.
        if (IsEmptyText(printer.pPrinterName) || IsEmptyText(printer.pDriverName)) continue;
        const std::wstring name = printer.pPrinterName;
        if (!SameIgnoringCase(printer.pDriverName, driverName)) continue;
        if (!target.empty() && !SameIgnoringCase(name, target)) continue;
        if (!IsMyTargetPrinter(name.c_str(), 0)) continue;
        const wchar_t* port = Text(printer.pPortName);
        // Defaults are written before TrayIconEnable is read, so a freshly registered printer
        // reports its default setting.
        CreateDefaultRegistry(name.c_str(), driverName, model.c_str(), port);
        DWORD trayIconEnable = 0;
        // A failed read ends the whole run with 0 and leaves later printers unregistered; earlier
        // printers keep what was already written for them.
        if (!GetTrayIconInfo(name.c_str(), &trayIconEnable)) {
            trace.Printf(L"ERROR : GetTrayIconInfo\n");
            return 0;
        }
        // The results of the Run entry write and of the ink-order wait are not checked: the agent
        // starts either way, with install set.
        RegStartupEntry(name.c_str(), driverName, port, model.c_str());
        CheckInkOrderReg(driverName);
        ExecuteIcon(name.c_str(), driverName, model.c_str(), trayIconEnable, true);
    }
    // Also 1 when no printer matched.
    return 1;
}

int RegStartupEntry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                    const wchar_t* modelId) {
    // Null arguments become empty strings; the entry is named by the printer or, without one, by
    // the port.
    return WriteTrayStartupEntry(EntryName(printerName, portName), TrayAgentPath(driverName, modelId, printerName),
                                 StartupEntryText(U16Text(Text(printerName)), U16Text(Text(portName)),
                                                  U16Text(Text(modelId))));
}

int RegStartupEntry(bool trayIconOn, const wchar_t* printerName, const wchar_t* driverName,
                    const wchar_t* portName, const wchar_t* modelId) {
    const std::wstring name = EntryName(printerName, portName);
    const std::wstring trayPath = TrayAgentPath(driverName, modelId, printerName);
    // Icon on: the entry is written or replaced with the tray icon command text, with its off flag
    // false.
    if (trayIconOn) {
        return WriteTrayStartupEntry(name, trayPath,
                                     TrayIconExeText(U16Text(Text(printerName)), U16Text(Text(portName)),
                                                     U16Text(Text(modelId)), false));
    }
    // Icon off: an absent entry counts as ours, so the delete is still tried and its result
    // decides the return; a foreign entry is left alone and 0 is returned.
    if (name.empty() || !IsOwnStartupEntry(name, trayPath)) return 0;
    // The command file goes before the entry itself.
    DeleteStartupEntryCommandFile(name);
    return DeleteStartupEntry(name) ? 1 : 0;
}

int ExecuteIcon(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId,
                DWORD trayIconEnable, bool install) {
    const std::wstring trayPath = TrayAgentPath(driverName, modelId, printerName);
    // Without a tray agent path there is nothing to start.
    if (trayPath.empty()) return 0;
    // The flag passed is true exactly when TrayIconEnable is 0; any non-zero value counts as
    // enabled.
    return StartWithParamFile(trayPath, TrayStartText(U16Text(Text(printerName)), U16Text(Text(modelId)),
                                                      trayIconEnable == 0, install))
               ? 1
               : 0;
}

int StartTrayIconExe(bool trayIconOn, const wchar_t* printerName, const wchar_t* driverName,
                     const wchar_t* portName, const wchar_t* modelId) {
    CTraceScope trace(L"StartTrayIconExe");
    const std::wstring trayPath = TrayAgentPath(driverName, modelId, printerName);
    if (trayPath.empty()) return 0;
    const std::u16string printer = U16Text(Text(printerName));
    const std::u16string port = U16Text(Text(portName));
    const std::u16string model = U16Text(Text(modelId));
    // The off flag is the inverse of trayIconOn.
    const ParamText text = TrayIconExeText(printer, port, model, !trayIconOn);
    if (!text.Ok()) return 0;
    std::wstring file;
    // With a command file written, a failed start deletes it and returns 0 without trying the
    // command-line form.
    if (WriteCommandFile(text.text, file)) {
        const ParamText line = FileCommandLine(U16Text(trayPath), U16Text(file));
        if (line.Ok() && CurrentSeam<ProgramStarter>().Start({trayPath, WideText(line.text)}, nullptr)) return 1;
        DeleteOwnCommandFile(file);
        return 0;
    }
    trace.Printf(L"no command file: the switches go on the command line\n");
    // Only when no command file could be written do the switches go on the command line; the
    // program must be a full path so that it is not searched for.
    const ParamText line = TrayFallbackCommandLine(U16Text(trayPath), printer, port, model, !trayIconOn);
    if (!line.Ok() || !IsFullPath(trayPath.c_str())) return 0;
    return CurrentSeam<ProgramStarter>().Start({trayPath, WideText(line.text)}, nullptr) ? 1 : 0;
}

std::wstring GetRealFriendlyName(const wchar_t* name) {
    // Example: "Printer A,LPT1:" gives the split name "Printer A".
    const std::wstring split = WideText(SplitPrinterFriendlyName(U16Text(Text(name))));
    std::wstring real = SpoolerName(split);
    // When the spooler does not know the split name, the text after its last backslash is tried,
    // e.g. \\server\Printer A gives Printer A.
    if (real.empty()) real = SpoolerName(WideText(NameAfterLastBackslash(U16Text(split))));
    // When the spooler knows neither form, the split name is returned unchanged.
    return real.empty() ? split : real;
}

int CheckInkOrderReg(const wchar_t* driverName) {
    CTraceScope trace(L"CheckInkOrderReg");
    if (IsEmptyText(driverName)) return 0;
    // The key name is the driver name between a fixed vendor path and the suffix " IO_URL".
    const std::wstring key = std::wstring(L"software\\ORVIK\\") + driverName + L" IO_URL";
    for (int attempt = 0;; ++attempt) {
        HKEY opened = nullptr;
        // The key is opened only to learn that it exists; the handle goes to ScopedRoutedKey and 1
        // is returned at once.
        if (RegOpenKeyRouted(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
            ScopedRoutedKey owner(opened);
            return 1;
        }
        // attempt counts from 0 to 3, so the key is tried 4 times, with a pause after each of the
        // first 3 failures.
        if (attempt == kInkOrderRetries) return 0;
        ::Sleep(kInkOrderRetryMs);
    }
}

}  // namespace zev
