/*
 * Thin wrappers over Win32 file calls for tests: whole-file reads and writes through ScopedFile
 * handles, wildcard counting, and paths in the temporary and test-program folders. TempTextFile
 * and ScratchFolder tie a temporary file or folder to an object's lifetime. Each writes its file
 * or folder in the constructor and deletes it in the destructor. ScratchFolder::File builds the
 * paths that the destructor and CopyFromBin use.
 */
#include "support/test_files.h"

#include <windows.h>

#include "foundation/scoped_handle.h"

namespace zev::test {

bool FileExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A folder also has valid attributes, so the directory bit must be clear as well.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadAll(const std::wstring& path) {
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string data;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) data.append(buffer, read);
    return data;
}

bool WriteRaw(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file, so it ends up holding exactly these bytes; share
    // mode 0 keeps other handles out while writing.
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

TempTextFile::TempTextFile(const std::string& text) {
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"zts", 0, name);
    m_path = name;
    WriteRaw(m_path, text);
}

TempTextFile::~TempTextFile() { ::DeleteFileW(m_path.c_str()); }

size_t CountFiles(const std::wstring& pattern) {
    size_t count = 0;
    WIN32_FIND_DATAW found;
    const ScopedFindFile search(::FindFirstFileW(pattern.c_str(), &found));
    if (search) {
        do ++count;
        while (::FindNextFileW(search.Get(), &found));
    }
    return count;
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const DWORD n = ::GetTempPathW(MAX_PATH, folder);
    // When the folder path does not fit, or the call returns 0, only name is returned.
    return std::wstring(folder, n < MAX_PATH ? n : 0) + name;
}

std::wstring TestBinDir() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, n < MAX_PATH ? n : 0);
    return program.substr(0, program.find_last_of(L'\\'));
}

ScratchFolder::ScratchFolder(const wchar_t* prefix) {
    // The counter is shared by every ScratchFolder in the process, so prefix L"zv_" in process
    // 4120 gives zv_4120_1 and then zv_4120_2.
    static LONG counter = 0;
    m_path = TempPath((std::wstring(prefix) + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                       std::to_wstring(::InterlockedIncrement(&counter)))
                          .c_str());
    m_created = ::CreateDirectoryW(m_path.c_str(), nullptr) != FALSE;
}

ScratchFolder::~ScratchFolder() {
    if (!m_created) return;
    WIN32_FIND_DATAW found;
    const ScopedFindFile search(::FindFirstFileW(File(L"*").c_str(), &found));
    if (search) {
        do {
            // Only files directly inside are deleted, so RemoveDirectoryW below succeeds only when
            // nothing else is left in the folder.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ::DeleteFileW(File(found.cFileName).c_str());
        } while (::FindNextFileW(search.Get(), &found));
    }
    ::RemoveDirectoryW(m_path.c_str());
}

bool ScratchFolder::CopyFromBin(const std::wstring& binFile, const std::wstring& name) const {
    return ::CopyFileW((TestBinDir() + L"\\" + binFile).c_str(), File(name).c_str(), FALSE) != FALSE;
}

}  // namespace zev::test
