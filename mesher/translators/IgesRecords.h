// Access to the IGES parameter and directory records: reading lines from the
// IGES file and the work files, splitting parameter data into fields, the
// directory entry block, LIN point and line records and the parent walks.
#pragma once

#include "IgesState.h"

#include <string>
#include <vector>

namespace translators {

// Reads one line of a text file into the 81-character buffer (columns 1-80,
// the rest of a longer line dropped, CR before LF dropped). With packed, one
// 80-column record of a file whose records follow each other without line
// ends (line ends between records are skipped).
// Returns 0, -1 at the end of the file, 1 on a read error.
int readTextLine(std::FILE* f, IgesLine& line, bool packed = false);
// Goes to the start of the IGES file's first record: past a byte-order mark,
// which is read as nothing.
void rewindIges(std::FILE* f);
// True when the file's first line holds several 80-column records (a
// section letter in column 73 of each); the file is read again from its
// first record (rewindIges).
bool packedRecords(std::FILE* f);

// Reads the next line of the IGES file in its own record form (lineCount grows by the lines read): a
// parameter line that repeats the one before it, column for column, is a copy
// and is skipped after its message. Returns as readTextLine.
int readIgesLine(IgesState& s, IgesLine& line, int& lineCount);

// Fetches the next parameter line of the current entity: in pass 1 from the
// IGES file (the line counter grows), else the next record of "iges.sc8" (the
// P record number grows). Returns 0, -1 at the end of the IGES file, 1 on a
// read error of the IGES file, 3 on a failed work-file read.
int nextParamLine(IgesState& s, int pass, int& prec, int& lineCount, IgesLine& line);

// Splits parameter data into fields, columns 1-64 of each line, blanks
// dropped, "," and ";" ending a field; continues onto further lines.
class FieldScanner {
 public:
  enum Result { Field = 0, ReadError = 1, WorkError = 3, EndOfFile = 4 };

  FieldScanner(IgesState& s, IgesLine& line, int pass, int& prec, int& lineCount)
      : s_(s), line_(line), pass_(pass), prec_(prec), lineCount_(lineCount) {}

  // The P record number grows in pass 1 too, and with save the lines read
  // from the IGES file are stored in "iges.sc8" (READIPFLD).
  void advanceInPass1(bool save) {
    advancePass1_ = true;
    save_ = save;
  }
  // Starts scanning at column (1-based) of the current line.
  void startAt(int column) { col_ = column - 1; }

  // Next field: text (at most 81 characters), the delimiter that ended it and
  // whether it was longer than 81 characters.
  Result next(std::string& text, char& delim, bool& overlong);
  // The same for the entity readers: false at the end of the IGES file (ieof
  // 1) and on a read error (istat 1 for the IGES file, 3 for a work file).
  bool field(std::string& text, char& delim, bool& overlong, int& istat, int& ieof);

 private:
  IgesState& s_;
  IgesLine& line_;
  int pass_;
  int& prec_;
  int& lineCount_;
  int col_ = 0;
  bool advancePass1_ = false;
  bool save_ = false;
};

// Fills DIRENT for the entity and marks it consumed in its link record.
void READDIR(IgesState& s, int& idrec, int prec);

// Reads all parameter fields of the current entity into FIELDS; nf receives
// their number, the type not counted. Status 0, 1 (IGES read error) or 3.
void READPFLD(IgesState& s, int& prec, int& nf, int& type, int& lineCount, IgesLine& line,
              int& istat, int& ieof, int mode);

// Fields of a surface entity built on curves: in pass 2 its directory first,
// then READPFLD; fields 2 .. pointers + 1 must be DE pointers and the rest of
// fields 2 to 5 numbers, else status 3 after the two reading-error lines.
void readCurvePointers(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int type, int pointers,
                       int& istat, int& ieof);

// Integer fields into the caller's table (one-based; at most MAXIFIELDS).
void READIPFLD(IgesState& s, int* table, int& prec, int& nf, int& lineCount, IgesLine& line,
               int& istat, int& ieof, int mode, int save);

// One LIN point record of n values.
void WRITE_PT(IgesState& s, float x, float y, float z, int n);

// Counts one more LIN line and writes its "LINE" header.
void LINE_HDR(IgesState& s);

void PROGRESS_REC(IgesState& s, int pass, int count, int prec);

float DIST_IJ(const float* X, const float* Y, const float* Z, int i, int j);

void XFORM_PTS(IgesState& s, int xform, int n, int idrec);
void XFORM_XYZ(IgesState& s, int xform, float* X, float* Y, float* Z, int n, int idrec);
void XFORM_P3(IgesState& s, int xform, float* P, int n, int idrec);

// 1 when the entity belongs to a trimmed surface that has been written
// (a consumed link whose parent type is 144 within 12 records).
int CHK_PARENT144(IgesState& s, int idrec);
// 1 when a physically dependent ancestor has one of the listed types.
int CHK_PARENTTYP(IgesState& s, int idrec, const int* list, int nlist);

void SET_OUTERBND(IgesState& s, int pto);

// Writes the subordinate-switch warning once per translation.
void warnSubordinate(IgesState& s);

// The standard report of a reading error of one entity.
// All parameter fields of the entity at P record prec, from "iges.sc8", as
// text without blanks (field 1 is the type): 0 read, 1 unreadable, 2 more
// than MAXIFIELDS fields.
int textFields(IgesState& s, int prec, std::vector<std::string>& fields);

void reportReadError(IgesState& s, int prec, int type, const IgesLine& line);

}  // namespace translators
