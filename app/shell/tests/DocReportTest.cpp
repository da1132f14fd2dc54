#include "ShellTestSupport.h"

#include "DisplaySettings.h"
#include "HtmlWriter.h"
#include "PartModel.h"
#include "PictureSource.h"
#include "QZVBlankHolder.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "RunProgram.h"
#include "ShellStrings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

class FilePicture : public PictureSource {
public:
    bool WritePicture(const fs::path& path, Format format) override
    {
        written = path;
        WriteText(path, format == kJpeg ? "jpeg" : "tiff");
        return true;
    }
    fs::path written;
};

QZVMaterial* Material(const char* name, double thickness)
{
    QZVMaterial* m = QZVMaterial::Create();
    m->m_name = name;
    m->m_thickness = thickness;
    m->m_density = 0.284;
    return m;
}

// xmllint's complaints about an HTML file; empty when it takes the file as it is.
std::string HtmlProblems(const fs::path& file)
{
    const testsupport::RunResult r = testsupport::runProgram({"xmllint", "--html", "--noout", file.string()});
    if (!r.ok())
        return r.describe();
    return r.out + r.err;
}

// A document with a project, a one-material model and the solver's summary.
struct ReportFixture {
    ReportFixture()
    {
        doc.SetProjectFileNames(f.dir.path() / "door.igs");
        doc.SetPathName((f.dir.path() / "door.igs").string());
        WriteText(f.dir.path() / "door.sum",
                  " The calculated part surface area is: .....        20.0000 sq. in.\r\n"
                  " The calculated blank  size  is: .....        16.0000 sq. in.\r\n");
        doc.m_partModel = std::make_unique<PartModel>();
        doc.m_partModel->m_materials.push_back(Material("DC04 <fine>", 0.03937));
        doc.m_partModel->m_meshParameters.offset = 0.5;
    }
    ShellFolders f;
    RecordingUi ui;
    FilePicture picture;
    CDrevantoDoc doc{f.Paths(), &ui, &picture};
};

TEST(DocReport, BlankReportCarriesTheBlankSizeInTheChosenUnits)
{
    struct Case {
        int units;
        const char* area;
        const char* thickness;
    } cases[] = {{2, "           10322.560 mm<sup>2</sup> ", "               1.000 mm "},
                 {1, "             16.0000 in<sup>2</sup> ", "             0.03937 in "}};
    for (const Case& c : cases) {
        ReportFixture x;
        x.doc.m_units = c.units;
        x.ui.savePath = (x.f.dir.path() / "out" / "r1").string();
        fs::create_directories(x.f.dir.path() / "out");
        ASSERT_EQ(x.doc.SaveReport(), 0);
        EXPECT_EQ(x.ui.proposed, (x.f.dir.path() / "door_report.html").string());
        EXPECT_EQ(x.picture.written, x.f.dir.path() / "out" / "r1.jpg");
        const fs::path report = x.f.dir.path() / "out" / "r1.html";
        const std::string html = ReadText(report);
        EXPECT_NE(html.find("<I>" + std::string(c.area) + "</I>"), std::string::npos) << html;
        EXPECT_NE(html.find("<I>" + std::string(c.thickness) + "</I>"), std::string::npos) << html;
        EXPECT_NE(html.find("<IMG SRC = \"r1.jpg\" WIDTH=\"640\" HEIGHT=\"460\""), std::string::npos);
        EXPECT_NE(html.find("DC04 &lt;fine&gt;"), std::string::npos);
        EXPECT_EQ(HtmlProblems(report), "");
        // The weight: area x density x thickness.
        EXPECT_NEAR(x.doc.GetReportData()->m_blankWeight, 16.0 * 0.284 * 0.03937, 1e-6);
    }
}

// The record follows the material at once (the status bar's blank figures read
// it); after a cancelled run, whose summary and results went, it waits for the
// next report, and nothing is said.
TEST(DocReport, TheRecordFollowsAMaterialChosenAfterTheReport)
{
    ReportFixture x;
    x.doc.EnsureReportData();
    ASSERT_NEAR(x.doc.GetReportData()->m_blankWeight, 16.0 * 0.284 * 0.03937, 1e-6);
    QZVMaterial& material = *x.doc.m_partModel->m_materials.front();
    material.m_density = 0.0975;  // aluminium, lb/in^3
    x.doc.m_materialName = "AA5182";
    x.doc.MarkMaterialChanged();
    EXPECT_NEAR(x.doc.GetReportData()->m_blankWeight, 16.0 * 0.0975 * 0.03937, 1e-6);
    EXPECT_EQ(x.doc.GetReportData()->m_materialName, "AA5182");

    fs::remove(x.f.dir.path() / "door.sum");
    material.m_density = 0.284;
    x.doc.MarkMaterialChanged();
    EXPECT_NEAR(x.doc.GetReportData()->m_blankWeight, 16.0 * 0.0975 * 0.03937, 1e-6);
    EXPECT_TRUE(x.ui.messages.empty()) << x.ui.messages.front();
}

