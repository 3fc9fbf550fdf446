// Binding of the sharing agent's control library: the four entry points the core library looks up
// by name and their calling convention. The caller and the stand-in both use this header.
#pragma once

#include <windows.h>

namespace zev {

// Printers are passed as narrow strings in the system code page.
using PfnInstallSAgent = int(WINAPI*)(const char* printer);
using PfnStartSAgent = int(WINAPI*)(const char* printer, int mode);
using PfnCheckSAgent = int(WINAPI*)(const char* printer, int* state);
using PfnUninstallSAgent = int(WINAPI*)(const char* printer);

constexpr char kSAgentExportInstall[] = "InstallSAgent";
constexpr char kSAgentExportStart[] = "StartSAgent";
constexpr char kSAgentExportCheck[] = "CheckSAgent";
constexpr char kSAgentExportUninstall[] = "UninstallSAgent";

// Check states that allow monitoring through the agent.
constexpr int kSAgentStateRunning = 1;
constexpr int kSAgentStateShared = 2;

}  // namespace zev
