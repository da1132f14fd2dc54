// The VDA-FS translation driver: the input records, the field readers, the
// statement scanner that indexes the statements, and the order of the steps.
#include "VdaState.h"
#include "LinHeader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace translators {

// The format must take exactly one int. Text beyond 127 characters is cut by snprintf instead of
// overrunning the buffer.
std::string fmtLine(const char* format, int value) {
  char b[128];
  std::snprintf(b, sizeof b, format, value);
  return b;
}

namespace {

// Blanks at both ends go and inner ones stay. A text of blanks alone gives the empty string, which
// statementName and the number parsers rely on to tell that nothing was given.
std::string trimmed(const std::string& t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Takes the blank-padded forms the scan works with: "CONS    ", "C9      " and 12 give "CONS C9,
// RECORD 12". An empty word or name gets a substitute text, so the message still reads as a
// sentence.
std::string statementName(const std::string& word, const std::string& name, int rec) {
  const std::string w = trimmed(word), n = trimmed(name);
  return (w.empty() ? "STATEMENT" : w) + " " + (n.empty() ? "(NO NAME)" : n) + ", RECORD " + std::to_string(rec);
}

VdaState::VdaState(const std::vector<std::string>& lines, LinStore& st, const VdaEnv& e)
    : store(st), env(e) {
  // Each record is stored exactly 80 columns wide, short ones padded and long ones cut, so column
  // access and the substr calls of the readers need no length checks. The carriage return goes
  // first, or it would count as a column of text.
  input.reserve(lines.size());
  for (std::string l : lines) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    l.resize(80, ' ');
    input.push_back(std::move(l));
  }
}

// Records are numbered from 1, the vector from 0. This loads REC but does not move cur; callers
// pass ++cur when they mean to advance. Outside the input it returns false and REC keeps the
// previous record.
bool VdaState::readRecord(int n) {
  if (n < 1 || n > static_cast<int>(input.size())) return false;
  REC = input[static_cast<size_t>(n - 1)];
  return true;
}

// Columns count from 1, so 0 is free to mean not found. The range is clamped to 1 through 80, and
// an empty range also gives 0.
int VdaState::findChar(char ch, int from, int to) const {
  for (int c = std::max(from, 1); c <= std::min(to, 80); ++c)
    if (col(c) == ch) return c;
  return 0;
}

void VdaState::MSGOUT(std::string_view text) const {
  if (env.msgout) env.msgout(text);
}

void VdaState::console(std::string_view text) const {
  if (env.conout) {
    env.conout(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void VdaState::log(std::string_view text) const {
  // Done before the test for an open file, so leftOutNames receives the text even when there is no
  // message file.
  leftOutNames.take(text);
  if (msg == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), msg);
  std::fputc('\n', msg);
}

// On entry COL is the separator before the word; on return it is the comma or slash after it, or
// 73 if the record has none. With "P1 = POINT / 1.," and COL 4 at the equals sign, the word starts
// in column 6, becomes "POINT   ", and COL ends at 12. The result can be used directly as the
// start of the next read.
int VdaState::VDAWORD(int& COL, std::string& word) {
  ++COL;
  for (;;) {
    while (COL <= 72 && col(COL) == ' ') ++COL;
    if (COL <= 72) break;
    // When the rest of the record is blank up to column 72, the word is looked for on the next
    // record, and cur moves with it. Running out of records is a failure.
    if (!readRecord(++cur)) return 1;
    COL = 1;
  }
  const int start = COL;
  while (COL <= 72 && col(COL) != '/' && col(COL) != ' ' && col(COL) != ',') ++COL;
  // A word must be followed by a delimiter within column 72 and may have 8 characters at most. A
  // comma directly after the separator is no failure: it gives a word of 8 blanks.
  if (COL > 72 || COL - start > 8) return 1;
  word = REC.substr(static_cast<size_t>(start - 1), static_cast<size_t>(COL - start));
  // Padding to 8 gives words the same form as the padded names in the name tables, so the two can
  // be looked up against each other.
  word.resize(8, ' ');
  while (COL <= 72 && col(COL) != ',' && col(COL) != '/') ++COL;
  return 0;
}

namespace {

// The text of the next field: up to the next comma, continuing onto following
// records while the rest of a record is blank. 0, 1 for an error, or 2 when
// the field ends a statement (no comma after it) and last allows that.
int fieldText(VdaState& s, int& COL, std::string& text, bool last) {
  // COL enters as the separator before the field and leaves as the comma after it, or as 73 when
  // the field ends the statement. Columns 73 to 80 are not part of the data.
  ++COL;
  for (;;) {
    const int start = COL;
    const int comma = start <= 72 ? s.findChar(',', start, 72) : 0;
    if (comma != 0) {
      text = s.REC.substr(static_cast<size_t>(start - 1), static_cast<size_t>(comma - start));
      COL = comma;
      return 0;
    }
    std::string rest = start <= 72 ? s.REC.substr(static_cast<size_t>(start - 1), static_cast<size_t>(73 - start)) : "";
    if (rest.find_first_not_of(' ') != std::string::npos) {
      // A field may not be split across records: text with no comma after it on its own record is
      // an error, unless the caller said that the statement may end here.
      if (!last) return 1;
      text = rest;
      COL = 73;
      return 2;
    }
    // Comment records between the records of a statement are passed over. The loop also moves cur,
    // so after the statement the scan resumes behind the last record read.
    do {
      if (!s.readRecord(++s.cur)) return 1;
    } while (s.REC[0] == '$');
    COL = 1;
  }
}

bool parseInt(const std::string& t, int& v) {
  // Expects trimmed text. Eight characters including a sign keep the value at or below 99999999,
  // so neither r nor the cast to int can overflow. On failure v is left as it was.
  if (t.empty() || t.size() > 8) return false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') ++i;
  if (i == t.size()) return false;
  long r = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    r = r * 10 + (t[i] - '0');
  }
  v = static_cast<int>(t[0] == '-' ? -r : r);
  return true;
}

// A real as written: digits with or without a decimal point, an exponent
// after E or D; single precision must hold it.
bool parseReal(const std::string& t, double& v) {
  // The text is checked character by character and copied to n, because strtod alone would also
  // accept forms such as "inf", "nan" or hexadecimal, and would stop quietly at trailing text.
  // "-.5" passes; "." has no digit and fails.
  if (t.empty() || t.size() > 22) return false;
  std::string n;
  size_t i = 0, digits = 0;
  if (t[i] == '+' || t[i] == '-') n += t[i++];
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], ++digits;
  if (i < t.size() && t[i] == '.') {
    n += t[i++];
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && std::strchr("EeDd", t[i]) != nullptr) {
    // strtod does not know the D exponent, so either letter is written as E: "1.5D2" becomes
    // "1.5E2" and gives 150. An exponent letter with no digits after it is an error.
    n += 'E';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
    size_t e = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], ++e;
    if (e == 0) return false;
  }
  if (i != t.size()) return false;
  v = std::strtod(n.c_str(), nullptr);
  // An exponent too large for a double comes back from strtod as infinity and is refused here,
  // together with finite values beyond the single precision limit.
  return std::isfinite(v) && std::fabs(v) <= 3.0e38;
}

}  // namespace

