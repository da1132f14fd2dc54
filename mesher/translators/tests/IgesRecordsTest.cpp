// Parameter and directory record access, and the transformation chains.
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesTestUtil.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace translators;
using igestest::ScratchDir;

namespace {

// These tests call the record routines directly on an IgesState whose work files are open in a
// scratch directory. Parameter lines go in through storeLines, matrices and parent links through
// putMatrix and putLink, keyed by directory number. The routines then read them back, and the
// tests look at the status, the state's arrays and the text written to trans.msg and out.lin.
// State carries over within a test, so records, flags and log text from an earlier step remain
// until overwritten or cleared.
class Records : public ::testing::Test {
 protected:
  Records() : dir_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    igestest::openWorkFiles(s, dir_);
  }
  // The files are closed here, before the members are destroyed and the directory object goes.
  ~Records() override { igestest::closeWorkFiles(s); }

  std::string trans() {
    // The log is still open and its text may sit in the stdio buffer, so without the flush the
    // read could miss the newest messages. The text returned covers the test so far, not just the
    // last call.
    std::fflush(s.msg);
    return igestest::slurp(dir_ / "trans.msg");
  }
  std::string lin() {
    std::fflush(s.lin);
    return igestest::slurp(dir_ / "out.lin");
  }
  // READPFLD in pass 3 over the given lines stored from record 1 on.
  int readFields(const std::vector<std::string>& lines, int& nf, int& type, int first = 1) {
    IgesLine line = blankLine();
    igestest::storeLines(s, first, lines, line);
    // The status variables start at -1, so an expected 0 proves that the reader set them.
    int prec = first, lc = 0, istat = -1, ieof = -1;
    READPFLD(s, prec, nf, type, lc, line, istat, ieof, 3);
    return istat;
  }
  void putMatrix(int de, const float m[12], int next) {
    DataRec r{};
    // The size comes from the record's array because the parameter m is really a pointer. The
    // twelve numbers go by rows, the translation fourth in each.
    std::memcpy(r.m, m, sizeof r.m);
    // The matrix to apply after this one; 0 ends the chain.
    r.next = next;
    r.valid = 1;
    s.sc3.write(de, &r);
  }
  void putLink(int de, int pidrec, int ptype, int pxform, int psub, int done = 0) {
    // The values after de describe the parent of record de: its directory number, type, matrix and
    // subordinate switch. The order has to match the fields of LinkRec.
    const LinkRec l{pidrec, ptype, pxform, psub, done};
    s.sc7.write(de, &l);
  }

  // Declared before the state, so the directory is constructed first and destroyed last.
  ScratchDir dir_;
  IgesState s;
};

const float translate123[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
// 90 degrees about z, by rows, with the translation (10, 0, 0).
const float rotZ[12] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0};

// Fills the 64 data columns, so that whatever is appended starts in column 65. Longer text would
// be cut.
std::string pad64(std::string s) {
  s.resize(64, ' ');
  return s;
}

}  // namespace

TEST_F(Records, FieldsOfOneLine) {
  int nf = 0, type = 0;
  EXPECT_EQ(readFields({"110,1.,2.,3.,4.,5.,6.;"}, nf, type), 0);
  EXPECT_EQ(type, 110);
  // The type is returned separately and not counted, yet it takes a place in the numbering: data
  // start at FIELDS[2].
  EXPECT_EQ(nf, 6);
  for (int k = 2; k <= 7; ++k) EXPECT_FLOAT_EQ(s.FIELDS[k], static_cast<float>(k - 1));
  EXPECT_EQ(readFields({"126, 3 ,1.0E2;"}, nf, type), 0);
  EXPECT_EQ(type, 126);
  EXPECT_FLOAT_EQ(s.FIELDS[2], 3);
  EXPECT_FLOAT_EQ(s.FIELDS[3], 100);
  EXPECT_EQ(readFields({"100,0.00000005;"}, nf, type), 0);
  // 5e-8 comes back as zero. The float comparison allows a few units in the last place, which
  // around zero is far less than 5e-8, so the value really is flushed.
  EXPECT_FLOAT_EQ(s.FIELDS[2], 0);
}

