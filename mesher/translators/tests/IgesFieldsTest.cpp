/*
 * Calls the field readers, the type lookup, the part naming and the bicubic patch evaluation
 * directly, without translating an IGES file. Values read start at -99, so an accepted field left
 * unset fails. The naming tests reuse one IgesState across calls, because each result depends on
 * the parts named before it.
 */
#include "IgesFields.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

using namespace translators;

TEST(IgesFields, IntegerFields) {
  struct Case {
    const char* text;
    int value;
    bool ok;
  } cases[] = {
      {"1234567", 123456, true}, {"", 0, true}, {"-12", -12, true}, {"+7", 7, true},
      {"12.0", 0, false},        {"1H", 0, false},
  };
  for (const auto& c : cases) {
    int v = -99, st = -1;
    // A field of seven digits is cut, not refused: 1234567 gives 123456 with status 0.
    FLD2INT(c.text, v, st);
    EXPECT_EQ(st == 0, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IgesFields, RealFields) {
  struct Case {
    const char* text;
    float value;
    bool ok;
  } cases[] = {
      {"1.0D-3", 0.001f, true}, {"5.0E-8", 0.0f, true},   {"", 0.0f, true},
      {"2.E1.0", 20.0f, true},  {"1.0E+02.5", 100.0f, true}, {"-.5", -0.5f, true},
      {"3", 3.0f, true},        {"1.5+3", 1500.0f, true},  {"0.00000005", 0.0f, true},
      {"abc", 0.0f, false},     {"1.0E", 0.0f, false},     {"1E39", 0.0f, false},
      {"nan", 0.0f, false},     {"4HTEXT", 0.0f, false},
  };
  for (const auto& c : cases) {
    float v = -99;
    int st = -1;
    FLD2REAL(c.text, v, st);
    EXPECT_EQ(st == 0, c.ok) << c.text;
    // Unlike the integer test, this compares the value of refused fields too: "abc" and "1E39"
    // must give 0, not the -99 set above.
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
  }
}

TEST(IgesFields, TypeListLookup) {
  const int list[] = {100, 110, 126};
  EXPECT_EQ(FINDTYPE(110, list, 3), 1);
  EXPECT_EQ(FINDTYPE(126, list, 2), 0);
  EXPECT_EQ(FINDTYPE(100, list, 0), 0);
}

TEST(IgesFields, PartNames) {
  igestest::ScratchDir dir("partname");
  IgesState s;
  s.lin = std::fopen((dir / "names.lin").c_str(), "w");
  ASSERT_TRUE(s.sc5.open(dir / "iges.sc5", sizeof(IdxRec)));
  struct Case {
    int colour, view, blank;
    const char* name;
  } cases[] = {
      {5, 0, 0, "C005V000"},  {5, 0, 0, "C005V000"},  {-12, 0, 0, "N012V000"}, {1234, 3, 0, "CAAAV003"},
      {999, 10, 0, "C999V010"}, {7, 0, 1, "BLANKPAR"},
  };
  for (const auto& c : cases) {
    s.IBLANK = c.blank;
    int colour = c.colour;
    std::string name;
    PARTNAME(s, colour, c.view, name, 0);
    EXPECT_EQ(name, c.name);
  }
  // A group name from the entity's index record wins over the generated one.
  s.GRPNAME = {"DOOR    "};
  const IdxRec idx{1, 110, 1};
  // Record 9 is the one that the last argument of PARTNAME points to below.
  s.sc5.write(9, &idx);
  s.IBLANK = 0;
  int colour = 3;
  std::string name;
  PARTNAME(s, colour, 0, name, 9);
  EXPECT_EQ(name, "DOOR    ");
  // Closing flushes the buffered records, which must be in the file before it is read back.
  std::fclose(s.lin);
  s.lin = nullptr;
  // Two entities in a row with the same colour and view give one PART record.
  EXPECT_EQ(igestest::slurp(dir / "names.lin"),
            "PART C005V000\nPART N012V000\nPART CAAAV003\nPART C999V010\nPART BLANKPAR\nPART DOOR    \n");
  EXPECT_EQ(s.NPARTS, 6);
}

TEST(IgesFields, PartListIsCapped) {
  IgesState s;
  for (int c = 0; c < 250; ++c) {
    int colour = c;
    std::string name;
    PARTNAME(s, colour, 0, name, 0);
  }
  EXPECT_EQ(s.NPARTS, MAXPARTS);
  EXPECT_EQ(s.LASTPART, "C199V000");
}

TEST(IgesFields, BicubicPatch) {
  float c[48] = {};
  // x = 1 + 2u + 3uv, y = v^3, z = u^2 v^2
  c[0] = 1;
  c[1] = 2;
  // The coefficient of u^i v^j stands at i + 4j, in blocks of 16 per coordinate: 5 is uv in x, 16
  // + 12 is v^3 in y.
  c[5] = 3;
  c[16 + 12] = 1;
  c[32 + 10] = 1;
  float x, y, z;
  PATCH114(c, 0.5f, 2.0f, x, y, z);
  EXPECT_FLOAT_EQ(x, 1 + 1 + 3);
  EXPECT_FLOAT_EQ(y, 8);
  EXPECT_FLOAT_EQ(z, 1);
}
