/*
 * Reads a file's product version text by loading its version resource into a zero-filled global
 * block and passing the bytes to ReadProductVersion. It also finds the path of the module that
 * holds this code.
 */
#include "window/product_version.h"

#include <cstdint>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "window/version_block.h"

namespace zev {

bool ReadFileProductVersion(const wchar_t* path, std::wstring& out) {
    out.clear();
    if (IsEmptyText(path)) return false;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return false;
    // GPTR gives fixed, zeroed memory whose handle is its pointer, so Get() can be passed straight
    // to GetFileVersionInfoW.
    const ScopedGlobal block(::GlobalAlloc(GPTR, size));
    if (!block || !::GetFileVersionInfoW(path, 0, size, block.Get())) return false;
    std::u16string version;
    if (!ReadProductVersion(static_cast<const uint8_t*>(block.Get()), size, version)) return false;
    out = WideText(version);
    return true;
}

std::wstring OwnModulePath() {
    HMODULE own = nullptr;
    // An address inside this function names the module that contains it. The unchanged reference
    // count means no FreeLibrary is owed for own.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&OwnModulePath), &own)) {
        return {};
    }
    wchar_t path[kMaxText] = {};
    const DWORD length = ::GetModuleFileNameW(own, path, kMaxText);
    // A full buffer means the path was cut.
    if (length == 0 || length >= kMaxText) return {};
    return std::wstring(path, length);
}

}  // namespace zev
