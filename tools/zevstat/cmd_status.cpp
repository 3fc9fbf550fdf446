// zevstat status: asks a printer for its status as a printer driver does, through the core
// library's exports only - PrMonitoringStart with the printer's identity from the spooler and
// the driver key, PrGetChannel, PrCheckModelID, PrGetTimerValue, then PrGetStatus - and shows the
// status number, the status texts of the printer's resource module, the pop-up and sound
// decision and the inks, maintenance tanks and job of the reply PrGetStatus left in the registry
// mailbox. With --watch it keeps polling and prints a line only when the printer's condition
// changed. Monitoring is always ended again, on Ctrl+C too.
//
// While it watches, every change also goes into the printer's status history (zevstat history),
// and with --textfile DIR the printer's metrics file for a metrics exporter is written into DIR
// after every poll.
//
// The core library is the one the printer's driver uses: the profile's PrnDll in the driver's
// install folder, so that its communication library, profile and resource modules are the ones a
// driver would get. --core names another build of it.
//
// Exit codes: 0 done; 1 no printer of that name; 2 bad usage; 3 the core library cannot be
// loaded; 4 monitoring could not be started; 5 no status channel; 6 the printer gave no status
// (one-shot only).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>

#include "commands.h"
#include "core_session.h"
#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "json_writer.h"
#include "status/status_history.h"
#include "status_snapshot.h"
#include "watch_outputs.h"

namespace zevstat {

namespace {

constexpr int kExitNoPrinter = 1;
constexpr int kExitNoLibrary = 3;
constexpr int kExitNotStarted = 4;
constexpr int kExitNoChannel = 5;
constexpr int kExitNoStatus = 6;

// Polling interval when the core library knows none.
constexpr uint64_t kFallbackIntervalMs = 10000;
constexpr uint64_t kMinIntervalMs = 100;
constexpr uint64_t kMaxIntervalMs = 3600 * 1000;
constexpr uint64_t kMaxWatchMs = 7ull * 24 * 3600 * 1000;
// How long a closing console waits for monitoring to end.
constexpr DWORD kCloseWaitMs = 5000;

// Set by the console control handler; the polling loop ends at its next wait.
std::atomic<bool> g_stopRequested{false};
// Both events live until the process ends: the handler runs on a thread of its own and may
// still be waiting when the command returns.
zev::ScopedHandle g_stopEvent;
zev::ScopedHandle g_doneEvent;

BOOL WINAPI OnConsoleControl(DWORD type) {
    g_stopRequested = true;
    if (g_stopEvent) ::SetEvent(g_stopEvent.Get());
    // A closing console ends the process when the handler returns: wait until monitoring ended.
    if ((type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) && g_doneEvent) {
        ::WaitForSingleObject(g_doneEvent.Get(), kCloseWaitMs);
    }
    return TRUE;
}

// Seconds as whole or decimal digits ("2", "0.5"), into milliseconds not above maxMs; digits
// past the milliseconds are dropped.
bool ParseSeconds(const wchar_t* text, uint64_t maxMs, uint64_t& outMs) {
    uint64_t ms = 0;
    uint64_t place = 0;  // milliseconds of the next digit after the decimal point
    bool point = false;
    bool digits = false;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (*p == L'.' && !point) {
            point = true;
            place = 100;
            continue;
        }
        if (*p < L'0' || *p > L'9') return false;
        digits = true;
        const uint64_t d = static_cast<uint64_t>(*p - L'0');
        if (!point) {
            ms = ms * 10 + d * 1000;
            if (ms > maxMs) return false;
        } else {
            ms += d * place;
            place /= 10;
        }
    }
    if (!digits || ms > maxMs) return false;
    outMs = ms;
    return true;
}

struct Options {
    const wchar_t* printer = nullptr;
    const wchar_t* core = nullptr;
    const wchar_t* textfileDir = nullptr;
    bool json = false;
    bool watch = false;
    uint64_t watchMs = 0;     // 0: until Ctrl+C
    uint64_t intervalMs = 0;  // 0: the monitoring interval
};

int ParseOptions(int argc, wchar_t** argv, Options& o) {
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--json") == 0) {
            o.json = true;
        } else if (std::wcscmp(a, L"--watch") == 0) {
            if (i + 1 >= argc || !ParseSeconds(argv[++i], kMaxWatchMs, o.watchMs)) {
                return UsageError(L"--watch needs SECONDS (0: until Ctrl+C)");
            }
            o.watch = true;
        } else if (std::wcscmp(a, L"--interval") == 0) {
            if (i + 1 >= argc || !ParseSeconds(argv[++i], kMaxIntervalMs, o.intervalMs) ||
                o.intervalMs < kMinIntervalMs) {
                return UsageError(L"--interval needs SECONDS from 0.1 to 3600");
            }
        } else if (std::wcscmp(a, L"--textfile") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == L'\0') return UsageError(L"--textfile needs a folder");
            o.textfileDir = argv[++i];
        } else if (std::wcscmp(a, L"--core") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == L'\0') return UsageError(L"--core needs the core library's path");
            o.core = argv[++i];
        } else if (a[0] == L'-' && a[1] == L'-') {
            return UsageError(L"status: unknown option");
        } else {
            if (o.printer != nullptr) return UsageError(L"status takes one printer");
            o.printer = a;
        }
    }
    if (o.printer == nullptr || o.printer[0] == L'\0') return UsageError(L"status needs a printer name");
    if ((o.intervalMs != 0 || o.textfileDir != nullptr) && !o.watch) {
        return UsageError(L"--interval and --textfile go with --watch");
    }
    if (o.textfileDir != nullptr) {
        const DWORD attributes = ::GetFileAttributesW(o.textfileDir);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return UsageError(L"--textfile: no such folder");
        }
    }
    return 0;
}

