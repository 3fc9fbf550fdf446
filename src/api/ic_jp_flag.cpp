/*
 * Forwards the ink notice flag check with the core state printer identity's targetKey.
 */
#include "api/ic_jp_flag.h"

#include "api/core_state.h"

namespace zev {

int CheckIniFlagIC_JP(const wchar_t* driverName, DWORD* envCheck) {
    return CheckIniFlagIC_JP(driverName, Core().baseInfo.Identity().targetKey, envCheck);
}

}  // namespace zev
