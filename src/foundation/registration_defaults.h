// The defaults of a new printer registration: the sound and tray switches of the model's profile
// section and the notification switches (Notify). The core library's PrSetRegDefaultValue and the
// settings code both write them through here.
#pragma once

#include <cstddef>

namespace zev {

// Results (as the export gives them).
constexpr int kRegDefaultsDone = 0;
constexpr int kRegDefaultsFailed = 1;
constexpr int kRegDefaultsNoNotify = 4;  // switches written, notification defaults not

// The profile the defaults come from: datFile when given, else the driver's profile of the model
// (empty when it cannot be found). False only when datFile does not fit out.
bool RegistrationProfile(const wchar_t* datFile, const wchar_t* driverName, const wchar_t* modelId,
                         const wchar_t* printerName, wchar_t* out, size_t outChars);

// Writes the defaults into the existing registration of printerName (or of portName when
// printerName is empty) from profile [modelId]; an empty profile gives switches of 0.
int WriteRegistrationDefaults(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                              const wchar_t* profile);

// Both steps.
int SetRegDefaultValue(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                       const wchar_t* modelId, const wchar_t* datFile);

}  // namespace zev
