// File helpers shared by the test programs.
#pragma once

#include <cstddef>
#include <string>

namespace zev::test {

// True when path names an existing file (not a folder).
bool FileExists(const std::wstring& path);
// The whole file as bytes; empty when it cannot be read.
std::string ReadAll(const std::wstring& path);
// Replaces the file with these bytes; false when it cannot be written.
bool WriteRaw(const std::wstring& path, const std::string& bytes);
// Number of files matching a FindFirstFile pattern ("C:\\dir\\ZV_*.tmp").
size_t CountFiles(const std::wstring& pattern);
// name inside the temporary folder.
std::wstring TempPath(const wchar_t* name);
// The folder of the running test program (the build's bin folder), without a trailing "\".
std::wstring TestBinDir();

// A temporary file with the given bytes; deleted when the object goes.
class TempTextFile {
public:
    explicit TempTextFile(const std::string& text = {});
    ~TempTextFile();
    TempTextFile(const TempTextFile&) = delete;
    TempTextFile& operator=(const TempTextFile&) = delete;
    const std::wstring& Path() const { return m_path; }
    std::string Read() const { return ReadAll(m_path); }

private:
    std::wstring m_path;
};

// A folder of the test's own in the temporary folder (prefix + process id + a counter). When the
// object goes, the files directly in it and the folder are deleted.
class ScratchFolder {
public:
    explicit ScratchFolder(const wchar_t* prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Created() const { return m_created; }
    const std::wstring& Path() const { return m_path; }
    // Path + "\" + name.
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Copies a file of the test program's folder into this folder under name.
    bool CopyFromBin(const std::wstring& binFile, const std::wstring& name) const;

private:
    std::wstring m_path;
    bool m_created = false;
};

}  // namespace zev::test
