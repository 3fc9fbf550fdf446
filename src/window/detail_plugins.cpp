// The parts that plug into the status window. One line per part; a part that is not built yet
// stays empty and the window goes on without it.
#include "window/detail.h"
#include "window/detail_hooks.h"
#include "window/detail_jobs.h"
#include "window/detail_sounds.h"
#include "window/detail_version.h"
#include "window/detail_cartridge.h"
#include "window/detail_ink_order.h"

namespace zev {

DetailPlugins CreateDetailPlugins(CDetail& detail) {
    DetailPlugins plugins;

    // Job handling and printer commands.
    plugins.jobs = std::make_unique<CDetailJobs>(detail);

    // Sounds and the troubleshooting button: plugins.sounds.
    plugins.sounds = std::make_unique<CDetailSounds>(detail);

    // Version dialog (system menu 912): plugins.version.
    plugins.version = std::make_unique<CDetailVersion>(detail);

    // Ink order decision, ink monitor pop-up, where-to-buy: plugins.inkOrder.
    plugins.inkOrder = std::make_unique<CDetailInkOrder>(detail);

    // Ink information dialog (control 30600).
    plugins.cartridge = std::make_unique<CDetailCartridge>(detail);

    return plugins;
}

}  // namespace zev