int VdaState::VDAINT(int& COL, int& value) {
  std::string text;
  // An integer must have a comma after it, since last is false. A missing field returns without a
  // message here; the scanner's callers then echo the record through fieldFailure.
  if (fieldText(*this, COL, text, false) == 1) return 1;
  const std::string t = trimmed(text);
  if (!parseInt(t, value)) {
    MSGOUT("READ FAILED AT: \"" + t + "\" IN RECORD:" + fmtLine("%8d", cur));
    return 1;
  }
  return 0;
}

int VdaState::VDAREAL(int& COL, double& value, int LAST) {
  std::string text;
  // Taken before fieldText moves COL, so that the message below can give both the start and the
  // end column of the field.
  const int start = COL + 1;
  // LAST is 1 for a value that may close the statement; only then may the comma be missing, and r
  // is 2 if it is.
  const int r = fieldText(*this, COL, text, LAST == 1);
  if (r == 1) return 1;
  const std::string t = trimmed(text);
  if (!parseReal(t, value)) {
    if (r == 2)
      console("ERROR ENCOUNTERED WHILE READING REAL VARIABLE " + REC + " K, I= " + std::to_string(start) + " " +
              std::to_string(COL));
    MSGOUT("READ FAILED AT: \"" + t + "\" IN RECORD:" + fmtLine("%8d", cur));
    return 1;
  }
  if (r == 2 && std::fabs(value) < 1e-20) value = 0.0;
  return 0;
}

