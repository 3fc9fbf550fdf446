/*
 * Shows the modal warning for rejected cartridges in one of four layouts, styled from string
 * resources. The constructor settles the variant, falling back to 0 when the requested one is out
 * of range or its template is missing from the resource module. DoModal stores the request and
 * runs the dialog. OnInitDialog takes the meter's notice window, and then ApplyStyling, SetTexts
 * and PrepareHelp read the variant's row of kVariants to load the icon, fonts, colours, texts and
 * help path. Painting and control colours reuse what ApplyStyling built. Every way out goes
 * through Finish, which gives the notice window back before it ends the dialog.
 */
#include "cartridge/csic_warning_dlg.h"

#include <iterator>

#include "cartridge/csic_region.h"
#include "foundation/help_viewer.h"
#include "foundation/hex_digit.h"
#include "foundation/resource_text.h"
#include "foundation/shell_open.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"

namespace zev {

namespace {

// One warning variant: its template and the strings of its texts, help file and styling.
struct WarningVariant {
    // This is the dialog template of the variant; the other ids below are string resources.
    UINT templateId;
    UINT mainText;
    UINT furtherTexts[4];
    int furtherCount;
    UINT helpFile;
    UINT iconSize;
    UINT background;
    UINT iconPos;
    // These are the base ids of the text blocks. Each block's four strings sit at its base plus 0
    // to 3, and block k styles the control kCsicWarnFirstText + k.
    UINT blocks[6];
    int blockCount;
};

// The table is indexed by variant 0 to 3. Rows differ in how many further texts and blocks they
// use, so loops go by furtherCount and blockCount, never by the array sizes.
constexpr WarningVariant kVariants[] = {
    {132, 33000, {33002, 33003, 33004}, 3, 33013, 33010, 33011, 33014, {33100, 33110, 33120, 33130, 33140}, 5},
    {133, 33200, {33202, 33203, 33204}, 3, 33212, 33210, 33211, 33213, {33300, 33310, 33320, 33330, 33340}, 5},
    {134, 33400, {33402, 33403, 33404, 33405}, 4, 33412, 33410, 33411, 33413,
     {33500, 33510, 33520, 33530, 33540, 33550}, 6},
    {135, 33600, {33602, 33603, 33604, 33605}, 4, 33612, 33610, 33611, 33613,
     {33700, 33710, 33720, 33730, 33740, 33750}, 6},
};
// The variant with the how-to-buy button.
constexpr int kHowToBuyVariant = 3;

// Offsets of a text block's strings from its base.
constexpr UINT kBlockPoints = 0;
constexpr UINT kBlockWeight = 1;
constexpr UINT kBlockFace = 2;
constexpr UINT kBlockColour = 3;
constexpr int kDefaultPoints = 9;
// This face is used when a block's face string is empty or too long.
constexpr wchar_t kDefaultFace[] = L"MS Sans Serif";

// A hexadecimal number (an optional "0x" first, up to eight digits, nothing else).
bool ParseHex(const std::wstring& text, uint32_t& out) {
    std::wstring_view digits(text);
    // The prefix is stripped only when digits follow it, so "0x" alone fails on the 'x'.
    if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) digits.remove_prefix(2);
    // Eight hex digits fit in 32 bits, so value cannot overflow. Example: "0x00FF00" gives 0xFF00.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t value = 0;
    for (const wchar_t c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    out = value;
    return true;
}

bool ParseDecimal(const std::wstring& text, int maxValue, int& out) {
    // The text may have six digits at most, and the value must not exceed the caller's ceiling.
    // Examples: "250" with a ceiling of 200 fails, while "0200" passes as 200.
    const auto value = csic::ParseBoundedDecimal(std::u16string(text.begin(), text.end()), 6);
    if (!value || *value > maxValue) return false;
    out = static_cast<int>(*value);
    return true;
}

bool TemplateExists(HMODULE module, UINT id) {
    return module != nullptr && ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG) != nullptr;
}

}  // namespace

int CCsicWarningDlg::EffectiveVariant(HMODULE resources, int variant) {
    // Variant 0 is returned without checking its template. Out-of-range values, including
    // kVariantNone (-1), become 0.
    if (variant <= 0 || variant >= static_cast<int>(std::size(kVariants))) return 0;
    return TemplateExists(resources, kVariants[variant].templateId) ? variant : 0;
}

