// The IGES translation driver: pass 1 splits the directory and parameter
// sections into the work files, passes 2 and 3 process the dependent and the
// independent entities from them; each entity is skipped, deferred or handed
// to its routine.
#include "IgesBrep.h"
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesGlobal.h"
#include "IgesGroup.h"
#include "IgesRecords.h"
#include "IgesState.h"
#include "IgesSubfigure.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "IgesTranslator.h"
#include "LinOutput.h"

#include "AtomicFile.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <system_error>

namespace translators {

namespace {

// Pass 1 tests the entity type against this list before it looks at the directory. Zero is in the
// list, but parameterEntity tests for zero first, so such an entity is passed over and not named
// in TYPBAD.
const int supportedTypes[] = {0,   100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 123,
                              124, 126, 128, 140, 141, 142, 143, 144, 186, 190, 192, 194, 196, 198,
                              308, 402, 406, 408, 502, 504, 508, 510, 514};
// In pass 1 disposition sends these types to handle(); a supported type that is not here is
// deferred at once. 124 has to be here because its matrix goes into sc3 during pass 1, before a
// later pass looks a placement up.
const int structuredTypes[] = {102, 108, 118, 120, 122, 124, 140, 141, 142, 143,
                               144, 186, 308, 402, 408, 504, 508, 510, 514};
// Types for which a dependent entity is checked for an ancestor in pass 1. The pass 2 list below
// adds 514, and it also decides which types pass 2 handles at all.
const int checkedPass1[] = {108, 118, 120, 122, 140, 142, 143, 144, 186, 408, 510};
const int checkedPass2[] = {108, 118, 120, 122, 140, 142, 143, 144, 186, 408, 510, 514};
const int ancestorTypes[] = {120, 122, 140, 143, 144, 308, 408, 118, 504, 508, 510, 514, 186, 142};
const int neverPass2[] = {102, 141, 308, 504, 508};
const int neverPass3[] = {141, 308, 504, 508, 514};
const int skipped106Forms[] = {3, 13, 20, 21, 31, 32, 33, 34, 35, 36, 37, 38, 40};

// N is deduced from the array, so a list can grow or shrink without a count to keep in step.
template <size_t N>
bool inList(int v, const int (&list)[N]) {
  return FINDTYPE(v, list, static_cast<int>(N)) == 1;
}

// An integer field of fixed columns (Fortran I edit, blanks ignored); a field
// that cannot be read gives 0 and ok = false.
int intColumns(const IgesLine& line, int from, int to, bool* ok = nullptr) {
  // The widest field read in this file has 8 columns, so the value stays below 100000000 and fits
  // an int.
  long v = 0;
  int sign = 1;
  bool digits = false, bad = false, signSeen = false;
  for (int c = from; c <= to; ++c) {
    const char ch = col(line, c);
    // Blanks are dropped wherever they stand: "1 2" reads as 12, and a field of blanks gives 0
    // with ok = true. A caller that needs a real number must test for zero as well.
    if (ch == ' ') continue;
    // One sign is accepted, and only before the first digit: " -12" gives -12, while "1-2" is bad
    // and gives 0.
    if ((ch == '+' || ch == '-') && !digits && !signSeen) {
      signSeen = true;
      if (ch == '-') sign = -1;
    } else if (ch >= '0' && ch <= '9') {
      digits = true;
      v = v * 10 + (ch - '0');
    } else {
      bad = true;
    }
  }
  if (ok != nullptr) *ok = !bad;
  return bad ? 0 : static_cast<int>(sign * v);
}

bool hasSemicolon(const IgesLine& line) {
  // Looks at columns 1-64 only, the data part of a parameter line; what follows holds the D
  // pointer and the sequence number.
  return std::memchr(line.data(), ';', 64) != nullptr;
}

// The format must take exactly one int. Text beyond 95 characters is cut off.
std::string fmt(const char* format, int v) {
  char b[96];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

// The directory values of the current entity.
void useDirectory(IgesState& s, const DeRec& de) {
  s.IVIEW = de.view;
  s.IXFORM = de.xform;
  s.IBLANK = de.blank;
  s.ICOLOR = de.color;
  s.IFORM = de.form;
  s.ISUBORD = de.subord;
  s.IUSE = de.use;
}

// One definition an instance walk visits: its DE number, the walk that
// queued it (-1 for the instance itself), the instance that called it up with
// its translation, scale and matrix, and the placement of the members.
struct Walk {
  int def;
  int from;
  int instance;
  Inst408 inst;
  // D number of the instance's own matrix, from its directory entry. It is kept here because the
  // state holds other entities by the time the walk gets to it.
  int instXf = 0;
  float A[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float a[3] = {0, 0, 0};
};

// Holds what belongs to one run: the current entity's link record, the end flags and the marks of
// pass 1. In pass 1 entities come from the IGES file, in passes 2 and 3 from the list in sc4; both
// ways lead through parameterEntity, disposition and handle. The members of a subfigure enter at
// handle directly, from walkMember.
class IgesReader {
 public:
  IgesReader(IgesState& s, int& IFAIL, int& IERR) : s_(s), IFAIL_(IFAIL), IERR_(IERR) {}

  void run(kestor::AtomicFile& lin);

 private:
  // Handle runs the type's routine now, Defer stores the parameter lines for the later passes, and
  // Skip writes nothing in this pass.
  enum Disposition { Handle = 0, Defer = 1, Skip = 2 };

  // Sets a flag and returns, so the caller has to leave its own routine. The pass loops and run()
  // test the flag before they go on. It may be called twice in a row to give two lines of text.
  void fatal(const std::string& text) {
    s_.MSGOUT(text);
    s_.log(text);
    fatal_ = true;
  }
  bool openFiles(kestor::AtomicFile& lin);
  void closeFiles();

  void pass1();
  void listPass(int pass);
  void directoryEntry();
  void parameterEntity();
  Disposition disposition();
  void handle();
  void afterHandler(int istat, int ieof, const std::function<void()>& success);
  void driverFields();
  void defer(bool list);
  void skipToEnd();
  // Reads the next line of the IGES file into IGLINE; false at its end (the
  // pass ends) or on a read error (fatal).
  bool nextIgesLine();
  void dataError(const std::string& text, const std::string& conversion = {});
  void report();
  // Writes the members of the definitions an instance (408) calls up.
  void walkInstance();
  void walkMember(int member, int defDe, int defPrec, size_t walk, std::vector<struct Walk>& queue, int& nested);

  IgesState& s_;
  int& IFAIL_;
  int& IERR_;
  bool fatal_ = false;
  // Set when the input ends inside an entity. It stops the current pass without making the run
  // fail.
  bool endPass_ = false;
  bool paramBanner_ = false;
  // Link record of the current entity and its done mark. listPass and walkMember load them; in
  // pass 1 linkOk_ stays false, and the parent tests of disposition come after its pass 1 branch.
  int linkDone_ = 0;
  LinkRec link_{};
  bool linkOk_ = false;
  int typeColumn_ = 1;  // column after the type field of the current line
  std::vector<char> seen_;  // DE numbers whose parameter data pass 1 met
  int lastPSeq_ = 0;        // sequence number of the last parameter line of pass 1
  std::string global_;      // the global section, columns 1-72 joined
  void leftOutWithoutData();
  void markSeen(int de) {
    // Entry n has D number 2n-1, so this range covers the entries of the directory and a little
    // more. With 3 entries, numbers up to 8 pass, and the vector gets 9 elements so that 8 is
    // still a valid index.
    if (de < 1 || de > 2 * s_.nDirEntries + 2) return;
    if (seen_.size() <= static_cast<size_t>(de)) seen_.resize(static_cast<size_t>(2 * s_.nDirEntries + 3), 0);
    seen_[static_cast<size_t>(de)] = 1;
  }
};

bool IgesReader::openFiles(kestor::AtomicFile& lin) {
  // The stream belongs to the AtomicFile; the state only borrows it, which is why closeFiles
  // clears the pointer and does not close it.
  s_.lin = lin.file();
  if (s_.lin == nullptr) return false;
  std::fputs("VELT DATA (LARGE FORMAT)\n", s_.lin);
  const auto& d = s_.workDir;
  std::error_code ec;
  std::filesystem::remove(d / "trans.msg", ec);
  s_.msg = std::fopen((d / "trans.msg").c_str(), "w");
  s_.sc4 = std::fopen((d / "iges.sc4").c_str(), "w+");
  // The work files have different keys: sc2 goes by P record number, while sc3, sc5 and sc7 go by
  // D number. The chain stops at the first file that fails to open, and run() then calls
  // closeFiles to clean up.
  return s_.msg != nullptr && s_.sc4 != nullptr && s_.sc2.open(d / "iges.sc2", sizeof(DeRec)) &&
         s_.sc3.open(d / "iges.sc3", sizeof(DataRec)) && s_.sc5.open(d / "iges.sc5", sizeof(IdxRec)) &&
         s_.sc7.open(d / "iges.sc7", sizeof(LinkRec)) && s_.sc8.open(d / "iges.sc8", IgesState::SC8REC);
}

// Leaves the message file open, because run() still logs the lists of types after this call.
void IgesReader::closeFiles() {
  s_.lin = nullptr;  // IGESTRAN commits or drops the LIN file
  if (s_.sc4 != nullptr) {
    std::fclose(s_.sc4);
    std::error_code ec;
    std::filesystem::remove(s_.workDir / "iges.sc4", ec);
  }
  s_.sc4 = nullptr;
  s_.sc2.closeDelete();
  s_.sc3.closeDelete();
  s_.sc5.closeDelete();
  s_.sc7.closeDelete();
  s_.sc8.closeDelete();
}

void IgesReader::run(kestor::AtomicFile& lin) {
  IFAIL_ = 0;
  // The caller has already read from the file to find out how its records are packed, so reading
  // has to start again at the top.
  rewindIges(s_.igs);
  if (!openFiles(lin)) {
    s_.MSGOUT(" CANNOT CREATE THE LIN FILE OR THE WORK FILES");
    IERR_ = IGES_NO_OUTPUT;
    IFAIL_ = 1;
    closeFiles();
    if (s_.msg != nullptr) std::fclose(s_.msg);
    s_.msg = nullptr;
    return;
  }
  s_.IPASS = 1;
  // The order matters: leftOutWithoutData needs the marks that pass 1 leaves in seen_, and both
  // list passes need the work files and links it fills. A fatal error skips the remaining steps
  // but still reaches closeFiles and the closing of the message file.
  pass1();
  if (!fatal_) leftOutWithoutData();
  if (!fatal_) s_.sections.judge(s_);
  // Groups name the parts of their members before any member is written.
  for (size_t g = 0; !fatal_ && g < s_.GRPLIST.size(); ++g) GROUP402(s_, s_.GRPLIST[g]);
  if (!fatal_) listPass(2);
  if (!fatal_) listPass(3);
  if (!fatal_) report();

  closeFiles();
  // A fatal error sets IFAIL here whatever its cause; IERR carries a special code only where the
  // place that failed has set one.
  if (fatal_) {
    IFAIL_ = 1;
  } else {
    if (!s_.TYPOK.empty()) {
      s_.log(Rec() << " The following data types translated to the" << " output file");
      for (int t : s_.TYPOK) s_.log(Rec() << " TYPE= " << t);
    }
    if (!s_.TYPBAD.empty()) {
      s_.log(Rec() << "THE FOLLOWING ENTITY TYPES ARE NOT SUPPORTED" << " BY THIS PROGRAM");
      for (int t : s_.TYPBAD) s_.log(Rec() << " TYPE= " << t);
    }
  }
  std::fclose(s_.msg);
  s_.msg = nullptr;
}

void IgesReader::pass1() {
  endPass_ = false;
  while (!fatal_ && !endPass_) {
    // Reads the first line of each item. directoryEntry and parameterEntity read the further lines
    // of theirs, so this loop does not see continuation lines that they consume.
    const int r = readIgesLine(s_, s_.IGLINE, s_.lineCount);
    if (r == -1) {
      // A missing terminate section is a warning: what has been read up to here still goes through
      // the later passes.
      const char* text = "WARNING: THE IGES FILE ENDS WITHOUT ITS TERMINATE SECTION";
      s_.log(text);
      s_.console(text);
      break;
    }
    if (r == 1) {
      fatal(fmt(" READING ERROR ON LINE %8d", s_.lineCount));
      break;
    }
    const char c = col(s_.IGLINE, 73);
    if (c == 'T') break;
    // Lines with 80 blanks are passed over before the letter test, which would otherwise end the
    // run on them.
    if (std::all_of(s_.IGLINE.begin(), s_.IGLINE.begin() + 80, [](char ch) { return ch == ' '; })) continue;
    if (c == 'B' || c == 'b') {
      fatal("IGES FILE IS A BINARY FILE");
      fatal("TRANSLATOR DOES NOT SUPPORT BINARY FILES");
      IERR_ = IGES_BINARY;
      break;
    }
    if (c == 'C' || c == 'c') {
      fatal("IGES FILE IS A COMPRESSED ASCII FILE ");
      fatal("TRANSLATOR DOES NOT SUPPORT COMPRESSED ASCII FILE");
      IERR_ = IGES_COMPRESSED;
      break;
    }
    // The test for '\0' is needed because strchr also finds the terminator of its string and would
    // accept that character as a section letter.
    if (std::strchr("SsGgDdPpTt", c) == nullptr || c == '\0') {
      fatal(fmt(" LETTER CODE MISSING IN COL. 73 AT LINE %8d", s_.lineCount));
      IERR_ = IGES_NO_SECTION_LETTER;
      break;
    }
    // The size is tested before a line is added: 56 lines give 4032 characters, the 57th brings
    // 4104, and after that nothing is added.
    if (c == 'G' && global_.size() < 4096) global_.append(s_.IGLINE.data(), 72);
    // The first line of another section shows that the global section is complete. Clearing the
    // text keeps the check from running again on the lines that follow.
    if (c != 'G' && !global_.empty()) {
      checkGlobal(s_, global_);
      global_.clear();
    }
    if (c == 'P') parameterEntity();
    else if (c == 'D') directoryEntry();
  }
}

void IgesReader::leftOutWithoutData() {
  // Entities of the directory whose parameter data never came (deleted, or
  // the file ends before them).
  s_.leftOutNames.beginEntity();
  // An entry takes two lines of the D section, so its number is odd: three entries have the
  // numbers 1, 3 and 5.
  for (int de = 1; de <= 2 * s_.nDirEntries; de += 2) {
    IdxRec idx{};
    // No index record, or one without a P number, means directoryEntry did not accept the entry,
    // so there is no parameter data to expect.
    if (!s_.sc5.read(de, &idx) || idx.prec < 1) continue;
    if (static_cast<size_t>(de) < seen_.size() && seen_[static_cast<size_t>(de)] != 0) continue;
    const int t = idx.type;
    DeRec entry{};
    // sc2 has one record per P number, so two entries that name the same P line share it. The form
    // counts only if the record still belongs to this entry.
    const int form = t == 402 && s_.sc2.read(idx.prec, &entry) && entry.idrec == de ? entry.form : 0;
    if (!IgesSections::namedWithoutData(t, form)) continue;
    ++s_.entitiesLeftOut;
    s_.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << t << (t == 402 ? " FORM 9" : "") << ", D RECORD " << de
                 << " (NO PARAMETER DATA AT P RECORD " << idx.prec << ")");
  }
}

// Takes the first line from IGLINE and reads the second itself. The values of both lines go into
// one DeRec and one IdxRec.
void IgesReader::directoryEntry() {
  ++s_.nDirEntries;
  if (s_.nDirEntries == 1) s_.MSGOUT(" READING IGES DIRECTORY SECTION");
  const IgesLine l1 = s_.IGLINE;
  const int type = intColumns(l1, 6, 8);
  const int prec = intColumns(l1, 9, 16);
  const int seq = intColumns(l1, 74, 80);
  const int view = intColumns(l1, 41, 48);
  const int xform = intColumns(l1, 49, 56);
  const int blank = intColumns(l1, 65, 66);
  const int subord = intColumns(l1, 67, 68);
  const int use = intColumns(l1, 69, 70);
  // Gives the entry an empty link record. Parent values below 1 mean "no parent" to disposition
  // and listPass.
  const LinkRec zero{};
  s_.sc7.write(seq, &zero);
  auto incomplete = [](const IgesLine& l) {
    // The type must fill columns 6-8: "110" is complete and " 10" is not. The one exception is "
    // 0", the null entity.
    const char a = col(l, 6), b = col(l, 7), c = col(l, 8);
    return (a == ' ' || b == ' ' || c == ' ') && !(a == ' ' && b == ' ' && c == '0');
  };
  auto complain = [&](int lineNo) {
    s_.MSGOUT(fmt(" INCOMPLETE DATA IN DIR SECTION AT LINE%8d", lineNo));
    s_.console((Rec() << "Incomplete data in dir section at line" << lineNo).str());
  };
  const bool bad1 = incomplete(l1);
  if (bad1) complain(s_.lineCount);
  IgesLine l2;
  const int r = readIgesLine(s_, l2, s_.lineCount);
  if (r == -1) {
    endPass_ = true;
    return;
  }
  if (r == 1) {
    fatal(fmt(" READING ERROR ON LINE %8d", s_.lineCount));
    return;
  }
  s_.IGLINE = l2;
  const bool bad2 = incomplete(l2);
  if (bad2) complain(s_.lineCount);
  // Tested after the second line has been read, so that both lines are reported and the next read
  // starts at a new entry, not in the middle of this one.
  if (bad1 || bad2) return;
  const int colour = intColumns(l2, 17, 24);
  const int form = intColumns(l2, 33, 40);
  // Columns 25-32 hold the number of parameter lines the entry claims, which the section check
  // compares later.
  if (prec > 0 && seq > 0) s_.sections.entry(seq, type, form, prec, intColumns(l2, 25, 32));
  if (prec > 0 && seq > 0) {
    // The two records point at each other. For an entry at D 7 with its data at P 12, record 12 of
    // sc2 holds 7 and record 7 of sc5 holds 12. Parameter lines are matched through the first,
    // pointers between entities through the second.
    const DeRec de{seq, view, xform, blank, colour, form, subord, use};
    const IdxRec idx{prec, type, 0};
    if (s_.sc2.write(prec, &de) && s_.sc5.write(seq, &idx)) return;
  }
  // Reached when a number is not positive or a write fails. The entry is logged and the run goes
  // on without it.
  s_.log(Rec() << "data error at line " << s_.lineCount);
  s_.log(Rec() << "idrec = " << seq << " iprec = " << prec);
}

void IgesReader::dataError(const std::string& text, const std::string& conversion) {
  s_.MSGOUT(text);
  s_.log(text);
  if (!conversion.empty()) s_.log(conversion);
  s_.log(Rec() << "P REAORD: " << s_.IPREC << "  D RECORD: " << s_.IDREC);
  s_.log(Rec() << " STRIN : " << std::string_view(s_.IGLINE.data(), s_.IGLINE.size()));
  // The count runs on over all three passes. Above MAXERRS the run ends; up to it the rest of the
  // entity is skipped, so that pass 1 goes on at the start of the next one.
  ++s_.NERRS;
  if (s_.NERRS > MAXERRS) {
    fatal(" TOO MANY ERRORS. EXIT FROM THE PROGRAM");
    IERR_ = IGES_TOO_MANY_ERRORS;
    return;
  }
  skipToEnd();
}

bool IgesReader::nextIgesLine() {
  const int r = readIgesLine(s_, s_.IGLINE, s_.lineCount);
  // The end of the file ends the pass, and entities already stored are kept; a read error ends the
  // run. The caller gets false for both and must stop reading.
  if (r == -1) endPass_ = true;
  if (r == 1) fatal(fmt(" READING ERROR ON LINE %8d", s_.lineCount));
  return r == 0;
}

void IgesReader::skipToEnd() {
  // In the later passes every entity is fetched by its own record number, so
  // only the IGES file itself has to be read past the rest of an entity.
  if (s_.IPASS != 1) return;
  // Tests the current line first, so an entity that ends on it costs no further read.
  while (!hasSemicolon(s_.IGLINE))
    if (!nextIgesLine()) return;
}

void IgesReader::defer(bool list) {
  // Writes two fields of 7 columns, which listPass reads back by column. P 12 and D 7 give "
  // 12      7". Without an entry in the list, no later pass visits the entity, but its lines can
  // still be fetched by number.
  if (list) std::fprintf(s_.sc4, "%7d%7d\n", s_.IPREC, s_.IDREC);
  int rec = s_.IPREC;
  // Lines are stored under numbers counted up from the first one, not under the numbers printed on
  // them. An entity at P 12 with three lines gets 12, 13 and 14.
  s_.putLine(rec, s_.IGLINE);
  while (!hasSemicolon(s_.IGLINE)) {
    if (!nextIgesLine()) return;
    s_.putLine(++rec, s_.IGLINE);
  }
}

void IgesReader::parameterEntity() {
  IgesState& s = s_;
  // Only pass 1 has to find the P number on the line; in the later passes listPass has set IPREC
  // and fetched the line already.
  if (s.IPASS == 1) {
    ++s.NREC;
    if (!paramBanner_) {
      paramBanner_ = true;
      s.MSGOUT(" READING IGES PARAMETER SECTION");
    }
    bool ok = true;
    const int seq = intColumns(s.IGLINE, 74, 80, &ok);
    // Set before the tests so that the error text shows this line's number, and IDREC is cleared
    // so that it does not show the D number of the entity before.
    s.IPREC = seq;
    s.IDREC = 0;
    if (!ok || seq <= 0) {
      dataError(fmt(" DATA ERRON ON LINE %8d", s.lineCount));
      return;
    }
    // A parameter line repeated or out of order would translate its entity twice.
    if (seq <= lastPSeq_) {
      s.log(Rec() << "PARAMETER LINE " << seq << " OUT OF SEQUENCE AT LINE " << s.lineCount << ": SKIPPED");
      ++s.entitiesLeftOut;
      dataError(fmt(" DATA ERRON ON LINE %8d", s.lineCount));
      return;
    }
    // The routine that takes an entity consumes its continuation lines, so this compares the first
    // lines of entities. After an entity at 12, one at 12 or 9 is refused and one at 15 accepted.
    lastPSeq_ = seq;
  }
  // The entity type: the first field of the line.
  std::string text;
  // For "110,1.0;" the loop stops at column 4 and typeColumn_ becomes 5, the first column of the
  // next field. Without a delimiter it runs to 65 and typeColumn_ becomes 66.
  int c = 1;
  for (; c <= 64; ++c) {
    const char ch = col(s.IGLINE, c);
    if (ch == ',' || ch == ';') break;
    if (ch != ' ' && text.size() < 81) text += ch;
  }
  typeColumn_ = c + 1;
  int type = 0, st = 0;
  FLD2INT(std::string_view(text).substr(0, 3), type, st);
  // An empty first field is made an error here, whatever the conversion returned for it.
  if (text.empty()) st = 1;
  if (st != 0) {
    dataError(fmt(" READING ERROR ON P RECORD%8d", s.IPREC),
              (Rec() << "READING ERROR , IOSTAT= " << st << " Field #K= " << 1 << " ITYPE= " << 0
                     << " J=" << c)
                  .str());
    return;
  }
  s.ITYPE = type;
  if (s.IPASS == 1) {
    // Runs before the type is judged, so the section check also hears of entities the translator
    // does not support. Columns 65-72 hold the line's own pointer back to its D entry.
    s.sections.parameterData(s.IPREC, intColumns(s.IGLINE, 65, 72), type);
    if (type == 0 || !inList(type, supportedTypes)) {
      if (type != 0 && std::find(s.TYPBAD.begin(), s.TYPBAD.end(), type) == s.TYPBAD.end() &&
          static_cast<int>(s.TYPBAD.size()) < MAXTYPBAD)
        s.TYPBAD.push_back(type);
      // Curves, surfaces and topology the translator cannot read are geometry lost.
      DeRec de{};
      // Marked as seen although it is not translated; otherwise leftOutWithoutData could report
      // the same entity again as one without data.
      if (s.IPREC > 0 && s.sc2.read(s.IPREC, &de)) markSeen(de.idrec);
      // One whose directory entry is missing is named with the file's sections.
      if (de.idrec > 0 && ((type >= 100 && type < 200) || (type >= 500 && type < 600))) {
        ++s.entitiesLeftOut;
        s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << type << ", D RECORD " << de.idrec << " (TYPE NOT SUPPORTED)");
      }
      // Takes back the count made at the top, so NREC covers supported entities only.
      --s.NREC;
      skipToEnd();
      return;
    }
    if (std::find(s.TYPOK.begin(), s.TYPOK.end(), type) == s.TYPOK.end() &&
        static_cast<int>(s.TYPOK.size()) < MAXTYPOK)
      s.TYPOK.push_back(type);
  }
  if (s.IPREC <= 0) {
    dataError(fmt(" DATA ERRON ON LINE %8d", s.lineCount));
    return;
  }
  DeRec de{};
  // The directory record is found by the P number, so the D section must have been read before the
  // P section.
  if (!s.sc2.read(s.IPREC, &de)) {
    dataError(fmt(" READING ERROR ON P RECORD%8d", s.IPREC));
    return;
  }
  s.IDREC = de.idrec;
  if (s.IPASS == 1) markSeen(de.idrec);
  useDirectory(s, de);
  if (s.IDREC <= 0) {
    // No directory entry points to this line: reported and passed over.
    s.log(Rec() << "WARNNING: DATA ERROR ON P RECORD " << s.IPREC);
    s.log(Rec() << "   THE SEQUENCE NUMBER IN D SECTION DOES NOT" << " MATCH THAT IN P SECTION");
    s.log(Rec() << "   IDREC = " << s.IDREC);
    s.log(Rec() << "   STRIN : " << std::string_view(s.IGLINE.data(), s.IGLINE.size()));
    skipToEnd();
    return;
  }
  switch (disposition()) {
    case Defer:
      // A 406 is kept without an entry in the list: its lines can be looked up, but no later pass
      // visits it.
      defer(type != 402 && type != 406);
      break;
    case Skip:
      if (s.IPASS == 1) skipToEnd();
      else --s.NREC;
      break;
    case Handle:
      handle();
      break;
  }
  // Entities that point to others record themselves as their parent, so that
  // the curves and surfaces they own are not translated on their own.
  if (s.IPASS == 1 && !fatal_ && (type == 102 || type == 108 || type == 118 || type == 120 || type == 122 || type == 140 || type == 141 || type == 142 || type == 143 || type == 144))
    linkChildren(s, type, s.IPREC, s.IDREC, s.IXFORM, s.ISUBORD);
  if (s.IPASS == 1 && !fatal_ && (type == 308 || type == 408 || (type == 402 && s.IFORM == 9)))
    linkSubfigure(s, type, s.IPREC, s.IDREC, s.IXFORM, s.ISUBORD);
  if (s.IPASS == 1 && !fatal_ && (type == 186 || type == 504 || type == 508 || type == 510 || type == 514))
    linkBrep(s, type, s.IDREC);
  if (s.IPASS == 1 && !fatal_ && type >= 190 && type <= 198 && type % 2 == 0)
    linkAnalytic(s, type, s.IPREC, s.IDREC, s.IXFORM, s.ISUBORD);
  // Counted in pass 1 alone, so that the later visits to the same entity do not raise the number.
  // summaryLines compares it with the surfaces written.
  if (s.IPASS == 1 && (type == 143 || type == 144 || type == 510)) ++s.facesInFile;
}

IgesReader::Disposition IgesReader::disposition() {
  IgesState& s = s_;
  const int t = s.ITYPE;
  // Values 1 and 3 of the subordinate switch mean physically dependent. A purely logical
  // dependence, value 2, does not hold an entity back.
  const bool dependent = s.ISUBORD == 1 || s.ISUBORD == 3;
  if (s.IPASS == 1) {
    if (!inList(t, structuredTypes)) return Defer;
    if (inList(t, checkedPass1) && dependent) {
      int found = 0;
      HASANCESTOR(s, s.IDREC, ancestorTypes, static_cast<int>(std::size(ancestorTypes)), found);
      if (found == 1) return Defer;
    }
    return Handle;
  }
  // Blanked entities and annotation (use 1) count as hidden only once SOLIDSEEN is set; before
  // that they are translated like the others.
  const bool hidden = (s.IBLANK == 1 || s.IUSE == 1) && s.SOLIDSEEN == 1;
  // The planes of a single parent associativity make its one plane with holes.
  if (t == 108 && linkOk_ && link_.ptype == 402) return Skip;
  // A member of a subfigure definition that an instance calls up is written by
  // the instance, even when the file calls it independent.
  if (linkOk_ && link_.ptype == 308) {
    LinkRec def{};
    // The definition's own link record tells whether an instance calls it up. If so, walkInstance
    // places the member; writing it here too would give a second copy at the definition's own
    // position.
    if (s.sc7.read(link_.pidrec, &def) && def.ptype == 408) return Skip;
  }
  if (s.IPASS == 2) {
    // Use 5 marks curves in the parameter space of a surface, which have no position in the model.
    if (inList(t, neverPass2) || s.IUSE == 5) return Skip;
    if (hidden) return Skip;
    // Pass 2 handles only the types of this list: independent ones directly, dependent ones if no
    // ancestor is found to take them along. The other types wait for pass 3.
    if (inList(t, checkedPass2)) {
      if (!dependent) return Handle;
      int found = 0;
      ANCESTOR_IN(s, s.IDREC, ancestorTypes, static_cast<int>(std::size(ancestorTypes)), found, t);
      return found == 1 ? Skip : Handle;
    }
    return Skip;
  }
  if (inList(t, neverPass3) || s.IUSE == 5 || hidden) return Skip;
  if (linkDone_ == 1) return Skip;
  // Without a parent, or with one of type 102 or 230, the entity is written on its own even if it
  // is marked dependent. Under another parent only an entity that is not dependent gets through.
  if (!linkOk_ || link_.ptype < 1 || link_.pidrec < 1 || link_.ptype == 102 || link_.ptype == 230)
    return Handle;
  return dependent ? Skip : Handle;
}

// Common end of the reading routines: istat 0 runs the success step, 1 ends the run, 2 drops the
// entity quietly, and other values skip the rest of its data. Callers that want an entity's fault
// to stay local change 1 to 2 first.
void IgesReader::afterHandler(int istat, int ieof, const std::function<void()>& success) {
  IgesState& s = s_;
  if (ieof == 1) {
    endPass_ = true;
    return;
  }
  // A hidden entity stops here before istat is looked at, so a reading fault in it does not end
  // the run. 106 is exempt; its routine is given the blank value itself.
  if (s.ITYPE != 106 && s.IBLANK == 1 && s.SOLIDSEEN == 1) return;
  switch (istat) {
    case 0:
      success();
      break;
    case 1:
      fatal(fmt(" READING ERROR ON P RECORD%8d", s.IPREC));
      break;
    case 2:
      break;
    default:
      skipToEnd();
      break;
  }
}

void IgesReader::handle() {
  IgesState& s = s_;
  s.leftOutNames.beginEntity();
  PROGRESS_REC(s, s.IPASS, s.NREC, s.IPREC);
  // A fault in the matrix chain of the entity before must not suppress this one.
  s.chainFault = false;
  int prec = s.IPREC;
  int istat = 0, ieof = 0;
  // Sets the part that the following output goes to, so it has to run before the first header or
  // point of an entity is written.
  auto partName = [&] {
    std::string name;
    int colour = s.ICOLOR;
    PARTNAME(s, colour, s.IVIEW, name, s.IDREC);
    s.CURPART = name;
  };
  switch (s.ITYPE) {
    case 100:
    case 104: {
      int nf = 0, type = 0;
      READPFLD(s, prec, nf, type, s.lineCount, s.IGLINE, istat, ieof, s.IPASS);
      afterHandler(istat, ieof, [&] {
        // An arc needs 7 values (its plane's height and three points in X and Y) and a conic 11
        // (six coefficients, the height and two points). With fewer nothing is written.
        if (nf < (s.ITYPE == 100 ? 7 : 11)) return;
        partName();
        int st = 0, end = 0;
        if (s.ITYPE == 100) CIRCLE100(s, s.IPREC, s.IDREC, s.IXFORM, st, 1, end, 0, s.IPASS);
        else conic104(s, s.IPREC, s.IDREC, s.IXFORM, st, 1, end, 0, s.IPASS);
        if (st != 0) {
          ++s.entitiesLeftOut;
          s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << s.ITYPE << ", D RECORD " << s.IDREC);
        }
      });
      return;
    }
    case 106:
      if (inList(s.IFORM, skipped106Forms)) {
        skipToEnd();
        return;
      }
      PROC106(s, prec, s.IGLINE, s.IPASS, s.IXFORM, s.IDREC, s.IFORM, s.ICOLOR, s.IVIEW, s.IBLANK,
              istat, ieof, s.lineCount);
      afterHandler(istat, ieof, [] {});
      return;
    case 110: {
      float p[6];
      LINE110(s, prec, s.IGLINE, p[0], p[1], p[2], p[3], p[4], p[5], s.IXFORM, s.IDREC, s.IPASS,
              istat, ieof, s.lineCount);
      afterHandler(istat, ieof, [&] {
        partName();
        LINE_HDR(s);
        WRITE_PT(s, p[0], p[1], p[2], 3);
        WRITE_PT(s, p[3], p[4], p[5], 3);
      });
      return;
    }
    case 112: {
      int ctype = 0, cont = 0, ndim = 0, n = 0;
      std::vector<float> bp;
      READT112(s, prec, ctype, cont, ndim, n, bp, s.IPASS, s.IGLINE, istat, ieof, s.lineCount);
      afterHandler(istat, ieof, [&] {
        partName();
        int ilast = 0, st = 0;
        CUR112(s, n, bp, 1, ilast, 0, s.IDREC, s.IXFORM, s.IPREC, st, s.IPASS, 500, 0);
      });
      return;
    }
    case 126: {
      int count = 0, density = 1;
      CUR126(s, s.IGLINE, s.IDREC, s.IXFORM, s.IPASS, prec, istat, ieof, count, 1, s.lineCount, 200,
             density);
      afterHandler(istat, ieof, [&] {
        // Tested before the header, so that no line without points gets into the output. The point
        // arrays are filled from index 1.
        if (count <= 0) return;
        partName();
        LINE_HDR(s);
        for (int i = 1; i <= count; ++i) WRITE_PT(s, s.PX[i], s.PY[i], s.PZ[i], 3);
      });
      return;
    }
    case 116:
    case 124:
      driverFields();
      return;
    case 142:
      // In pass 1 the cases that break out of the switch reach the defer call at its end, which
      // stores them for the list passes.
      if (s.IPASS == 1) break;
      processCurveOnSurface(s, prec, s.IGLINE, istat, ieof);
      afterHandler(istat, ieof, [] {});
      return;
    case 114:
    case 128:
    case 143:
    case 144:
    case 108:
    case 120:
      if (s.IPASS == 1) break;
      if (s.ITYPE == 120) processRevolution(s, prec, s.IGLINE, istat, ieof);
      else if (s.ITYPE == 128) processSurface128(s, prec, s.IGLINE, istat, ieof);
      else if (s.ITYPE == 114) processSpline114(s, prec, s.IGLINE, istat, ieof);
      else if (s.ITYPE == 143) processBounded(s, prec, s.IGLINE, istat, ieof);
      else if (s.ITYPE == 144) processTrimmed(s, prec, s.IGLINE, istat, ieof);
      else processPlane(s, prec, s.IGLINE, istat, ieof);
      if (istat == 1) istat = 2;  // the entity's own fault: skipped, the run goes on
      afterHandler(istat, ieof, [] {});
      return;
    case 186:
    case 514:
    case 510:
      if (s.IPASS == 1) break;
      if (s.ITYPE == 186) processSolid(s);
      else if (s.ITYPE == 514) processShell(s);
      else processFace(s);
      return;
    case 190:
    case 192:
    case 194:
    case 196:
    case 198:
      if (s.IPASS == 1) break;
      // Reached by the last pass: no face took it.
      if (s.IPASS == 3) {
        ++s.surfaceErrors;
        s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << s.ITYPE << ", D RECORD " << s.IDREC
                    << " (ANALYTIC SURFACE OUTSIDE A FACE)");
      }
      return;
    case 118:
    case 122:
      if (s.IPASS == 1) break;
      processSwept(s, prec, s.IGLINE, istat, ieof);
      if (istat == 1) istat = 2;  // the entity's own fault: skipped, the run goes on
      afterHandler(istat, ieof, [] {});
      return;
    case 140:
      if (s.IPASS == 1) break;
      processOffset(s, prec, s.IGLINE, istat, ieof);
      afterHandler(istat, ieof, [] {});
      return;
    case 408:
      // The work is done in pass 2 alone. Pass 1 stores the instance, and pass 3, which lists it
      // again, leaves it without output.
      if (s.IPASS == 2) walkInstance();
      if (s.IPASS != 1) return;
      break;
    case 402:
      if (s.IPASS == 1 && (s.IFORM == 1 || s.IFORM == 7 || s.IFORM == 14 || s.IFORM == 15)) {
        // Only the P number is noted; run() hands the noted groups to GROUP402 once pass 1 is
        // over. Groups beyond MAXGRPLIST keep their stored lines but do not get into the list.
        if (static_cast<int>(s.GRPLIST.size()) < MAXGRPLIST) s.GRPLIST.push_back(s.IPREC);
        defer(false);
        return;
      }
      // Of the remaining associativities only form 9, the single parent, is kept for later.
      if (s.IFORM != 9) {
        skipToEnd();
        return;
      }
      if (s.IPASS == 1) break;
      processAssociativity(s);
      return;
    default:
      break;
  }
  // Surface, trimming, solid and subfigure entities: kept for the later passes
  // in pass 1 and not translated.
  if (s.IPASS == 1) defer(s.ITYPE != 406);
}

