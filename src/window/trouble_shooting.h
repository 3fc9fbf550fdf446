// The troubleshooting button of the status window (control 215): the help that fits the current
// status, by the type of its troubleshooting record - a document or web address through the
// shell, the picture dialog of a trouble-shooting topic, the maintenance utility program through
// the launcher, or a function of the maintenance utility library.
//
//   TroubleRecord record = TroubleRecordOf(*status);     // copied under the window lock
//   if (!shooter.IsRunning()) shooter.Run(window, record, printer);
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "status/printer_status.h"
#include "status/status_classifier.h"

namespace zev {

// Type of a record that opens a document or web address; the others are the trouble-shooting
// types of the status (kTrouble* in status_classifier.h), type 2 the picture dialog.
constexpr uint32_t kTroubleDocument = 1;

struct TroubleRecord {
    uint32_t type = 0;
    std::wstring file;       // type 1: the document or web address
    uint32_t number = 0;     // type 2: the topic (RT_RCDATA id of the resource module)
    uint32_t parameter = 0;  // type 4: the argument of the ink replacement window
};

// The record of a status: its trouble-shooting info, the topic of type 2 being the resource of
// its trouble key.
TroubleRecord TroubleRecordOf(const CPrinterStatus& status);

// The printer and the modules the help runs with.
struct TroublePrinter {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring utilityPath;       // full path of the maintenance utility (library or program)
    HMODULE resources = nullptr;    // status monitor resource module (texts, dialogs, topics)
    HMODULE pictures = nullptr;     // picture module; null: the resource module
};

// True when the utility is a program: its name ends in ".EXE" (ignoring case).
bool IsUtilityProgram(const std::wstring& utilityPath);

// The launcher's options for a type: "/U \"4\"" (type 4), "/U \"16\"" (6), "/U \"13\"" (7), else "".
std::wstring UtilityProgramOptions(uint32_t type);

// Calls the utility library's function for type 3 to 7 under the fault guard: the library is
// loaded by its full path and freed after the call. False when the path is not a full path, the
// library does not load, it lacks the function, or the function faulted.
bool CallUtilityLibrary(const TroublePrinter& printer, uint32_t type, uint32_t parameter);

class CTroubleShooting {
public:
    // Runs the help of record for window on the calling (the window's) thread and returns when
    // it is done. False without running anything when a run goes on already (a press that came
    // through a nested loop), for type 0 or an unknown type.
    bool Run(HWND window, const TroubleRecord& record, const TroublePrinter& printer);

    bool IsRunning() const noexcept { return m_running.load(); }

private:
    void RunType(HWND window, const TroubleRecord& record, const TroublePrinter& printer);

    std::atomic<bool> m_running{false};
};

}  // namespace zev
