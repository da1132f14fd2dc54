// The mesher's reasons read from its message file: the lines that name a
// surface given up and why, each once, and the largest size it said would fit.
#include "MesherMessages.h"

#include <gtest/gtest.h>


namespace {

MesherMessages Read(const std::string& text) { return ReadMesherMessages(text); }

}  // namespace

TEST(MesherMessages, ReasonsAndTheSizeThatWouldFit)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> reasons;
        double fits;
        bool full;
        std::vector<std::string> notes = {};  // each once, without the word "NOTE:"
    };
    const Case cases[] = {
        {"a whole mesh",
         "     1 LINES AND SURFACES READ\n NUMBER OF SURFACES SELECTED :           1     \n"
         "SORTING SURFACES AND CHECKING BOUNDARY ORIENTATION...\n   100 % WORK COMPLETE   \n"
         "CREATING MESH ON SELECTED SURFACES...\n SURFACES NOT MESHED:     0\n finished\n",
         {}, 0.0, false},
        {"a surface too large for the node table, named twice",
         " SURFACE     3 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT\n"
         " SURFACE     3 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT\r\n"
         " NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE      7\n"
         " SURFACE     7 BOUNDARY TOO LONG FOR THE NODE LIST AT SIZE 1.5; SIZE 12.5 WOULD FIT\n"
         " SURFACES NOT MESHED:     2\n",
         {"SURFACE 3 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT",
          "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE 7",
          "SURFACE 7 BOUNDARY TOO LONG FOR THE NODE LIST AT SIZE 1.5; SIZE 12.5 WOULD FIT", "SURFACES NOT MESHED: 2"},
         12.5, true},
        {"a seam and overlaps",
         " SURFACE     1 CLOSED WITHOUT A CUT, SEAM OPEN\n SKIP SURFACE     1 NOT MESHED\n"
         "  24 OVERLAPPING ELEMENT PAIRS\n",
         {"SURFACE 1 CLOSED WITHOUT A CUT, SEAM OPEN", "SKIP SURFACE 1 NOT MESHED", "24 OVERLAPPING ELEMENT PAIRS"},
         0.0, false},
        {"each surface named under the count, and the LIN records not used",
         " SURFACES NOT MESHED:     2\n SURFACE     3 NOT MESHED: GAVE IT UP (LAST SAID: BOUNDARY LOOPS CROSS AT NODE 1)\n"
         " SURF RECORD     4 NOT READ: B-SPLINE KIND 5 OUT OF RANGE\n LIN RECORDS NOT USED:     1\n"
         " UNKNOWN RECORD \"surf\" AT LINE 12\n finished\n",
         {"SURFACE 3 NOT MESHED: GAVE IT UP (LAST SAID: BOUNDARY LOOPS CROSS AT NODE 1)",
          "SURF RECORD 4 NOT READ: B-SPLINE KIND 5 OUT OF RANGE", "LIN RECORDS NOT USED: 1",
          "UNKNOWN RECORD \"surf\" AT LINE 12"},
         0.0, false},
        // The run's log names a surface as each step finds it, and the repairs, copies
        // left out and folds besides; its closing list names each surface once.
        {"the log and the closing list",
         "SURFACE    29 FILLED ANEW\nSURFACE    16 GAPS FILLED\n"
         "SURFACE    12 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT\n"
         "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE     14\n"
         "SURFACE    14 BOUNDARY TOO LONG FOR THE NODE LIST AT SIZE 1.5; SIZE 12.5 WOULD FIT\n"
         "HOLE OF 3 NODES LEFT OUT ON SURFACE      4\n"
         "SURFACE    21: MESH 31.8 % SHORT OF ITS BOUNDARY\nSURFACE    29: MESH 2.6 % SHORT OF ITS BOUNDARY\n"
         "SURFACE     9:     1 OVERLAPPING ELEMENT PAIRS\nSKIP SURFACE     9 NOT MESHED\n"
         "SURFACE    22 DUPLICATES SURFACE     5, LEFT OUT\n"
         "SURFACE     3 FOLDS BACK ONTO SURFACE     2, BOTH OF SURFACE 2 OF THE MODEL: IT FOLDS OVER ITSELF,     2 "
         "ELEMENT PAIRS LIE ON EACH OTHER\n"
         " SURFACES NOT MESHED:           4\n"
         " SURFACE    12 NOT MESHED: TOO LARGE FOR THE NODE TABLE\n"
         " SURFACE    14 NOT MESHED: NO. OF BDY NODES EXCEEDS THE LIMIT\n"
         " SURFACE    29 NOT MESHED: MESH 2.6 % SHORT OF ITS BOUNDARY; LIES ON SURFACE     9, NEITHER MESHED\n"
         " SURFACE     9 NOT MESHED: 1 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE    29, NEITHER MESHED\n",
         {"HOLE OF 3 NODES LEFT OUT ON SURFACE 4",
          "SURFACE 12 NOT MESHED: TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT",
          "SURFACE 14 NOT MESHED: NO. OF BDY NODES EXCEEDS THE LIMIT; BOUNDARY TOO LONG FOR THE NODE LIST AT SIZE "
          "1.5; SIZE 12.5 WOULD FIT",
          "SURFACE 29 NOT MESHED: MESH 2.6 % SHORT OF ITS BOUNDARY; LIES ON SURFACE 9, NEITHER MESHED",
          "SURFACE 9 NOT MESHED: 1 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE 29, NEITHER MESHED"},
         12.5, true},
        // What the mesher read otherwise than the file says, losing nothing, is no
        // reason: it is a note, passed on once though the log and the list both say it.
        {"notes beside a record not used",
         "NOTE: SURFACE NUMBER 1 GIVEN TWICE, ON SURF RECORDS 1 AND 2 OF TWO DIFFERENT SURFACES: THE MESH GIVES THE "
         "ELEMENTS OF BOTH THAT NUMBER\n"
         "RECORD 3 NOT KNOWN, PASSED OVER: 'LNIE'\n"
         " LIN RECORDS NOT USED:     1\n RECORD 3 NOT KNOWN, PASSED OVER: 'LNIE'\n"
         " NOTES ON THE LIN FILE:     2\n"
         " NOTE: SURFACE NUMBER 1 GIVEN TWICE, ON SURF RECORDS 1 AND 2 OF TWO DIFFERENT SURFACES: THE MESH GIVES THE "
         "ELEMENTS OF BOTH THAT NUMBER\n"
         " NOTE: (U,V) CURVE 1 OF SURFACE 1 OPEN, ITS ENDS 56 APART ON THE SURFACE: THE MESH JOINS THEM\n",
         {"LIN RECORDS NOT USED: 1", "RECORD 3 NOT KNOWN, PASSED OVER: 'LNIE'"},
         0.0, false,
         {"SURFACE NUMBER 1 GIVEN TWICE, ON SURF RECORDS 1 AND 2 OF TWO DIFFERENT SURFACES: THE MESH GIVES THE "
          "ELEMENTS OF BOTH THAT NUMBER",
          "(U,V) CURVE 1 OF SURFACE 1 OPEN, ITS ENDS 56 APART ON THE SURFACE: THE MESH JOINS THEM"}},
        {"nothing lost and nothing unused", " SURFACES NOT MESHED:     0\n LIN RECORDS NOT USED:     0\n finished\n", {}, 0.0,
         false},
    };
    for (const Case& c : cases) {
        const MesherMessages m = Read(c.text);
        EXPECT_EQ(m.reasons, c.reasons) << c.what;
        EXPECT_DOUBLE_EQ(m.fittingSize, c.fits) << c.what;
        EXPECT_EQ(m.tableFull, c.full) << c.what;
        EXPECT_EQ(m.notes, c.notes) << c.what;
    }
}