void IgesReader::driverFields() {
  IgesState& s = s_;
  int prec = s.IPREC;
  FieldScanner sc(s, s.IGLINE, s.IPASS, prec, s.lineCount);
  sc.startAt(typeColumn_);
  // The ";" may already have ended the type field.
  const bool ended = typeColumn_ >= 2 && typeColumn_ <= 65 && col(s.IGLINE, typeColumn_ - 1) == ';';
  // The type counts as field 1, so the first value lands in FIELDS[2].
  int nf = 1;
  bool overflow = false;
  // FIELDS is shared between entities. Clearing 2-13, enough for the 12 values of a matrix, makes
  // omitted values zero instead of leftovers.
  for (int k = 2; k <= 13; ++k) s.FIELDS[static_cast<size_t>(k)] = 0.0f;
  std::string tok;
  char delim = ended ? ';' : ',';
  bool over;
  while (delim != ';') {
    const auto r = sc.next(tok, delim, over);
    if (r == FieldScanner::EndOfFile) {
      endPass_ = true;
      return;
    }
    if (r == FieldScanner::ReadError) {
      fatal(fmt(" READING ERROR ON LINE %8d", s.lineCount));
      return;
    }
    if (r == FieldScanner::WorkError) {
      fatal(fmt(" READING ERROR ON P RECORD%8d", prec));
      return;
    }
    ++nf;
    // The fields are still scanned up to the ";" so that the next read starts at a new entity, but
    // nothing is stored past the end of the array.
    if (nf > MAXFIELDS) {
      overflow = true;
      continue;
    }
    float v = 0;
    int st = 0;
    FLD2REAL(tok, v, st);
    if (st != 0) {
      dataError(fmt(" READING ERROR ON P RECORD%8d", s.IPREC),
                (Rec() << "READING ERROR , IOSTAT= " << st << " Field #K= " << nf << " ITYPE= " << s.ITYPE
                       << " J=" << 0)
                    .str());
      return;
    }
    s.FIELDS[static_cast<size_t>(nf)] = v;
  }
  if (overflow) {
    s.log(fmt("Number of fields=%6d", nf) + " exceeded limit of 100000");
    s.log(fmt("entity %6d", s.IDREC) + "ignored");
    return;
  }
  if (s.ITYPE == 124) {
    DataRec rec{};
    // FIELDS[2] to FIELDS[13] become m[0] to m[11]. The record is stored under the matrix's own D
    // number, the number other entities give as their matrix, and next links to a further matrix
    // that applies to this one.
    for (int k = 0; k < 12; ++k) rec.m[k] = s.FIELDS[static_cast<size_t>(k + 2)];
    rec.next = s.IXFORM;
    rec.valid = 1;
    rec.form = s.IFORM;
    s.sc3.write(s.IDREC, &rec);
    return;
  }
  std::string name;
  int colour = s.ICOLOR;
  PARTNAME(s, colour, s.IVIEW, name, s.IDREC);
  s.CURPART = name;
  if (s.ITYPE != 116) return;
  // Passes the point over before the matrices are read; it is the same rule that afterHandler
  // keeps for the other types.
  if (s.IBLANK == 1 && s.SOLIDSEEN == 1) return;
  float x = s.FIELDS[2], y = s.FIELDS[3], z = s.FIELDS[4];
  // The point's own matrix comes first, then the chain found through its D number. Both leave
  // their result in XFCUR, so the first must be applied before the second is asked for.
  if (s.IXFORM > 0) {
    READT124(s, s.IXFORM);
    XFORM_PT(x, y, z, s.XFCUR.XFROT, s.XFCUR.XFTRN, x, y, z);
  }
  int n = 0;
  XFORM_CHAIN(s, s.IDREC, 1, n);
  if (n > 0) XFORM_PT(x, y, z, s.XFCUR.XFROT, s.XFCUR.XFTRN, x, y, z);
  // With a broken chain the position is unknown, so no point is written.
  if (s.chainFault) return;
  LINE_HDR(s);
  WRITE_PT(s, x, y, z, 3);
}