TEST_F(Records, FieldsOverSeveralLines) {
  int nf = 0, type = 0;
  // A ";" in column 65 is not data: the scan goes on to the next line.
  EXPECT_EQ(readFields({pad64("110,1.,2") + ";", "5.;"}, nf, type), 0);
  EXPECT_EQ(nf, 2);
  // The 2 at the end of the first line and the 5. on the second join into one number, with the
  // blanks between them dropped.
  EXPECT_FLOAT_EQ(s.FIELDS[3], 25.0f);
  // A number split over two lines.
  std::string first = "110,";
  first.resize(60, ' ');
  first += "1.23";
  EXPECT_EQ(readFields({first, "45,7.;"}, nf, type), 0);
  EXPECT_EQ(nf, 2);
  // The 1.23 fills columns 61 to 64, and its digits go on at the start of the next line.
  EXPECT_FLOAT_EQ(s.FIELDS[2], 1.2345f);
  EXPECT_FLOAT_EQ(s.FIELDS[3], 7.0f);
}

TEST_F(Records, BadFieldsAreReported) {
  int nf = 0, type = 0;
  EXPECT_EQ(readFields({"1,,2;"}, nf, type), 3);
  EXPECT_NE(trans().find("READING ERROR ON P RECORD 1 TYPE 1"), std::string::npos);
  EXPECT_NE(trans().find("STRIN : 1,,2;"), std::string::npos);
  // A field longer than the 81-character buffer.
  EXPECT_EQ(readFields({"100," + std::string(60, '1'), std::string(40, '2') + ";"}, nf, type), 3);
  // The field is 60 + 40 = 100 digits long, so the limit applies to the joined field and not to
  // the part on one line.
  EXPECT_NE(trans().find("FIELD LONGER THAN 81 CHARACTERS"), std::string::npos);
  // Data that never end: the work file runs out.
  EXPECT_EQ(readFields({"100,1.,2."}, nf, type, 1000), 3);
}

TEST_F(Records, FieldLimits) {
  // Makes a 106 record with the given number of data fields. It starts a new line before column 64
  // would be passed, so no field is split and the limits are tested on their own.
  auto lines = [](int fields) {
    std::vector<std::string> out;
    std::string cur = "106";
    for (int k = 1; k <= fields; ++k) {
      const std::string f = k == fields ? ",1;" : ",1";
      if (cur.size() + f.size() > 64) {
        out.push_back(cur);
        cur.clear();
      }
      cur += f;
    }
    out.push_back(cur);
    return out;
  };
  int nf = 0, type = 0;
  EXPECT_EQ(readFields(lines(MAXFIELDS - 1), nf, type), 0);
  EXPECT_EQ(nf, MAXFIELDS - 1);
  EXPECT_EQ(readFields(lines(MAXFIELDS), nf, type), 3);
  EXPECT_NE(trans().find("THE FIELDS OF PARAMETER DATA EXCEEDS THE LIMIT"), std::string::npos);
  EXPECT_NE(trans().find("NO, OF FIELDS = 100001"), std::string::npos);

  // The table is filled from index 1, so it needs a place more than the limit, and one is spare.
  std::vector<int> table(MAXIFIELDS + 2);
  auto readInts = [&](int fields) {
    IgesLine line = blankLine();
    igestest::storeLines(s, 1, lines(fields), line);
    int prec = 1, lc = 0, istat = -1, ieof = -1;
    READIPFLD(s, table.data(), prec, nf, lc, line, istat, ieof, 3, 0);
    return istat;
  };
  EXPECT_EQ(readInts(MAXIFIELDS - 1), 0);
  // This reader counts the type as a field, unlike READPFLD: MAXIFIELDS - 1 data fields give
  // MAXIFIELDS, with the type in table[1].
  EXPECT_EQ(nf, MAXIFIELDS);
  EXPECT_EQ(table[1], 106);
  EXPECT_EQ(readInts(MAXIFIELDS), 3);
  EXPECT_NE(trans().find("THE FIELDS OF INT PARAMETER DATA EXCEEDS THE LIMIT"), std::string::npos);
}