UINT CCsicWarningDlg::TemplateOf(int variant) {
    // Unlike EffectiveVariant, this only clamps the range. The constructor passes it a variant
    // that is already effective.
    if (variant < 0 || variant >= static_cast<int>(std::size(kVariants))) variant = 0;
    return kVariants[variant].templateId;
}

CCsicWarningDlg::CCsicWarningDlg(HMODULE resources, HMODULE pictures, int variant, HWND owner)
    : CModelessDialog(resources, TemplateOf(EffectiveVariant(resources, variant)), owner),
      m_resources(resources),
      m_pictures(pictures),
      m_nVariant(EffectiveVariant(resources, variant)) {
    SetDisableOwner(true);
}

CCsicWarningDlg::~CCsicWarningDlg() = default;

INT_PTR CCsicWarningDlg::DoModal(const CsicWarningRequest& request) {
    CTraceScope trace(L"CCsicWarningDlg::DoModal");
    m_request = request;
    const INT_PTR result = Run();
    // The meter gets its notice window back however the dialog ended.
    m_notice.GiveBack();
    trace.Printf(L"variant %d result %d", m_nVariant, static_cast<int>(result));
    return result;
}

std::wstring CCsicWarningDlg::Text(UINT id) const {
    std::wstring text;
    LoadResourceText(m_resources, id, text);
    return text;
}

void CCsicWarningDlg::Finish(INT_PTR result) {
    m_notice.GiveBack();
    EndDialog(result);
}

BOOL CCsicWarningDlg::OnInitDialog() {
    HWND hwnd = GetSafeHwnd();
    if (m_request.meter != nullptr) {
        // From here on the meter's notices arrive at this dialog. If the job stopped waiting
        // before the dialog showed, the dialog ends at once with kCsicWarnJobChanged.
        m_notice.Take(m_request.meter, hwnd);
        DWORD flag = 0;
        if (m_request.meter->GetWaitReason(&flag) == 0) {
            Finish(kCsicWarnJobChanged);
            return FALSE;
        }
    }
    ::SetWindowTextW(hwnd, Text(kCsicWarnCaption).c_str());
    ApplyStyling();
    SetTexts();
    PrepareHelp();
    // The how-to-buy button is shown only in variant 3. DialogProc checks the variant again before
    // opening the button's target.
    if (HWND buy = ::GetDlgItem(hwnd, kCsicWarnHowToBuy)) {
        ::ShowWindow(buy, m_nVariant == kHowToBuyVariant ? SW_SHOW : SW_HIDE);
    }
    ::ShowWindow(hwnd, SW_SHOW);
    if (HWND ok = ::GetDlgItem(hwnd, kCsicWarnOk)) ::SetFocus(ok);
    // When the system refuses to bring the window to the foreground, setting it topmost and then
    // not topmost raises it above other windows without leaving it topmost.
    if (!::SetForegroundWindow(hwnd)) {
        ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // This returns FALSE because focus was already set to the OK button above.
    return FALSE;
}

void CCsicWarningDlg::ApplyStyling() {
    const WarningVariant& v = kVariants[m_nVariant];
    uint32_t value = 0;
    // The high word is x and the low word is y: "0x00100020" puts the icon at (16, 32). The size
    // uses the same packing and is rejected when either half is 0.
    if (ParseHex(Text(v.iconPos), value)) m_iconPos = POINT{static_cast<LONG>(value >> 16), static_cast<LONG>(value & 0xFFFF)};
    if (ParseHex(Text(v.iconSize), value) && (value >> 16) != 0 && (value & 0xFFFF) != 0) {
        m_iconSize = SIZE{static_cast<LONG>(value >> 16), static_cast<LONG>(value & 0xFFFF)};
    }
    m_backgroundColour = ::GetSysColor(COLOR_BTNFACE);
    // Only the low 24 bits are kept as the colour.
    if (ParseHex(Text(v.background), value)) m_backgroundColour = static_cast<COLORREF>(value & 0x00FFFFFF);
    // The brush is made in every case; when no colour parsed, it uses the system button face.
    m_background.Reset(::CreateSolidBrush(m_backgroundColour));

    // The icon: the resource module's own, else the bitmap module's; loaded at the drawn size.
    const auto loadIcon = [this](HMODULE module, UINT id) {
        return module != nullptr ? static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                                   m_iconSize.cx, m_iconSize.cy, 0))
                                 : nullptr;
    };
    m_icon.Reset(loadIcon(m_resources, kCsicWarnResourceIcon));
    // The icon is loaded at m_iconSize, so the string resources must be read before this point.
    if (!m_icon) m_icon.Reset(loadIcon(m_pictures, kCsicWarnBitmapIcon));

    HWND hwnd = GetSafeHwnd();
    ScopedGetDC screen(hwnd);
    // When no screen DC is available, 96 dpi is assumed.
    const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    m_blocks.clear();
    m_blocks.resize(static_cast<size_t>(v.blockCount));
    for (int k = 0; k < v.blockCount; ++k) {
        TextBlock& block = m_blocks[static_cast<size_t>(k)];
        int points = kDefaultPoints;
        int weight = 0;
        // Points that are unreadable, 0 or above 200 fall back to 9. A weight of 0 lets the font
        // mapper choose the default weight.
        if (!ParseDecimal(Text(v.blocks[k] + kBlockPoints), 200, points) || points == 0) points = kDefaultPoints;
        if (!ParseDecimal(Text(v.blocks[k] + kBlockWeight), 1000, weight)) weight = 0;
        std::wstring face = Text(v.blocks[k] + kBlockFace);
        // LF_FACESIZE counts the terminating null, so the face must be shorter than it.
        if (face.empty() || face.size() >= LF_FACESIZE) face = kDefaultFace;
        // A negative height asks for the character height. Example: 9 points at 96 dpi gives
        // -MulDiv(9, 96, 72) = -12 pixels.
        block.font.Reset(::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
        block.hasColour = ParseHex(Text(v.blocks[k] + kBlockColour), value);
        // A block without a colour draws its text in the system button text colour.
        block.colour = block.hasColour ? static_cast<COLORREF>(value & 0x00FFFFFF) : ::GetSysColor(COLOR_BTNTEXT);
        // When the control is missing or its font failed, that control keeps its current font.
        if (HWND text = ::GetDlgItem(hwnd, kCsicWarnFirstText + k); text && block.font) {
            ::SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(block.font.Get()), FALSE);
        }
    }
    // The cartridge names take the last block's font.
    if (!m_blocks.empty() && m_blocks.back().font) {
        for (int i = 0; i < static_cast<int>(csic::kSlotCount); ++i) {
            if (HWND label = ::GetDlgItem(hwnd, kCsicWarnFirstName + i)) {
                ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(m_blocks.back().font.Get()), FALSE);
            }
        }
    }
}

