// The machine-wide keys of the sample drivers that live outside their setup data: the ink
// ordering key ("Software\ORVIK\<driver> IO_URL": notices wanted, their border lines) and the
// ink monitor switches ("software\ORVIK\<driver> IC_JP"). The installer writes the values that
// are missing (a value changed since is kept); removing a driver removes its keys.
#pragma once

#include <string>
#include <vector>

namespace zev::sample {

// Writes the missing values of the drivers' keys; false (error set) when a key cannot be made.
bool WriteMachineKeys(std::wstring& error);

// Removes both keys of each driver.
void RemoveMachineKeys(const std::vector<std::wstring>& driverNames);

}  // namespace zev::sample
