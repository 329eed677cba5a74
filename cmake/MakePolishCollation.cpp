// Writes the Polish collation of the Windows-1250 characters, as ICU has
// it, for lookup/ListOrder.cpp: each character's collation elements, with
// the primary (32 bits), secondary and tertiary (16 bits, case bits left
// out as ICU leaves them out by default) weights that ICU's comparison
// uses level by level. The table is committed; run this again, with
// libicu-dev, only when ICU's Polish order changes:
//   g++ -std=c++20 cmake/MakePolishCollation.cpp -o make-collation \
//       $(pkg-config --cflags --libs icu-i18n icu-uc) && ./make-collation >
//       lookup/PolishCollation.inc
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
    UErrorCode error = U_ZERO_ERROR;
    UCollator* collator = ucol_open("pl_PL", &error);
    UConverter* cp1250 = ucnv_open("windows-1250", &error);
    if (U_FAILURE(error)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(error));
        return 1;
    }
    std::printf("// The Polish collation of the Windows-1250 characters, made by\n"
                "// cmake/MakePolishCollation.cpp from ICU %s: for each byte's character\n"
                "// (by its UTF-16 unit), its collation elements as {primary, secondary,\n"
                "// tertiary}; none for a character ICU ignores.\n",
                U_ICU_VERSION);
    for (int byte = 1; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        UChar unit[4];
        UErrorCode e = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(cp1250, unit, 4, &in, 1, &e);
        struct Element {
            std::uint32_t primary, secondary, tertiary;
        };
        std::vector<Element> elements;
        if (U_FAILURE(e) || length != 1 || unit[0] == 0xFFFD) {
            std::fprintf(stderr, "byte %02X: no character\n", byte);
            return 1;
        }
        {
            UCollationElements* it = ucol_openElements(collator, unit, 1, &e);
            for (int32_t ce; (ce = ucol_next(it, &e)) != UCOL_NULLORDER;) {
                const auto value = static_cast<std::uint32_t>(ce);
                if (value == 0)
                    continue;                                      // completely ignorable
                if ((value & 0xC0) == 0xC0 && !elements.empty()) { // the second half of one
                    elements.back().primary |= value >> 16;
                    elements.back().secondary |= (value >> 8) & 0xFF;
                    elements.back().tertiary |= value & 0x3F;
                } else {
                    elements.push_back(
                        {value & 0xFFFF0000u, ((value >> 8) & 0xFF) << 8, (value & 0x3F) << 8});
                }
            }
            ucol_closeElements(it);
        }
        std::printf("{0x%04X, {", unsigned(unit[0]));
        for (std::size_t i = 0; i < elements.size(); ++i)
            std::printf("%s{0x%08X, 0x%04X, 0x%04X}", i ? ", " : "", elements[i].primary,
                        elements[i].secondary, elements[i].tertiary);
        std::printf("}}, // %02X\n", byte);
    }
    ucnv_close(cp1250);
    ucol_close(collator);
    return 0;
}