// Works through a queue: the instance's definition comes first, and nested instances are added at
// its end by walkMember. This takes the place of recursion, and a nested walk finds its outer
// placement by index.
void IgesReader::walkInstance() {
  IgesState& s = s_;
  // The members are handed to the routines of their own types, which work on
  // the current entity: the instance's state comes back afterwards.
  const int prec = s.IPREC, idrec = s.IDREC, type = s.ITYPE, form = s.IFORM, colour = s.ICOLOR, view = s.IVIEW;
  const int xform = s.IXFORM, blank = s.IBLANK, subord = s.ISUBORD, use = s.IUSE, column = typeColumn_;
  const IgesLine line = s.IGLINE;
  const bool endPass = endPass_, linkOk = linkOk_;
  const LinkRec link = link_;
  const int linkDone = linkDone_;
  Inst408 inst;
  // Nothing of the current entity has been changed yet, so this return needs no restoring.
  if (READT408(s, prec, idrec, inst) != 0) {
    ++s.entitiesLeftOut;
    s.log(Rec() << "LEFT OUT: ENTITY OF TYPE 408, D RECORD " << idrec);
    return;
  }
  std::vector<Walk> queue{{inst.definition, -1, idrec, inst, xform}};
  // One count for the whole walk of the outermost instance, over all levels of nesting.
  int nested = 0;
  for (size_t w = 0; w < queue.size() && !fatal_; ++w) {
    const int def = queue[w].def;
    IdxRec idx{};
    DeRec dde{};
    Subfig308 d;
    const bool found = s.sc5.read(def, &idx) && idx.prec >= 1 && s.sc2.read(idx.prec, &dde);
    if (found && idx.type != 308) s.log(Rec() << "SUBFIGURE INSTANCE POINTS TO TYPE " << idx.type);
    if (!found) s.log(Rec() << "SUBFIGURE DEFINITION " << def << " NOT FOUND");
    // The members are placed by the definition's matrix, the instance's scale,
    // matrix and translation, and the placement of the instance that holds it.
    Walk& wk = queue[w];
    const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {0, 0, 0};
    const float org[3] = {wk.inst.x, wk.inst.y, wk.inst.z};
    // The outer walk stands earlier in the queue and was placed before its members were visited,
    // so its A and a are final here. A walk that could not be placed adds no members.
    const Walk* outer = wk.from >= 0 ? &queue[static_cast<size_t>(wk.from)] : nullptr;
    const bool placed = found && subfigPlacement(s, dde.xform, wk.instXf, wk.inst.scale, org, outer ? outer->A : I,
                                                 outer ? outer->a : zero, wk.A, wk.a);
    if (found && !placed) s.log(Rec() << "SUBFIGURE INSTANCE AT D RECORD " << wk.instance << " CANNOT BE PLACED");
    // The definition is read last, and only if it was found, has type 308 and could be placed. A
    // failure leaves out this instance alone, and the other walks go on.
    if (!found || !placed || idx.type != 308 || READT308(s, idx.prec, def, d) != 0) {
      s.log(Rec() << "READING ERROR ON P RECORD " << prec);
      s.log(Rec() << "IDREC =" << queue[w].instance << " ITYPE = " << 408);
      ++s.entitiesLeftOut;
      s.log(Rec() << "LEFT OUT: ENTITY OF TYPE 408, D RECORD " << queue[w].instance);
      continue;
    }
    if (d.depth > 0) s.console((Rec() << "DEPTH = " << d.depth << " AT TYPE 308 " << " ON P RECORD " << idx.prec).str());
    for (const int m : d.members) {
      s.SUBFIG.ISUBFIG = 1;
      // Goes through queue[w] anew for each member: walkMember may add to the queue, which can
      // move its elements and leave earlier references into it dangling.
      std::copy(queue[w].A, queue[w].A + 9, s.SUBFIG.A);
      std::copy(queue[w].a, queue[w].a + 3, s.SUBFIG.a);
      walkMember(m, def, idx.prec, w, queue, nested);
      // Placement is switched off and the instance's state put back after each member, because
      // handle() works on the shared current entity. With endPass_ restored, a member whose data
      // ends too soon does not end the whole list pass.
      s.SUBFIG.ISUBFIG = 0;
      s.IPREC = prec;
      s.IDREC = idrec;
      s.ITYPE = type;
      s.IFORM = form;
      s.ICOLOR = colour;
      s.IVIEW = view;
      s.IXFORM = xform;
      s.IBLANK = blank;
      s.ISUBORD = subord;
      s.IUSE = use;
      s.IGLINE = line;
      typeColumn_ = column;
      endPass_ = endPass;
      linkOk_ = linkOk;
      link_ = link;
      linkDone_ = linkDone;
      if (fatal_) break;
    }
  }
}

