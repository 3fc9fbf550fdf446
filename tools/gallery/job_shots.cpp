// Gallery shot of the progress view as a driver opens it for a print job: PrStartView with view
// type 3 and a request record naming the job, while the progress library stand-in reports the
// job's document and pages and the printing side hands over a printing status.
#include <windows.h>

#include <string>

#include "foundation/job_descriptor.h"
#include "foundation/reg_key.h"
#include "support/progress_lib_script.h"
#include "support/window_test.h"
#include "support/view_request_record.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/launched_window.h"
#include "zevcore.h"

namespace zev::gallery {

namespace {

constexpr int kDocument = 300;
constexpr int kStopButton = 308;
constexpr int kTitle = 384;
constexpr wchar_t kDebugKeyPath[] = L"Software\\Orvik\\ZEVA\\Debug";

// The progress library stand-in under the name the sample driver gives it, beside the program
// (where the window loads it from), for as long as the shot runs.
class ProgressStandIn {
public:
    ProgressStandIn() {
        wchar_t exe[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring folder(exe);
        folder.resize(folder.find_last_of(L'\\') + 1);
        m_copy = folder + L"ZVPROG64.DLL";
        m_copied = ::CopyFileW((folder + L"progresslib.dll").c_str(), m_copy.c_str(), TRUE) != FALSE;
        // The spooler's job list is empty under Wine: the meter is told not to check it.
        CRegKey(HKEY_LOCAL_MACHINE, kDebugKeyPath, true).WriteDword(L"EnableProgress", 1);
    }
    ~ProgressStandIn() {
        CRegKey(HKEY_LOCAL_MACHINE, kDebugKeyPath, true).DeleteValue(L"EnableProgress");
        if (m_copied) ::DeleteFileW(m_copy.c_str());
    }

private:
    std::wstring m_copy;
    bool m_copied = false;
};

HWND ProgressView() {
    static ProgressStandIn library;
    // Job 77 prints page 2 of 5 of its document and stays alive until the gallery ends.
    static test::ProgressLibScript script("job 77 1077\nitem 1077 23 text Annual report.pdf\n"
                                          "item 1077 101 u32 2\nitem 1077 102 u32 2 5\nitem 1077 103 u32 2 5\n");
    static LaunchedWindow window(kLaunchedJobPrinter, ZEV_VIEW_PROGRESS,
                                 test::ViewRequestRecord({{kJobItemOption, u"1"}, {kJobItemJobId, u"77"}}),
                                 GalleryReply(0x03, -1));
    // The picture once the printing status is taken in and the job's buttons are laid out.
    test::WaitFor(
        [&] {
            wchar_t title[64] = {};
            ::GetDlgItemTextW(window.Window(), kTitle, title, 64);
            return std::wstring(title) == L"Printing." &&
                   ::IsWindowVisible(::GetDlgItem(window.Window(), kStopButton)) != FALSE;
        },
        15000);
    return window.Picture(kDocument, L"Annual report.pdf");
}

}  // namespace

ZEV_GALLERY_SHOT(L"status_window_job_progress", ProgressView);

}  // namespace zev::gallery
