// The sections of an IGES file as the first pass reads them, held against the
// terminate record: the lines of each section with their sequence numbers, the
// line counts the terminate record gives, the directory entries with the
// parameter lines they point to, and the parameter data with the directory
// entries they point back to. Lines the file lacks are named when the pass ends:
// directory entries and parameter lines missing are geometry lost; a section
// that holds more lines than counted, start and global lines missing, and
// entries missing that carry no geometry (a colour, a group naming a part)
// lose no geometry and are a note.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace translators {

struct IgesState;

class IgesSections {
 public:
  // One line of the file as read, columns 1-80: its section letter (column
  // 73) and its sequence number (columns 74-80). The terminate record gives
  // the count of each section in its first columns (a count it does not give
  // stays unknown); lines after it are not counted.
  void line(const char* columns80);
  // A directory entry: its DE number, type, form, first parameter line and
  // the number of its parameter lines.
  void entry(int de, int type, int form, int prec, int count);
  // The first parameter line of an entity: its sequence number, the DE number
  // it points back to (0: none) and the entity's type.
  void parameterData(int prec, int de, int type);

  // Names in "trans.msg" what the file lacks, each entity or run of lines lost
  // as "LEFT OUT" (counted in entitiesLeftOut), each section miscounted
  // without loss as a note (counted in sectionsMiscounted).
  void judge(IgesState& s) const;

  // Entities the first pass names itself when their parameter data never came
  // or cannot be read: curves, surfaces, topology, subfigures, and the group
  // that makes planes one plane with holes (402 of form 9).
  static bool namedWithoutData(int type, int form);

 private:
  struct Section {
    int lines = 0;
    bool numbered = true;   // every line has a sequence number above 0
    std::vector<int> seqs;
    int counted = -1;       // the terminate record's count, -1 unknown
  };
  struct Entry {
    int de, type, form, prec, count;
  };
  struct Data {
    int prec, de, type;
  };
  // Runs of sequence numbers missing from a section, first and last of each,
  // and the lines missing that no number names (unnumbered lines).
  struct Missing {
    std::vector<std::array<int, 2>> runs;
    int unnamed = 0;
    int total() const;
  };
  Missing missing(const Section& sec) const;
  // Whether the section can lack lines: the terminate record counts more than
  // it holds, or gives no count (sequence numbers that skip where every line
  // counted is there were numbered so, and lose nothing).
  static bool canLack(const Section& sec);
  // Each names what its section lost; true when the section lost geometry
  // (named here or, for an entity whose data never came, by the first pass).
  bool judgeDirectory(IgesState& s, const Missing& m) const;
  bool judgeParameters(IgesState& s, const Missing& m, bool entriesMissing) const;
  void note(IgesState& s, const std::string& name, const Section& sec, const Missing& m) const;

  std::array<Section, 4> sec_;  // S, G, D, P
  bool terminated_ = false;
  bool planes_ = false;  // the directory holds a plane (108)
  std::vector<Entry> entries_;
  std::vector<Data> data_;
};

}  // namespace translators
