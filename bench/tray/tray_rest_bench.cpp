// The tray agent at rest beside an empty tray program (one hidden window, one icon, the common
// controls initialised and the printer opened once through the spooler, nothing else),
// in the same run: CPU time and wake-ups (messages retrieved, timer ticks among them, and messages
// sent to the process's windows) over a measured period, and committed memory at its end. The
// agent runs for the sample printer "ORVIK ZV-4100" (mask check every 3 s, printer check every
// TrayIconEndTime ms of the sample profile).
//
//   zevbench_trayrest.exe [--seconds N] [--warmup-seconds N]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/scoped_handle.h"
#include "message_counter.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace {

using zev::ScopedHandle;
using zev::bench::CounterBlock;
using zev::bench::CounterSlot;

// One measured process, from its launch to its results. slot points into the shared counter block.
// retrieved, ticks and sent first hold the counters' values when the period starts, and are then
// replaced by their growth over the period.
struct Measured {
    const wchar_t* label;
    const wchar_t* windowClass;
    std::wstring commandLine;
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
    CounterSlot* slot = nullptr;
    ULONGLONG cpuStart = 0;
    ULONGLONG cpuEnd = 0;
    LONG retrieved = 0;
    LONG ticks = 0;
    LONG sent = 0;
    SIZE_T commitBytes = 0;
    SIZE_T workingSetBytes = 0;
};

// The process's CPU time, as the process itself reports it through the hook library.
ULONGLONG CpuTime100ns(const Measured& m) {
    // Registered once per run; the same name gives the same message id in every process that
    // registers it. The header describes the process storing its CPU time in its slot when this
    // message arrives.
    static const UINT sample = ::RegisterWindowMessageW(zev::bench::kSampleMessageName);
    const LONG before = m.slot->samples;
    ::PostMessageW(m.window, sample, 0, 0);
    // Waits for the slot's answered-sample count to move, up to 500 × 10 ms = 5 s. If it never
    // moves, whatever cpuTime100ns held before is returned.
    for (int i = 0; i < 500 && m.slot->samples == before; ++i) ::Sleep(10);
    return m.slot->cpuTime100ns;
}

// In and out data for FindWindowProc, passed through EnumWindows' lParam. found stays nullptr
// until a match.
struct FindWindowOf {
    DWORD processId;
    const wchar_t* windowClass;
    HWND found;
};

// Matches on both the owning process and the class name. Returning FALSE stops the enumeration at
// the first match; class names longer than 63 characters are cut short and so never match.
BOOL CALLBACK FindWindowProc(HWND hwnd, LPARAM lParam) {
    auto* f = reinterpret_cast<FindWindowOf*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    if (pid == f->processId && wcscmp(cls, f->windowClass) == 0) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Polls the top-level windows 300 times at 50 ms, giving up after about 15 s with nullptr.
HWND WaitForWindow(DWORD processId, const wchar_t* windowClass) {
    for (int i = 0; i < 300; ++i) {
        FindWindowOf f{processId, windowClass, nullptr};
        ::EnumWindows(FindWindowProc, reinterpret_cast<LPARAM>(&f));
        if (f.found != nullptr) return f.found;
        ::Sleep(50);
    }
    return nullptr;
}

bool Start(Measured& m) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy.
    std::wstring line = m.commandLine;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m.process)) {
        return false;
    }
    // A false result can leave a running process whose handles are in m.process, which Stop still
    // closes.
    m.window = WaitForWindow(m.process.dwProcessId, m.windowClass);
    return m.window != nullptr;
}

// Asks the window to close, allows 20 s, then terminates the process with exit code 1. Does
// nothing for a process that never started.
void Stop(Measured& m) {
    if (m.window != nullptr) ::PostMessageW(m.window, WM_CLOSE, 0, 0);
    if (m.process.hProcess != nullptr) {
        if (::WaitForSingleObject(m.process.hProcess, 20000) != WAIT_OBJECT_0) ::TerminateProcess(m.process.hProcess, 1);
        ::CloseHandle(m.process.hProcess);
        ::CloseHandle(m.process.hThread);
    }
}