// Saved as another project, the report names the new file, proposes a name of
// its own and reads the new project's summary.
TEST(DocReport, SavedAsAnotherProjectTheReportNamesIt)
{
    ReportFixture x;
    const fs::path other = x.f.dir.path() / "other";
    fs::create_directories(other);
    WriteText(other / "door2.sum", " The calculated blank  size  is: .....        12.0000 sq. in.\r\n");
    ASSERT_EQ(x.doc.NameProjectAs(other / "door2.zvi"), 0);
    x.ui.savePath = (other / "r2").string();
    ASSERT_EQ(x.doc.SaveReport(), 0);
    EXPECT_EQ(x.ui.proposed, (other / "door2_report.html").string());
    const std::string html = ReadText(other / "r2.html");
    EXPECT_NE(html.find("door2.zvi"), std::string::npos) << html;
    EXPECT_EQ(html.find("door.igs"), std::string::npos) << html;
    EXPECT_NEAR(x.doc.GetReportData()->m_blankArea, 12.0, 1e-9);
    EXPECT_TRUE(x.ui.messages.empty()) << x.ui.messages.front();
}

TEST(DocReport, MissingSummaryAndCancelledDialog)
{
    ReportFixture x;
    fs::remove(x.f.dir.path() / "door.sum");
    EXPECT_EQ(x.doc.SaveReport(), 1);  // the dialog is cancelled: nothing written
    EXPECT_TRUE(x.picture.written.empty());
    const ReportData& data = x.doc.EnsureReportData();
    EXPECT_EQ(data.m_blankArea, -1.0);
    EXPECT_EQ(data.m_blankWeight, -1.0f);
    ASSERT_EQ(x.ui.messages.size(), 1u);
    EXPECT_EQ(x.ui.messages[0], "Kann die zugehörige .sum-Datei nicht öffnen.");
}