// Every kind of line of the mesher's closing list, as its summary writes them
// (" SURFACE     n NOT MESHED: why", " SURF RECORD     r NOT READ: why" and
// the LIN records not used in the reader's words), is named whatever its
// reason quotes: a fill anew, gaps or open regions filled, words left out, an
// ellipsis. The run's log before the list (the repairs, each surface's fault
// and its SKIP line) is not. As many surfaces named as counted.
TEST(MesherMessages, ClosingListNamesAsManyAsItCounts)
{
    struct Kind {
        const char* said;    // what the run's log said of the surface (@) before the list
        const char* reason;  // its reason in the list
    };
    const Kind kinds[] = {
        {" FILLED ANEW\nSURFACE @: FILLED ANEW, THE FILL DOES NOT COVER IT ONCE",
         "THE SURFACE MESHER GAVE IT UP (LAST SAID: FILLED ANEW, THE FILL DOES NOT COVER IT ONCE)"},
        {": FILLED ANEW, THE FILL FINDS NO TRIANGLES",
         "THE SURFACE MESHER GAVE IT UP (LAST SAID: FILLED ANEW, THE FILL FINDS NO TRIANGLES)"},
        {": FILLED ANEW, THE FILL RUNS THE NODE TABLE FULL", "NODE TABLE FULL"},
        {" GAPS FILLED", "THE SURFACE MESHER GAVE IT UP (LAST SAID: GAPS FILLED)"},
        {" OPEN REGIONS FILLED", "THE SURFACE MESHER GAVE IT UP (LAST SAID: OPEN REGIONS FILLED)"},
        {": OPEN REGIONS NOT FILLED", "THE SURFACE MESHER GAVE IT UP (LAST SAID: OPEN REGIONS NOT FILLED)"},
        {" FILLED ANEW", "ELEMENTS DO NOT COVER IT ONCE, EDGE TO EDGE"},
        {": NODE TABLE FULL AT SIZE 0.5 THOUGH ITS AREA FITS IT", "NODE TABLE FULL AT SIZE 0.5 THOUGH ITS AREA FITS IT"},
        {": MESH 2.6 % SHORT OF ITS BOUNDARY", "MESH 2.6 % SHORT OF ITS BOUNDARY"},
        {":     2 OVERLAPPING ELEMENT PAIRS WITH SURFACE     2",
         "2 OVERLAPPING ELEMENT PAIRS WITH SURFACE     2;31 GAPS AT SHARED EDGES WITH SURFACE    16"},
        {":     4 NODES OFF THE SURFACE (UP TO 3.5)", "4 NODES OFF THE SURFACE (UP TO 3.5)"},
        {" CLOSED WITHOUT A CUT, SEAM OPEN", "CLOSED WITHOUT A CUT, SEAM OPEN"},
        {"", "NO. OF BDY NODES EXCEEDS THE LIMIT"},
        {"", "NO BOUNDARY LINE LONG ENOUGH FOR AN ELEMENT"},
        {"", "THE SURFACE MESHER FOUND NO MESH"},
        {"", "LEFT OUT BY THE BOUNDARY STAGE"},
        {"", "MESHING STOPPED AT AN EARLIER SURFACE"},
    };
    std::string log, list;
    std::vector<std::string> named;
    int surface = 0;
    char line[256];
    for (const Kind& k : kinds) {
        ++surface;
        // The surface's number in the mesher's five columns.
        std::snprintf(line, sizeof line, "%5d", surface);
        const std::string number = line;
        if (*k.said) {
            std::string said = std::string("SURFACE @") + k.said + "\n";
            for (std::size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, number);
            log += said;
        }
        log += "SKIP SURFACE " + number + " NOT MESHED                                   \n";
        std::snprintf(line, sizeof line, " SURFACE %5d NOT MESHED: %s\n", surface, k.reason);
        list += line;
        std::string reason = k.reason;
        for (std::size_t at; (at = reason.find("  ")) != std::string::npos;) reason.erase(at, 1);
        named.push_back("SURFACE " + std::to_string(surface) + " NOT MESHED: " + reason);
    }
    list += " SURF RECORD    19 NOT READ: B-SPLINE STORE FULL\n";
    named.push_back("SURF RECORD 19 NOT READ: B-SPLINE STORE FULL");
    std::snprintf(line, sizeof line, " SURFACES NOT MESHED:%12d\n", surface + 1);
    // The reader's words of a record passed over quote the record itself.
    const std::string text = log + line + list + " LIN RECORDS NOT USED:           2\n" +
                             " RECORD 7 NOT KNOWN, PASSED OVER: 'GAPS FILLED ...'\n" +
                             " READING STOPPED AT RECORD 90: NUMBER OF POINTS EXCEEDS LIMIT\n finished\n";
    named.push_back("LIN RECORDS NOT USED: 2");
    named.push_back("RECORD 7 NOT KNOWN, PASSED OVER: 'GAPS FILLED ...'");
    named.push_back("READING STOPPED AT RECORD 90: NUMBER OF POINTS EXCEEDS LIMIT");

    const MesherMessages m = Read(text);
    EXPECT_EQ(m.notMeshed, surface + 1);
    EXPECT_EQ(m.reasons, named);
    EXPECT_TRUE(m.tableFull);
}