// Base names of the modules loaded in a process.
std::vector<std::wstring> ModuleNames(HANDLE process) {
    // At most 512 modules are read even when needed reports more; a failed enumeration gives an
    // empty list.
    HMODULE modules[512];
    DWORD needed = 0;
    std::vector<std::wstring> names;
    if (!::EnumProcessModules(process, modules, sizeof modules, &needed)) return names;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
        wchar_t name[MAX_PATH] = {};
        if (::GetModuleBaseNameW(process, modules[i], name, MAX_PATH)) names.push_back(name);
    }
    return names;
}

// Gives 0 instead of dividing by zero; for example, an empty program with no wake-ups makes the
// wake-up ratio 0.
double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int seconds = 60;
    int warmup = 5;
    // A switch with no value after it is ignored; _wtoi turns a non-numeric value into 0.
    for (int i = 1; i + 1 < argc; ++i) {
        if (wcscmp(argv[i], L"--seconds") == 0) seconds = _wtoi(argv[++i]);
        else if (wcscmp(argv[i], L"--warmup-seconds") == 0) warmup = _wtoi(argv[++i]);
    }
    const zev::test::SampleInstall& installed = zev::test::InstallSamplePrinters();
    if (!installed.ok) {
        std::fwprintf(stderr, L"sample install failed: %ls\n", installed.error.c_str());
        return 1;
    }
    const std::wstring bin = zev::test::TestBinDir();

    // The named block is how the hook library, once loaded into the measured processes, finds the
    // counters.
    ScopedHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(CounterBlock),
                                              zev::bench::kCounterBlockName));
    zev::ScopedMapView view(::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(CounterBlock)));
    // Fails when either creating the mapping or mapping its view failed.
    if (!view) return 1;
    auto* block = static_cast<CounterBlock*>(view.Get());
    // CreateFileMappingW may open an already existing block of this name, so the counters are
    // cleared explicitly.
    ZeroMemory(block, sizeof *block);

    std::wstring file;
    const zev::ParamText text = zev::TrayStartText(u"ORVIK ZV-4100", u"ZV4100", false, false);
    // The agent reads its start parameters from this file through /FU.
    if (!zev::WriteCommandFile(text.text, file)) return 1;
    Measured empty{L"empty tray program", L"ZevEmptyTrayWClass",
                   L"\"" + bin + L"\\zevbench_emptytray.exe\" \"ORVIK ZV-4100\""};
    Measured agent{L"zevtray.exe", L"TrayIconWClass", L"\"" + bin + L"\\zevtray.exe\" /FU \"" + file + L"\""};

    // The hook procedures must live in a loaded module so SetWindowsHookExW can hand that module
    // to the hooked threads.
    zev::ScopedLibrary hooks(::LoadLibraryW((bin + L"\\zevbench_msgcount.dll").c_str()));
    const auto getMessage = reinterpret_cast<HOOKPROC>(::GetProcAddress(hooks.Get(), "ZevBenchGetMessageHook"));
    const auto callWndProc = reinterpret_cast<HOOKPROC>(::GetProcAddress(hooks.Get(), "ZevBenchCallWndProcHook"));
    if (getMessage == nullptr || callWndProc == nullptr) {
        std::fwprintf(stderr, L"hook library missing\n");
        return 1;
    }

    // Slots are taken in launch order: the empty program gets slot 0, the agent slot 1. Writing
    // processId names the process to count.
    int slot = 0;
    HHOOK hookHandles[4] = {};
    int hookCount = 0;
    for (Measured* m : {&empty, &agent}) {
        if (!Start(*m)) {
            std::fwprintf(stderr, L"%ls did not start\n", m->label);
            Stop(empty);
            Stop(agent);
            return 1;
        }
        m->slot = &block->slots[slot++];
        m->slot->processId = m->process.dwProcessId;
        // Only the thread that owns the found window is hooked, once for retrieved messages and
        // once for sent ones.
        const DWORD thread = ::GetWindowThreadProcessId(m->window, nullptr);
        hookHandles[hookCount++] = ::SetWindowsHookExW(WH_GETMESSAGE, getMessage, hooks.Get(), thread);
        hookHandles[hookCount++] = ::SetWindowsHookExW(WH_CALLWNDPROC, callWndProc, hooks.Get(), thread);
        // A message makes each process load the hook library before the measurement starts.
        ::PostMessageW(m->window, WM_NULL, 0, 0);
    }
    std::wprintf(L"warm-up %d s, then %d s at rest\n", warmup, seconds);
    ::Sleep(static_cast<DWORD>(warmup) * 1000);
    // The baseline is taken after the warm-up, so start-up work falls outside the period.
    for (Measured* m : {&empty, &agent}) {
        m->cpuStart = CpuTime100ns(*m);
        m->retrieved = m->slot->retrieved;
        m->ticks = m->slot->timerTicks;
        m->sent = m->slot->sent;
    }
    ::Sleep(static_cast<DWORD>(seconds) * 1000);
    // Each counter becomes its growth over the period.
    for (Measured* m : {&empty, &agent}) {
        m->cpuEnd = CpuTime100ns(*m);
        m->retrieved = m->slot->retrieved - m->retrieved;
        m->ticks = m->slot->timerTicks - m->ticks;
        m->sent = m->slot->sent - m->sent;
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        // The extended structure is passed through the base pointer, with cb giving its full size
        // so PrivateUsage is filled.
        if (::GetProcessMemoryInfo(m->process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                   sizeof counters)) {
            // Wine leaves PrivateUsage at 0; the commit charge is PagefileUsage there.
            m->commitBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
            m->workingSetBytes = counters.WorkingSetSize;
        }
    }
    for (int i = 0; i < hookCount; ++i) {
        if (hookHandles[i] != nullptr) ::UnhookWindowsHookEx(hookHandles[i]);
    }

    for (const Measured* m : {&empty, &agent}) {
        // CPU times are in 100 ns units, so dividing by 10000 gives ms; for example, 1 250 000
        // becomes 125.0 ms.
        std::wprintf(L"%-20ls cpu %8.1f ms  messages retrieved %5ld (timer ticks %5ld)  sent %5ld  commit %8.1f KiB"
                     L"  working set %8.1f KiB\n",
                     m->label, (m->cpuEnd - m->cpuStart) / 10000.0, m->retrieved, m->ticks, m->sent,
                     m->commitBytes / 1024.0, m->workingSetBytes / 1024.0);
    }
    const double cpuEmpty = static_cast<double>(empty.cpuEnd - empty.cpuStart);
    const double cpuAgent = static_cast<double>(agent.cpuEnd - agent.cpuStart);
    // Timer ticks are among the retrieved messages, so subtracting ticks leaves the other
    // wake-ups. For example, 40 retrieved with 40 ticks and 0 sent gives 0.
    const LONG agentWakeups = agent.retrieved + agent.sent;
    const LONG emptyWakeups = empty.retrieved + empty.sent;
    std::wprintf(L"ratios agent/empty: cpu %.2f  wake-ups %ld vs %ld (%.2f)  commit %.2f (+%.1f KiB)\n",
                 Ratio(cpuAgent, cpuEmpty), agentWakeups, emptyWakeups,
                 Ratio(agentWakeups, emptyWakeups), Ratio(static_cast<double>(agent.commitBytes), empty.commitBytes),
                 (static_cast<double>(agent.commitBytes) - static_cast<double>(empty.commitBytes)) / 1024.0);
    std::wprintf(L"agent wake-ups beyond its timers: %ld\n", agentWakeups - agent.ticks);
    // Goal: committed memory within 1.2 times the floor, no wake-ups beyond the agent's two timers.
    std::wprintf(L"ratio tray-commit %.2f (goal 1.20), wake-ups beyond timers %ld (goal 0)\n",
                 Ratio(static_cast<double>(agent.commitBytes), empty.commitBytes), agentWakeups - agent.ticks);
    // Lists the agent's modules that the empty program lacks, compared case-insensitively. It runs
    // while both processes are still alive.
    const std::vector<std::wstring> emptyModules = ModuleNames(empty.process.hProcess);
    std::wstring extra;
    for (const std::wstring& name : ModuleNames(agent.process.hProcess)) {
        bool shared = false;
        for (const std::wstring& other : emptyModules) shared = shared || _wcsicmp(other.c_str(), name.c_str()) == 0;
        if (!shared) extra += L" " + name;
    }
    std::wprintf(L"modules of the agent only:%ls\n", extra.c_str());

    Stop(empty);
    Stop(agent);
    // Removes the command file written for the agent's /FU once both processes have stopped.
    zev::DeleteOwnCommandFile(file);
    return 0;
}