void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void PrintError(const std::wstring& message) {
    std::fwprintf(stderr, L"zevstat: %ls\n", message.c_str());
    std::fflush(stderr);
}

const wchar_t* ModelCheckName(int check) {
    switch (check) {
    case ZEV_MODEL_MATCH: return L"match";
    case ZEV_MODEL_DIFFERS: return L"differs";
    default: return L"unknown";
    }
}

std::wstring ChannelText(DWORD channel) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"0x%08lX", static_cast<unsigned long>(channel));
    return buf;
}

// What was set up before the first status call.
struct Monitoring {
    PrinterIdentity identity;
    std::wstring coreLibrary;
    DWORD channel = 0;
    int interval = -1;  // seconds, -1 unknown
    int network = 0;
    int modelCheck = ZEV_MODEL_UNKNOWN;
};

std::string JsonLine(const Monitoring& m, const StatusSnapshot& s, bool withElapsed, uint64_t elapsedMs) {
    JsonWriter w;
    w.BeginObject();
    if (withElapsed) w.Field("elapsedMs", static_cast<int64_t>(elapsedMs));
    w.Field("printer", m.identity.printer);
    w.Field("driver", m.identity.driver);
    w.Field("port", m.identity.port);
    w.Field("modelId", m.identity.model);
    w.Field("coreLibrary", m.coreLibrary);
    w.Field("channel", int64_t{m.channel});
    w.Field("interval", int64_t{m.interval});
    w.FieldBool("network", m.network != 0);
    w.Field("modelCheck", std::wstring_view(ModelCheckName(m.modelCheck)));
    SnapshotJson(w, s);
    w.EndObject();
    return w.Text() + "\n";
}

std::string HeaderText(const Monitoring& m) {
    const PrinterIdentity& id = m.identity;
    std::wstring out = L"Printer      " + id.printer + L" (driver " + id.driver + L", port " + id.port + L", model " +
                       id.model + L")\n";
    out += L"Core library " + m.coreLibrary + L"\n";
    out += L"Channel      " + ChannelText(m.channel) + (m.network ? L", network" : L", local") +
           L", monitoring interval " + (m.interval > 0 ? std::to_wstring(m.interval) + L" s" : L"unknown") + L"\n";
    out += L"Model check  ";
    out += m.modelCheck == ZEV_MODEL_MATCH     ? L"the printer reports model " + id.model
           : m.modelCheck == ZEV_MODEL_DIFFERS ? L"the printer reports another model than " + id.model
                                                : std::wstring(L"the printer reports no model");
    out += L"\n";
    return zev::ToUtf8(out);
}

// "2 s", "0.25 s".
std::wstring SecondsText(uint64_t ms) {
    std::wstring text = std::to_wstring(ms / 1000);
    if (ms % 1000 != 0) {
        wchar_t fraction[8];
        std::swprintf(fraction, 8, L".%03u", static_cast<unsigned>(ms % 1000));
        std::wstring f = fraction;
        while (f.back() == L'0') f.pop_back();
        text += f;
    }
    return text + L" s";
}

// Waits up to ms for a stop request; true when one came.
bool WaitForStop(uint64_t ms) {
    if (g_stopRequested) return true;
    ::WaitForSingleObject(g_stopEvent.Get(), static_cast<DWORD>(ms));
    return g_stopRequested;
}

