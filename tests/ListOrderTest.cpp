#include "lookup/ListOrder.h"
#include "text/Cp1250.h"

#include <gtest/gtest.h>

#include <random>

#if defined(ZORT_TEST_WITH_ICU)
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#endif

namespace zort {
namespace {

// The same table on every system: Windows' own collation and ICU's order.
TEST(ListOrder, PolishOnEverySystem) {
    const std::pair<const char*, const char*> inOrder[] = {
        {"Lublin", "Łódź"},
        {"Łódź", "Mielec"},
        {"Sanok", "Śrem"},
        {"Śrem", "Tarnów"},
        {"Zabrze", "Źródła"},
        {"Źródła", "Żary"},
        {"Ząbki", "Żabno"},
        {"Ełk", "Ęba"},
        {"Ostrów", "Ósemka"},
        {"Ń", "O"},
        {"łódź", "Łódź"},
        {"", "A"},
        {"Bielsk Podlaski", "Bielsko-Biała"},
        {"Bielsko-Biała", "Biłgoraj"},
        {"Nowa Wieś", "Nowa Wola"},
        {"Kędzierzyn-Koźle", "Kędzierzyn-Zdrój"},
    };
    for (const auto& [first, second] : inOrder) {
        EXPECT_LT(ComparePolish(first, second), 0) << first << " < " << second;
        EXPECT_GT(ComparePolish(second, first), 0) << second << " > " << first;
    }
    EXPECT_EQ(ComparePolish("Łódź", "Łódź"), 0);
    // Duplicates and empty texts stay as rows, equal ones in the order they came.
    EXPECT_EQ(InListOrder({"Zabrze", "", "Łódź", "Zabrze", "", "Lublin", "Śrem", "Sanok", "Żary"}),
              (std::vector<std::string>{"", "", "Lublin", "Łódź", "Sanok", "Śrem", "Zabrze",
                                        "Zabrze", "Żary"}));
}

#if defined(ZORT_TEST_WITH_ICU)
// Where the system has no collation to ask, the order is ICU's own for any
// text of Windows-1250 characters: random texts, mostly letters, blanks and
// hyphens, compared both ways.
TEST(ListOrder, IsIcusPolishOrder) {
    UErrorCode error = U_ZERO_ERROR;
    UCollator* collator = ucol_open("pl_PL", &error);
    ASSERT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    const std::string common = "aAąĄbcćĆeęĘlłŁnńoóÓsśŚzźŹżŻ -";
    std::mt19937 random(20261215);
    auto text = [&] {
        std::string cp1250;
        const int length = static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0) {
                cp1250.push_back(static_cast<char>(1 + random() % 255)); // any character
            } else {
                const std::string letters = Utf8ToCp1250(common);
                cp1250.push_back(letters[random() % letters.size()]);
            }
        }
        return Cp1250ToUtf8(cp1250);
    };
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const std::string a = text(), b = text();
        UCharIterator x, y;
        uiter_setUTF8(&x, a.data(), static_cast<int32_t>(a.size()));
        uiter_setUTF8(&y, b.data(), static_cast<int32_t>(b.size()));
        const int icu = ucol_strcollIter(collator, &x, &y, &error);
        const int ours = ComparePolish(a, b);
        const int sign = (ours > 0) - (ours < 0);
        if (sign != icu) {
            ++mismatches;
            ADD_FAILURE() << "\"" << a << "\" against \"" << b << "\": ICU " << icu << ", ours "
                          << ours;
        }
    }
    ucol_close(collator);
}
#endif

} // namespace
} // namespace zort