TEST_F(Records, DirectoryEntryBlock) {
  int de = 0;
  READDIR(s, de, 0);
  EXPECT_EQ(de, 0);
  const DeRec rec{7, 0, 5, 1, 3, 12, 1, 0};
  // Stored as record 4 while the entry itself carries directory number 7. The two numberings
  // differ, and the link is looked up by the second.
  s.sc2.write(4, &rec);
  putLink(7, 0, 0, 9, 1);
  READDIR(s, de, 4);
  EXPECT_EQ(de, 7);
  EXPECT_EQ(s.DIRENT.form, 12);
  LinkRec back{};
  ASSERT_TRUE(s.sc7.read(7, &back));
  // Reading the entry rewrites its link: the matrix 9 and the switch 1 stored above are gone, and
  // the record is marked done.
  EXPECT_EQ(back.pidrec, 0);
  EXPECT_EQ(back.pxform, 0);
  EXPECT_EQ(back.psub, 0);
  EXPECT_EQ(back.done, 1);
}

TEST_F(Records, ConsumedTrimmedSurfaceAncestor) {
  // A chain 1 -> 3 -> 5 ... of physically dependent links; the top link of
  // record 23 names a consumed 144 parent.
  for (int k = 0; k < 11; ++k) putLink(1 + 2 * k, 3 + 2 * k, 102, 0, 1);
  // The loop stored eleven links, 1 to 21, so this is the twelfth and the last one the walk looks
  // at.
  putLink(23, 99, 144, 0, 1, 1);
  EXPECT_EQ(CHK_PARENT144(s, 1), 1);   // the 12th record
  putLink(23, 25, 102, 0, 1);
  putLink(25, 99, 144, 0, 1, 1);
  EXPECT_EQ(CHK_PARENT144(s, 1), 0);   // one further up
}

TEST_F(Records, PointAndLineRecords) {
  WRITE_PT(s, 1, 2, 3, 0);
  WRITE_PT(s, 0.5f, -123.456789f, 3, 2);
  LINE_HDR(s);
  // The first point, with a last argument of 0, leaves no trace. The second shows single
  // precision: -123.456789 is held as -123.456787.
  EXPECT_EQ(lin(), "     0.500000000E+00    -0.123456787E+03\nLINE      1\n");
  EXPECT_EQ(s.LINEID, 1);
  std::vector<std::string> msgs;
  // The view is copied into a string because its text need not outlive the callback.
  s.msgout = [&](std::string_view m) { msgs.emplace_back(m); };
  PROGRESS_REC(s, 3, 999, 5);
  PROGRESS_REC(s, 3, 1000, 5);
  PROGRESS_REC(s, 1, 2000, 17);
  // Of the counts 999, 1000 and 2000 only the multiples of 1000 report, and the first argument
  // selects the wording for the pass.
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].size(), 60u);
  EXPECT_EQ(msgs[0].rfind("   1000 INDEPENDENT RECORDS PROCESSED AT P RECORD       5", 0), 0u);
  EXPECT_EQ(msgs[1].rfind("   2000 PARAMETER RECORDS READ AT P RECORD      17", 0), 0u);
}

TEST_F(Records, MatrixChains) {
  putMatrix(11, translate123, 0);
  READT124(s, 11);
  float x = 1, y = 1, z = 1;
  // The same variables serve as input and output, so the routine must not use a coordinate it has
  // already overwritten.
  XFORM_PT(x, y, z, s.XFCUR.XFROT, s.XFCUR.XFTRN, x, y, z);
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(y, 3);
  EXPECT_FLOAT_EQ(z, 4);
  // M1 (rotation) points to M2 (translation): p -> M2(M1(p)).
  putMatrix(13, rotZ, 11);
  READT124(s, 13);
  x = 1, y = 0, z = 0;
  XFORM_PT(x, y, z, s.XFCUR.XFROT, s.XFCUR.XFTRN, x, y, z);
  // The rotation matrix gives (10,1,0), and the shift then (11,3,3). Shifting first would end at
  // (8,2,3).
  EXPECT_FLOAT_EQ(x, 11);
  EXPECT_FLOAT_EQ(y, 3);
  EXPECT_FLOAT_EQ(z, 3);
  EXPECT_FALSE(s.chainFault);
}