int VdaState::skipField(int& COL) {
  std::string text;
  // Steps over a field without looking at its content, so text that is no number passes. The comma
  // after it is still required.
  return fieldText(*this, COL, text, false) == 1 ? 1 : 0;
}

namespace {

bool starts(const std::string& word, const char* with) {
  // Words are padded to 8 characters, hence the prefix test. It makes the order of tests matter:
  // "ENDSET" also starts with "END", so the closing statement has to exclude it.
  return word.compare(0, std::strlen(with), with) == 0;
}

// One statement of the scan: 0 go on, 1 fatal, 2 the scan ends.
class Scanner {
 public:
  explicit Scanner(VdaState& s) : s_(s) {}
  int statement();
  // Shows the record where reading stopped, which can lie after the first record of a statement
  // that runs over several.
  void fieldFailure() const {
    s_.console("FAILED AT RECORD NO.: " + std::to_string(s_.cur));
    s_.console("RECORD ECHO: " + s_.REC);
  }

 private:
  int cons(const std::string& name, int rec, int COL);
  int face(const std::string& name, int rec, int COL);
  int tlist(const std::string& name, int rec, int COL);
  // A name given again: references after this statement find the new
  // definition, as a search back from them would.
  void twice(const std::string& word, const std::string& name, int before, int rec) {
    s_.log(name + " " + trimmed(word) + ", NAME DEFINED AGAIN AT RECORD " + std::to_string(rec) +
           " (BEFORE AT RECORD " + std::to_string(before) + "): LATER STATEMENTS USE RECORD " + std::to_string(rec));
  }
  // A reference to a name not defined: the statement of the word is left out.
  void undefined(const char* word, const std::string& what, const std::string& name, const char* text, int rec) {
    // The reference is counted, written to the message file and reported as left out. The calling
    // method then returns 0, so one bad reference costs that statement and not the translation.
    ++s_.VDACNT[12];
    std::string a = what;
    a.resize(8, ' ');
    s_.log(a + " " + trimmed(name) + text + fmtLine("%8d", rec));
    // ", CONS IS NOT DEFINED " as "(CONS C9 IS NOT DEFINED)".
    std::string why = trimmed(std::string(text).substr(2));
    why.insert(why.find(' '), " " + trimmed(what));
    s_.leftOut(statementName(word, name, rec) + " (" + why + ")");
  }
  VdaState& s_;
};

// Expects REC to hold record cur. Statements whose fields are read leave cur on the last record
// used; POINT, CURVE, SURF and the like leave it on their first, and their continuation records
// then pass through here and drop out for lack of an equals sign.
int Scanner::statement() {
  VdaState& s = s_;
  const int rec = s.cur;
  if (s.col(1) == '$' && s.col(2) == '$') return 0;
  const int eq = s.findChar('=', 1, 71);
  if (eq == 0) return 0;
  int COL = eq;
  std::string word;
  if (s.VDAWORD(COL, word) != 0) return 1;
  // Taken from input rather than REC, because VDAWORD may already have loaded a later record.
  const std::string line = s.input[static_cast<size_t>(rec - 1)];
  size_t a = line.find_first_not_of(' ');
  // a is a 0-based index and eq a 1-based column. With nothing but blanks before the equals sign
  // there is no name, and the whole file is refused.
  if (a == std::string::npos || static_cast<int>(a) + 1 >= eq) return 1;
  size_t b = a;
  while (b < static_cast<size_t>(eq - 1) && line[b] != ' ' && line[b] != '=') ++b;
  std::string name = line.substr(a, b - a);
  if (name.size() > 8) {
    // A name over 8 characters is cut for these three kinds of statement, which put no name into
    // the tables. For other statements it is fatal, since two long names could become the same
    // after cutting.
    if (!(starts(word, "HEADER") || starts(word, "BEGINSET") || starts(word, "END"))) return 1;
    name.resize(8);
  }
  name.resize(8, ' ');
  // Has to come before the search for the slash: REC is no longer the record of the name, so
  // columns found in it would not belong to this statement.
  if (s.cur != rec) {
    s.leftOut(statementName(word, name, rec) + " (COMMAND WORD NOT ON THE STATEMENT'S FIRST RECORD)");
    return 0;
  }
  // A command word is a word: "P1 = 1., 2., 3." has none.
  const bool noWord = !std::isalpha(static_cast<unsigned char>(word[0]));
  if (noWord) word.clear();
  const int slash = s.findChar('/', static_cast<int>(b) + 1, 71);
  if (slash == 0) {
    // Sets and the closing statement carry no parameters; any other statement does.
    if (!noWord && (starts(word, "BEGINSET") || starts(word, "END"))) return 0;
    s.leftOut(statementName(word, name, rec) + (noWord ? " (NO COMMAND WORD)" : " (NO PARAMETERS)"));
    return 0;
  }
  if (noWord) {
    s.leftOut(statementName(word, name, rec) + " (NO COMMAND WORD)");
    return 0;
  }
  // The slash serves as the separator before the first parameter, which is where the word and
  // field readers expect COL to be.
  COL = slash;
  auto& c = s.VDACNT;
  if (starts(word, "HEADER")) {
    int n = 0;
    const std::string t = trimmed(s.REC.substr(static_cast<size_t>(slash), static_cast<size_t>(72 - slash)));
    const std::string first = t.substr(0, t.find_first_of(", "));
    if (!parseInt(first, n)) return 1;
    // Skips the free text records that follow: a HEADER at record 1 with count 20 puts cur at 21,
    // and the scan goes on at 22. Limiting the step to the input size keeps a huge count from
    // overflowing cur.
    if (n > 0) s.cur += std::min(n, static_cast<int>(s.input.size()));
  } else if (starts(word, "POINT") || starts(word, "PSET") || starts(word, "CURVE") || starts(word, "CIRCLE")) {
    const int k = starts(word, "POINT") ? 2 : starts(word, "PSET") ? 3 : starts(word, "CIRCLE") ? 4 : 5;
    ++c[k];
    s.indexRecs.push_back({name, word, rec, 0});
    // The table holds the position plus one, because 0 means not found and indexRecs uses its slot
    // 0. Surfaces, CONS and faces are stored from slot 1, so their tables hold the index itself.
    if (const int before = s.entityNames.add(name, static_cast<int>(s.indexRecs.size())); before != 0)
      twice(word, name, s.indexRecs[static_cast<size_t>(before - 1)].rec, rec);
  } else if (starts(word, "SURF")) {
    ++c[6];
    // Entry 15 is the number of surfaces expected in the store: those already there, one for each
    // SURF, and one more for each further FACE on the same surface. A surface with three faces
    // counts 1 + 2 = 3.
    ++c[15];
    s.surfRecs.push_back({name, rec, 0, 0});
    if (const int before = s.surfNames.add(name, static_cast<int>(s.surfRecs.size()) - 1); before != 0)
      twice(word, name, s.surfRecs[static_cast<size_t>(before)].rec, rec);
  } else if (starts(word, "TMAT")) {
    ++c[9];
    // The table holds the record number itself, so the earlier definition can be named without a
    // list of TMAT records.
    if (const int before = s.tmatNames.add(name, rec); before != 0) twice(word, name, before, rec);
    s.leftOut(statementName(word, name, rec) + " (TRANSFORMATIONS ARE NOT APPLIED)");
  } else if (starts(word, "TLIST")) {
    return tlist(name, rec, COL);
  } else if (starts(word, "CONS")) {
    return cons(name, rec, COL);
  } else if (starts(word, "FACE")) {
    return face(name, rec, COL);
  } else if (starts(word, "END") && !starts(word, "ENDSET")) {
    return 2;
  } else if (!starts(word, "ENDSET")) {
    s.log(name + " " + trimmed(word) + ", STATEMENT NOT TRANSLATED " + fmtLine("%8d", rec));
    s.leftOut(statementName(word, name, rec) + " (STATEMENT NOT TRANSLATED)");
  }
  return 0;
}

// Transformations are indexed for their names only: nothing applies them.
int Scanner::tlist(const std::string& name, int rec, int COL) {
  ++s_.VDACNT[10];
  std::string tmat;
  if (s_.VDAWORD(COL, tmat) != 0) return 1;
  if (s_.tmatNames.find(tmat) == 0) {
    undefined("TLIST", tmat, name, ", TMAT IS NOT DEFINED ", rec);
    return 0;
  }
  int n = 0;
  // The comma operator writes the failure messages and then returns 1, which ends the translation
  // as an invalid file.
  if (s_.VDAINT(COL, n) != 0) return fieldFailure(), 1;
  std::string member;
  int known = 0;
  for (int i = 0; i < n; ++i) {
    if (s_.VDAWORD(COL, member) != 0) return fieldFailure(), 1;
    // Counts a member once, even if its name is in more than one table. Just the names defined
    // before this statement are found, and an unknown member is not an error.
    known += s_.surfNames.find(member) != 0 || s_.consNames.find(member) != 0 || s_.faceNames.find(member) != 0;
  }
  s_.leftOut(statementName("TLIST", name, rec) + " (TRANSFORMATION " + trimmed(tmat) + " NOT APPLIED: " +
             std::to_string(known) + " OF " + std::to_string(std::max(n, 0)) + " MEMBERS WRITTEN UNTRANSFORMED)");
  return 0;
}

int Scanner::cons(const std::string& name, int rec, int COL) {
  VdaState& s = s_;
  std::string surf, curve;
  if (s.VDAWORD(COL, surf) != 0) return 1;
  const int sr = s.surfNames.find(surf);
  if (sr == 0) {
    // The other fields stay unread. The scan goes on at the next record, where continuation
    // records without an equals sign are passed over.
    undefined("CONS", surf, name, ", SURFACE IS NOT DEFINED ", rec);
    return 0;
  }
  if (s.VDAWORD(COL, curve) != 0) return 1;
  // The curve is optional: an unknown name is accepted, and a known one is marked as used by a
  // CONS.
  if (const int e = s.entityNames.find(curve); e != 0) s.indexRecs[static_cast<size_t>(e - 1)].used = 1;
  int n = 0;
  double first = 0, last = 0;
  if (s.skipField(COL) != 0 || s.skipField(COL) != 0 || s.VDAINT(COL, n) != 0) return fieldFailure(), 1;
  if (n < 1) {
    s.log(name + " CONS, DATA ERROR " + fmtLine("%8d", rec));
    s.leftOut(statementName("CONS", name, rec) + " (DATA ERROR)");
    return 0;
  }
  // The first break point, then the last one after the N - 1 between.
  if (s.VDAREAL(COL, first, 0) != 0) return fieldFailure(), 1;
  // N segments have N + 1 break points, of which the two ends are kept. With n = 3 the first is
  // read, two are skipped and the fourth is read as last.
  for (int i = 1; i < n; ++i)
    if (s.skipField(COL) != 0) return fieldFailure(), 1;
  if (s.VDAREAL(COL, last, 0) != 0) return fieldFailure(), 1;
  // Counted and stored after the last field has been read, so consRecs holds no half-read CONS.
  ++s.VDACNT[7];
  s.consRecs.push_back({name, rec, sr, first, last, n});
  if (const int before = s.consNames.add(name, static_cast<int>(s.consRecs.size()) - 1); before != 0)
    twice("CONS", name, s.consRecs[static_cast<size_t>(before)].rec, rec);
  return 0;
}

int Scanner::face(const std::string& name, int rec, int COL) {
  VdaState& s = s_;
  std::string surf;
  if (s.VDAWORD(COL, surf) != 0) return fieldFailure(), 1;
  const int sr = s.surfNames.find(surf);
  if (sr == 0) {
    undefined("FACE", surf, name, ", SURFACE IS NOT DEFINED ", rec);
    return 0;
  }
  SurfRec& sref = s.surfRecs[static_cast<size_t>(sr)];
  if (++sref.faces >= 2) ++s.VDACNT[15];
  int m = 0;
  if (s.VDAINT(COL, m) != 0) return fieldFailure(), 1;
  // A face without loops, or with a loop of no CONS, trims nothing: its
  // surface keeps the natural boundary.
  if (m < 1) {
    s.leftOut(statementName("FACE", name, rec) + " (NO LOOPS)");
    return 0;
  }
  // Marks where the boundary entries of this face begin. If a later loop or CONS makes the face
  // fail, cutting bndRecs back to this size removes the entries already added, so that faceRecs
  // and bndRecs stay in step.
  const size_t firstBnd = s.bndRecs.size();
  int64_t segsum = 0;
  for (int j = 1; j <= m; ++j) {
    int nc = 0;
    if (s.VDAINT(COL, nc) != 0) return fieldFailure(), 1;
    if (nc < 1) {
      s.leftOut(statementName("FACE", name, rec) + " (LOOP " + std::to_string(j) + " HAS NO CONS)");
      s.bndRecs.resize(firstBnd);
      return 0;
    }
    for (int k = 1; k <= nc; ++k) {
      std::string cname;
      double start = 0, end = 0;
      // The three fields are read before the name is looked up. Just the end value of the last
      // CONS in the last loop may stand without a comma: with m = 2 and nc = 3 that is j = 2, k =
      // 3.
      if (s.VDAWORD(COL, cname) != 0 || s.VDAREAL(COL, start, 0) != 0 ||
          s.VDAREAL(COL, end, j == m && k == nc ? 1 : 0) != 0)
        return fieldFailure(), 1;
      const int cr = s.consNames.find(cname);
      // Set even if the face is then left out, so this CONS is not reported a second time as one
      // that no face uses.
      if (cr != 0) s.consRecs[static_cast<size_t>(cr)].used = true;
      if (cr == 0) {
        undefined("FACE", cname, name, ", CONS IS NOT DEFINED ", rec);
        s.bndRecs.resize(firstBnd);
        return 0;
      }
      // Its (u, v) belong to the surface it was given on: on another surface
      // they would trim the face wrongly.
      if (const int other = s.consRecs[static_cast<size_t>(cr)].surf; other != sr) {
        s.leftOut(statementName("FACE", name, rec) + " (CONS " + trimmed(cname) + " LIES ON SURFACE " +
                  trimmed(s.surfRecs[static_cast<size_t>(other)].name) + " AT RECORD " +
                  std::to_string(s.surfRecs[static_cast<size_t>(other)].rec) + ")");
        s.bndRecs.resize(firstBnd);
        return 0;
      }
      segsum += s.consRecs[static_cast<size_t>(cr)].nseg;
      s.bndRecs.push_back({cname, cr, nc, start, end});
    }
  }
  ++s.VDACNT[8];
  // The face refers to its boundary by first index and length in bndRecs, not by copies. Entries
  // of one face must therefore stay together and in order.
  s.faceRecs.push_back({name, rec, sr, m, static_cast<int>(firstBnd),
                        static_cast<int>(s.bndRecs.size() - firstBnd), segsum});
  if (const int before = s.faceNames.add(name, static_cast<int>(s.faceRecs.size()) - 1); before != 0)
    twice("FACE", name, s.faceRecs[static_cast<size_t>(before)].rec, rec);
  s.VDACNT[13] = static_cast<int>(s.bndRecs.size()) - 1;
  return 0;
}

}  // namespace

