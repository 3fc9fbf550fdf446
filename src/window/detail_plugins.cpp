// The parts that plug into the status window. One line per part; a part that is not built yet
// stays empty and the window goes on without it.
#include "window/detail.h"
#include "window/detail_hooks.h"

namespace zev {

DetailPlugins CreateDetailPlugins(CDetail& detail) {
    (void)detail;
    DetailPlugins plugins;

    // Job handling and printer commands: plugins.jobs.

    // Sounds and the troubleshooting button: plugins.sounds.

    // Version dialog (system menu 912): plugins.version.

    // Ink order decision, ink monitor pop-up, where-to-buy: plugins.inkOrder.

    // Ink information dialog (control 30600): plugins.cartridge.

    return plugins;
}

}  // namespace zev
