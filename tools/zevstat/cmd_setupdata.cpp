// zevstat setupdata: what the setup data reader answers for one value of a setup data file, as
// the string and the number readers see it; the driver folder is the file's own folder.
#include <windows.h>

#include <cstdio>

#include "commands.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "json_writer.h"

namespace zevstat {

namespace {

// The reader answers nothing for a file it cannot open or an empty one; tell those apart from
// a file that simply lacks the value.
bool Readable(const wchar_t* path) {
    zev::ScopedFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    return file && ::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0;
}

}  // namespace

int RunSetupData(int argc, wchar_t** argv) {
    if (argc != 3) return UsageError(L"setupdata takes FILE KEYPATH VALUENAME");
    const wchar_t* path = argv[0];
    if (!Readable(path)) {
        std::fwprintf(stderr, L"zevstat: cannot read %ls\n", path);
        return 2;
    }
    const std::wstring text = zev::GetPrivateRegStringFromFile(path, argv[1], argv[2]);
    const LONG number = zev::GetPrivateRegNumberFromFile(path, argv[1], argv[2]);
    JsonWriter w;
    w.BeginObject();
    w.Field("string", text);
    w.Field("number", int64_t{number});
    w.EndObject();
    std::fputs(w.Text().c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return (!text.empty() || number != -1) ? 0 : 1;
}

}  // namespace zevstat
