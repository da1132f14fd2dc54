#include "IgesGlobalFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestor::igesGlobalFields;

TEST(IgesGlobalFields, SplitsSections) {
    const struct {
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        // Default delimiters, Hollerith texts holding delimiters, empty parameters.
        {"1H,,1H;,4Ha,b;,,1.0,3,2HMM;junk", {",", ";", "a,b;", "", "1.0", "3", "MM"}},
        // Other delimiters from parameters 1 and 2.
        {"1H//1H:/7Hpart.ig/2.5:tail", {"/", ":", "part.ig", "2.5"}},
        {",,12,0;", {"", "", "12", "0"}},
        // Short count: the stray characters are passed over; long count: the rest.
        {",,3Habcdef,5", {"", "", "abc", "5"}},
        {",,99Habc", {"", "", "abc"}},
        // Blanks among the count's digits, a lower-case h, a number as it stands.
        {",, 1 2Habcdefghijkl,4hinch, 7 ;", {"", "", "abcdefghijkl", "inch", " 7 "}},
        {"", {""}},
        {",,99999999999999999999999999Hx,1", {"", "", "x,1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(igesGlobalFields(c.text, 30), c.fields) << c.text;
    EXPECT_EQ(igesGlobalFields(",,,,,,", 3).size(), 3u);
    EXPECT_TRUE(igesGlobalFields(",,", 0).empty());
}

TEST(IgesGlobalFields, WalkStaysInsideTheText) {
    // Every prefix of a section, walked further than it has parameters.
    const std::string section = "1H;;2Hab;99Hxyz;12;3.5";
    for (std::size_t n = 0; n <= section.size(); ++n) {
        kestor::IgesGlobalText g{section.substr(0, n)};
        kestor::igesFirstGlobalField(g);
        for (int k = 0; k < 8; ++k) {
            k % 2 ? kestor::igesNextGlobalValue(g) : kestor::igesNextGlobalText(g);
            ASSERT_LE(g.end, g.text.size()) << n;
        }
        EXPECT_EQ(g.end, g.text.size()) << n;
    }
}
