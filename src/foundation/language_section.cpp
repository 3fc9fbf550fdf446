/*
 * Reads the [Language] section of a driver profile, parses it, and picks a language section whose
 * ResDll file lies in the profile's folder. ChooseSection tries the user's language, then US
 * English, then every line in order. SelectedSection turns the chosen index into a name. The
 * public calls copy that name out or read a string or number from that section. Each public call
 * reads and parses the profile afresh; nothing is kept between calls.
 */
#include "foundation/language_section.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/driver_files.h"
#include "foundation/language_list.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

constexpr wchar_t kLanguageSection[] = L"Language";
constexpr wchar_t kResDllKey[] = L"ResDll";
constexpr DWORD kMaxSectionChars = 32767;

enum class ReadResult { Ok, Empty, OutOfMemory };

// The whole [Language] section as a block of NUL-separated lines.
ReadResult ReadLanguageBlock(const wchar_t* profilePath, std::u16string& block) {
    try {
        std::vector<wchar_t> buffer(1024);
        for (;;) {
            // GetPrivateProfileSectionW fills buffer with NUL-separated "key=value" lines of the
            // section.
            const DWORD length = ::GetPrivateProfileSectionW(kLanguageSection, buffer.data(),
                                                             static_cast<DWORD>(buffer.size()), profilePath);
            // Zero covers a missing or empty section as well as a profile that cannot be read.
            if (length == 0) return ReadResult::Empty;
            // A full buffer reports its size - 2: read again with more room.
            if (length + 2 < buffer.size() || buffer.size() >= kMaxSectionChars) {
                // The cast relies on wchar_t being 16 bits wide, as it is on Windows.
                block.assign(reinterpret_cast<const char16_t*>(buffer.data()), length);
                return ReadResult::Ok;
            }
            // The buffer grows 1024, 4096, 16384, then 32767 characters. At the cap a truncated
            // read is taken as it is.
            buffer.resize(std::min<size_t>(buffer.size() * 4, kMaxSectionChars));
        }
    } catch (const std::bad_alloc&) {
        return ReadResult::OutOfMemory;
    }
}

// True when the section's ResDll names a file in the profile's folder.
bool ResourceModuleExists(const std::wstring& section, const std::wstring& profileFolder, const wchar_t* profilePath) {
    if (profileFolder.empty()) return false;
    wchar_t name[kMaxText + 1] = {};
    const DWORD length = ::GetPrivateProfileStringW(section.c_str(), kResDllKey, L"", name, kMaxText + 1, profilePath);
    // A length of kMaxText or more may be a truncated name, so the file is not looked for.
    if (length == 0 || length >= kMaxText) return false;
    wchar_t path[kMaxText] = {};
    // A name that cannot be joined into a kMaxText path counts as missing.
    return JoinPath(profileFolder, name, path, kMaxText) && FileExists(path);
}

// Index of the chosen entry, -1 when none has its resource module, -3 out of memory.
int ChooseSection(LANGID userLanguage, const wchar_t* profilePath, std::vector<LanguageEntry>& entries) {
    // A missing path returns -1 before any file access.
    if (profilePath == nullptr || profilePath[0] == L'\0') return kLanguageError;
    std::u16string block;
    switch (ReadLanguageBlock(profilePath, block)) {
        case ReadResult::Empty: return kLanguageError;
        case ReadResult::OutOfMemory: return kLanguageOutOfMemory;
        case ReadResult::Ok: break;
    }
    try {
        entries = ParseLanguageSection(block);
    } catch (const std::bad_alloc&) {
        return kLanguageOutOfMemory;
    }
    const std::wstring folder = FolderOf(profilePath);
    // The index check also covers -1 from an empty entry list.
    auto usable = [&](int index) {
        return index >= 0 && ResourceModuleExists(WideText(entries[static_cast<size_t>(index)].section), folder, profilePath);
    };
    int index = ChooseLanguageEntry(entries, userLanguage);
    if (usable(index)) return index;
    // When the user's own choice has no resource module, the English United States choice is
    // tried, with its own fallbacks.
    index = ChooseLanguageEntry(entries, kEnglishUnitedStates);
    if (usable(index)) return index;
    // As a last resort, any line whose module exists is taken, in profile order.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (usable(static_cast<int>(i))) return static_cast<int>(i);
    }
    TraceOut(L"SelectLanguageSection: no language section has its resource module");
    return kLanguageError;
}

