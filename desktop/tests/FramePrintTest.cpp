// The frame's print commands: the print scale and the report notes through
// their dialogs, and the report printed to PDF from the view of the left pane.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "CPrintScaleDialog.h"
#include "CReportNotesDialog.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "ReportData.h"
#include "RunProgram.h"
#include "SkinButton.h"
#include "UiPrint.h"

#include <QApplication>
#include <QPrinter>
#include <QTimer>

using namespace frameid;

// The rounds build on one another. 2/5 closed with OK is stored, 7/9 closed with Cancel must leave
// 2/5 standing, and 1/2 closed with OK replaces it.
TEST_F(FrameFixture, PrintScaleCommandHandsTheDialogsNumbersToTheDocument)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    // No case expects -1, so finding 2 and 5 after the first round proves that the command wrote
    // both numbers.
    doc.m_printScaleNumerator = doc.m_printScaleDenominator = -1;
    const struct {
        const char* numerator;
        const char* denominator;
        int closeWith, expectedNumerator, expectedDenominator;
    } cases[] = {{"2", "5", ui::IDOK, 2, 5}, {"7", "9", ui::IDCANCEL, 2, 5}, {"1", "2", ui::IDOK, 1, 2}};
    for (const auto& c : cases) {
        bool shown = false;
        QString shownNumerator;
        // The check has to be queued before the command is sent, because the command runs the
        // modal dialog and comes back once the check has closed it.
        WhenShown<CPrintScaleDialog>(shown, [&shownNumerator, c](CPrintScaleDialog& d) {
            shownNumerator = d.GetDlgItemText(2135);
            d.SetDlgItemText(2135, QString::fromLatin1(c.numerator));
            d.SetDlgItemText(2139, QString::fromLatin1(c.denominator));
            d.SendCommand(c.closeWith);
        });
        // Taken before the command changes it: the dialog must open with "-1" in the first round
        // and with "2" in the second and third.
        const int before = doc.m_printScaleNumerator;
        Frame().SendCommand(kPrintScale);
        ASSERT_TRUE(shown) << c.numerator;
        EXPECT_EQ(shownNumerator, QString::number(before));
        EXPECT_EQ(doc.m_printScaleNumerator, c.expectedNumerator) << c.numerator;
        EXPECT_EQ(doc.m_printScaleDenominator, c.expectedDenominator) << c.numerator;
    }
}

TEST_F(FrameFixture, ReportNotesCommandStoresTheDialogsNotesWhicheverButtonClosesIt)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    // The stored form carries one backslash before the apostrophe. The dialog must drop it for
    // display and put back exactly one on OK; escaping text that was still escaped would double
    // it.
    doc.EnsureReportData().SetNotes("isn\\'t");
    // The dialog shows the notes as typed; OK stores them with the apostrophe escaped once.
    bool shown = false;
    QString shownNotes;
    WhenShown<CReportNotesDialog>(shown, [&shownNotes](CReportNotesDialog& d) {
        shownNotes = d.GetDlgItemText(1255);
        d.SetDlgItemText(1255, shownNotes + QStringLiteral(" ok"));
        d.SendCommand(ui::IDOK);
    });
    Frame().SendCommand(kReportNotes);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownNotes, QStringLiteral("isn't"));
    EXPECT_EQ(doc.GetReportData()->GetNotes(), "isn\\'t ok");
    // "Löschen" and then "Abbrechen" empties them all the same.
    shown = false;
    // Unlike the print scale, which Cancel leaves alone, the emptied notes must reach the document
    // even on this way out.
    WhenShown<CReportNotesDialog>(shown, [](CReportNotesDialog& d) {
        d.GetDlgItemAs<SkinButton>(1256)->click();
        d.SendCommand(ui::IDCANCEL);
    });
    Frame().SendCommand(kReportNotes);
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc.GetReportData()->GetNotes(), "");
}

TEST_F(FrameFixture, ReportAndBlankCommandsPrintFromTheViewOfTheLeftPane)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    QZVMaterial* material = QZVMaterial::Create();
    material->m_name = "DC04";
    doc.m_partModel->m_materials.push_back(material);
    const std::string pdf = (dir.path() / "report.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // The default printer is a pointer to a local object, so it is set back to null before the
    // first ASSERT that could leave the test early.
    ui::PrintJob::SetDefaultPrinter(&printer);
    Frame().SendCommand(kPrintReport);
    // Without results the blank command prints nothing.
    Frame().SendCommand(kPrintBlank);
    ui::PrintJob::SetDefaultPrinter(nullptr);
    const testsupport::RunResult info = testsupport::runProgram({"pdfinfo", pdf});
    ASSERT_TRUE(info.ok()) << info.describe();
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    // "Pages:" has six characters, so the number is read from right behind it, and stoi skips the
    // blanks. One page, with the report's text checked below, shows that the blank command neither
    // added to the file nor replaced it.
    EXPECT_EQ(std::stoi(info.out.substr(pages + 6)), 1) << info.out;
    // The final "-" sends the text to standard output. UTF-8 is needed because "Platinenfläche:"
    // is compared byte by byte.
    const testsupport::RunResult text = testsupport::runProgram({"pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.ok()) << text.describe();
    for (const char* expected : {"Dateiname :", "Materialtyp:", "DC04", "Platinenfläche:", "~ 1 / 1 ~"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << " missing in\n" << text.out;
}
