/*
 * Lets the user choose one of eleven geometry tools and a point or polygon selection, passes both
 * to the document and has it apply the tool to the part's geometry. The panel keeps the choice in
 * m_tool and m_selectionMode, and RefreshRadios draws the buttons from these two. Handlers
 * therefore set the member first and refresh afterwards. OnApply relies on the tool that OnTool
 * has already given to the document.
 */
#include "EditGeometryForm.h"

#include "CDrevantoDoc.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "SetupResources.h"

#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

using namespace setup;

EditGeometryForm::EditGeometryForm() : SkinFormView(141)
{
    RegisterSetupResources();
    OnCommand(1212, [this] { OnApply(); });
    // The tool number is captured by value, so each command keeps its own: 1243 calls OnTool(9).
    for (int tool = 0; tool < 11; ++tool)
        OnCommand(1234 + tool, [this, tool] { OnTool(tool); });
    OnCommand(1214, [this] { OnPointMode(); });
    OnCommand(1215, [this] { OnPolygonMode(); });
    OnCommand(1300, [this] { OnNext(); });
    OnCommand(1301, [this] { OnBack(); });
}

CDrevantoDoc* EditGeometryForm::Doc() const { return CurrentPanelHost().Document(); }

void EditGeometryForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    ui::DDX_Control(dx, 1212, m_apply);
    ui::DDX_Control(dx, 270, m_title);
    ui::DDX_Control(dx, 1300, m_next);
    ui::DDX_Control(dx, 1301, m_back);
    for (int i = 0; i < 11; ++i)
        ui::DDX_Control(dx, 1234 + i, m_tools[static_cast<std::size_t>(i)]);
    ui::DDX_Control(dx, 1214, m_pointMode);
    ui::DDX_Control(dx, 1215, m_polygonMode);
}

// With m_tool at its initial -1 no tool button is checked.
void EditGeometryForm::RefreshRadios()
{
    for (int i = 0; i < 11; ++i)
        m_tools[static_cast<std::size_t>(i)].SetChecked(i == m_tool);
    m_pointMode.SetChecked(m_selectionMode == 0);
    m_polygonMode.SetChecked(m_selectionMode == 1);
}

void EditGeometryForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kPanelBackground);
    m_title.SetupIconFrameless(140);
    for (SkinButton& tool : m_tools)
        tool.SetupIconPair(264, 265);
    m_pointMode.SetupIconPair(266, 267);
    m_polygonMode.SetupIconPair(268, 269);
    m_apply.SetupBitmap(255);
    m_next.SetupIconGreenText(242);
    m_back.SetupIconLeftGreenText(243);
    RefreshRadios();
    // Only group boxes without a parent are bound, so a second initial update does not subclass
    // them again.
    for (int g = 0; g < 5; ++g)
        if (!m_groups[static_cast<std::size_t>(g)].parentWidget())
            SubclassDlgItem(1341 + g, &m_groups[static_cast<std::size_t>(g)]);
}

// Hint 99 leaves the controls as they are; other hints write the members back to them.
void EditGeometryForm::OnUpdate(ui::View*, long hint, QObject*)
{
    if (hint != 99)
        UpdateData(false);
}

void EditGeometryForm::OnTool(int tool)
{
    m_tool = tool;
    RefreshRadios();
    UpdateData(true);
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    doc->SetEditTool(tool);
    doc->CancelViewMode();
    doc->UpdateAllViews(0);
}

// The document's selection state is reset only on a real change of mode, so a second click on the
// same button does not disturb a selection in progress. The buttons are redrawn either way.
void EditGeometryForm::OnPointMode()
{
    if (m_selectionMode != 0) {
        m_selectionMode = 0;
        UpdateData(true);
        if (CDrevantoDoc* doc = Doc()) {
            doc->SetSelectionState(0);
            doc->m_polygonSelection = 0;
        }
    }
    RefreshRadios();
}

// Counterpart of OnPointMode: it resets the selection state in the same way but sets
// m_polygonSelection to 1.
void EditGeometryForm::OnPolygonMode()
{
    if (m_selectionMode != 1) {
        m_selectionMode = 1;
        UpdateData(true);
        if (CDrevantoDoc* doc = Doc()) {
            doc->SetSelectionState(0);
            doc->m_polygonSelection = 1;
        }
    }
    RefreshRadios();
}

// Without a chosen tool only a message appears. Otherwise the view is activated and picking reset
// even if the tool changed nothing, so the next pick starts afresh.
void EditGeometryForm::OnApply()
{
    UpdateData(true);
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    if (m_tool < 0) {
        ui::AfxMessageBox(IDS_CHOOSE_TOOL, ui::MB_ICONERROR);
    } else {
        // The document marks the geometry edited and offers the undo only when the tool changed it.
        const bool changed = doc->ApplyEditTool();
        CurrentPanelHost().ActivateView();
        CurrentPanelHost().ResetPicking();
        if (doc->m_partModel) {
            // Results are dropped only after a real change; a tool without effect keeps them.
            if (changed)
                doc->InvalidateResults();
            // Tools 9 and 10 set their own pick kind, whether or not they changed anything. This
            // stands after ResetPicking so that the reset cannot follow it.
            if (m_tool == 9 || m_tool == 10)
                doc->SetPickKind(7);
            // The points are mapped again only if the geometry changed and still exists after the
            // tool ran.
            if (changed && doc->m_partModel->m_geometry)
                doc->m_partModel->MapGeometryPoints();
        }
    }
    doc->UpdateAllViews(0);
}

void EditGeometryForm::OnNext() { CurrentPanelHost().ShowPanel(kPanelMesh); }

void EditGeometryForm::OnBack() { CurrentPanelHost().ShowPanel(kPanelMaterial); }