TEST_F(Records, BrokenMatrixChainsEndWithTheirMessage) {
  putMatrix(11, translate123, 13);
  putMatrix(13, rotZ, 11);
  READT124(s, 11);
  EXPECT_TRUE(s.chainFault);
  EXPECT_NE(trans().find("CYCLIC TRANSFORMATION CHAIN AT D RECORD 11"), std::string::npos);
  // The flag stays set until the caller clears it, so it is reset here for the next fault to be
  // seen.
  s.chainFault = false;
  READT124(s, 99);
  EXPECT_TRUE(s.chainFault);
  EXPECT_NE(trans().find("TRANSFORMATION MATRIX MISSING AT D RECORD 99"), std::string::npos);
  s.chainFault = false;
  READT124(s, 0);   // no matrix: the identity, quietly
  EXPECT_FALSE(s.chainFault);
  EXPECT_FLOAT_EQ(s.XFCUR.XFROT[0], 1);
}

TEST_F(Records, AncestorWalks) {
  putMatrix(11, translate123, 0);
  int n = -1;
  // The parent has switch 0 and a matrix: one matrix composed, walk ends.
  putLink(1, 3, 102, 11, 0);
  putLink(3, 5, 102, 11, 1);
  XFORM_CHAIN(s, 1, 1, n);
  // Record 3 has a matrix as well, but the parent's switch 0 marks it independent and stops the
  // walk before that.
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(s.XFCUR.XFTRN[2], 3);
  // Mode 1 stops below a trimmed surface.
  putLink(1, 3, 144, 11, 1);
  XFORM_CHAIN(s, 1, 1, n);
  EXPECT_EQ(n, 0);
  // The result starts again from the identity, so the shift of the previous walk does not linger.
  EXPECT_FLOAT_EQ(s.XFCUR.XFTRN[2], 0);
  XFORM_CHAIN(s, 1, 0, n);
  // Mode 0 passes the trimmed surface and composes the matrices of both links.
  EXPECT_EQ(n, 2);
  // Switch 3 ends XFORM_CHAIN but not ANCESTOR_IN.
  putLink(1, 3, 102, 0, 3);
  putLink(3, 5, 144, 11, 0);
  XFORM_CHAIN(s, 1, 0, n);
  EXPECT_EQ(n, 0);
  const int list[] = {144};
  int found = 0;
  ANCESTOR_IN(s, 1, list, 1, found, 110);
  // The direct parent is a 102 behind switch 3; the match is the 144 one step further up.
  EXPECT_EQ(found, 1);
  // Parent pointers in a ring end the walks with their message.
  putLink(1, 3, 102, 11, 1);
  putLink(3, 1, 102, 11, 1);
  XFORM_CHAIN(s, 1, 0, n);
  EXPECT_TRUE(s.chainFault);
  s.chainFault = false;
  ANCESTOR_IN(s, 1, list, 1, found, 110);
  // A ring yields "not found" and also overwrites the 1 left from the search before.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(CHK_PARENTTYP(s, 1, list, 1), 0);
  EXPECT_NE(trans().find("CYCLIC PARENT POINTERS AT D RECORD 1"), std::string::npos);
}

TEST_F(Records, SubfigurePlacement) {
  const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {0, 0, 0}, org[3] = {1, 0, 0};
  s.SUBFIG.ISUBFIG = 1;
  ASSERT_TRUE(subfigPlacement(s, 0, 0, 2.0f, org, I, zero, s.SUBFIG.A, s.SUBFIG.a));
  s.PX[1] = s.PY[1] = s.PZ[1] = 1;
  placePoints(s, 1, 1, 1);
  // The scale acts before the origin is added: 1 * 2 + 1 = 3. The other order would give 4.
  EXPECT_FLOAT_EQ(s.PX[1], 3);
  EXPECT_FLOAT_EQ(s.PY[1], 2);
  EXPECT_FLOAT_EQ(s.PZ[1], 2);
}

// ---------------------------------------------------------------------------
// Curve readers that the composite-curve and surface routines call.

