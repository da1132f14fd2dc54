// The report and the blank at scale printed to PDF from the headless view of
// a 4 x 2 in plate, read back with pdfinfo, pdftotext, pdfimages and pdftoppm.
#include "HeadlessView.h"
#include "OffscreenPicture.h"
#include "DocTestAccess.h"
#include "LegendClearance.h"
#include "PrintHooks.h"
#include "ViewPrinter.h"
#include "ViewTestSupport.h"

#include "QZVBlankHolder.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "RunProgram.h"
#include "ShellTestSupport.h"
#include "UiDocView.h"
#include "UiTestEnvironment.h"

#include <QImage>
#include <QImageReader>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

using namespace view;

namespace {

std::string RunTool(const std::vector<std::string>& argv)
{
    const testsupport::RunResult r = testsupport::runProgram(argv);
    EXPECT_TRUE(r.ok()) << r.describe();
    return r.out;
}

// A plate of 8 x 4 cells (4 x 2 in unless given) with its developed blank
// (the plate itself), the rectangle cut around it and one material, on a
// headless view of 800 x 600 pixels unless given.
struct PrintedPlate {
    explicit PrintedPlate(double width = 4.0, double height = 2.0, int viewWidth = 800, int viewHeight = 600)
    {
        uitest::App();
        PartModel& model = *plate.doc->m_partModel;
        delete model.m_mesh;
        model.m_mesh = GridMesh(8, 4, [=](int i, int j) { return std::array<double, 3>{i * width / 8, j * height / 4, 0.0}; })
                           .release();
        delete model.m_fePart;
        model.m_fePart = GridModel(*model.m_mesh).release();
        model.m_results = new ResultData;
        model.m_results->Build(*model.m_mesh);
        for (const auto& node : model.m_results->nodes) std::copy_n(node->part, 3, node->blank);
        model.m_feBlank = new QZVFEModel(*model.m_fePart);
        EXPECT_EQ(model.ComputeRectangleCut(), 0);
        QZVMaterial* material = QZVMaterial::Create();
        material->m_name = "DC04";
        material->m_thickness = 0.03937;
        model.m_materials.push_back(material);
        DocTestAccess::Set(*plate.doc, CDrevantoDoc::kFormingResultsLoaded, true);
        plate.doc->m_units = 1;
        plate.doc->SetPathName((plate.dir.path() / "plate.igs").string());
        view = std::make_unique<HeadlessView>(*plate.doc, viewWidth, viewHeight);
        view->Core().Settings().displayStyle = kStyleWireframe;
        printer = std::make_unique<ViewPrinter>(*plate.doc, &view->Core());
        printer->SetApplicationTitle("TORSANE ADVANCED");
        hooks.SetPrinter(printer.get());
    }

    // Prints through the view's command (on A4 with margins of 10 mm); the PDF's path.
    // On A4 with margins of 10 mm, or on the printer's own page as the
    // print preview takes it.
    std::string Print(bool blank, const char* name, bool printersPage = false)
    {
        const std::string pdf = (plate.dir.path() / name).string();
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(QString::fromStdString(pdf));
        if (!printersPage)
            device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        ui::PrintJob::SetDefaultPrinter(&device);
        if (blank)
            hooks.OnPrintBlank(false);
        else
            hooks.OnPrintReport(false);
        ui::PrintJob::SetDefaultPrinter(nullptr);
        return pdf;
    }

    PlateDocument plate;
    std::unique_ptr<HeadlessView> view;
    std::unique_ptr<ViewPrinter> printer;
    PrintHooks<ui::View> hooks;
};

int PageCount(const std::string& pdf)
{
    std::istringstream info(RunTool({"pdfinfo", pdf}));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
}

std::string PageText(const std::string& pdf, int page)
{
    const std::string n = std::to_string(page);
    return RunTool({"pdftotext", "-raw", "-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"});
}

std::string Today()
{
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y/%m/%d", std::localtime(&now));
    return date;
}

}  // namespace