// Does for a member what listPass and parameterEntity do for a listed entity, but does not ask
// disposition, which would skip it as a member of a called definition. A nested instance is not
// written here but queued.
void IgesReader::walkMember(int member, int defDe, int defPrec, size_t walk, std::vector<Walk>& queue, int& nested) {
  IgesState& s = s_;
  auto leftOut = [&](int type, int de) {
    ++s.entitiesLeftOut;
    s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << type << ", D RECORD " << de);
  };
  IdxRec idx{};
  DeRec de{};
  IgesLine line{};
  static const int memberTypes[] = {100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122,
                                    124, 126, 128, 140, 141, 142, 143, 144, 186, 402, 408, 510, 514};
  const bool found = s.sc5.read(member, &idx) && idx.prec >= 1 && s.sc2.read(idx.prec, &de);
  if (found && !inList(idx.type, memberTypes)) {
    // Types the translator does not read keep no parameter data.
    s.log(Rec() << "THE ENTITY TYPE IN THE SUBFIGURE IS " << idx.type);
    s.log(Rec() << "ENTITY P RECORD " << idx.prec << " SUBFIGURE P RECORD " << defPrec);
    leftOut(idx.type, member);
    return;
  }
  if (!found || !s.getLine(idx.prec, line)) {
    s.log(Rec() << "ID3 = " << member);
    s.log(Rec() << "MEMBER " << member << " OF THE SUBFIGURE AT D RECORD " << defDe << " NOT FOUND");
    // A member without a usable record has no known type, so the definition is named as left out
    // in its place.
    leftOut(308, defDe);
    return;
  }
  if (de.blank == 1 && s.SOLIDSEEN == 1) return;
  const int type = idx.type;
  // These two are accepted as members but write nothing and are not counted as left out.
  if (type == 102 || type == 141) return;
  if (type == 408) {
    // The 1001st nested instance and those after it are left out, which bounds the walk when
    // definitions multiply through their nesting.
    if (++nested > 1000) {
      s.log("NUMBER OF SUBFIG INTANCE EXCEEDS 1000");
      leftOut(408, member);
      return;
    }
    Inst408 inst;
    if (READT408(s, idx.prec, member, inst) != 0) {
      leftOut(408, member);
      return;
    }
    const int instXf = de.xform;
    // A definition that calls itself up, directly or through others, is walked once.
    for (int k = static_cast<int>(walk); k >= 0; k = queue[static_cast<size_t>(k)].from) {
      // Follows the chain of callers up to the outermost instance. If A calls B and B holds an
      // instance of A, the second step finds A and the instance is left out. A definition used
      // twice side by side is no ancestor of itself and is walked both times.
      if (queue[static_cast<size_t>(k)].def != inst.definition) continue;
      s.log(Rec() << "SUBFIGURE AT D RECORD " << inst.definition << " CALLS ITSELF THROUGH THE INSTANCE AT D RECORD "
                  << member);
      leftOut(408, member);
      return;
    }
    queue.push_back({inst.definition, static_cast<int>(walk), member, inst, instXf});
    return;
  }
  s.IPREC = idx.prec;
  s.IDREC = member;
  s.ITYPE = type;
  useDirectory(s, de);
  s.IGLINE = line;
  int c = 1;
  while (c <= 64 && col(line, c) != ',' && col(line, c) != ';') ++c;
  typeColumn_ = c + 1;
  linkOk_ = s.sc7.read(member, &link_);
  // A member is written once for each instance, so a done mark from elsewhere is not taken over.
  linkDone_ = 0;
  handle();
}

