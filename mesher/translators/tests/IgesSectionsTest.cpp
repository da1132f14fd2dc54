// Lines missing from an IGES file are geometry lost: the sections held against
// the counts of the terminate record and against their own sequence numbers,
// on a plate with a hole (a 128 under a trimmed surface, a 142 over a circle)
// and on the example cup. A terminate record that counts otherwise with
// nothing missing is a note; one missing or unreadable changes nothing.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The plate, and with group a group (402, form 1) of the trimmed surface after it (D 9).
std::vector<std::string> plateLines(bool group = false) {
  igestest::IgesBuilder b;
  igestest::Entity srf;
  srf.type = 128;
  srf.params = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,"
               "100.,100.,0.,0.,1.,0.,1.";
  srf.subord = 1;
  const int sde = b.add(srf);  // D 1, its data on P 1 and 2
  const int cde = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));  // D 3
  const int on = b.add(igestest::dependent(142, "1," + std::to_string(sde) + ",0," + std::to_string(cde) + ",2"));
  const int trimmed = b.add(144, std::to_string(sde) + ",0,1,0," + std::to_string(on));  // D 7
  if (group) b.add(402, "1," + std::to_string(trimmed), 1);
  std::vector<std::string> out;
  std::istringstream in(b.text());
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

char sectionOf(const std::string& l) { return l.size() > 72 ? l[72] : ' '; }
int seqOf(const std::string& l) { return std::stoi(l.substr(73, 7)); }

// The lines without those of a section whose sequence numbers lie in [from, to].
std::vector<std::string> without(std::vector<std::string> ls, char section, int from, int to) {
  std::vector<std::string> kept;
  for (const auto& l : ls)
    if (sectionOf(l) != section || seqOf(l) < from || seqOf(l) > to) kept.push_back(l);
  return kept;
}

std::string fileText(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

std::string& lineOf(std::vector<std::string>& ls, char section) {
  for (auto& l : ls)
    if (sectionOf(l) == section) return l;
  return ls.back();
}

}  // namespace