int VDASORT(VdaState& s) {
  // The counters are cleared first, and entry 15 then starts from the surfaces the store already
  // holds.
  std::fill(s.VDACNT.begin(), s.VDACNT.end(), 0);
  s.VDACNT[15] = s.store.NSURF();
  s.cur = 0;
  Scanner scan(s);
  for (;;) {
    // Advances from wherever the last statement left cur, so records used up by HEADER or by field
    // reading are not scanned again.
    ++s.cur;
    if (s.cur % 10000 == 0) s.MSGOUT(fmtLine("%8d RECORDS READ", s.cur));
    if (!s.readRecord(s.cur)) break;
    const int r = scan.statement();
    if (r == 1) return 1;
    if (r == 2) {
      // What follows the closing statement is not read: statements there are lost.
      int after = 0;
      for (int n = s.cur + 1; s.readRecord(n); ++n)
        after += !(s.col(1) == '$' && s.col(2) == '$') && s.findChar('=', 1, 71) != 0;
      if (after > 0) {
        s.lost += after;
        s.log("LEFT OUT: " + std::to_string(after) + " STATEMENT(S) AFTER THE END STATEMENT AT RECORD " +
              std::to_string(s.cur));
      }
      break;
    }
  }
  // When the input runs out, cur is one past the last record, and a HEADER count can push it
  // further. Hence the minus one and the upper limit.
  s.VDACNT[1] = std::min(s.cur - 1, static_cast<int>(s.input.size()));
  // A CONS reaches the LIN file only through a face.
  for (size_t i = 1; i < s.consRecs.size(); ++i) {
    const ConsRec& c = s.consRecs[i];
    if (c.used) continue;
    // The table gives the latest definition of the name. If that is another entry, this CONS was
    // replaced, and the message names the record that replaced it.
    const int now = s.consNames.find(c.name);
    s.leftOut(statementName("CONS", c.name, c.rec) +
              (now != static_cast<int>(i) ? " (NAME DEFINED AGAIN AT RECORD " +
                                                std::to_string(s.consRecs[static_cast<size_t>(now)].rec) + ")"
                                          : std::string(" (NO FACE USES IT)")));
  }
  s.VDACNT[14] = s.VDACNT[15];
  s.MSGOUT(fmtLine("%8d RECORDS READ AND SORTED FROM VDA FILE", s.VDACNT[1]));
  const struct {
    const char* text;
    int k;
  } counts[] = {{"NUMBER OF POINTs:  %8d", 2}, {"NUMBER OF PSETs:   %8d", 3}, {"NUMBER OF CIRCLEs: %8d", 4},
                {"NUMBER OF CURVEs:  %8d", 5}, {"NUMBER OF SURFACEs:%8d", 6}, {"NUMBER OF FACEs:   %8d", 8},
                {"NUMBER OF CONSs:   %8d", 7}, {"NUMBER OF GROUPs:  %8d", 11}, {"NUMBER OF TMATs:   %8d", 9},
                {"NUMBER OF TLISTs:  %8d", 10}};
  for (const auto& c : counts)
    if (s.VDACNT[static_cast<size_t>(c.k)] > 0) s.MSGOUT(fmtLine(c.text, s.VDACNT[static_cast<size_t>(c.k)]));
  s.faceOrder.clear();
  for (int i = 1; i < static_cast<int>(s.faceRecs.size()); ++i) s.faceOrder.push_back(i);
  // Groups the faces by surface and, being stable, keeps file order within a surface. Faces 1, 2,
  // 3 on surfaces 2, 1, 2 come out as 2, 1, 3.
  std::stable_sort(s.faceOrder.begin(), s.faceOrder.end(), [&](int a, int b) {
    return s.faceRecs[static_cast<size_t>(a)].surf < s.faceRecs[static_cast<size_t>(b)].surf;
  });
  return 0;
}