void IgesReader::listPass(int pass) {
  IgesState& s = s_;
  // Printed before NREC is reset, since it still holds the count of pass 2.
  if (pass == 3) s.MSGOUT(fmt("%7d DEPENDENT RECORDS PROCESSED", s.NREC));
  s.IPASS = pass;
  s.lineCount = 0;
  s.NREC = 0;
  s.IOFFSET = 0;
  s.SUBFIG.ISUBFIG = 0;
  paramBanner_ = false;
  s.MSGOUT(pass == 2 ? " PROCESSING DEPENDENT RECORDS" : " PROCESSING INDEPENDENT RECORDS");
  std::fflush(s.sc4);
  // The list was written through this same stream, and C requires repositioning between writing
  // and reading. In pass 3 the call also clears the end-of-file state so that the list can be read
  // again.
  std::rewind(s.sc4);
  endPass_ = false;
  char buf[256];
  while (!fatal_ && !endPass_) {
    // Counted before the read and taken back if the list has ended.
    ++s.NREC;
    if (std::fgets(buf, sizeof buf, s.sc4) == nullptr) {
      --s.NREC;
      break;
    }
    IgesLine l = blankLine();
    // Takes the 14 columns that defer() wrote; the line break and whatever follows are left out.
    for (size_t i = 0; i < 14 && buf[i] != '\0' && buf[i] != '\n'; ++i) l[i] = buf[i];
    bool ok1 = true, ok2 = true;
    s.IPREC = intColumns(l, 1, 7, &ok1);
    s.IDREC = intColumns(l, 8, 14, &ok2);
    if (!ok1 || !ok2) {
      // No input has to be skipped in these passes, so this counts the error and goes on with the
      // next line of the list.
      dataError(" READING ERROR ON FILE UNTSC4");
      continue;
    }
    s.chainFault = false;
    linkOk_ = s.sc7.read(s.IDREC, &link_);
    linkDone_ = linkOk_ ? link_.done : 0;
    if (pass == 3 && linkOk_ && link_.ptype >= 1 && link_.pidrec >= 1) {
      // An entity that a written trimmed surface owns is done too.
      if (linkDone_ < 1 && CHK_PARENT144(s, s.IDREC) > 0) linkDone_ = 1;
      // Done means already written as part of its parent; it is dropped before its lines are
      // fetched and taken out of the count.
      if (linkDone_ == 1) {
        --s.NREC;
        continue;
      }
    }
    // A listed entity had its first line stored when it was deferred, so failing to get it back
    // means the work files cannot be relied on, and the run ends.
    if (!s.getLine(s.IPREC, s.IGLINE)) {
      fatal(fmt(" READING ERROR ON P RECORD%8d", s.IPREC));
      break;
    }
    if (col(s.IGLINE, 73) == 'T') break;
    parameterEntity();
  }
}

