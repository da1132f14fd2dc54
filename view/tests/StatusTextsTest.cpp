// The view's status read-outs as texts: the result probe per quantity, the
// blank's figures and the thickness tool, in inch and millimetre.
#include "ReportData.h"
#include "StatusTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace view;

TEST(StatusTexts, ResultProbePerQuantity)
{
    struct Case {
        int q;
        float v, t;
        int units;
        bool trueStrain;
        const char* text;
    };
    const Case cases[] = {
        {0, 5.0f, 0.04f, 1, false, "Dicke = 0.040000 in"},
        {2, 12.5f, 0.04f, 2, false, "Hauptformänderung = 12.500000          Dicke = 1.016000 mm"},
        {3, 1000.0f, 0.1f, 2, false, "Vergleichsspannung = 6.895000          Dicke = 2.540000 mm"},
        {3, 2000.0f, 0.1f, 1, false, "Vergleichsspannung = 2.000000          Dicke = 0.100000 in"},
        {1, 10.0f, 0.1f, 1, true, "Nebenformänderung = 0.095310          Dicke = 0.100000 in"},
        {4, 0.0f, 0.1f, 0, false, "Vergleichsformänderung = 0.000000          Dicke = 0.100000 "},
        // The thickness strain read out as thinning: positive where the sheet got
        // thinner (2.0 of 2.5 mm, a strain of -20 %), negative where it got thicker.
        {10, -20.0f, 2.0f / 25.4f, 2, false, "Ausdünnung = 20.000000 %          Dicke = 2.000000 mm"},
        {10, 0.6094f, 2.515235f / 25.4f, 2, false, "Ausdünnung = -0.609400 %          Dicke = 2.515235 mm"},
        {10, -20.0f, 0.08f, 1, true, "Ausdünnung = 0.223144          Dicke = 0.080000 in"},
        {21, 1.0f, 0.1f, 2, false, "Umformung Z Verschiebung = 25.400000          Dicke = 2.540000 mm"},
        {27, 1.0f, 0.1f, 1, false, "Rückfederung Verschiebung = 1.000000          Dicke = 0.100000 in"},
        {13, 2.7f, 0.1f, 1, false, "Ziehbereich"},
        {13, 6.0f, 0.1f, 1, false, "geringe Verstreckung"},
        {14, 3.0f, 0.1f, 1, false, "geringe Tendenz zum Falten"},
        {14, 2.0f, 0.1f, 1, false, "Sicher"},
        // Codes outside the tables, quantities without a read-out and no thickness: nothing.
        {13, 7.0f, 0.1f, 1, false, ""},
        {14, -1.0f, 0.1f, 1, false, ""},
        {5, 1.0f, 0.1f, 1, false, ""},
        {2, 1.0f, 0.0f, 1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultProbeText(c.q, c.v, c.t, c.units, c.trueStrain), c.text) << c.q << " " << c.v;
}

TEST(StatusTexts, BlankInformationInInchAndMillimetre)
{
    BlankFigures f;
    f.area = 10.0;
    f.perimeter = 12.0;
    f.weight = 2.0;
    f.shorterSide = 3.0;
    f.longerSide = 4.0;
    f.cutArea = 12.0;
    f.utilisation = 83.3333;
    f.rectangleCut = true;
    PaneTexts inch = BlankInfoTexts(f, 1);
    EXPECT_EQ(inch.pane0, "Platinenfläche=10.0000in²   Platinenumfang=12.0000in   Platinengewicht=2.0000lb");
    EXPECT_EQ(inch.pane1, "Min. Rechteckplatine: LxB = 3.0000x4.0000=12.0000in² Materialausnutzung =  83.33%");
    f.rectangleCut = false;
    PaneTexts mm = BlankInfoTexts(f, 2);
    EXPECT_EQ(mm.pane0, "Platinenfläche=6451.600mm²   Platinenumfang=304.800mm   Platinengewicht=0.907Kg");
    EXPECT_EQ(mm.pane1, "Fläche des Standardzuschnitts = 7741.920mm² Materialausnutzung =  83.33%");
    // A material without density has no weight; a missing summary no area (-1).
    f.weight = 0.0;
    f.area = -1.0;
    EXPECT_EQ(BlankInfoTexts(f, 2).pane0, "Platinenfläche=N/A   Platinenumfang=304.800mm   Platinengewicht=N/A");
}

// The weight is kept as a float in pound-force: a half of the last decimal
// shown goes up whichever side of it the float lies (0.1695 kg lies below it,
// 0.1685 kg above), in the status bar as in the reports. A light blank shows
// its first three digits, not 0 nor "N/A" (the text of a material without
// density).
TEST(StatusTexts, BlankWeightRoundsHalfUp)
{
    const double kgPerLbf = 4.4482216152605 * 0.1019367991845056;
    BlankFigures f;
    f.area = 10.0;
    f.perimeter = 12.0;
    struct Case {
        double kg;
        const char* shown;
    };
    for (const Case& c : {Case{0.1695, "0.170Kg"}, Case{0.1685, "0.169Kg"}, Case{0.12089, "0.121Kg"},
                          Case{0.0942, "0.0942Kg"}, Case{0.000139, "0.000139Kg"}, Case{0.0004996, "0.000500Kg"},
                          Case{1.5e-9, "0.00000000150Kg"}}) {
        f.weight = static_cast<float>(c.kg / kgPerLbf);
        const std::string pane = BlankInfoTexts(f, 2).pane0;
        EXPECT_EQ(pane.substr(pane.rfind('=') + 1), c.shown) << c.kg;
        EXPECT_EQ(ReportData::WeightText(f.weight, 2, 3) + "Kg", c.shown) << c.kg;
    }
    for (const auto& [lb, shown] : {std::pair{0.12345, "0.1235lb"}, std::pair{0.00002, "0.0000200lb"}}) {
        f.weight = static_cast<float>(lb);
        const std::string pane = BlankInfoTexts(f, 1).pane0;
        EXPECT_EQ(pane.substr(pane.rfind('=') + 1), shown) << lb;
    }
}

TEST(StatusTexts, ThicknessToolResult)
{
    EXPECT_EQ(ThicknessText(0.1, 2), "Dicke beträgt      2.54 mm");
    EXPECT_EQ(ThicknessText(0.1, 1), "Dicke beträgt  0.100000 in");
    EXPECT_EQ(ThicknessText(1.0, 0), "Dicke beträgt  1.000000 ");
}