// The second records of a surface that the mesher left out, by its numbers, and
// the surface records it could not read, which the numbers pass over.
TEST(MesherMessages, CopiesLeftOutAndRecordsNotRead)
{
    const MesherMessages m = Read(" SURF RECORD     2 NOT READ: B-SPLINE KIND 5 OUT OF RANGE\n"
                                  "SURFACE     4 DUPLICATES SURFACE     1, LEFT OUT                  \n"
                                  "SURFACE     7 FOLDS BACK ONTO SURFACE     5, BOTH OF SURFACE 2 OF THE MODEL: IT FOLDS "
                                  "OVER ITSELF,     3 ELEMENT PAIRS LIE ON EACH OTHER\n"
                                  " SURFACES NOT MESHED:           2\n SURF RECORD     5 NOT READ: NO BOUNDARY SPECIFIED\n");
    EXPECT_EQ(m.copiesLeftOut, (std::vector<int>{4}));
    EXPECT_EQ(m.recordsNotRead, (std::vector<int>{2, 5}));
    EXPECT_EQ(m.notMeshed, 2);
    // Records 2 and 5 unread: surfaces 1 to 4 are records 1, 3, 4 and 6.
    const std::pair<int, int> records[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 6}, {5, 7}};
    for (const auto& [surface, record] : records) EXPECT_EQ(SurfaceRecordOf(m, surface), record) << surface;
}

