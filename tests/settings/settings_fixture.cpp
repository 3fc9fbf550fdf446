/*
 * Fills the preferences request for the test's printer from its name and sample model; the
 * profile, resource and bitmap paths come from the path helpers, keyed by driver name, model id
 * and printer name.
 */
#include "settings_fixture.h"

#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/text_util.h"

namespace zev::test {

PreferencesRequest SettingsPrinterTest::Request() const {
    PreferencesRequest request;
    request.printerName = m_name;
    request.driverName = m_model.driverName;
    request.portName = m_model.portName;
    request.modelId = m_model.modelId;
    // One buffer serves all three path queries; each result is copied into the request before the
    // next call overwrites it.
    wchar_t path[kMaxText] = {};
    GetProfilePath(path, kMaxText, m_model.driverName.c_str(), m_model.modelId.c_str(), m_name.c_str());
    request.profile = path;
    GetResPath(path, kMaxText, m_model.driverName.c_str(), m_model.modelId.c_str(), m_name.c_str());
    request.resourcePath = path;
    GetBmpDllPath(path, kMaxText, m_model.driverName.c_str(), m_model.modelId.c_str(), m_name.c_str());
    request.bitmapPath = path;
    return request;
}

}  // namespace zev::test
