// The application's view, picture, export and About commands.
#include "AboutDialog.h"
#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QFileInfo>

using namespace frameid;

namespace {

// The 3-D view after the frame activated it; null when it is not active.
DrevantoViewBase* ActiveDrevantoView()
{
    CDrevantoApp* app = CDrevantoApp::Get();
    CMainFrame* frame = app ? app->Frame() : nullptr;
    if (!frame)
        return nullptr;
    // The activation has to come before the query below, which would otherwise report the view
    // that was active until now. A view of another type fails the cast and gives null.
    frame->ActivateView();
    return dynamic_cast<DrevantoViewBase*>(frame->GetActiveView());
}

constexpr int kStrResultExportFailed = 63077;

}  // namespace

QString CDrevantoApp::ResultExportName(const QString& stem)
{
    // Cuts at the last dot: "door.zvi" becomes "door_res". A name without a dot, or with its only
    // dot in front, is kept whole, so ".door" becomes ".door_res".
    const int dot = stem.lastIndexOf(u'.');
    return (dot > 0 ? stem.left(dot) : stem) + QStringLiteral("_res");
}

void CDrevantoApp::OnSavePicture()
{
    CDrevantoDoc* doc = Doc();
    // The view is not used further, but asking for it also activates it before the picture is
    // saved.
    if (!ActiveDrevantoView() || !doc)
        return;
    QString path;
    if (PromptFileName(path, kStrSaveTitle, 4100, false, '4'))
        doc->SavePicture(path.toStdString(), 0);
}

void CDrevantoApp::OnExportBlank()
{
    CDrevantoDoc* doc = Doc();
    if (!ActiveDrevantoView() || !doc)
        return;
    // The dialog kind and the format number are set as a pair; an m_exportFormat other than 1 or 2
    // keeps this one.
    char kind = '7';
    int format = 55;
    if (doc->m_exportFormat == 1) {
        kind = '6';
        format = 54;
    } else if (doc->m_exportFormat == 2) {
        kind = '8';
        format = 56;
    }
    const int orientation = doc->m_exportOrientation == 1 ? 59 : 58;
    const int cut = doc->m_includeStandardCut == 1 ? 57 : 0;
    QString path = QString::fromStdString(doc->m_stem) + QStringLiteral("_blank");
    if (PromptFileName(path, kStrSaveTitle, 6, false, kind)) {
        ui::WaitCursor wait;
        // The ending of the confirmed name picks the writer, not m_exportFormat. Format,
        // orientation and cut reach only the IGES export.
        if (QFileInfo(path).suffix().compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0)
            doc->ExportBlankDxf(path.toStdString());
        else
            doc->ExportBlankIges(path.toStdString(), format, orientation, cut);
    }
    if (QWidget* main = GetMainWnd())
        main->activateWindow();
}

void CDrevantoApp::OnExportResults()
{
    CDrevantoDoc* doc = Doc();
    if (!ActiveDrevantoView() || !doc)
        return;
    QString path = ResultExportName(QString::fromStdString(doc->m_stem));
    if (PromptFileName(path, kStrSaveTitle, 6, false, '<')) {
        int result;
        // An exception counts as a failed export and ends in the same error box. The wait cursor
        // lives inside the try block, so it is gone before the box opens.
        try {
            ui::WaitCursor wait;
            result = doc->ExportResults(path.toStdString());
        } catch (const std::exception&) {
            result = 1;
        }
        if (result != 0)
            ui::AfxMessageBox(kStrResultExportFailed, ui::MB_ICONERROR);
    }
    if (QWidget* main = GetMainWnd())
        main->activateWindow();
}

void CDrevantoApp::OnAppAbout()
{
    CAboutDialog dialog(GetMainWnd());
    dialog.DoModal();
}

void CDrevantoApp::RegisterViewCommands()
{
    ui::StringTable::Instance().Add({{kStrResultExportFailed, "Fehler beim Ergebnisexport"}});
    // Each handler looks up the view when the command arrives. The commands are registered in the
    // application's constructor, before the frame and its view are created.
    OnCommand(kFit, [] { if (auto* v = ActiveDrevantoView()) v->FitView(); });
    OnCommand(kPan, [] { if (auto* v = ActiveDrevantoView()) v->TogglePanMode(); });
    OnCommand(kZoom, [] { if (auto* v = ActiveDrevantoView()) v->ToggleZoomMode(); });
    OnCommand(kRotate, [] { if (auto* v = ActiveDrevantoView()) v->ToggleRotateMode(); });
    OnCommand(kShaded, [] { if (auto* v = ActiveDrevantoView()) v->ToggleShaded(); });
    const std::pair<int, int> views[] = {{kViewFront, 0}, {kViewBack, 1}, {kViewLeft, 2}, {kViewRight, 3},
                                         {kViewTop, 4},   {kViewBottom, 5}, {kViewIso, 6}};
    // The init capture copies the view number into the handler, which outlives the loop; C++17
    // does not allow capturing a structured binding by its plain name.
    for (const auto& [id, view] : views)
        OnCommand(id, [view = view] { if (auto* v = ActiveDrevantoView()) v->ShowPredefinedView(view); });
    OnCommand(kSavePicture, [this] { OnSavePicture(); });
    OnCommand(kExportBlank, [this] { OnExportBlank(); });
    OnCommand(kExportResults, [this] { OnExportResults(); });
    OnCommand(kAppAbout, [this] { OnAppAbout(); });
}
