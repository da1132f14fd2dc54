/*
 * Connects the buttons of the result chooser to the panel host. The constructor ties each control
 * id to a quantity code or a panel, and a click hands that to the host, which does the display.
 * Springback results take a longer way: outdated ones are brought up to date and loaded first. The
 * text on what the loaded results lack is renewed with every view update.
 */
#include "CResultsForm.h"

#include "CDrevantoDoc.h"
#include "DisplaySettings.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "ResultResources.h"
#include "UiDataExchange.h"

using namespace resultpanels;

namespace {

constexpr int kSum = 2185, kMore = 2189, kMaterialType = 2182, kBack = 2190, kCautions = 2213;
constexpr int kSpringbackButtons[] = {2185, 2186, 2187, 2188};

}  // namespace

// DoDataExchange and the lookup in OnInitialUpdate pair this list with m_buttons by index, so both
// arrays must keep the same length and order.
const std::array<int, 20> CResultsForm::kButtonIds = {2179, 2180, 2181, 2182, 2183, 2184, 2185, 2186, 2187, 2188,
                                                      2189, 2195, 2212, 2197, 2199, 2201, 2205, 2207, 2209, 2190};

CResultsForm::CResultsForm() : SkinFormView(346)
{
    RegisterResultResources();
    // Each pair is a button id and the quantity code passed to ShowResult.
    const std::pair<int, int> contours[] = {{2180, 12}, {2181, 1}, {2183, 4}, {2184, 3}, {2195, 23},
                                            {2212, 22}, {2197, 19}, {2199, 20}, {2201, 21}};
    // The code is copied into the handler, which outlives the loop; the explicit initialiser is
    // needed because before C++20 a lambda could not capture a structured binding directly.
    for (const auto& [id, quantity] : contours)
        OnCommand(id, [this, quantity = quantity] { CurrentPanelHost().ShowResult(quantity); });
    const std::pair<int, int> springback[] = {{kSum, 27}, {2186, 24}, {2187, 25}, {2188, 26}};
    for (const auto& [id, quantity] : springback)
        OnCommand(id, [this, quantity = quantity] { OnSpringbackDisplacement(quantity); });
    OnCommand(kMore, [this] { OnMore(); });
    OnCommand(kMaterialType, [this] { OnMaterialType(); });
    OnCommand(2205, [this] { CurrentPanelHost().ShowVectors(0); });
    OnCommand(2207, [this] { CurrentPanelHost().ShowVectors(1); });
    OnCommand(2209, [this] { CurrentPanelHost().ShowVectors(2); });
    OnCommand(kBack, [this] { CurrentPanelHost().GoBack(); });
}

void CResultsForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
}

void CResultsForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kBackgroundBitmap);
    // Finds a button by control id. An id outside the list yields the first button, so ids used
    // below must be in kButtonIds.
    const auto button = [this](int id) -> SkinButton& {
        for (std::size_t i = 0; i < kButtonIds.size(); ++i)
            if (kButtonIds[i] == id) return m_buttons[i];
        return m_buttons[0];
    };
    button(2179).SetupIconFrameless(341);
    const std::pair<int, int> icons[] = {{2180, 342}, {2181, 341}, {2182, 345}, {2183, 341},
                                         {2184, 341}, {2205, 343}, {2207, 324}, {2209, 340}};
    for (const auto& [id, icon] : icons)
        button(id).SetupIconPair(icon, icon);
    for (int id : {2185, 2186, 2187, 2188, 2195, 2212, 2197, 2199, 2201}) {
        button(id).SetupTextFrameless();
        button(id).SetAlign(1);
    }
    button(kMore).SetupBitmap(kSmallButtonBitmap);
    button(kBack).SetupIconLeftGreenText(kPreviousIcon);
    ShowCautions();
}

void CResultsForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    // Comes before the test of the hint, so that the cautions are renewed even when hint 99 skips
    // the rest of the update.
    ShowCautions();
    if (hint == 99)
        return;
    SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CResultsForm::ShowCautions()
{
    const CDrevantoDoc* doc = CurrentPanelHost().Document();
    // Without a document the text is set to empty, which clears earlier cautions.
    const std::string text = doc ? CautionsList(doc->LoadedResultCautions()) : std::string();
    SetDlgItemText(kCautions, QString::fromStdString(text));
}

void CResultsForm::EnableSpringbackButtons(bool enable)
{
    for (int id : kSpringbackButtons)
        EnableDlgItem(id, enable);
}

// Shows a springback quantity only when both steps return 0: bringing outdated results up to date
// and loading them. The buttons are locked during the first step and released at the end, whether
// it succeeded or not.
void CResultsForm::OnSpringbackDisplacement(int quantity)
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    bool ready = true;
    if (doc->IsSet(CDrevantoDoc::kSpringbackOutdated)) {
        EnableSpringbackButtons(false);
        ready = CurrentPanelHost().EnsureSpringbackResults() == 0;
    }
    if (ready && doc->LoadSpringbackResults() == 0)
        CurrentPanelHost().ShowResult(quantity);
    EnableSpringbackButtons(true);
}

void CResultsForm::OnMore()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    // Results that are not outdated skip the second call through the short-circuit; if it is
    // needed and returns non-zero, the panel stays closed.
    if (!doc->IsSet(CDrevantoDoc::kSpringbackOutdated) || CurrentPanelHost().EnsureSpringbackResults() == 0) {
        doc->LoadSpringbackResults();
        CurrentPanelHost().ShowSpringbackResultsPanel();
    }
}

void CResultsForm::OnMaterialType()
{
    CurrentPanelHost().ShowMaterialType();
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc || !doc->m_partModel)
        return;
    doc->m_partModel->BuildMaterialColorLegend(doc->m_units);
    // The material colours are drawn over the part's mesh buffers.
    doc->m_displaySettings->displayStyle = kStyleWireframe;
}