// IFAIL and IERR are written on failure and not touched on success, so the caller must set them
// beforehand.
void VDAREAD(int& IFAIL, int& IERR, const std::vector<std::string>& lines, LinStore& store,
             const std::filesystem::path& linFile, const VdaEnv& env) {
  VdaState s(lines, store, env);
  s.MSGOUT("READING VDA FILE");
  std::error_code ec;
  const std::filesystem::path dir = env.workDir.empty() ? std::filesystem::current_path(ec) : env.workDir;
  s.msg = std::fopen((dir / "trans.msg").c_str(), "w");
  if (s.msg == nullptr) {
    s.MSGOUT("CANNOT CREATE THE FILE trans.msg");
    IERR = VDA_NO_OUTPUT;
    return;
  }
  // Closes the message file on each return below this point. It is declared after s and so runs
  // while s still exists.
  struct Closer {
    VdaState& s;
    ~Closer() { std::fclose(s.msg); }
  } closer{s};
  s.MSGOUT("SORTING VDA ENTITIES");
  // The index is complete before the store is changed: an invalid file returns here, before
  // ADD_PART has been called.
  if (VDASORT(s) != 0) {
    s.MSGOUT("INVALID VDA FILE");
    s.log("INVALID VDA FILE");
    IERR = VDA_INVALID;
    return;
  }
  // The part of this translation: the first free name VDA00001, VDA00002, ...
  for (int k = 1;; ++k) {
    if (k >= 1000) {
      s.MSGOUT("NUMBER OF PARTS EXCEEDS LIMIT");
      IFAIL = 1;
      IERR = VDA_NO_PART;
      return;
    }
    char name[9];
    std::snprintf(name, sizeof name, "VDA%05d", k);
    int index = 0, status = 1;
    ADD_PART(store, name, index, status);
    // Status 1 means the name is taken and the next number is tried; -2 means there is no room for
    // another part. With any other status, index is the new part. The search gives up after
    // VDA00999.
    if (status == 1) continue;
    if (status == -2) {
      s.MSGOUT("NUMBER OF PARTS EXCEEDS LIMIT");
      s.log("NUMBER OF PARTS EXCEEDS LIMIT");
      IFAIL = 1;
      IERR = VDA_NO_PART;
      return;
    }
    s.KPART = index;
    break;
  }
  s.surfCountBefore = store.NSURF();
  s.MSGOUT("PROCESSING INDEPENDENT ENTITIES");
  VDAINDEP(s);
  s.MSGOUT("PROCESSING SURFACE ENTITIES");
  VDASURF(s);
  s.MSGOUT("PROCESSING FACE ENTITIES");
  s.surfCountConverted = store.NSURF();
  // VDAFACE can leave fewer surfaces than it was given. The difference from this count is the
  // number reported as ignored.
  const int before = store.NSURF();
  VDAFACE(s);
  if (store.NSURF() < before) {
    const int dropped = before - store.NSURF();
    s.MSGOUT("TOTAL BOUNDARY POINTS EXCEEDS LIMIT");
    s.MSGOUT(fmtLine("%8d SURFACES IGNORED", dropped));
    s.log("TOTAL BOUNDARY POINTS EXCEEDS LIMIT");
    s.log(fmtLine("%8d SURFACES IGNORED", dropped));
    for (size_t i = 1; i < s.surfRecs.size(); ++i) {
      const SurfRec& r = s.surfRecs[i];
      // A surface with several faces is taken to fill consecutive ids from r.id. With id 5, three
      // faces and 6 surfaces left, 5 + 3 - 1 = 7 is above 6, so it is named. Id 0 marks a surface
      // that was not converted.
      if (r.id != 0 && r.id + std::max(r.faces, 1) - 1 > store.NSURF())
        s.log("LEFT OUT: " + statementName("SURF", r.name, r.rec) + " (BOUNDARY STORE FULL)");
    }
  }
  LinCounts counts;
  std::string error;
  const bool any = std::any_of(store.SURFTAB.begin() + 1, store.SURFTAB.end(), [](const LinSurface& e) { return e.part == 1; }) ||
                   std::find(store.LPART.begin() + 1, store.LPART.end(), 1) != store.LPART.end();
  // With no surface and no LPART entry in part 1, this returns without an error and without
  // writing the LIN file, unless the caller asked for empty files. The summary is reset so that it
  // shows no old numbers.
  if (!any && !env.writeEmpty) {
    if (env.summary != nullptr) *env.summary = IgesSummary{};
    return;
  }
  if (!WRITE_LIN(store, linFile, counts, error)) {
    s.MSGOUT("CANNOT WRITE THE LIN FILE");
    s.log(error);
    IERR = VDA_NO_OUTPUT;
    return;
  }
  int skipped = 0;
  for (int i = 1; i < static_cast<int>(s.surfRecs.size()); ++i) {
    const int id = s.surfRecs[static_cast<size_t>(i)].id;
    // A surface counts as skipped if it got no id, if its id was cut off by the boundary limit, or
    // if its table entry belongs to another part.
    if (id == 0 || id > store.NSURF() || store.SURFTAB[static_cast<size_t>(id)].part != s.KPART) ++skipped;
  }
  // Every statement, surface and loop left out is named in "trans.msg"; the
  // console counts them (through the summary when the caller reports it).
  const int statements = s.lost + skipped;
  if (statements > 0) {
    const std::string line = std::to_string(statements) + " statement(s) could not be translated and were left out (see trans.msg)";
    if (env.summary == nullptr) s.console(line);
    s.log(line);
  }
  if (s.loopsLost > 0) {
    const std::string line = std::to_string(s.loopsLost) + " face(s) written without some of their loops (see trans.msg)";
    if (env.summary == nullptr) s.console(line);
    s.log(line);
  }
  // Filled after the LIN file has been written. On the error returns above, the caller's summary
  // keeps its former content.
  if (env.summary != nullptr) {
    IgesSummary& sum = *env.summary;
    sum = IgesSummary();
    sum.surfaces = counts.surfaces;
    sum.lines = counts.lines;
    sum.skippedSurfaces = skipped;
    sum.entitiesLeftOut = s.lost;
    sum.loopsLost = s.loopsLost;
    sum.named = s.leftOutNames.names();
  }
}

void VDATRAN(int& IFAIL, int& IERR, const std::filesystem::path& vdaFile,
             const std::filesystem::path& linFile, const VdaEnv& env) {
  std::error_code ec;
  std::ifstream in(vdaFile, std::ios::binary);
  // The type is checked as well as the stream, because on some platforms a directory can be opened
  // without an error.
  if (!std::filesystem::is_regular_file(vdaFile, ec) || !in) {
    IERR = VDA_NO_FILE;
    return;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
  // A byte-order mark is read as nothing: kept, it lengthened the first name.
  if (!lines.empty()) kestor::dropByteOrderMark(lines.front());
  // The store lives for this one call, so each translation starts with an empty one. The limits
  // must be in place before VDAREAD begins to fill it.
  LinStore store;
  store.limits = env.limits;
  VDAREAD(IFAIL, IERR, lines, store, linFile, env);
}

}  // namespace translators