void IgesReader::report() {
  IgesState& s = s_;
  judgeClosedGaps(s);
  s.MSGOUT(fmt("%7d INDEPENDEND RECORDS PROCESSED", s.NREC));
  // LINEID also counts the NBDYLN lines, which are taken off here; the result is kept from going
  // below zero.
  const int nlines = std::max(s.LINEID - s.NBDYLN, 0);
  s.log("        ");
  s.log(Rec() << " Number of lines    : " << nlines);
  s.log(Rec() << " Number of surfaces : " << s.NSURFS);
  s.log(Rec() << " Hidden surfaces    : " << s.hiddenSurfaces);
  s.log(Rec() << " Number of parts    : " << s.NPARTS);
  s.MSGOUT(" SORTING LINES/SURFACES BY PART");
  IERR_ = IGES_OK;
}

}  // namespace

void IGESTRAN(int& IFAIL, int& IERR, const std::filesystem::path& igesFile,
              const std::filesystem::path& linFile, const IgesEnv& env) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(igesFile, ec)) {
    // Both early returns report through IERR alone: IFAIL, the summary and the LIN file are left
    // as they were.
    IERR = IGES_NO_FILE;
    return;
  }
  IgesState s;
  // Without a work directory the message and work files go to the current directory.
  s.workDir = env.workDir.empty() ? std::filesystem::current_path(ec) : env.workDir;
  s.msgout = env.msgout;
  s.conout = env.conout;
  s.mmPerUnit = env.mmPerUnit;
  s.igs = std::fopen(igesFile.c_str(), "rb");
  if (s.igs == nullptr) {
    IERR = IGES_NO_FILE;
    return;
  }
  s.igsPacked = packedRecords(s.igs);
  IERR = IGES_OK;
  kestor::AtomicFile lin(linFile);
  IgesReader reader(s, IFAIL, IERR);
  reader.run(lin);
  // Only a successful translation replaces the LIN file; otherwise an older one stays.
  const bool wrote = s.NSURFS > 0 || s.LINEID > 0;
  // commit() comes last in the condition, so it runs only when the status is good and there is
  // something to keep.
  if (igesStatus(IFAIL, IERR) == 0 && (wrote || env.writeEmpty) && !lin.commit()) {
    s.MSGOUT(" CANNOT CREATE THE LIN FILE OR THE WORK FILES");
    IERR = IGES_NO_OUTPUT;
    IFAIL = 1;
  }
  // Filled after a failed run too, with the counts reached by then. The values are given by
  // position, so their order has to match the fields of IgesSummary.
  if (env.summary != nullptr)
    *env.summary = IgesSummary{s.NSURFS, s.LINEID, s.surfaceErrors, s.entitiesLeftOut, s.loopsLost, s.facesInFile,
                                 s.hiddenSurfaces, static_cast<int>(s.matricesNotRotations.size()),
                                 s.loopsClosedOverGaps, s.leftOutNames.names(), s.sectionsMiscounted};
  std::fclose(s.igs);
  s.igs = nullptr;
}

