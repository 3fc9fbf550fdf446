// Language choice in the driver's profile: the [Language] section lists the language sections
// with their language ids; the user's language picks one whose resource module (ResDll) exists
// beside the profile, falling back to English and then to the first section that has one.
#pragma once

#include <windows.h>

namespace zev {

// Results of SelectLanguageSection (success is 0 or positive).
constexpr int kLanguageError = -1;
constexpr int kLanguageOutOfMemory = -3;
constexpr int kLanguageOutputTooSmall = -4;

// Name of the language section for the user's default language into out. *size gives the
// capacity of out in characters; on success it is set to the length of the name and the result
// is the index of the section's line in [Language]; on -4 it is set to the capacity needed.
int SelectLanguageSection(wchar_t* out, DWORD* size, const wchar_t* profilePath);
// The same for the given user language id.
int SelectLanguageSectionForLanguage(LANGID userLanguage, wchar_t* out, DWORD* size, const wchar_t* profilePath);

// Value key of the selected language section into out[size]: 0 found; -2 empty or missing;
// -1 no section can be selected, or the value does not fit.
int ReadLanguageString(const wchar_t* key, wchar_t* out, DWORD size, const wchar_t* profilePath);
int ReadLanguageStringForLanguage(LANGID userLanguage, const wchar_t* key, wchar_t* out, DWORD size,
                                  const wchar_t* profilePath);

// Integer value key of the selected language section, defaultValue when absent; -1 when no
// section can be selected.
int ReadLanguageNumber(const wchar_t* key, int defaultValue, const wchar_t* profilePath);
int ReadLanguageNumberForLanguage(LANGID userLanguage, const wchar_t* key, int defaultValue,
                                  const wchar_t* profilePath);

}  // namespace zev