int Watch(CoreSession& core, const StatusReader& reader, const Monitoring& m, const Options& o) {
    uint64_t intervalMs = o.intervalMs;
    if (intervalMs == 0) {
        intervalMs = m.interval > 0 ? static_cast<uint64_t>(m.interval) * 1000 : kFallbackIntervalMs;
        if (m.interval <= 0) PrintError(L"no monitoring interval is known; polling every 10 s");
    }
    if (!o.json) {
        std::wstring head = L"Watching " + m.identity.printer + L" every " + SecondsText(intervalMs);
        head += o.watchMs == 0 ? std::wstring(L" until Ctrl+C") : L" for " + SecondsText(o.watchMs);
        Print(HeaderText(m) + zev::ToUtf8(head + L"; a line for every change.\n"));
    }
    const ULONGLONG start = ::GetTickCount64();
    StatusSnapshot last;
    bool haveLast = false;
    unsigned polls = 0;
    const zev::CStatusHistory history(m.identity.printer);
    bool historyFailed = false;
    bool metricsFailed = false;
    for (;;) {
        const StatusSnapshot s = reader.Read(core.GetStatus());
        ++polls;
        const uint64_t elapsed = ::GetTickCount64() - start;
        const int64_t now = zev::UtcNowMs();
        // A poll without a reply says nothing new about the printer.
        if (s.result != ZEV_STATUS_NO_REPLY && (!haveLast || !s.SameState(last))) {
            Print(o.json ? JsonLine(m, s, true, elapsed) : TimelineLine(s, elapsed) + "\n");
            if (!history.Append(HistoryRecordOf(s, now)) && !historyFailed) {
                PrintError(L"the status history cannot be written: " + history.Path());
                historyFailed = true;  // said once; the watch goes on
            }
            last = s;
            haveLast = true;
        }
        if (o.textfileDir != nullptr && haveLast) {
            std::wstring error;
            if (!WriteMetricsFile(o.textfileDir, PromSampleOf(m.identity.printer, last, now), error)) {
                if (!metricsFailed) PrintError(error);
                metricsFailed = true;
            } else {
                metricsFailed = false;
            }
        }
        uint64_t wait = intervalMs;
        if (o.watchMs != 0) {
            const uint64_t now = ::GetTickCount64() - start;
            if (now >= o.watchMs) break;
            if (o.watchMs - now < wait) wait = o.watchMs - now;
        }
        if (WaitForStop(wait)) break;
        if (o.watchMs != 0 && ::GetTickCount64() - start >= o.watchMs) break;
    }
    core.End();
    if (!o.json) {
        Print(zev::ToUtf8(L"Monitoring ended after " + std::to_wstring(polls) + L" status calls" +
                   (g_stopRequested ? L" (stopped)" : L"") + L".\n"));
    }
    return 0;
}

int Run(const Options& o) {
    Monitoring m;
    m.identity.printer = o.printer;
    wchar_t port[zev::kMaxText] = {};
    wchar_t driver[zev::kMaxText] = {};
    if (zev::GetPrinterPortAndDriver(o.printer, port, zev::kMaxText, driver, zev::kMaxText) != 1 ||
        driver[0] == L'\0') {
        PrintError(std::wstring(L"no printer named ") + o.printer);
        return kExitNoPrinter;
    }
    m.identity.driver = driver;
    m.identity.port = port;
    m.identity.model = zev::GetPrivateRegString((zev::kDriverKeyPrefix + m.identity.driver).c_str(), L"ModelID",
                                                o.printer, driver);

    if (o.core != nullptr) {
        m.coreLibrary = o.core;
    } else {
        wchar_t path[zev::kMaxText] = {};
        if (zev::GetPrnDllPath(path, zev::kMaxText, driver, m.identity.model.c_str(), o.printer) != 1) {
            PrintError(L"the driver of " + m.identity.printer +
                       L" names no core library (PrnDll of its profile in its install folder)");
            return kExitNoLibrary;
        }
        m.coreLibrary = path;
    }

    // Texts only: the resource module is read, never run.
    zev::ScopedLibrary resources;
    wchar_t resPath[zev::kMaxText] = {};
    if (zev::GetResPath(resPath, zev::kMaxText, driver, m.identity.model.c_str(), o.printer) == 1) {
        resources.Reset(::LoadLibraryExW(resPath, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }

    CoreSession core;
    if (!core.Load(m.coreLibrary)) {
        PrintError(L"the core library cannot be loaded: " + core.Error());
        return kExitNoLibrary;
    }
    if (!core.Start(m.identity)) {
        PrintError(L"monitoring of " + m.identity.printer + L" could not be started" +
                   (m.identity.model.empty() ? L" (its driver names no model ID)" : L""));
        return kExitNotStarted;
    }
    if (!core.OpenChannel(m.channel)) {
        PrintError(L"no status channel to " + m.identity.printer + L" could be opened");
        return kExitNoChannel;
    }
    m.modelCheck = core.CheckModel();
    m.interval = core.TimerValue(m.channel, m.network);

    const StatusReader reader(m.identity, resources.Get(), m.channel);
    if (o.watch) return Watch(core, reader, m, o);

    const StatusSnapshot s = reader.Read(core.GetStatus());
    core.End();
    Print(o.json ? JsonLine(m, s, false, 0) : HeaderText(m) + ReportText(s));
    if (!s.hasStatus) {
        PrintError(L"the printer gave no status");
        return kExitNoStatus;
    }
    return 0;
}

}  // namespace

int RunStatus(int argc, wchar_t** argv) {
    Options o;
    if (const int usage = ParseOptions(argc, argv, o); usage != 0) return usage;

    g_stopEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_doneEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!g_stopEvent || !g_doneEvent) {
        PrintError(L"cannot create an event");
        return 2;
    }
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    const int code = Run(o);  // monitoring has ended when Run returns
    ::SetEvent(g_doneEvent.Get());
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    return code;
}

}  // namespace zevstat