void CCsicWarningDlg::SetTexts() {
    const WarningVariant& v = kVariants[m_nVariant];
    HWND hwnd = GetSafeHwnd();
    ::SetDlgItemTextW(hwnd, kCsicWarnFirstText, Text(v.mainText).c_str());
    // The further texts go to the controls that follow the main text.
    for (int i = 0; i < v.furtherCount; ++i) {
        ::SetDlgItemTextW(hwnd, kCsicWarnFirstText + 1 + i, Text(v.furtherTexts[i]).c_str());
    }
    // The names of the rejected slots fill the labels from the first one on, in slot order.
    int label = 0;
    for (size_t slot = 0; slot < csic::kSlotCount; ++slot) {
        // The labels are filled in slot order and without gaps. Example: with only slots 2 and 5
        // flagged and named, labels 0 and 1 are filled and labels 2 to 8 are hidden. A flagged
        // slot without a name is skipped.
        if (m_request.flags[slot] == 0 || m_request.names[slot].empty()) continue;
        ::SetDlgItemTextW(hwnd, kCsicWarnFirstName + label++, m_request.names[slot].c_str());
    }
    for (; label < static_cast<int>(csic::kSlotCount); ++label) {
        if (HWND empty = ::GetDlgItem(hwnd, kCsicWarnFirstName + label)) ::ShowWindow(empty, SW_HIDE);
    }
}