// Two surfaces lying on one place are two faces: the one left out is a face the
// mesh lacks, named once by its line of the list (not again by the line that
// left it out), and where neither is meshed both are; none of them is a second
// record of a surface.
TEST(MesherMessages, SurfacesLyingOnEachOtherAreFacesNotMeshed)
{
    const MesherMessages m =
        Read("SURFACE     4 LIES ON SURFACE     2, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT\n"
             " SURFACES NOT MESHED:           4\n"
             " SURFACE     3 NOT MESHED: 2 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE     7, NEITHER MESHED\n"
             " SURFACE     4 NOT MESHED: LIES ON SURFACE     2, TWO FACES ON ONE PLACE MESHED AS ONE\n"
             " SURFACE     5 NOT MESHED: MESH 3.1 % SHORT OF ITS BOUNDARY\n"
             " SURFACE     7 NOT MESHED: MESH 2.2 % SHORT OF ITS BOUNDARY; LIES ON SURFACE     3, NEITHER MESHED\n");
    EXPECT_EQ(m.notMeshed, 4);
    EXPECT_TRUE(m.copiesLeftOut.empty());
    const std::vector<std::string> reasons = {
        "SURFACE 3 NOT MESHED: 2 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE 7, NEITHER MESHED",
        "SURFACE 4 NOT MESHED: LIES ON SURFACE 2, TWO FACES ON ONE PLACE MESHED AS ONE",
        "SURFACE 5 NOT MESHED: MESH 3.1 % SHORT OF ITS BOUNDARY",
        "SURFACE 7 NOT MESHED: MESH 2.2 % SHORT OF ITS BOUNDARY; LIES ON SURFACE 3, NEITHER MESHED"};
    EXPECT_EQ(m.reasons, reasons);
    // Without the closing list (a mesher that ended before it), the line that left it out names it.
    EXPECT_EQ(Read("SURFACE     4 LIES ON SURFACE     2, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT\n").reasons,
              (std::vector<std::string>{"SURFACE 4 LIES ON SURFACE 2, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT"}));
}