std::vector<SummaryLine> summaryLines(const IgesSummary& s) {
  std::vector<SummaryLine> lines;
  // lost is true for lines that tell of missing or changed geometry and false for plain notices.
  // Text beyond 319 characters is cut off.
  auto add = [&lines](bool lost, const char* format, auto... values) {
    char text[320];
    std::snprintf(text, sizeof text, format, values...);
    lines.push_back({text, lost});
  };
  if (s.skippedSurfaces > 0)
    add(true, "%d surface(s) could not be translated and were left out (see trans.msg)", s.skippedSurfaces);
  // One gives "1 other entity was left out", three give "3 other entities were left out".
  if (s.entitiesLeftOut > 0)
    add(true, "%d other entit%s left out (see trans.msg)", s.entitiesLeftOut,
        s.entitiesLeftOut == 1 ? "y was" : "ies were");
  if (s.loopsLost > 0) add(true, "%d surface(s) written without some of their loops (see trans.msg)", s.loopsLost);
  // Compares totals only: with 10 faces in the file and 8 surfaces written the line appears,
  // whatever the reason for the difference.
  if (s.faces > s.surfaces) add(true, "only %d surface(s) written for the %d faces of the file", s.surfaces, s.faces);
  if (s.hidden > 0)
    add(true, "%d hidden surface(s) written into the blank outline BLANKPAR, which is not meshed", s.hidden);
  if (s.loopsClosed > 0)
    add(true, "%d loop(s) open in the file written closed by a straight line across the gap (see trans.msg)",
        s.loopsClosed);
  if (s.matricesNotRotations > 0)
    add(false,
        "%d transformation matrix(es) of the file not a rotation as their form says: what they place was placed "
        "as written, scaled or distorted as they are (see trans.msg)",
        s.matricesNotRotations);
  if (s.sectionsMiscounted > 0)
    add(false,
        "%d section(s) of the file do not hold the lines its terminate record and sequence numbers give; no "
        "geometry is missing (see trans.msg)",
        s.sectionsMiscounted);
  return lines;
}

}  // namespace translators