TEST(IgesSections, LinesMissingAreNamedAsLost) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    int surfaces;
    int leftOut;           // at least this many counted as lost
    int notes;             // sections counted otherwise with nothing missing
    const char* message;   // a loss as named, or a note in "trans.msg"
  };
  const Case cases[] = {
      {"whole plate", [] { return fileText(plateLines()); }, 1, 0, 0, nullptr},
      {"directory entry of the surface dropped",
       [] { return fileText(without(plateLines(), 'D', 1, 2)); }, 0, 1, 0,
       "ENTITY OF TYPE 128, D RECORD 1 (ITS DIRECTORY ENTRY IS MISSING FROM THE FILE)"},
      {"last directory entry dropped: the sequence numbers run on, the terminate record counts it",
       [] { return fileText(without(plateLines(), 'D', 7, 8)); }, 0, 1, 0,
       "ENTITY OF TYPE 144, D RECORD 7 (ITS DIRECTORY ENTRY IS MISSING FROM THE FILE)"},
      {"directory entry and parameter data of the circle dropped",
       [] {
         auto ls = without(plateLines(), 'D', 3, 4);
         std::vector<std::string> kept;
         for (const auto& l : ls)
           if (!(sectionOf(l) == 'P' && l.substr(64, 8) == "       3")) kept.push_back(l);
         return fileText(kept);
       },
       // The curve on the surface points to the circle: the trimmed surface is left out too.
       0, 2, 0, "1 ENTITY OF D RECORDS 3 TO 4 (THEIR DIRECTORY LINES ARE MISSING FROM THE FILE)"},
      {"a middle parameter line of the surface dropped",
       [] { return fileText(without(plateLines(), 'P', 2, 2)); }, 0, 1, 0,
       "ENTITY OF TYPE 128, D RECORD 1 (1 OF ITS 2 PARAMETER LINES ARE MISSING FROM THE FILE)"},
      {"directory entry of a group naming the part dropped: no plane in the file, nothing lost",
       [] { return fileText(without(plateLines(true), 'D', 9, 10)); }, 1, 0, 1,
       "NOTE: THE DIRECTORY SECTION HOLDS 8 LINES, ITS TERMINATE RECORD COUNTS 10"},
      {"two directory entries swapped: every line there",
       [] {
         auto ls = plateLines();
         size_t d = 0;
         while (sectionOf(ls[d]) != 'D') ++d;
         std::swap(ls[d], ls[d + 2]);
         std::swap(ls[d + 1], ls[d + 3]);
         return fileText(ls);
       },
       1, 0, 0, nullptr},
      {"directory entry of the circle given twice",
       [] {
         auto ls = plateLines();
         size_t d = 0;
         while (sectionOf(ls[d]) != 'D') ++d;
         ls.insert(ls.begin() + static_cast<long>(d + 4), {ls[d + 2], ls[d + 3]});
         return fileText(ls);
       },
       1, 0, 1, "NOTE: THE DIRECTORY SECTION HOLDS 10 LINES, ITS TERMINATE RECORD COUNTS 8"},
      {"terminate record counting two start lines",
       [] {
         auto ls = plateLines();
         lineOf(ls, 'T').replace(0, 8, "S      2");
         return fileText(ls);
       },
       1, 0, 1, "NOTE: THE START SECTION HOLDS 1 LINES, ITS TERMINATE RECORD COUNTS 2"},
      {"sequence number of the surface's second parameter line written 99, every line counted there",
       [] {
         auto ls = plateLines();
         for (auto& l : ls)
           if (sectionOf(l) == 'P' && seqOf(l) == 2) l.replace(73, 7, "     99");
         return fileText(ls);
       },
       1, 0, 1, "NOTE: THE PARAMETER SECTION HOLDS"},
      {"terminate record of asterisks",
       [] {
         auto ls = plateLines();
         lineOf(ls, 'T').replace(0, 72, std::string(72, '*'));
         return fileText(ls);
       },
       1, 0, 0, nullptr},
      {"terminate record missing, a directory entry dropped with it",
       [] {
         auto ls = without(plateLines(), 'D', 7, 8);
         ls.pop_back();
         return fileText(ls);
       },
       0, 1, 0, "ENTITY OF TYPE 144, D RECORD 7 (ITS DIRECTORY ENTRY IS MISSING FROM THE FILE)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("sections");
    std::ofstream(dir / "part.igs", std::ios::binary) << c.file();
    const auto r = igestest::translate(dir, dir / "part.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.surfaces, c.surfaces) << r.trans;
    if (c.leftOut == 0) {
      EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
    } else {
      EXPECT_GE(r.summary.leftOut(), c.leftOut) << r.trans;
    }
    EXPECT_EQ(r.summary.sectionsMiscounted, c.notes) << r.trans;
    // Found as the user reads it: the name of a loss, else the line of "trans.msg".
    if (c.message != nullptr) {
      bool found = r.trans.find(c.message) != std::string::npos;
      for (const std::string& name : r.summary.named) found = found || name.find(c.message) != std::string::npos;
      EXPECT_TRUE(found) << c.message << "\n" << r.trans;
    }
    // Each loss named for the user; a note is not one.
    bool lostLine = false;
    for (const auto& line : translators::summaryLines(r.summary)) lostLine = lostLine || line.lost;
    EXPECT_EQ(lostLine, c.leftOut > 0);
  }
}

// The example cup with three directory entries dropped from its first, a group
// (402): the directory begins at sequence number 7, the terminate record
// counts six lines more, a surface's parameter data points back to an entry
// that is not there. The cup loses that surface, named; the whole cup loses nothing.
TEST(IgesSections, CupWithoutThreeDirectoryEntriesNamesItsLostSurface) {
  igestest::ScratchDir dir("cup-sections");
  std::ifstream in(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", std::ios::binary);
  std::vector<std::string> ls;
  for (std::string l; std::getline(in, l);) ls.push_back(l);
  std::ofstream(dir / "whole.igs", std::ios::binary) << fileText(ls);
  std::ofstream(dir / "damaged.igs", std::ios::binary) << fileText(without(ls, 'D', 1, 6));
  const auto whole = igestest::translate(dir, dir / "whole.igs");
  EXPECT_EQ(whole.summary.surfaces, 18);
  EXPECT_EQ(whole.summary.leftOut(), 0) << whole.trans;
  EXPECT_EQ(whole.summary.sectionsMiscounted, 0) << whole.trans;
  const auto damaged = igestest::translate(dir, dir / "damaged.igs");
  EXPECT_EQ(damaged.summary.surfaces, 17);
  EXPECT_GE(damaged.summary.leftOut(), 1) << damaged.trans;
  bool surfaceNamed = false;
  for (const std::string& name : damaged.summary.named)
    surfaceNamed = surfaceNamed || (name.find("ENTITY OF TYPE 128") != std::string::npos &&
                                    name.find("DIRECTORY ENTRY IS MISSING") != std::string::npos);
  EXPECT_TRUE(surfaceNamed) << damaged.trans;
}

// A plane with a hole (two planes and a group of form 9 that makes the small one
// the large one's hole) whose group's parameter line is overwritten or gone with
// the terminate record: the translation would give the plate without its hole,
// so the group is named as lost; the whole file loses nothing.
TEST(IgesSections, PlaneWithHoleWhoseGroupCannotBeReadNamesIt) {
  igestest::ScratchDir dir("plane-hole-group");
  std::ifstream in(std::filesystem::path(DREVANTO_SOURCE_DIR) / "fuzz/corpus/iges_reader_fuzzer/assoc402_form9.igs",
                   std::ios::binary);
  std::vector<std::string> ls;
  for (std::string l; std::getline(in, l);) ls.push_back(l);
  ASSERT_EQ(ls.size(), 18u);
  std::vector<std::string> starred = ls;
  starred[16] = std::string(72, '*') + starred[16].substr(72);
  std::vector<std::string> cut(ls.begin(), ls.begin() + 16);
  const struct {
    const char* name;
    std::vector<std::string> lines;
    int leftOut;
  } cases[] = {{"whole", ls, 0}, {"starred", starred, 1}, {"cut", cut, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / (std::string(c.name) + ".igs"), std::ios::binary) << fileText(c.lines);
    const auto r = igestest::translate(dir, dir / (std::string(c.name) + ".igs"));
    EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
    if (c.leftOut > 0) EXPECT_NE(r.trans.find("ENTITY OF TYPE 402 FORM 9"), std::string::npos) << r.trans;
  }
}
