/*
 * Derives values from the package tables: the list of every file name the package can put in the
 * driver folder, the name of a model's n-th printer, and the model whose driver name matches a
 * given one without regard to case.
 */
#include "sample_package.h"

#include <windows.h>

namespace zev::sample {

namespace {
bool SameName(const std::wstring& a, const wchar_t* b) {
    return ::lstrcmpiW(a.c_str(), b) == 0;
}
}  // namespace

std::vector<std::wstring> AllPackageFileNames() {
    std::vector<std::wstring> names{kDriverFile, kConfigFile};
    for (const SampleModel& m : kSampleModels) {
        names.emplace_back(m.dataFile);
        names.emplace_back(m.setupDataFile);
    }
    for (const PackageFile& f : kSharedDependentFiles) names.emplace_back(f.name);
    return names;
}

std::wstring SamplePrinterName(const SampleModel& model, int index) {
    std::wstring name = model.printerName;
    // An index of 1 or less keeps the bare name; index 3 of the ZV-4100 model gives "ORVIK ZV-4100
    // (3)".
    if (index > 1) name += L" (" + std::to_wstring(index) + L")";
    return name;
}

const SampleModel* FindSampleModel(const std::wstring& driverName) {
    for (const SampleModel& m : kSampleModels) {
        if (SameName(driverName, m.driverName)) return &m;
    }
    return nullptr;
}

}  // namespace zev::sample
