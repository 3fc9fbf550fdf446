#include "api/core_state.h"

#include "foundation/trace_scope.h"

namespace zev {

CoreState& Core() {
    // The trace switch is read on first use rather than at load: registry access does not belong
    // under the loader lock. It is read once per process and does not change while loaded.
    static const bool traceRead = [] {
        TraceScopeInit();
        return true;
    }();
    static CoreState state;
    (void)traceRead;
    return state;
}

}  // namespace zev
