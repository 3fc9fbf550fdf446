/*
 * Lets a chip check learn when its status thread has returned, with or without a status.
 */
#include "cartridge/csic_stat_channel.h"

#include "cartridge/csic_check_run.h"

namespace zev {

void CCsicStatChannel::BdStatusThreadMain() {
    CBdStatChannel::BdStatusThreadMain();
    Report(WM_CSIC_THREAD_ENDED, 0);
}

}  // namespace zev
