// Every value field and slider of the process-condition pages, typed or moved
// through the real panels: a changed value makes the forming results outdated,
// the same value again leaves them current.
#include "ConditionFixture.h"

#include "CConstraintsForm.h"
#include "CFormingCondForm.h"
#include "CFormingCondFormAdv.h"
#include "CQZVBlankHolderPage.h"
#include "CQZVConstraintsPage.h"
#include "CQZVConstraintsSheet.h"
#include "CQZVDrawBeadPage.h"
#include "CQZVDrawBeadPageAdv.h"
#include "CQZVPressurePadPage.h"
#include "CQZVPressurePadPageAdv.h"
#include "ConditionResources.h"
#include "DocTestAccess.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "UiControls.h"
#include "UiMessageBox.h"

#include <functional>
#include <string>
#include <vector>

using namespace conditions;

namespace {

// Fixture for the value checks. A control under test is described by two actions, a new value and
// its present value again, and Check runs both against results freshly marked as current. The
// panels are members so that TearDown can close one that a failed assertion left open.
class ConditionValues : public ConditionFixture {
protected:
    void SetUp() override
    {
        ConditionFixture::SetUp();
        LookFromTop();
        doc->m_units = 2;
        ui.panel = 5;
    }
    void TearDown() override
    {
        reduced.reset();
        form.reset();
        constraints.reset();
        ConditionFixture::TearDown();
    }

    // The forming results on disk match the part.
    void MakeCurrent()
    {
        // An earlier change may have left its trace in more than one of these, so they are set
        // together; the assertion shows that this is enough for the document to report current
        // results. If it fails, only this helper returns and its caller goes on.
        DocTestAccess::Set(*doc, CDrevantoDoc::kFormingResultsCurrent, true);
        DocTestAccess::Set(*doc, CDrevantoDoc::kConditionsChanged, false);
        DocTestAccess::Outdated(*doc).fill(false);
        ASSERT_TRUE(doc->FormingResultsCurrent());
    }

    // A control of a page and how a user changes it.
    struct Control {
        std::string what;
        std::function<void()> change;  // a new value
        std::function<void()> again;   // the value it has now
    };
    // Both actions hold the page by reference, so a Control must not outlive its page. The text
    // for the second action is read when that action runs, not here, so it is what the field shows
    // after the change.
    static Control Field(const std::string& what, ui::Wnd& page, int id, const QString& text)
    {
        return {what, [&page, id, text] { Enter(page, id, text); },
                [&page, id] { Enter(page, id, page.GetDlgItemText(id)); }};
    }
    // Fits a panel as well as a page, as long as it has m_slider and OnHScroll. The slider is
    // moved first and its handler then called by hand with the same position.
    template <class Page>
    static Control Slider(const std::string& what, Page& page, int position)
    {
        return {what,
                [&page, position] {
                    page.m_slider.SetPos(position);
                    page.OnHScroll(ui::TB_THUMBPOSITION, position, &page.m_slider);
                },
                [&page] {
                    const int now = page.m_slider.GetPos();
                    page.OnHScroll(ui::TB_THUMBPOSITION, now, &page.m_slider);
                }};
    }
    // The results are marked current before each of the two actions, since the first is expected
    // to leave them outdated. A new value must differ from the one the control holds at that
    // moment, or the first expectation fails.
    void Check(const std::vector<Control>& controls)
    {
        for (const Control& c : controls) {
            MakeCurrent();
            c.change();
            EXPECT_FALSE(doc->FormingResultsCurrent()) << c.what << " changed";
            MakeCurrent();
            c.again();
            EXPECT_TRUE(doc->FormingResultsCurrent()) << c.what << " given its own value again";
        }
    }
    // A line along the plate's inner square (pads) or across it (beads).
    void PickSquare()
    {
        // The fifth click repeats the first point and so closes the ring.
        for (auto [x, y] : {std::pair{150, 150}, {450, 150}, {450, 250}, {150, 250}, {150, 150}})
            doc->EditEntityLineAt(x, y);
    }
    void PickLine()
    {
        doc->EditEntityLineAt(150, 150);
        doc->EditEntityLineAt(450, 150);
    }

    // The selector is set before the form is made. Kind 0 opens the form on the blank holder,
    // which the first ActivePage cast in the test relies on.
    CFormingCondFormAdv& Advanced(int kind)
    {
        doc->m_conditionSelectors[0] = kind;
        form = std::make_unique<CFormingCondFormAdv>();
        form->CreateView(nullptr);
        form->OnInitialUpdate();
        form->show();
        return *form;
    }
    // The cast to a reference throws std::bad_cast when another kind of page is active, so a click
    // that did not switch the page ends the test here instead of editing the wrong condition.
    template <class Page>
    Page& ActivePage()
    {
        return dynamic_cast<Page&>(*form->ActiveSheet()->GetActiveBCPage());
    }