void CCsicWarningDlg::PrepareHelp() {
    m_helpFile.clear();
    // Help is offered only for help flag 1 with an install folder. The name is appended to the
    // folder as given, with no separator added.
    if (m_request.helpFlag == 1 && !m_request.installFolder.empty()) {
        const std::wstring name = Text(kVariants[m_nVariant].helpFile);
        const std::wstring path = m_request.installFolder + name;
        // A path that does not fit a name of the system is no help file (never a truncated one).
        const bool fits = !name.empty() && path.size() < kMaxText;
        if (fits && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) m_helpFile = path;
    }
    // The help button is visible only when the help file was found.
    if (HWND help = ::GetDlgItem(GetSafeHwnd(), kCsicWarnHelp)) ::ShowWindow(help, m_helpFile.empty() ? SW_HIDE : SW_SHOW);
}

void CCsicWarningDlg::OnHelp() {
    if (m_helpFile.empty()) return;
    // Compiled help opens with the desktop as its owner; other help files open through WinHelp
    // with this dialog as owner.
    if (IsCompiledHelpFile(m_helpFile)) {
        OpenHtmlHelp(::GetDesktopWindow(), m_helpFile, HH_DISPLAY_TOPIC, 0);
    } else {
        OpenWinHelp(GetSafeHwnd(), m_helpFile, HELP_FORCEFILE, 0);
    }
}

void CCsicWarningDlg::OnPaint() {
    HWND hwnd = GetSafeHwnd();
    ScopedPaint paint(hwnd);
    if (paint.Get() && m_icon) {
        ::DrawIconEx(paint.Get(), m_iconPos.x, m_iconPos.y, m_icon.Get(), m_iconSize.cx, m_iconSize.cy, 0, nullptr,
                     DI_NORMAL);
    }
}

INT_PTR CCsicWarningDlg::OnCtlColor(HDC dc, HWND control) {
    // Until the brush exists, the default colouring applies.
    if (!m_background) return FALSE;
    const int id = control != nullptr ? ::GetDlgCtrlID(control) : 0;
    const TextBlock* block = nullptr;
    // Text controls take their own block's colour and the name labels take the last block's
    // colour. The dialog itself arrives with no control and is looked up as id 0.
    if (id >= kCsicWarnFirstText && id < kCsicWarnFirstText + static_cast<int>(m_blocks.size())) {
        block = &m_blocks[static_cast<size_t>(id - kCsicWarnFirstText)];
    } else if (id >= kCsicWarnFirstName && id < kCsicWarnFirstName + static_cast<int>(csic::kSlotCount) &&
               !m_blocks.empty()) {
        block = &m_blocks.back();
    }
    ::SetBkColor(dc, m_backgroundColour);
    ::SetTextColor(dc, block != nullptr ? block->colour : ::GetSysColor(COLOR_BTNTEXT));
    // Returning the brush paints the background of the dialog and its static controls.
    return reinterpret_cast<INT_PTR>(m_background.Get());
}

INT_PTR CCsicWarningDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // The dialog's own OK control and IDOK both end with IDOK.
                case kCsicWarnOk:
                case IDOK:
                    Finish(IDOK);
                    return TRUE;
                case IDCANCEL:
                    Finish(IDCANCEL);
                    return TRUE;
                case kCsicWarnHelp:
                    OnHelp();
                    return TRUE;
                case kCsicWarnHowToBuy:
                    // The variant is checked again here, since the button can exist hidden in
                    // other templates.
                    if (m_nVariant == kHowToBuyVariant) OpenWebAddress(GetSafeHwnd(), Text(kCsicWarnHowToBuyTarget));
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_PROGRESSIF_STATUS:
            // A change in the job's status ends the warning with an answer that is neither OK nor
            // Cancel.
            Finish(kCsicWarnJobChanged);
            return TRUE;
        case WM_PROGRESSIF_WAIT:
            // The message is passed on to the notice window held before this dialog, so it still
            // learns of the wait, and then the dialog ends.
            if (HWND previous = m_notice.Previous()) ::PostMessageW(previous, msg, wParam, lParam);
            Finish(kCsicWarnJobChanged);
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            // For WM_CTLCOLORDLG, lParam is the dialog itself rather than a control, so null is
            // passed.
            return OnCtlColor(reinterpret_cast<HDC>(wParam), msg == WM_CTLCOLORDLG ? nullptr : reinterpret_cast<HWND>(lParam));
        default:
            return FALSE;
    }
}

}  // namespace zev