TEST(ViewPrint, ReportOfAPlateWithoutConditionsIsOnePage)
{
    PrintedPlate p;
    ASSERT_TRUE(p.view->Valid()) << p.view->Error();
    const int shownType = p.plate.doc->m_displaySettings->displayType;
    const std::string pdf = p.Print(false, "report.pdf");
    EXPECT_EQ(PageCount(pdf), 1);
    const std::string text = PageText(pdf, 1);
    for (const std::string& expected : {std::string("Dateiname :"), std::string("plate.igs"), std::string("Materialtyp:"),
                                        std::string("DC04"), std::string("Materialdicke:"), std::string("Platinenfläche:"),
                                        std::string("Min. Rechteckplatine:"), std::string("Anmerkung:"),
                                        std::string("~ 1 / 1 ~"), Today(), std::string("TORSANE ADVANCED v10.2"),
                                        std::string("0.03937 in")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in\n" << text;
    // The 4 x 2 in rectangle, shorter side first.
    EXPECT_NE(text.find("2.000 in x 4.000 in"), std::string::npos) << text;
    // The view's picture is on the page, the display back as it was.
    EXPECT_FALSE(p.printer->LastPicture().isNull());
    EXPECT_EQ(p.view->Core().Settings().printing, 0);
    EXPECT_EQ(p.plate.doc->m_displaySettings->displayType, shownType);
}

// Results the solver marked are printed below the blank's figures, under
// "Zu prüfen:", both of two cautions whole in the user's words, the report
// staying on its one page with its notes, on A4 and on the printer's own page
// as the print preview takes it.
TEST(ViewPrint, ResultsToConfirmArePrintedBelowTheBlanksFigures)
{
    PrintedPlate p;
    ASSERT_TRUE(p.view->Valid()) << p.view->Error();
    CDrevantoDoc& doc = *p.plate.doc;
    const std::filesystem::path part = p.plate.dir.path() / "plate.igs";
    doc.SetProjectFileNames(part);
    doc.SetPathName(part.string());
    WriteText(p.plate.dir.path() / "plate.sum",
              " The calculated blank  size  is: .....         8.0000 sq. in.\n\n"
              " --->Results to confirm: 2 of the 8 elements come out beyond what the sheet can take (turned over in "
              "the blank, or thinned below a fifth or thickened above twice the sheet): their thickness and strains "
              "are not a formed part's, and the blank beside them is to be confirmed\n"
              " element 3: turned over in the blank; thickness 0.0038 to 0.709 of the sheet\n"
              " element 6: thinned below a fifth of the sheet; thickness 0.103 to 0.835 of the sheet\n\n"
              " The development stopped short: after 50 steps its elements still turn (the last step by 0.0512 % of "
              "the part's area), so that its blank, thickness and strains are not yet the part's\n\n");
    doc.EditReportNotes("Notiz zum Bericht");
    for (const bool printersPage : {false, true}) {
        SCOPED_TRACE(printersPage ? "the printer's own page" : "A4");
        const std::string pdf = p.Print(false, printersPage ? "marked-own.pdf" : "marked.pdf", printersPage);
        EXPECT_EQ(PageCount(pdf), 1);
        std::string text = PageText(pdf, 1);
        std::replace(text.begin(), text.end(), '\n', ' ');
        const std::size_t figures = text.find("Platinenfläche:"), title = text.find("Zu prüfen:");
        ASSERT_NE(title, std::string::npos) << text;
        EXPECT_GT(title, figures) << text;
        for (const char* said : {"Ergebnisse zu prüfen: 2 von 8 Elementen", "(Elemente 3, 6).",
                                 "Die Abwicklung kam nicht zur Ruhe: nach 50 Schritten", "noch nicht die des Teils.",
                                 "Anmerkung:", "Notiz zum Bericht"})
            EXPECT_NE(text.find(said, title), std::string::npos) << said << " missing in\n" << text;
    }
}

// A welded blank's gauges in the display unit, to the digits their thickness
// field gives (they were printed in inches under "mm").
TEST(ViewPrint, WeldedBlankGaugesInTheDisplayUnit)
{
    PrintedPlate p;
    QZVMaterial* second = QZVMaterial::Create();
    second->m_name = "H340";
    second->m_thickness = 0.027559;
    p.plate.doc->m_partModel->m_materials.push_back(second);
    for (const int units : {1, 2}) {
        p.plate.doc->m_units = units;
        const std::string text = PageText(p.Print(false, units == 1 ? "welded-in.pdf" : "welded-mm.pdf"), 1);
        for (const char* gauge : units == 1 ? std::array{"0.03937 in", "0.027559 in"} : std::array{"1.000 mm", "0.700 mm"})
            EXPECT_NE(text.find(gauge), std::string::npos) << gauge << " missing in\n" << text;
    }
}

// A long part name is elided in the header: the line ends inside the page.
TEST(ViewPrint, LongFileNameStaysOnThePage)
{
    PrintedPlate p;
    const std::string name = std::string(40, 'a') + std::string(160, 'b') + ".igs";
    p.plate.doc->SetPathName((p.plate.dir.path() / name).string());
    const std::string pdf = p.Print(false, "long.pdf");
    const std::string boxes = RunTool({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const std::size_t page = boxes.find("<page width=\"");
    ASSERT_NE(page, std::string::npos) << boxes;
    const double width = std::strtod(boxes.c_str() + page + 13, nullptr);
    const std::size_t word = boxes.find(">aaaa");
    ASSERT_NE(word, std::string::npos) << boxes;
    const std::size_t xMax = boxes.rfind("xMax=\"", word);
    ASSERT_NE(xMax, std::string::npos);
    EXPECT_LT(std::strtod(boxes.c_str() + xMax + 6, nullptr), width) << boxes.substr(word, 300);
    // Its start and its end are kept.
    const std::string line = boxes.substr(word, boxes.find("</word>", word) - word);
    EXPECT_NE(line.find("aaaaaaaa"), std::string::npos) << line;
    EXPECT_NE(line.find("bbb.igs"), std::string::npos) << line;
}

// The blank display's report picture holds the whole blank, here half as
// large again as the part: nothing dark on its border rows and columns, the
// outline inside, on a wide and a tall view.
TEST(ViewPrint, BlankReportPictureHoldsTheWholeBlank)
{
    for (const auto& [w, h] : {std::pair{900, 300}, std::pair{300, 700}}) {
        PrintedPlate p(4.0, 2.0, w, h);
        for (const auto& node : p.plate.doc->m_partModel->m_results->nodes)
            for (int k = 0; k < 2; ++k) node->blank[k] = 1.5f * node->blank[k] - (k == 0 ? 1.0f : 0.5f);
        ASSERT_EQ(p.plate.doc->ShowBlank(), 0);
        p.view->Paint();
        p.Print(false, "blank-report.pdf");
        const QImage& picture = p.printer->LastPicture();
        ASSERT_FALSE(picture.isNull());
        int border = 0, inside = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) >= 100) continue;
                const bool edge = x < 2 || y < 2 || x >= picture.width() - 2 || y >= picture.height() - 2;
                (edge ? border : inside)++;
            }
        EXPECT_EQ(border, 0) << w << " x " << h;
        EXPECT_GT(inside, 0) << w << " x " << h;
    }
}

TEST(ViewPrint, AValidBlankHolderPrintsTheProcessConditionsOnPageTwo)
{
    PrintedPlate p;
    PartModel& model = *p.plate.doc->m_partModel;
    ASSERT_TRUE(model.GetEntities()->AddNew(4));
    auto* holder = static_cast<QZVBlankHolder*>(model.GetEntities()->GetNth(4, 0));
    holder->m_nodes = {model.m_fePart->GetNode(1), model.m_fePart->GetNode(2)};
    ASSERT_TRUE(holder->IsValid());
    const std::string pdf = p.Print(false, "conditions.pdf");
    ASSERT_EQ(PageCount(pdf), 2);
    const std::string first = PageText(pdf, 1), second = PageText(pdf, 2);
    EXPECT_NE(first.find("~ 1 / 2 ~"), std::string::npos) << first;
    // The notes go with the conditions to the second page.
    EXPECT_EQ(first.find("Anmerkung:"), std::string::npos) << first;
    for (const char* expected : {"Prozessbedingungen", "Niederhalterkraft #1", "~ 2 / 2 ~", "Anmerkung:"})
        EXPECT_NE(second.find(expected), std::string::npos) << expected << " missing in\n" << second;
    EXPECT_EQ(second.find("Niederhalterkraft #2"), std::string::npos);
    // The holder's force as its panel shows it (cut after the third decimal), in either unit.
    holder->SetForce(5000.0);
    for (const auto& [units, force] : {std::pair{2, "2.267 Tonne (metrisch)"}, std::pair{1, "2.500 ton(US)"}}) {
        p.plate.doc->m_units = units;
        const std::string name = "conditions-" + std::to_string(units) + ".pdf";
        const std::string page = PageText(p.Print(false, name.c_str()), 2);
        EXPECT_NE(page.find(force), std::string::npos) << force << " missing in\n" << page;
    }
}

// The dark pixels of a page rendered at the resolution: their box in mm, and
// how many dark runs cross the row and the column of that box at 5/16 of its
// height and width (between the lines of a grid of 4 or 8 cells).
struct DarkInk {
    double left = 0, top = 0, right = 0, bottom = 0;  // mm from the paper's corner
    double pageWidth = 0, pageHeight = 0;             // mm
    int rowRuns = 0, columnRuns = 0;
};
DarkInk InkOfPage(const std::string& pdf, const std::filesystem::path& png, int dpi)
{
    const std::filesystem::path stem = png.parent_path() / png.stem();
    RunTool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", pdf, stem.string()});
    QImageReader::setAllocationLimit(512);  // an A4 page at 600 dpi
    const QImage page(QString::fromStdString(stem.string() + ".png"));
    DarkInk ink;
    if (page.isNull()) return ink;
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    int x0 = grey.width(), y0 = grey.height(), x1 = -1, y1 = -1;
    auto dark = [&](int x, int y) { return grey.constScanLine(y)[x] < 60; };
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (dark(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    const double mm = 25.4 / dpi;
    ink.pageWidth = grey.width() * mm;
    ink.pageHeight = grey.height() * mm;
    if (x1 < 0) return ink;
    ink.left = x0 * mm, ink.right = (x1 + 1) * mm, ink.top = y0 * mm, ink.bottom = (y1 + 1) * mm;
    auto runs = [&](int from, int to, auto at) {
        int count = 0;
        bool inside = false;
        for (int k = from; k <= to; ++k) {
            const bool d = at(k);
            count += d && !inside;
            inside = d;
        }
        return count;
    };
    ink.rowRuns = runs(x0, x1, [&](int x) { return dark(x, y0 + (y1 - y0) * 5 / 16); });
    ink.columnRuns = runs(y0, y1, [&](int y) { return dark(x0 + (x1 - x0) * 5 / 16, y); });
    return ink;
}

// The blank prints as its mesh within its closed outline (with the cut, here
// on it), flat, at its true size times the scale; on one A4 page (190 mm
// printable) when it fits: with its margin, centred without it, or turned a
// quarter.
TEST(ViewPrint, BlankAtScaleIsItsOutlineAtTrueSizeOnThePage)
{
    struct Case {
        double width, height;  // the blank, inches
        int numerator, denominator;
        double inkWidth, inkHeight;  // on paper, mm
        const char* label;
        bool turned;  // the plate's 8 cells run down the paper
    } cases[] = {{4.0, 2.0, 1, 2, 50.8, 25.4, "1 : 2", false},
                 {4.0, 2.0, -1, -1, 101.6, 50.8, "-1 : -1", false},
                 {177.0 / 25.4, 100.0 / 25.4, 1, 1, 177.0, 100.0, "1 : 1", false},
                 {250.0 / 25.4, 100.0 / 25.4, 1, 1, 100.0, 250.0, "1 : 1", true}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " in at " + c.label;
        PrintedPlate p(c.width, c.height);
        // The view looks at the plate from an angle: the printout does not.
        p.view->Core().ShowStandardView(6);
        p.plate.doc->m_displaySettings->displayType = 1;
        p.plate.doc->m_printScaleNumerator = c.numerator;
        p.plate.doc->m_printScaleDenominator = c.denominator;
        const std::string pdf = p.Print(true, "blank.pdf");
        ASSERT_EQ(PageCount(pdf), 1) << what;
        EXPECT_NE(PageText(pdf, 1).find(c.label), std::string::npos) << what;
        const DarkInk ink = InkOfPage(pdf, p.plate.dir.path() / "blank.png", 600);
        EXPECT_NEAR(ink.right - ink.left, c.inkWidth, 1.0) << what;
        EXPECT_NEAR(ink.bottom - ink.top, c.inkHeight, 1.0) << what;
        // Inside the page's printable area.
        EXPECT_GE(ink.left, 9.5) << what;
        EXPECT_GE(ink.top, 9.5) << what;
        EXPECT_LE(ink.right, ink.pageWidth - 9.5) << what;
        EXPECT_LE(ink.bottom, ink.pageHeight - 9.5) << what;
        // The plate's 8 x 4 cells: 9 lines across one way, 5 the other.
        EXPECT_EQ(ink.rowRuns, c.turned ? 5 : 9) << what;
        EXPECT_EQ(ink.columnRuns, c.turned ? 9 : 5) << what;
        EXPECT_EQ(p.plate.doc->m_displaySettings->displayType, 1) << what;
    }
}

// The scale's label below the blank is grey: rendered at 300 dpi, the inside
// of its strokes is (100, 100, 100).
TEST(ViewPrint, BlankScaleLabelIsGrey)
{
    PrintedPlate p;
    p.plate.doc->m_displaySettings->displayType = 1;
    p.plate.doc->m_printScaleNumerator = 1;
    p.plate.doc->m_printScaleDenominator = 2;
    const std::string pdf = p.Print(true, "blank.pdf");
    RunTool({"pdftoppm", "-r", "300", "-png", "-singlefile", pdf, (p.plate.dir.path() / "label").string()});
    const QImage page(QString::fromStdString((p.plate.dir.path() / "label.png").string()));
    ASSERT_FALSE(page.isNull());
    int grey = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb px = page.pixel(x, y);
            grey += qRed(px) == 100 && qGreen(px) == 100 && qBlue(px) == 100;
        }
    EXPECT_GT(grey, 50);
}

TEST(ViewPrint, BlankCommandsNeedResults)
{
    PrintedPlate p;
    delete p.plate.doc->m_partModel->m_results;
    p.plate.doc->m_partModel->m_results = nullptr;
    EXPECT_FALSE(p.printer->PrepareBlankCommand());
    EXPECT_FALSE(p.printer->PrintBlank());
}

TEST(ViewPrint, PrintScaleRatioAndPictureSize)
{
    PrintedPlate p;
    CDrevantoDoc& doc = *p.plate.doc;
    const std::pair<std::array<int, 2>, double> ratios[] = {
        {{1, 2}, 0.5}, {{-1, -1}, 1.0}, {{3, 1}, 3.0}, {{1, 0}, 1.0}, {{0, 4}, 1.0}, {{-1, 2}, 1.0}};
    for (const auto& [scale, ratio] : ratios) {
        doc.m_printScaleNumerator = scale[0];
        doc.m_printScaleDenominator = scale[1];
        EXPECT_EQ(p.printer->PrintScaleRatio(), ratio) << scale[0] << " : " << scale[1];
    }
    // A 1200 dpi letter page: the 800 x 600 view's aspect, halved until 8 MiB hold it.
    double e = 0;
    const QSize size = p.printer->FitPictureSize(QRect(0, 0, 9600, 12720), e);
    EXPECT_EQ(size.width() % 4, 0);
    EXPECT_LE(static_cast<long long>(size.width()) * size.height() * 3, 8192LL * 1024);
    EXPECT_GT(static_cast<long long>(size.width() * 2) * size.height() * 2 * 3, 8192LL * 1024);
    EXPECT_NEAR(static_cast<double>(size.width()) / size.height(), 800.0 / 600.0, 0.01);
    EXPECT_EQ(e, 0.125);
}

// The top edge (yMin, in points) of the first word of a page, from pdftotext's boxes; -1 without it.
double WordTop(const std::string& pdf, int page, const std::string& word)
{
    const std::string n = std::to_string(page);
    const std::string boxes = RunTool({"pdftotext", "-bbox", "-f", n, "-l", n, pdf, "-"});
    const std::size_t at = boxes.find(">" + word + "</word>");
    const std::size_t open = boxes.rfind("yMin=\"", at);
    if (at == std::string::npos || open == std::string::npos) return -1.0;
    return std::strtod(boxes.c_str() + open + 6, nullptr);
}

// The words of pdftotext's boxes with their left, top and right edges (points).
struct PrintedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0;
};
std::vector<PrintedWord> PrintedWords(const std::string& boxes)
{
    std::vector<PrintedWord> words;
    for (std::size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
        auto field = [&](const char* key) { return std::strtod(boxes.c_str() + boxes.find(key, at) + std::strlen(key), nullptr); };
        const std::size_t open = boxes.find('>', at) + 1;
        words.push_back({boxes.substr(open, boxes.find("</word>", open) - open), field("xMin=\""), field("yMin=\""),
                         field("xMax=\"")});
    }
    return words;
}

// The blank's figures: every value starts clear of its label, the German
// labels in their bold font included, and its unit stands apart from the
// number; the cut other than the rectangle prints its area, in millimetres.
TEST(ViewPrint, BlankFiguresStandClearOfTheirLabels)
{
    PrintedPlate p;
    ASSERT_TRUE(p.view->Valid()) << p.view->Error();
    PartModel& model = *p.plate.doc->m_partModel;
    ASSERT_EQ(model.ComputeStandardCut(1), 0);
    ASSERT_FALSE(model.m_results->HasRectangleCut());
    p.plate.doc->m_units = 2;
    ASSERT_EQ(p.plate.doc->ShowBlank(), 0);
    p.view->Paint();
    const std::string pdf = p.Print(false, "figures.pdf");
    const std::string text = PageText(pdf, 1);
    char area[32];
    std::snprintf(area, sizeof area, "%.3f mm²", model.m_results->GetCutArea() * 25.4 * 25.4);
    EXPECT_NE(text.find(std::string("Fläche Standardzuschnitt: ") + area), std::string::npos) << text;
    const std::vector<PrintedWord> words = PrintedWords(RunTool({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    for (const char* label : {"Platinenfläche:", "Platinenumfang:", "Platinengewicht:", "Standardzuschnitt:"}) {
        const auto l = std::find_if(words.begin(), words.end(), [&](const PrintedWord& w) { return w.text == label; });
        ASSERT_NE(l, words.end()) << label;
        // The value: the nearest word right of the label's start on its line.
        const PrintedWord* value = nullptr;
        for (const PrintedWord& w : words)
            if (std::abs(w.yMin - l->yMin) < 2.0 && w.xMin > l->xMin && &w != &*l && (!value || w.xMin < value->xMin))
                value = &w;
        ASSERT_NE(value, nullptr) << label;
        EXPECT_GT(value->xMin, l->xMax + 2.0) << label << " ends at " << l->xMax << ", its value " << value->text
                                              << " starts at " << value->xMin;
    }
}

// A contour on the screen prints as the result page: the colour bar's title on
// a line of its own above the picture, the bar at the picture's right edge
// with its value labels beside it; with a blank holder the notes go to the
// second page only.
TEST(ViewPrint, ResultPageCarriesTheScreensColourBar)
{
    PrintedPlate p;
    ASSERT_TRUE(p.view->Valid()) << p.view->Error();
    PartModel& model = *p.plate.doc->m_partModel;
    for (std::size_t n = 0; n < model.m_results->nodes.size(); ++n)
        model.m_results->nodes[n]->values.values[0] = 0.02f + 0.002f * static_cast<float>(n % 5);
    model.m_results->ComputeRanges();
    DisplaySettings& settings = *p.plate.doc->m_displaySettings;
    settings.displayType = kTypeContour;
    settings.displayStyle = kStyleContour;
    settings.resultQuantity = 0;
    p.plate.doc->m_resultQuantity = 0;
    p.view->Paint();
    const viewdisplay::ColourBarLegend& legend = p.view->Core().Legend();
    ASSERT_EQ(legend.title, "Thickness");
    char top[32];
    std::snprintf(top, sizeof top, "%5.3f", legend.maximum);
    const std::string pdf = p.Print(false, "result.pdf");
    ASSERT_EQ(PageCount(pdf), 1);
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find(top), std::string::npos) << top << " missing in\n" << text;
    const std::size_t notes = text.find("Anmerkung:");
    EXPECT_NE(notes, std::string::npos) << text;
    EXPECT_EQ(text.find("Anmerkung:", notes + 1), std::string::npos) << text;
    // The blank's figures between the picture and the notes, as on the blank page.
    for (const char* label : {"Platinenfläche:", "Platinenumfang:", "Platinengewicht:"}) {
        const std::size_t at = text.find(label);
        EXPECT_NE(at, std::string::npos) << label << " missing in\n" << text;
        EXPECT_LT(at, notes) << label;
    }
    // The title below the offset's line (12 pt lines).
    const double title = WordTop(pdf, 1, "Thickness"), offset = WordTop(pdf, 1, "Offset:");
    ASSERT_GT(title, 0.0);
    ASSERT_GT(offset, 0.0);
    EXPECT_GT(title, offset + 10.0);

    // The bar: a column of colour along the picture's right edge (the page
    // rendered at 100 dpi; the printable area starts 10 mm into the paper).
    const PrintPage& page = p.printer->Page();
    RunTool({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
             (p.plate.dir.path() / "result").string()});
    const QImage shown(QString::fromStdString((p.plate.dir.path() / "result.png").string()));
    ASSERT_FALSE(shown.isNull());
    const double dots = 100.0 / 1200.0, corner = 10.0 / 25.4 * 100.0;
    const int x = static_cast<int>(corner + (page.pictureLeft + page.pictureWidth) * dots) - 10;
    const int y0 = static_cast<int>(corner + page.pictureTop * dots);
    const int y1 = static_cast<int>(corner + (page.pictureTop + page.pictureHeight) * dots);
    int coloured = 0;
    for (int y = y0; y < y1; ++y) {
        const QColor c = shown.pixelColor(x, y);
        coloured += c.saturation() > 100;
    }
    EXPECT_GT(coloured, (y1 - y0) * 7 / 10) << "column " << x << " from " << y0 << " to " << y1;

    // With a blank holder the notes go with the conditions to page 2, only there.
    ASSERT_TRUE(model.GetEntities()->AddNew(4));
    auto* holder = static_cast<QZVBlankHolder*>(model.GetEntities()->GetNth(4, 0));
    holder->m_nodes = {model.m_fePart->GetNode(1), model.m_fePart->GetNode(2)};
    ASSERT_TRUE(holder->IsValid());
    const std::string two = p.Print(false, "conditions.pdf");
    ASSERT_EQ(PageCount(two), 2);
    EXPECT_EQ(PageText(two, 1).find("Anmerkung:"), std::string::npos);
    EXPECT_NE(PageText(two, 2).find("Anmerkung:"), std::string::npos);
}

// The reports' pictures of a contour keep the part clear of the colour bar's
// labels. On a narrow view the fitted plate reaches under them (as the plain
// picture export shows it); the HTML report's picture and the printed page
// frame the part left of them.
TEST(ViewPrint, ReportPicturesKeepThePartClearOfTheLegendLabels)
{
    PrintedPlate p(4.0, 2.0, 480, 400);
    ASSERT_TRUE(p.view->Valid()) << p.view->Error();
    CDrevantoDoc& doc = *p.plate.doc;
    PartModel& model = *doc.m_partModel;
    for (std::size_t n = 0; n < model.m_results->nodes.size(); ++n)
        model.m_results->nodes[n]->values.values[0] = 0.02f + 0.002f * static_cast<float>(n % 5);
    model.m_results->ComputeRanges();
    DisplaySettings& settings = *doc.m_displaySettings;
    settings.displayType = kTypeContour;
    settings.displayStyle = kStyleContour;
    settings.resultQuantity = 0;
    doc.m_resultQuantity = 0;
    p.view->Paint();
    const std::filesystem::path folder = p.plate.dir.path();

    const std::filesystem::path shown = folder / "shown.jpg";
    ASSERT_TRUE(p.view->Pictures().Export(shown.string())) << p.view->Pictures().Error();
    const QImage asShown(QString::fromStdString(shown.string()));
    const QRect shownLabels = legendclearance::PictureLabelArea(asShown);
    ASSERT_FALSE(shownLabels.isEmpty());
    ASSERT_GT(legendclearance::ColouredPixels(asShown, shownLabels), 0) << "the plate should reach under the labels";

    doc.SetPictureSource(&p.view->Pictures());
    const std::filesystem::path html = folder / "plate_report.html";
    ASSERT_EQ(doc.SaveReport(html.string()), 0) << p.view->Pictures().Error();
    doc.SetPictureSource(nullptr);
    const QImage picture(QString::fromStdString((folder / "plate_report.jpg").string()));
    const QRect labels = legendclearance::PictureLabelArea(picture);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(legendclearance::ColouredPixels(picture, labels), 0) << "labels " << labels.x() << " " << labels.y();
    // The part is still there: smaller (clear of the title too), not lost.
    EXPECT_GT(legendclearance::ColouredPixels(picture, QRect(0, 0, labels.left(), picture.height())),
              legendclearance::ColouredPixels(asShown, QRect(0, 0, shownLabels.left(), asShown.height())) / 2);
    // The screen's camera is as it was.
    const std::filesystem::path again = folder / "again.jpg";
    ASSERT_TRUE(p.view->Pictures().Export(again.string()));
    EXPECT_EQ(QImage(QString::fromStdString(again.string())), asShown);

    // The printed page: no part under any of the value labels set beside the picture.
    const std::string pdf = p.Print(false, "result.pdf");
    const std::string boxes = RunTool({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    RunTool({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, (folder / "page").string()});
    const QImage page(QString::fromStdString((folder / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    const double dots = 100.0 / 72.0;
    const std::vector<QRectF> printed = legendclearance::NumberBoxesRightOf(boxes, page.width() / dots * 0.6);
    ASSERT_GE(printed.size(), 10u) << boxes;
    for (const QRectF& box : printed) {
        const QRect area(QPoint(static_cast<int>(box.left() * dots), static_cast<int>(box.top() * dots)),
                         QPoint(static_cast<int>(box.right() * dots), static_cast<int>(box.bottom() * dots)));
        EXPECT_EQ(legendclearance::ColouredPixels(page, area), 0) << "label at " << box.left() << ", " << box.top();
    }
}

namespace {

// The number after the first label in a text (spaces and HTML tags between them skipped); NaN without it.
double NumberAfter(const std::string& text, const std::string& label)
{
    std::size_t p = text.find(label);
    if (p == std::string::npos) return std::nan("");
    p += label.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == '=' || text[p] == '<' || text[p] == '\n')) {
        if (text[p] == '<') p = text.find('>', p);
        if (p == std::string::npos) return std::nan("");
        ++p;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + p, &end);
    return end == text.c_str() + p ? std::nan("") : value;
}

// The text of the HTML cell after a label's header cell.
std::string CellAfter(const std::string& html, const std::string& label)
{
    const std::size_t at = html.find(label);
    const std::size_t open = html.find("<I>", at == std::string::npos ? html.size() : at);
    const std::size_t close = html.find("</I>", open == std::string::npos ? html.size() : open);
    return close == std::string::npos ? std::string("(no cell)") : html.substr(open + 3, close - open - 3);
}

}  // namespace

// One record gives the report's values: a material chosen after the results
// were loaded shows in both reports under the name the material panel shows,
// and the blank's area and weight read the same on the screen (the blank
// display's status bar), in the HTML report and in the printed one, a blank
// of a few milligrams too (a weight, not "N/A"). The HTML report's picture
// exists and its tag keeps the picture's aspect.
TEST(ViewPrint, ReportsAgreeWithTheScreenAndKeepThePicturesAspect)
{
    struct Case {
        int units;
        int viewWidth, viewHeight;
        int tagWidth, tagHeight;  // the blank report's box is 640 x 460
        const char* areaUnit;
        double squareInches;  // the summary's blank area
    } cases[] = {{2, 800, 452, 640, 362, "mm", 400.0}, {1, 400, 600, 307, 460, "in", 400.0},
                 {2, 800, 452, 640, 362, "mm", 0.01}, {1, 400, 600, 307, 460, "in", 0.01}};
    for (const Case& c : cases) {
        const std::string what = "units " + std::to_string(c.units) + ", " + std::to_string(c.squareInches) + " sq. in.";
        PrintedPlate p(4.0, 2.0, c.viewWidth, c.viewHeight);
        ASSERT_TRUE(p.view->Valid()) << p.view->Error();
        CDrevantoDoc& doc = *p.plate.doc;
        doc.m_units = c.units;
        const std::filesystem::path part = p.plate.dir.path() / "plate.igs";
        doc.SetProjectFileNames(part);
        doc.SetPathName(part.string());
        char summary[96];
        std::snprintf(summary, sizeof summary, " The calculated blank  size  is: .....        %.4f sq. in.\n",
                      c.squareInches);
        WriteText(p.plate.dir.path() / "plate.sum", summary);
        // The results were loaded with the deck's nameless material without a density ...
        PartModel& model = *doc.m_partModel;
        model.m_materials.front()->m_name = "";
        doc.EnsureReportData();
        // ... then the material panel chose DC04 (its kernel material named by the record's empty title).
        QZVMaterial* chosen = QZVMaterial::Create();
        chosen->m_thickness = 0.03937;
        chosen->m_density = 0.2836;
        ASSERT_TRUE(model.ReplaceMaterial(0, chosen));
        doc.m_materialName = "DC04";
        doc.ShowBlank();

        doc.SetPictureSource(&p.view->Pictures());
        const std::filesystem::path html = p.plate.dir.path() / "plate_report.html";
        ASSERT_EQ(doc.SaveReport(html.string()), 0) << what << ": " << p.view->Pictures().Error();
        const std::string report = ReadText(html);
        const std::string pdfText = PageText(p.Print(false, "report.pdf"), 1);
        p.view->Paint();  // the blank display's status bar
        const std::string screen = p.plate.ui.prompts[0];
        doc.SetPictureSource(nullptr);

        // The picture beside the report, its tag in its aspect.
        const std::filesystem::path jpg = p.plate.dir.path() / "plate_report.jpg";
        const QSize written = QImageReader(QString::fromStdString(jpg.string())).size();
        EXPECT_EQ(written, QSize(c.viewWidth, c.viewHeight)) << what;
        const std::string tag = "<IMG SRC = \"plate_report.jpg\" WIDTH=\"" + std::to_string(c.tagWidth) +
                                "\" HEIGHT=\"" + std::to_string(c.tagHeight) + "\"";
        EXPECT_NE(report.find(tag), std::string::npos) << what << "\n" << report;

        // The heading is the part's file name, not its path.
        EXPECT_NE(report.find("Dateiname :     plate.igs </I>"), std::string::npos) << what << "\n" << report;
        EXPECT_EQ(pdfText.find(p.plate.dir.path().string()), std::string::npos) << what << "\n" << pdfText;
        // Material type: as the panel shows it.
        EXPECT_EQ(CellAfter(report, "Materialtyp:"), "DC04") << what;
        EXPECT_NE(pdfText.find("Materialtyp: DC04"), std::string::npos) << what << "\n" << pdfText;
        // Area and weight: the summary's area and area x 0.2836 x 0.03937 lb,
        // the weight to three digits at least.
        const bool mm = c.units == 2;
        const double area = mm ? c.squareInches * 645.16 : c.squareInches;
        const double weight = c.squareInches * 0.2836 * 0.03937 * (mm ? 0.45359290943563974 : 1.0);
        EXPECT_NEAR(NumberAfter(report, "Platinenfläche:"), area, 0.001) << what << "\n" << report;
        EXPECT_NEAR(NumberAfter(pdfText, "Platinenfläche:"), area, 0.001) << what << "\n" << pdfText;
        EXPECT_NEAR(NumberAfter(screen, "Platinenfläche="), area, 0.001) << what << "\n" << screen;
        EXPECT_NEAR(NumberAfter(report, "Platinengewicht:"), weight, 0.005 * weight) << what << "\n" << report;
        EXPECT_NEAR(NumberAfter(pdfText, "Platinengewicht:"), weight, 0.005 * weight) << what << "\n" << pdfText;
        EXPECT_NEAR(NumberAfter(screen, "Platinengewicht="), weight, 0.005 * weight) << what << "\n" << screen;
    }
}

// A printout's picture is drawn in a GL context of its own; afterwards the
// context the windows draw with, current before the picture, draws again
// without being made current anew (the toolkit takes it for current). After a
// print preview the window's composition drew into nothing, and the preview's
// picture stayed over the view until the view was drawn for another reason.
TEST(ViewPrint, TheWindowsContextDrawsAgainAfterAPicture)
{
    PrintedPlate plate;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    QOpenGLFunctions* gl = context.functions();
    auto clearAndRead = [&](float green) {
        gl->glClearColor(0.0f, green, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {7, 7, 7, 7};
        gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return static_cast<int>(pixel[1]);
    };
    ASSERT_EQ(clearAndRead(1.0f), 255);
    {
        OffscreenPicture picture(*plate.plate.doc, 16, 16);
        ASSERT_TRUE(picture.Valid()) << picture.Error();
        EXPECT_FALSE(picture.Read().isNull());
    }
    ASSERT_EQ(QOpenGLContext::currentContext(), &context);
    EXPECT_EQ(clearAndRead(0.0f), 0);
    EXPECT_EQ(clearAndRead(1.0f), 255);
    context.doneCurrent();
}
