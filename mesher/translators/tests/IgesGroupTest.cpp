// Groups (402) name the parts of their members: by their name property (406
// form 15) or "G402N" and the group's number.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using igestest::Entity;

int line(igestest::IgesBuilder& b, double y) {
  return b.add(110, "0.," + std::to_string(y) + ",0.,10.," + std::to_string(y) + ",0.");
}

// The member count and pointers are followed by two more counts, of associativities (0 here) and
// of properties. Members 1 and 3 with property 5 give "2,1,3,0,1,5"; without a property the text
// ends in ",0,0".
std::string group(const std::vector<int>& members, int property = 0) {
  std::string p = std::to_string(members.size());
  for (const int m : members) p += "," + std::to_string(m);
  return p + (property > 0 ? ",0,1," + std::to_string(property) : ",0,0");
}

// One line in a group of the given form, with a 406 of the given form and
// parameters as its property (none when empty).
std::string oneLineGroup(int groupForm, const std::string& property = "", int propertyForm = 15) {
  igestest::IgesBuilder b;
  const int a = line(b, 0);
  // The inner add runs first, so the 406 has its entry number before the group's parameters name
  // it.
  b.add(402, group({a}, property.empty() ? 0 : b.add(406, "1," + property, propertyForm)), groupForm);
  return b.text();
}

}  // namespace

TEST(IgesGroups, MembersGetTheGroupsPartName) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    std::vector<std::string> parts;  // PART records in order
  };
  const Case cases[] = {
      {"group without a name property",
       [] {
         igestest::IgesBuilder b;
         const int a = line(b, 0), c = line(b, 1), d = line(b, 2);
         // The three members follow one another under one name, so a single PART record is
         // expected for them.
         b.add(402, group({a, c, d}), 7);
         return b.text();
       },
       {"G402N001"}},
      {"second group of the file and an entity outside any group",
       [] {
         igestest::IgesBuilder b;
         const int a = line(b, 0), c = line(b, 1);
         line(b, 2);
         b.add(402, group({a}), 1);
         b.add(402, group({c}), 14);
         return b.text();
       },
       {"G402N001", "G402N002", "C000V000"}},
      {"long name cut to 8 characters", [] { return oneLineGroup(7, "12HDOOR PANEL 1"); }, {"DOOR PAN"}},
      {"short name padded, count written after blanks", [] { return oneLineGroup(15, "  3HABC"); }, {"ABC     "}},
      {"name property of another form: generated name", [] { return oneLineGroup(7, "3HABC", 3); }, {"G402N001"}},
      {"string without its count: generated name", [] { return oneLineGroup(7, "HABC"); }, {"G402N001"}},
      {"group of form 9 names nothing", [] { return oneLineGroup(9); }, {"C000V000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir;
    const auto iges = dir.path() / "grp.igs";
    {
      // The stream is a temporary: it is closed at the end of this statement, so the whole file is
      // written before translate opens it.
      std::ofstream(iges, std::ios::binary) << c.file();
    }
    const igestest::Result r = igestest::translate(dir, iges);
    // A failed ASSERT leaves the test function, so the cases after it do not run; the EXPECT below
    // lets them go on.
    ASSERT_EQ(r.IFAIL, 0) << r.trans;
    EXPECT_EQ(r.lin.parts, c.parts) << r.trans;
  }
}

TEST(IgesGroups, TableFullLeavesLaterGroupsUnnamed) {
  // 201 groups of one line each: the 201st line falls back to its colour name.
  igestest::IgesBuilder b;
  std::vector<int> lines;
  for (int i = 0; i < 201; ++i) lines.push_back(line(b, i));
  // Groups are added in the order of their lines, so line i belongs to group i + 1 and the last
  // one to group 201.
  for (const int l : lines) b.add(402, group({l}), 7);
  igestest::ScratchDir dir;
  const auto iges = dir.path() / "grp.igs";
  b.write(iges);
  const igestest::Result r = igestest::translate(dir, iges);
  // This must stop the test on a wrong size, since front() and back() below need a list that is
  // not empty.
  ASSERT_EQ(r.lin.parts.size(), 200u) << r.trans;
  EXPECT_EQ(r.lin.parts.front(), "G402N001");
  EXPECT_EQ(r.lin.parts.back(), "G402N200");
  ASSERT_EQ(r.lin.lines.size(), 201u);
  // All 201 lines are written but only 200 PART records, so the last line still stands under the
  // record of group 200.
  EXPECT_EQ(r.lin.lines.back().part, "G402N200");
  EXPECT_NE(r.trans.find("MORE THAN 200 GROUPS"), std::string::npos);
}
