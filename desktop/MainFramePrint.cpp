#include "MainFramePrint.h"

#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "CPrintScaleDialog.h"
#include "CReportNotesDialog.h"
#include "DrevantoDocument.h"
#include "FrameIds.h"
#include "ReportData.h"
#include "ViewPrinter.h"

using namespace frameid;

PrintingViewBase::PrintingViewBase()
{
    const std::pair<int, bool> reports[] = {{kPrintReport, false}, {kReportPreview, true}};
    for (const auto& [id, preview] : reports)
        OnCommand(id, [this, preview = preview] {
            if (!EnsurePrinter()) return;
            RedrawWindowBeforeModal();
            OnPrintReport(preview);
        });
    const std::pair<int, bool> blanks[] = {{kPrintBlank, false}, {kBlankPreview, true}};
    for (const auto& [id, preview] : blanks)
        OnCommand(id, [this, preview = preview] {
            if (!EnsurePrinter()) return;
            RedrawWindowBeforeModal();
            OnPrintBlank(preview);
        });
}

void PrintingViewBase::RedrawWindowBeforeModal()
{
    // The menu the command was chosen in has closed; its place in the main window
    // is drawn again now, before the print dialog or preview takes over the loop.
    if (QWidget* top = window())
        top->repaint();
}

PrintingViewBase::~PrintingViewBase() = default;

view::ViewPrinter* PrintingViewBase::EnsurePrinter()
{
    if (!printer_) {
        auto* document = dynamic_cast<DrevantoDocument*>(GetDocument());
        if (!document) return nullptr;
        printer_ = std::make_unique<view::ViewPrinter>(document->Doc(), ScreenCore());
        printer_->SetApplicationTitle(kEditionTitle);
        SetPrinter(printer_.get());
    }
    return printer_.get();
}

namespace {

// The document's print scale through the dialog; both numbers come back whatever ended it.
void EditPrintScale(CMainFrame& frame)
{
    CDrevantoDoc* doc = frame.Document();
    if (!doc) return;
    CPrintScaleDialog dialog(doc->m_printScaleNumerator, doc->m_printScaleDenominator, &frame);
    dialog.DoModal();
    doc->m_printScaleNumerator = dialog.m_numerator;
    doc->m_printScaleDenominator = dialog.m_denominator;
}

// The report notes through the dialog; its notes are stored whatever ended it
// (so "Löschen" and then "Abbrechen" empties them). The dialog shows them as
// typed: the stored backslash before each apostrophe is taken off, since the
// document puts it back.
void EditReportNotes(CMainFrame& frame)
{
    CDrevantoDoc* doc = frame.Document();
    if (!doc || !doc->m_partModel) return;
    QString notes = QString::fromStdString(doc->EnsureReportData().GetNotes());
    notes.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    CReportNotesDialog dialog(notes, &frame);
    dialog.DoModal();
    doc->EditReportNotes(dialog.m_notes.toStdString());
}

}  // namespace

void RegisterPrintSettingsCommands(CMainFrame& frame)
{
    frame.OnCommand(kPrintScale, [&frame] { EditPrintScale(frame); });
    frame.OnCommand(kReportNotes, [&frame] { EditReportNotes(frame); });
}