// The blank is the final step's: with the step-file option the solver writes the
// figures of every step, one block after the other, and the last is the final
// step's. A run that failed after some steps, or solved none (its figures are
// the part laid flat), and a summary without a blank line give no blank (they
// left the figure read before standing). The figures are in square inches; the
// millimetre read-out converts them.
TEST(DocReport, TheBlankIsTheFinalStepsFigure)
{
    const auto block = [](const char* blank) {
        return std::string(" The calculated part surface area  is:        39.5014 sq. in.\n"
                           " The calculated blank  size  is: .....        ") +
               blank + " sq. in.\n The calculated total energy is: .....     9348.4041 in.lbs.\n\n";
    };
    const std::string punch = " --->Estimated Punch Force:  14862.109 lb\n";
    const struct {
        const char* name;
        std::string summary;
        double blank;
    } cases[] = {
        {"one step's figures", block("39.6442") + punch, 39.6442},
        {"every step's figures", block("38.3445") + block("39.2086") + block("39.6442") + punch, 39.6442},
        {"every step's figures, CR LF", block("38.3445") + "\r\n" + block("39.6442") + punch, 39.6442},
        {"failed after two steps", block("38.3445") + block("39.2086") +
                                       "\n The developed blank is wrong: 32 of its elements lie turned over in it\n"
                                       "  merror = 2716\n\n merror= 2716\n",
         0.0},
        {"no step solved", " No step was solved (the deck asks for none): the blank below is the start of the "
                           "development, not a developed blank.\n" + block("12.4233") + punch,
         0.0},
        {"no blank line", " Kolv_3D version number:  8.2\n", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture x;
        WriteText(x.f.dir.path() / "door.sum", block("16.0000"));
        ReportData& data = x.doc.EnsureReportData();
        ASSERT_NEAR(data.m_blankArea, 16.0, 1e-9);
        WriteText(x.f.dir.path() / "door.sum", c.summary);
        x.doc.EnsureReportData();
        EXPECT_NEAR(data.m_blankArea, c.blank, 1e-9);
        EXPECT_NEAR(data.m_blankWeight, c.blank * 0.284 * 0.03937, 1e-6);
        EXPECT_NEAR(data.InUnits(2).area, c.blank * 25.4 * 25.4, 1e-6);
        EXPECT_TRUE(x.ui.messages.empty()) << x.ui.messages.front();
    }
}

// The summaries the solver writes for the example cup with the step-file option
// on and off give the same blank, the final step's.
TEST(DocReport, TheSolversSummaryWithTheStepFilesGivesTheFinalBlank)
{
    const std::string deck = ReadText(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
    const std::string control = "0 0 0 0 0 2 0 0 0 1\n";
    ASSERT_NE(deck.find(control), std::string::npos);
    double blanks[2] = {0.0, 0.0};
    for (int stepFiles = 0; stepFiles < 2; ++stepFiles) {
        SCOPED_TRACE(stepFiles ? "step files" : "no step files");
        ReportFixture x;
        std::string text = deck;
        if (stepFiles) text.replace(text.find(control), control.size(), "0 0 0 0 0 2 0 0 1 1\n");
        WriteText(x.f.dir.path() / "door.zvi", text);
        testsupport::RunOptions in;
        in.workDir = x.f.dir.path();
        const auto run =
            testsupport::runProgram({testsupport::programPath("kolvex").string(), "-pzvi", "door", "-sd", "."}, in);
        ASSERT_TRUE(run.ok()) << run.describe() << run.out;
        const std::string summary = ReadText(x.f.dir.path() / "door.sum");
        std::size_t lines = 0;
        for (std::size_t at = summary.find("blank  size"); at != std::string::npos;
             at = summary.find("blank  size", at + 1))
            ++lines;
        EXPECT_EQ(lines, stepFiles ? 5u : 1u) << summary;
        blanks[stepFiles] = x.doc.EnsureReportData().m_blankArea;
    }
    EXPECT_NEAR(blanks[0], 39.6442, 1e-9);
    EXPECT_EQ(blanks[1], blanks[0]);
}

// The solver's notes of results that stand but are not whole stand in the
// report below the blank's figures, as the summary gives them: the punch force
// it could not compute, and the elements beyond what the sheet can take with
// those it names (the first 20, and how many more). A summary without them adds
// nothing.
TEST(DocReport, ResultsToConfirmStandBelowTheBlanksFigures)
{
    ReportFixture x;
    std::string summary = " The calculated blank  size  is: .....        16.0000 sq. in.\n\n"
                          " --->Estimated Punch Force: not computed: the normals of the elements at node 14 cancel out\n\n"
                          " --->Results to confirm: 22 of the 3692 elements come out beyond what the sheet can take "
                          "(turned over in the blank, or thinned below a fifth or thickened above twice the sheet): "
                          "their thickness and strains are not a formed part's, and the blank beside them is to be "
                          "confirmed\n";
    for (int e = 101; e <= 120; ++e)
        summary += " element " + std::to_string(e) + ": thickened above twice the sheet; thickness 2.1 to 2.4 of the sheet\n";
    summary += " and 2 more elements, not named here (the summary names the first 20)\n\n Kolv_3D Output File:  door.zvo\n";
    WriteText(x.f.dir.path() / "door.sum", summary);
    const ReportData& data = x.doc.EnsureReportData();
    EXPECT_EQ(data.m_blankArea, 16.0);
    ASSERT_EQ(data.m_cautions.size(), 2u);
    EXPECT_EQ(data.m_cautions[0].solver,
              "Kolvex: The punch force could not be computed: the normals of the elements at node 14 cancel out");
    EXPECT_EQ(data.m_cautions[0].said, ShellString(63353));
    EXPECT_EQ(data.m_cautions[1].solver.rfind("Kolvex: Results to confirm: 22 of the 3692 elements come out ", 0), 0u);
    const std::string list = "(elements 101, 102, 103, 104, 105 and 17 more)";
    EXPECT_EQ(data.m_cautions[1].solver.substr(data.m_cautions[1].solver.size() - list.size()), list);
    // In the user's words, with the figures.
    const std::string said = data.m_cautions[1].said;
    EXPECT_EQ(said.rfind("Ergebnisse zu prüfen: 22 von 3692 Elementen gehen über das hinaus", 0), 0u) << said;
    const std::string german = "(Elemente 101, 102, 103, 104, 105 und 17 weitere).";
    EXPECT_EQ(said.substr(said.size() - german.size()), german) << said;

    x.ui.savePath = (x.f.dir.path() / "out" / "r1").string();
    fs::create_directories(x.f.dir.path() / "out");
    ASSERT_EQ(x.doc.SaveReport(), 0);
    const fs::path report = x.f.dir.path() / "out" / "r1.html";
    EXPECT_EQ(HtmlProblems(report), "");
    const std::string html = ReadText(report);
    const std::size_t figures = html.find("Platinenfläche:"), title = html.find("Zu prüfen:");
    ASSERT_NE(title, std::string::npos) << html;
    EXPECT_GT(title, figures);
    EXPECT_NE(html.find("could not be computed: the normals of the elements at node 14", title), std::string::npos)
        << html;
    EXPECT_NE(html.find(list, title), std::string::npos) << html;
    EXPECT_NE(html.find(german, title), std::string::npos) << html;
    EXPECT_NE(html.find("Die Stempelkraft ließ sich nicht berechnen", title), std::string::npos) << html;

    // A development that stopped short before its elements came to rest is to
    // be confirmed too, with the solver's words.
    const std::string stopped = "The development stopped short: after 50 steps its elements still turn (the last "
                                "step by 0.0512 % of the part's area), so that its blank, thickness and strains are "
                                "not yet the part's";
    WriteText(x.f.dir.path() / "door.sum",
              " " + stopped + "\n\n The calculated blank  size  is: .....        16.0000 sq. in.\n");
    ASSERT_EQ(x.doc.EnsureReportData().m_cautions.size(), 1u);
    EXPECT_EQ(x.doc.EnsureReportData().m_cautions[0].solver, "Kolvex: " + stopped);
    EXPECT_EQ(x.doc.EnsureReportData().m_cautions[0].said,
              "Die Abwicklung kam nicht zur Ruhe: nach 50 Schritten drehen sich ihre Elemente noch (im letzten "
              "Schritt um 0.0512 % der Teilfläche). Platine, Dicke und Formänderungen sind noch nicht die des Teils.");

    // Without them, no such section.
    WriteText(x.f.dir.path() / "door.sum", " The calculated blank  size  is: .....        16.0000 sq. in.\n");
    EXPECT_TRUE(x.doc.EnsureReportData().m_cautions.empty());
    ASSERT_EQ(x.doc.SaveReport(), 0);
    EXPECT_EQ(ReadText(report).find("Zu prüfen:"), std::string::npos);
}

TEST(DocReport, ResultReportOfAWeldedBlankWithConditionsAndNotes)
{
    ReportFixture x;
    PartModel& model = *x.doc.m_partModel;
    // The first material without a name, as a project deck may hold it: named as the document shows it.
    model.m_materials.front()->m_name = "";
    x.doc.m_materialName = "no description";
    model.m_materials.push_back(Material("DP600", 0.06));
    model.m_materials.push_back(Material("H340", 0.08));
    x.doc.m_displaySettings->displayType = 3;
    x.doc.m_resultQuantity = 2;
    x.doc.m_units = 2;
    const std::string notes = std::string(390, 'n') + " isn't <b>";
    x.doc.EditReportNotes(notes);
    const fs::path report = x.f.dir.path() / "result.html";
    ASSERT_EQ(x.doc.SaveReport(report.string()), 0);
    const std::string html = ReadText(report);
    EXPECT_EQ(HtmlProblems(report), "");
    EXPECT_NE(html.find("<H2 ALIGN = CENTER><I>Hauptformänderung </I></H2>"), std::string::npos);
    EXPECT_NE(html.find("<IMG SRC = \"result.jpg\" WIDTH=\"660\" HEIGHT=\"495\""), std::string::npos);
    // The blank's figures follow the picture, as in the blank report.
    const std::size_t area = html.find("<B>Platinenfläche:</B>");
    ASSERT_NE(area, std::string::npos) << html;
    EXPECT_GT(area, html.find("result.jpg"));
    EXPECT_NE(html.find("<I>           10322.560 mm<sup>2</sup> </I>", area), std::string::npos) << html;
    for (const char* label : {"Platinenumfang:", "Platinengewicht:", "Fläche Standardzuschnitt:"})
        EXPECT_NE(html.find(std::string("<B>") + label + "</B>", area), std::string::npos) << label;
    // Two materials in the first row, the third in the second, a spacer after the first and the third.
    EXPECT_NE(html.find("<B>Typ:</B></TH>\n<TD CLASS =\"csSmallFont\" ALIGN =\"LEFT\"><I>no description</I>"),
              std::string::npos)
        << html;
    const std::size_t dp = html.find("DP600"), h = html.find("H340"), rowEnd = html.find("</TR>", dp);
    ASSERT_NE(h, std::string::npos);
    EXPECT_LT(rowEnd, h);
    std::size_t spacers = 0;
    for (std::size_t p = html.find("&nbsp;&nbsp;&nbsp;"); p != std::string::npos;
         p = html.find("&nbsp;&nbsp;&nbsp;", p + 1))
        ++spacers;
    EXPECT_EQ(spacers, 2u);
    EXPECT_NE(html.find("<TH COLSPAN=9 ALIGN =\"LEFT\"><B>Materialien</B></TH>"), std::string::npos);
    EXPECT_NE(html.find("<I>               1.524 mm </I>", dp), std::string::npos) << html;
    // The notes are written whole, the apostrophe as the notes dialog gives it.
    EXPECT_NE(html.find(std::string(390, 'n') + " isn\\'t &lt;b&gt;"), std::string::npos);
}

TEST(DocReport, ProcessConditionTable)
{
    ShellFolders f;
    PartModel model;
    QZVProcessEntityList* list = model.GetEntities();
    list->AddNew(4);
    list->AddNew(4);
    list->AddNew(1);
    ReportData data;
    std::ostringstream out;
    HtmlWriter writer(out);
    out.str("");
    writer.WriteProcessConditions(model);
    const std::string html = out.str();
    EXPECT_NE(html.find("<B>Niederhalter</B>"), std::string::npos);
    EXPECT_NE(html.find("<B>Ziehsicken</B>"), std::string::npos);
    EXPECT_EQ(html.find("<B>Druck</B>"), std::string::npos);
    // Two rows of two cells; entities without lines give blank cells.
    std::size_t rows = 0, blanks = 0;
    for (std::size_t p = html.find("<TR>"); p != std::string::npos; p = html.find("<TR>", p + 1))
        ++rows;
    for (std::size_t p = html.find("<I>&nbsp;</I>"); p != std::string::npos; p = html.find("<I>&nbsp;</I>", p + 1))
        ++blanks;
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(blanks, 4u);
}

TEST(DocReport, ValueCellsByUnit)
{
    std::ostringstream out;
    HtmlWriter w(out);
    out.str("");
    w.WriteValueCell(1.0f, "mm");
    w.WriteValueCell(2.5f, "IN");
    w.WriteValueCell(3.6f, "%");
    w.WriteValuePairCell(1.0f, 2.0f, "in");
    w.WriteValuePairCell(1.0f, 2.0f, "x");
    EXPECT_EQ(out.str(),
              "<TD ALIGN =\"LEFT\"><I>               1.000 mm </I></TD>\n"
              "<TD ALIGN =\"LEFT\"><I>              2.5000 IN </I></TD>\n"
              "<TD ALIGN =\"LEFT\"><I>  4 % </I></TD>\n"
              "<TD ALIGN =\"LEFT\"><I>               1.0000 in X               2.0000 in </I></TD>\n"
              "<TD ALIGN =\"LEFT\"></TD>\n");
}

TEST(DocUnits, SwitchWritesUnitsFileAndReopensThePanel)
{
    ShellFolders f;
    RecordingUi ui;
    WriteText(f.Bin("units.cfg"), "0");
    CDrevantoDoc doc(f.Paths(), &ui);
    ASSERT_EQ(doc.m_units, 1);
    ui.unitsChoice = 1;
    doc.OnUnits();  // no model: only units.cfg
    EXPECT_EQ(doc.m_units, 2);
    EXPECT_EQ(ReadText(f.Bin("units.cfg")), "1");
    EXPECT_EQ(ui.hints, std::vector<long>{100});
    EXPECT_EQ(ui.meshPanelReopened, 0);
    doc.m_partModel = std::make_unique<PartModel>();
    ui.panel = 3;
    ui.unitsChoice = 0;
    doc.OnUnits();
    EXPECT_EQ(ReadText(f.Bin("units.cfg")), "0");
    EXPECT_EQ(ui.meshPanelReopened, 1);
    ui.panel = 1;
    ui.unitsChoice = -1;  // the dialog keeps the index it was given
    doc.OnUnits();
    EXPECT_EQ(doc.m_units, 1);
    EXPECT_EQ(ui.materialPanelReopened, 1);
}

}  // namespace
