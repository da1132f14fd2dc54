// The report and the blank at scale printed to PDF from the headless view of
// a 4 x 2 in plate, read back with pdfinfo, pdftotext, pdfimages and pdftoppm.
#include "HeadlessView.h"
#include "DocTestAccess.h"
#include "PrintHooks.h"
#include "ViewPrinter.h"
#include "ViewTestSupport.h"

#include "QZVBlankHolder.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "RunProgram.h"
#include "UiDocView.h"
#include "UiTestEnvironment.h"

#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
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

// A 4 x 2 in plate of 0.5 in squares with its developed blank (the plate
// itself), the rectangle cut around it and one material, on a headless view.
struct PrintedPlate {
    PrintedPlate()
    {
        uitest::App();
        PartModel& model = *plate.doc->m_partModel;
        delete model.m_mesh;
        model.m_mesh = GridMesh(8, 4, [](int i, int j) { return std::array<double, 3>{i * 0.5, j * 0.5, 0.0}; })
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
        view = std::make_unique<HeadlessView>(*plate.doc, 800, 600);
        view->Core().Settings().displayStyle = kStyleWireframe;
        printer = std::make_unique<ViewPrinter>(*plate.doc, &view->Core());
        printer->SetApplicationTitle("TORSANE ADVANCED");
        hooks.SetPrinter(printer.get());
    }

    // Prints through the view's command; the PDF's path.
    std::string Print(bool blank, const char* name)
    {
        const std::string pdf = (plate.dir.path() / name).string();
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(QString::fromStdString(pdf));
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

// The placed size of the page's one image in inches, from its pixels and resolution.
struct PlacedImage {
    int width = 0, height = 0;
    double xInches = 0, yInches = 0;
};
PlacedImage ListedImage(const std::string& pdf)
{
    std::istringstream list(RunTool({"pdfimages", "-list", pdf}));
    std::string line;
    std::getline(list, line);
    std::getline(list, line);
    PlacedImage image;
    if (!std::getline(list, line)) return image;
    std::istringstream row(line);
    std::string page, num, type, colour, comp, bpc, enc, interp, object, id;
    double xppi = 0, yppi = 0;
    row >> page >> num >> type >> image.width >> image.height >> colour >> comp >> bpc >> enc >> interp >> object >>
        id >> xppi >> yppi;
    if (xppi > 0 && yppi > 0) {
        image.xInches = image.width / xppi;
        image.yInches = image.height / yppi;
    }
    return image;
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
                                        std::string("~ 1 / 1 ~"), Today(), std::string("TORSANE ADVANCED v10.2")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in\n" << text;
    // The 4 x 2 in rectangle, shorter side first.
    EXPECT_NE(text.find("2.000 in x 4.000 in"), std::string::npos) << text;
    // The view's picture is on the page, the display back as it was.
    EXPECT_FALSE(p.printer->LastPicture().isNull());
    EXPECT_EQ(p.view->Core().Settings().printing, 0);
    EXPECT_EQ(p.plate.doc->m_displaySettings->displayType, shownType);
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
}

TEST(ViewPrint, BlankAtScaleIsPlacedAtItsTrueSizeTimesTheScale)
{
    struct Case {
        int numerator, denominator;
        double width, height;  // inches on paper: (4 + 0.4) x (2 + 0.4) times the ratio
        const char* label;
    } cases[] = {{1, 2, 2.2, 1.2, "1 : 2"}, {-1, -1, 4.4, 2.4, "-1 : -1"}};
    for (const Case& c : cases) {
        PrintedPlate p;
        p.plate.doc->m_displaySettings->displayType = 1;
        p.plate.doc->m_printScaleNumerator = c.numerator;
        p.plate.doc->m_printScaleDenominator = c.denominator;
        const std::string pdf = p.Print(true, "blank.pdf");
        ASSERT_EQ(PageCount(pdf), 1) << c.label;
        const PlacedImage image = ListedImage(pdf);
        EXPECT_NEAR(image.xInches, c.width, 0.01) << c.label;
        EXPECT_NEAR(image.yInches, c.height, 0.01) << c.label;
        EXPECT_NE(PageText(pdf, 1).find(c.label), std::string::npos) << c.label;
        // The blank in the picture: a column through x = 2.25 in crosses its
        // five edges along x (the outer ones with the cut's), dark on white.
        const QImage& picture = p.printer->LastPicture();
        const int column = static_cast<int>(picture.width() * 2.45 / 4.4);
        int runs = 0;
        bool inside = false;
        for (int y = 0; y < picture.height(); ++y) {
            const bool dark = qGray(picture.pixel(column, y)) < 100;
            runs += dark && !inside;
            inside = dark;
        }
        EXPECT_EQ(runs, 5) << c.label;
        EXPECT_EQ(qGray(picture.pixel(2, 2)), 255) << c.label;
        EXPECT_EQ(p.plate.doc->m_displaySettings->displayType, 1) << c.label;

        // The label below the picture is grey: rendered at 300 dpi, the inside
        // of its strokes is (100, 100, 100) and nothing there is darker.
        RunTool({"pdftoppm", "-r", "300", "-png", "-singlefile", pdf, (p.plate.dir.path() / "blank").string()});
        const QImage page(QString::fromStdString((p.plate.dir.path() / "blank.png").string()));
        ASSERT_FALSE(page.isNull());
        // The painter's origin is the printable area's corner, one top margin down the paper.
        const double margin = p.printer->Page().topMargin / 1200.0;
        const int top = static_cast<int>((c.height + 2 * margin) * 300) + 10;
        int grey = 0, darker = 0;
        for (int y = top; y < std::min(page.height(), top + 300); ++y)
            for (int x = 0; x < page.width() / 2; ++x) {
                const QRgb px = page.pixel(x, y);
                if (qRed(px) == 100 && qGreen(px) == 100 && qBlue(px) == 100) ++grey;
                if (qGray(px) < 60) ++darker;
            }
        EXPECT_GT(grey, 50) << c.label;
        EXPECT_EQ(darker, 0) << c.label;
    }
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

// A contour on the screen prints as the result page: the colour bar's title
// above the picture and its value labels beside it.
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
    const std::string text = PageText(p.Print(false, "result.pdf"), 1);
    EXPECT_NE(text.find("Thickness"), std::string::npos) << text;
    EXPECT_NE(text.find(top), std::string::npos) << top << " missing in\n" << text;
}
