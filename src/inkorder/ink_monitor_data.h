// The status window's side of the per-ink notices: keeps one record per ink slot below the
// printer's registration ("IC_JP\PopupInk<slot>": colour letters, last level, gate values) in step
// with the status, then asks the ink monitor launch for an end notice for every empty ink while
// the printer reports the ink-end error and a low notice for every ink it reports low.
//
//   zev::PopupInkMonitor(identity, statusCopy.get(), inkCount);   // after each progress status
#pragma once

#include <cstdint>

#include "foundation/printer_identity.h"
#include "status/status_buff.h"

namespace zev {

// printer: the status window's printer (its names and registration). status: a copy of the
// current decoded record, or null when the status has none. inkCount: the model's ink count.
// The number of ink monitor starts (results of the launch are not otherwise used).
int PopupInkMonitor(const PrinterIdentity& printer, const StatusBuff* status, uint32_t inkCount);

}  // namespace zev
