// The running-program mark of the driver's ink-order program: a named mutex that exists while its
// ink order dialog is open for a printer. The core library's ink order export creates it in the
// program's process; the status window checks it before it starts the program again. Both sides
// build the name here, from the same parts, so that they cannot disagree:
//   "/P " + last component of the printer's target key + "/M " + file name of the driver's DepExe,
// both parts upper-cased (the names compare ignoring case, the kernel's names do not) and the
// kernel-object rule applied.
//
//   zev::NamedMark mark(zev::InkOrderMarkName(targetKey, depExe));
//   if (!mark.Claimed()) return;                 // the dialog is open for this printer already
//   ... zev::NamedMarkExists(zev::InkOrderMarkName(targetKey, depExe)) ...
#pragma once

#include <string>

namespace zev {

// The text after the last "\" (the whole text when it has none).
std::wstring LastPathComponent(const std::wstring& path);

// The mark's name; empty when either part is empty.
std::wstring InkOrderMarkName(const std::wstring& targetKey, const std::wstring& programPath);

}  // namespace zev
