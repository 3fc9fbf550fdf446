// Stand-in for the sharing agent's control library: answers the four calls from environment
// variables and logs each one (see README.md).
#include "comm/sagent_binding.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set when StartSAgent returns 0 and cleared when UninstallSAgent returns 0. CheckSAgent reports
// it as state 1 or 0 unless ZEV_SAGENT_STATE overrides it.
std::atomic<bool> g_started{false};

bool ReadVariable(const char* name, std::string& value) {
    char buffer[512];
    const DWORD len = ::GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    // Zero means the variable is missing or empty. A value of 512 characters or more makes the
    // call return the size it needs, so such a value is treated as missing too.
    if (len == 0 || len >= sizeof(buffer)) return false;
    value.assign(buffer, len);
    return true;
}

int NumberVariable(const char* name, int fallback) {
    std::string text;
    if (!ReadVariable(name, text)) return fallback;
    // Base 0 accepts decimal, 0x hexadecimal or 0-prefixed octal. Text that is not a number yields
    // 0, not the fallback.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

void Log(const std::string& line) {
    std::string path;
    if (!ReadVariable("ZEV_SAGENT_LOG", path)) return;
    // The file is opened and closed for every line, so each entry reaches the file at once.
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

bool FaultRequested(const char* exportName) {
    std::string name;
    // An exact, case-sensitive match, so only the one export named in ZEV_SAGENT_FAULT faults.
    return ReadVariable("ZEV_SAGENT_FAULT", name) && name == exportName;
}

// Writes to a page that may not be touched: a genuine access violation. Called when no object
// of the call is alive, so a caller that survives the fault leaks nothing.
void RaiseFaultIfRequested(const char* exportName) {
    // The page is reserved on the first call of any export, whether or not a fault is requested.
    static void* const page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    if (!FaultRequested(exportName)) return;
    Log(std::string(exportName) + " = access violation");
    *static_cast<volatile int*>(page) = 0;
}

std::string Quote(const char* printer) {
    std::string quoted;
    if (printer == nullptr) return "null";
    quoted.append(1, '"').append(printer).append(1, '"');
    return quoted;
}

int Answer(const char* exportName, const char* printer, const std::string& extra, int* state) {
    // A null printer answers -2 whatever ZEV_SAGENT_RESULT holds.
    if (printer == nullptr) {
        Log(std::string(exportName) + "(null" + extra + ") = -2");
        return -2;
    }
    const int result = NumberVariable("ZEV_SAGENT_RESULT", 0);
    std::string line = std::string(exportName) + "(" + Quote(printer) + extra + ") = " + std::to_string(result);
    // Only CheckSAgent passes state. For example, after StartSAgent returned 0 and with
    // ZEV_SAGENT_STATE unset, the check logs "state=1".
    if (state != nullptr) {
        *state = NumberVariable("ZEV_SAGENT_STATE", g_started ? 1 : 0);
        line += " state=" + std::to_string(*state);
    }
    Log(line);
    return result;
}

}  // namespace

extern "C" {

int WINAPI InstallSAgent(const char* printer) {
    RaiseFaultIfRequested(zev::kSAgentExportInstall);
    return Answer(zev::kSAgentExportInstall, printer, "", nullptr);
}

int WINAPI StartSAgent(const char* printer, int mode) {
    RaiseFaultIfRequested(zev::kSAgentExportStart);
    const int result = Answer(zev::kSAgentExportStart, printer, ", " + std::to_string(mode), nullptr);
    // Only a zero result counts as started, so a forced nonzero ZEV_SAGENT_RESULT leaves the flag
    // as it was.
    if (result == 0) g_started = true;
    return result;
}

int WINAPI CheckSAgent(const char* printer, int* state) {
    RaiseFaultIfRequested(zev::kSAgentExportCheck);
    // Answer writes to this local, so a caller may pass a null state and the log still shows the
    // state.
    int answer = 0;
    const int result = Answer(zev::kSAgentExportCheck, printer, "", &answer);
    if (state != nullptr) *state = answer;
    return result;
}

int WINAPI UninstallSAgent(const char* printer) {
    RaiseFaultIfRequested(zev::kSAgentExportUninstall);
    const int result = Answer(zev::kSAgentExportUninstall, printer, "", nullptr);
    if (result == 0) g_started = false;
    return result;
}

}  // extern "C"