    ui::MessageBoxRecorder boxes;
    std::unique_ptr<CFormingCondForm> reduced;
    std::unique_ptr<CFormingCondFormAdv> form;
    std::unique_ptr<CConstraintsForm> constraints;
};

}  // namespace

TEST_F(ConditionValues, EveryValueAndSliderOutdatesTheResults)
{
    // The advanced panel: blank holder, draw bead and pressure pad, each with
    // its two values and its level.
    CFormingCondFormAdv& f = Advanced(0);
    auto& holderPage = ActivePage<CQZVBlankHolderPage>();
    // The holder gets its elements from the document directly, whereas the bead and the pad below
    // are picked with clicks.
    doc->SetActiveBlankHolder(dynamic_cast<QZVBlankHolder*>(holderPage.GetEntity()), 4);
    ASSERT_TRUE(holderPage.GetEntity()->IsValid());
    // The holder was changed without the page taking part, so the controls are brought up to date
    // before Check works on them.
    holderPage.UpdateControls();
    Check({Field("blank holder force", holderPage, 2026, "1.5"),
           Field("blank holder edge force", holderPage, 2027, "0.25"),
           Slider("blank holder level", holderPage, 70)});

    Click(f, 2034);
    auto& beadPage = ActivePage<CQZVDrawBeadPageAdv>();
    Click(beadPage, kAddPoint);
    PickLine();
    ASSERT_TRUE(beadPage.GetEntity()->IsValid());
    beadPage.UpdateControls();
    Check({Field("draw bead force", beadPage, 2074, "40"), Field("draw bead strain", beadPage, 2073, "0.3"),
           Slider("draw bead level", beadPage, 30)});

    Click(f, 2035);
    auto& padPage = ActivePage<CQZVPressurePadPageAdv>();
    Click(padPage, kAddPoint);
    PickSquare();
    ASSERT_TRUE(padPage.GetEntity()->IsValid());
    padPage.UpdateControls();
    Check({Field("pressure pad pressure", padPage, 2064, "2"), Field("pressure pad force", padPage, 2065, "20"),
           Slider("pressure pad level", padPage, 20)});
    // The advanced panel is closed before the reduced one opens; the page references taken from it
    // are not used below.
    form.reset();

    // The reduced panel: the holder's level on the panel, the bead's and the pad's on their pages.
    reduced = std::make_unique<CFormingCondForm>();
    reduced->CreateView(nullptr);
    reduced->OnInitialUpdate();
    reduced->show();
    CFormingCondForm& r = *reduced;
    Click(r, 1314);
    // Here the panel itself carries the slider. The levels 80, 60 and 40 of the reduced panel
    // differ from the 70, 30 and 20 set above, so they are new values even where the document has
    // kept the old ones.
    Check({Slider("reduced panel's blank holder level", r, 80)});
    Click(r, 1316);
    auto& reducedBead = dynamic_cast<CQZVDrawBeadPage&>(*r.m_drawBeadSheet->GetActiveBCPage());
    Click(reducedBead, kAddPoint);
    PickLine();
    ASSERT_TRUE(reducedBead.GetEntity()->IsValid());
    Check({Slider("reduced panel's draw bead level", reducedBead, 60)});
    Click(r, 1352);
    auto& reducedPad = dynamic_cast<CQZVPressurePadPage&>(*r.m_pressurePadSheet->GetActiveBCPage());
    Click(reducedPad, kAddPoint);
    PickSquare();
    ASSERT_TRUE(reducedPad.GetEntity()->IsValid());
    Check({Slider("reduced panel's pressure pad level", reducedPad, 40)});
    reduced.reset();

    // The boundary conditions: a displacement along X of an edge.
    ui.panel = 6;
    constraints = std::make_unique<CConstraintsForm>();
    constraints->CreateView(nullptr);
    constraints->OnInitialUpdate();
    constraints->show();
    auto& page = dynamic_cast<CQZVConstraintsPage&>(*constraints->m_sheet->GetActiveBCPage());
    auto* c = dynamic_cast<QZVConstraint*>(page.GetEntity());
    c->SetActive(true);
    page.m_active = 1;
    Click(page, 2376);
    ui::IdlePump::Instance().RunIdle();
    ui::IdlePump::Instance().RunIdle();
    doc->EditEntityLineAt(5, 5);
    doc->EditEntityLineAt(595, 5);
    ASSERT_TRUE(c->IsValid());
    Click(page, 2086);
    // Marked current only after the picks and the click, so that the typed displacement alone can
    // be what outdates the results.
    MakeCurrent();
    Enter(page, 2089, "-3");
    EXPECT_FALSE(doc->FormingResultsCurrent()) << "constraint displacement";
}