// The selected section's name, or a negative result.
int SelectedSection(LANGID userLanguage, const wchar_t* profilePath, std::wstring& section) {
    std::vector<LanguageEntry> entries;
    const int index = ChooseSection(userLanguage, profilePath, entries);
    if (index < 0) return index;
    // The index is non-negative and was produced from entries, so it is in range.
    section = WideText(entries[static_cast<size_t>(index)].section);
    return index;
}

}  // namespace

int SelectLanguageSectionForLanguage(LANGID userLanguage, wchar_t* out, DWORD* size, const wchar_t* profilePath) {
    if (out == nullptr || size == nullptr || *size == 0) return kLanguageError;
    // out is emptied first, so every failure leaves an empty text.
    out[0] = L'\0';
    std::wstring section;
    const int index = SelectedSection(userLanguage, profilePath, section);
    if (index < 0) return index;
    // *size must hold the name and its NUL. For "English" (7 characters), a *size of 7 gives -4
    // and sets *size to 8. A *size of 8 copies 8 units and sets *size to 7.
    if (section.size() + 1 > *size) {
        *size = static_cast<DWORD>(section.size() + 1);
        return kLanguageOutputTooSmall;
    }
    std::wmemcpy(out, section.c_str(), section.size() + 1);
    *size = static_cast<DWORD>(section.size());
    return index;
}

int SelectLanguageSection(wchar_t* out, DWORD* size, const wchar_t* profilePath) {
    // The same choice, for the user's default language id.
    return SelectLanguageSectionForLanguage(::GetUserDefaultLangID(), out, size, profilePath);
}

int ReadLanguageStringForLanguage(LANGID userLanguage, const wchar_t* key, wchar_t* out, DWORD size,
                                  const wchar_t* profilePath) {
    if (out == nullptr || size == 0 || key == nullptr) return -1;
    out[0] = L'\0';
    std::wstring section;
    if (SelectedSection(userLanguage, profilePath, section) < 0) return -1;
    // One character more than the caller's buffer shows a value that does not fit.
    std::vector<wchar_t> buffer(static_cast<size_t>(size) + 1);
    const DWORD length = ::GetPrivateProfileStringW(section.c_str(), key, L"", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), profilePath);
    // The default "" makes a missing key and an empty value look alike.
    if (length == 0) return -2;
    if (length >= size) return -1;
    // length + 1 copies the terminator as well.
    std::wmemcpy(out, buffer.data(), length + 1);
    return 0;
}

int ReadLanguageString(const wchar_t* key, wchar_t* out, DWORD size, const wchar_t* profilePath) {
    return ReadLanguageStringForLanguage(::GetUserDefaultLangID(), key, out, size, profilePath);
}

int ReadLanguageNumberForLanguage(LANGID userLanguage, const wchar_t* key, int defaultValue,
                                  const wchar_t* profilePath) {
    if (key == nullptr) return -1;
    std::wstring section;
    if (SelectedSection(userLanguage, profilePath, section) < 0) return -1;
    // GetPrivateProfileIntW returns defaultValue when the key is absent; its UINT result is cast
    // back to int.
    return static_cast<int>(::GetPrivateProfileIntW(section.c_str(), key, defaultValue, profilePath));
}

int ReadLanguageNumber(const wchar_t* key, int defaultValue, const wchar_t* profilePath) {
    return ReadLanguageNumberForLanguage(::GetUserDefaultLangID(), key, defaultValue, profilePath);
}

}  // namespace zev