TEST_F(Records, CopiousDataIntoCurveSlots) {
  IgesLine line = blankLine();
  auto read106 = [&](const std::string& data, int form, int start, int& n) {
    std::vector<std::string> lines;
    // Cuts at 64 columns wherever that falls, even inside a number, and relies on the reader to
    // join fields over lines.
    for (size_t at = 0; at < data.size(); at += 64) lines.push_back(data.substr(at, 64));
    igestest::storeLines(s, 1, lines, line);
    int prec = 1, lc = 0, ip = 0, istat = -1, ieof = -1;
    READT106(s, prec, line, 3, 0, 1, form, ip, n, istat, ieof, start, lc);
    return istat;
  };
  int n = 0;
  EXPECT_EQ(read106("106,1,3,5.,0.,0.,1.,0.,1.,1.;", 11, 1, n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_FLOAT_EQ(s.PX[3], 1);
  EXPECT_FLOAT_EQ(s.PY[3], 1);
  EXPECT_FLOAT_EQ(s.PZ[3], 5);
  // Form 63 closes the curve on its first point.
  EXPECT_EQ(read106("106,2,4,0.,0.,0.,1.,0.,0.,1.,1.,0.,0.01,0.,0.;", 63, 1, n), 0);
  // The count stays at four: closing replaces the last point and adds no fifth.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(s.PX[4], s.PX[1]);
  // The curve slots end at 5000.
  std::string eleven = "106,2,11";
  for (int i = 0; i < 11; ++i) eleven += ",1.,2.,3.";
  // Eleven points from slot 4990 end exactly at 5000, the last usable slot.
  EXPECT_EQ(read106(eleven + ";", 12, 4990, n), 0);
  EXPECT_FLOAT_EQ(s.PZ[5000], 3);
  EXPECT_EQ(read106(eleven + ",7.,8.,9.;", 12, 4990, n), 0);   // a point beyond the count
  // The surplus point would belong in slot 5001. The 3 shows that its 9 did not land in the last
  // slot either.
  EXPECT_FLOAT_EQ(s.PZ[5000], 3);
  std::string twelve = "106,2,12";
  for (int i = 0; i < 12; ++i) twelve += ",1.,2.,3.";
  // One declared point more is refused with status 2, which differs from the 3 of a reading error.
  EXPECT_EQ(read106(twelve + ";", 12, 4990, n), 2);
  EXPECT_NE(trans().find("NUM OF PT ON THE CURVE > MAX ON P RECORD 1"), std::string::npos);
  // Fewer coordinates than declared.
  EXPECT_EQ(read106("106,2,3,0.,0.,0.;", 12, 1, n), 3);
}

TEST_F(Records, LineAndPointReaders) {
  IgesLine line = blankLine();
  igestest::storeLines(s, 1, {pad64("110,0.,0.,0.,"), "10.,0.,0.,0,0;"}, line);
  int prec = 1, lc = 0, istat = -1, ieof = -1;
  float x1, y1, z1, x2, y2, z2;
  LINE110(s, prec, line, x1, y1, z1, x2, y2, z2, 0, 1, 3, istat, ieof, lc);
  EXPECT_EQ(istat, 0);
  EXPECT_FLOAT_EQ(x2, 10);
  // The record position has moved to the last line read, so callers must set it again before
  // reading another entity. The two trailing fields are ignored.
  EXPECT_EQ(prec, 2);
  igestest::storeLines(s, 1, {"110,0.,0.,0.,,0.,0.;"}, line);
  prec = 1;
  LINE110(s, prec, line, x1, y1, z1, x2, y2, z2, 0, 1, 3, istat, ieof, lc);
  // An empty coordinate is an error and is not read as 0.
  EXPECT_EQ(istat, 3);
  EXPECT_NE(trans().find("READING ERROR ON P RECORD 1 TYPE 110"), std::string::npos);
  // A point is returned as read, whatever its matrix.
  putMatrix(11, translate123, 0);
  igestest::storeLines(s, 1, {"116,1.,2.,3.,0;"}, line);
  prec = 1;
  float x, y, z;
  READT116(s, prec, line, x, y, z, 1, 3, istat, ieof, lc);
  EXPECT_EQ(istat, 0);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 2);
  EXPECT_FLOAT_EQ(z, 3);
}
