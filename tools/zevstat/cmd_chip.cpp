// zevstat chip: decodes one captured cartridge chip reply (hexadecimal text) into the fields of the
// chip record, as the chip check stores them for a slot, and prints them as one JSON object.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "cartridge/csic_info.h"
#include "cartridge/csic_settings.h"
#include "commands.h"
#include "hex_input.h"
#include "json_writer.h"

namespace zevstat {

namespace {

// Widens each byte of the NUL-terminated szLogo to one wide character by its unsigned value, so
// byte 0xA9 becomes U+00A9 and never a negative code; no code page is applied.
std::wstring LogoText(const zev::csic::CsicInfo& info) {
    std::wstring text;
    for (const char* p = info.szLogo; *p != '\0'; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return text;
}

// The record's fields are printed whatever the result, so for a rejected reply they show what
// AnalyzeInfomationData left there or the initial values; only parsed tells the two apart.
// genuineLogo checks the record against the whole kCsicBrandTexts table.
std::string ChipJson(int slot, int result, const zev::csic::CsicInfo& info) {
    JsonWriter w;
    w.BeginObject();
    w.Field("slot", slot);
    w.FieldBool("parsed", result == zev::csic::kParsed);
    w.Field("version", info.byVersion);
    w.Field("PDY", info.byPDY);
    w.Field("PDM", info.byPDM);
    w.Field("IC1", info.wIC1);
    w.Field("IC2", info.wIC2);
    w.Field("IK1", info.byIK1);
    w.Field("IK2", info.byIK2);
    w.Field("LOG", LogoText(info));
    w.FieldBool("logoCut", info.bLogoCut != 0);
    w.FieldBool("genuineLogo",
                zev::csic::IsAcceptedChip(info, zev::kCsicBrandTexts, std::size(zev::kCsicBrandTexts)));
    w.EndObject();
    return w.Text();
}

}  // namespace

int RunChip(int argc, wchar_t** argv) {
    const wchar_t* hex = nullptr;
    int slot = 0;
    // The loop starts at 0, so argv holds only this command's own arguments. A second --hex is
    // refused, while a repeated --slot overwrites the earlier one; without --slot the reply goes
    // into slot 0.
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--hex") == 0) {
            if (i + 1 >= argc) return UsageError(L"--hex needs the reply's bytes in hexadecimal");
            if (hex != nullptr) return UsageError(L"chip takes one reply");
            hex = argv[++i];
        } else if (std::wcscmp(a, L"--slot") == 0) {
            if (i + 1 >= argc || !ParseInt(argv[++i], slot) || slot < 0 ||
                slot >= static_cast<int>(zev::csic::kSlotCount)) {
                return UsageError(L"--slot needs a slot number 0..8");
            }
        } else {
            return UsageError(L"chip: unknown argument");
        }
    }
    if (hex == nullptr) return UsageError(L"chip needs --hex REPLY");
    std::vector<uint8_t> reply;
    if (!ParseHex(hex, reply)) return UsageError(L"--hex: not pairs of hexadecimal digits");

    // All slots start from InitialCsicInfo because the analysis gets the whole array with the slot
    // index; only records[slot] is printed.
    zev::csic::CsicInfo records[zev::csic::kSlotCount];
    for (zev::csic::CsicInfo& r : records) r = zev::csic::InitialCsicInfo();
    const int result =
        zev::csic::AnalyzeInfomationData(reply.data(), static_cast<int32_t>(reply.size()), records, slot);
    std::fputs(ChipJson(slot, result, records[slot]).c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // The object is printed before the result is checked, so a rejected reply still gives its
    // JSON, with parsed false, and exit code 1.
    if (result != zev::csic::kParsed) {
        std::fwprintf(stderr, L"zevstat: the chip reply was rejected\n");
        return 1;
    }
    return 0;
}

}  // namespace zevstat
