// The sheet base with blank holders: tabs and their numbering, new and deleted
// entities, the pick-request protocol, and the page's number fields.
#include "ConditionFixture.h"

#include "CQZVBlankHolderPage.h"
#include "CQZVBlankHolderSheet.h"
#include "CQZVDrawBeadSheetAdv.h"
#include "CQZVPressurePadSheetAdv.h"
#include "ConditionResources.h"
#include "ControlLayout.h"
#include "QZVBlankHolder.h"
#include "SkinFormViewWithSheet.h"
#include "UiTabCtrl.h"

#include <QLineEdit>

using namespace conditions;

namespace {

// The sheet is made by Make rather than in a SetUp, so a test can set the document's units first,
// build the sheet twice, or do without it, as the exception test does.
class ConditionSheet : public ConditionFixture {
protected:
    // The ASSERT ends only this helper when Create fails; the calling test goes on to its next
    // line.
    void Make()
    {
        sheet = std::make_unique<CQZVBlankHolderSheet>(kPlaceholder, &Entities(), host.get());
        ASSERT_TRUE(sheet->Create(host.get()));
        PlaceSheetOver(host.get(), sheet.get(), kPlaceholder);
        sheet->RelabelTabs();
    }
    void TearDown() override
    {
        // The sheet was built on the base's host window and entity list, so it goes before the
        // base takes those down.
        sheet.reset();
        ConditionFixture::TearDown();
    }
    QStringList Tabs() const
    {
        QStringList texts;
        for (int i = 0; i < sheet->GetTabControl()->GetItemCount(); ++i) texts << sheet->GetTabControl()->GetItemText(i);
        return texts;
    }
    // Looked up anew at each call, so after a tab change it gives the page now active; a reference
    // kept from before still means the old one. The cast throws std::bad_cast when the active page
    // is of another type.
    CQZVBlankHolderPage& Page() { return dynamic_cast<CQZVBlankHolderPage&>(*sheet->GetActiveBCPage()); }
    std::unique_ptr<CQZVBlankHolderSheet> sheet;
};

// Whether a value field shows its whole text as drawn: moved from its first
// character to its last (where a text set leaves the cursor), the field
// scrolls none of it out of sight.
bool ShowsWholeText(ui::Wnd& page, int id)
{
    // An id that is missing or no line edit counts as not shown whole, so a wrong id fails the
    // test instead of passing unnoticed.
    auto* field = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    if (!field)
        return false;
    field->setCursorPosition(0);
    field->grab();  // the field places its text when it paints
    const int first = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(static_cast<int>(field->text().size()));
    field->grab();
    const int last = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // Without scrolling, the two cursor positions lie as far apart as the text is wide. A text 60
    // pixels wide needs 59 here, one being left for rounding; in a field with room for 40 the
    // start scrolls away, the distance stays near 40 and the check fails.
    return last - first >= QFontMetrics(field->font()).horizontalAdvance(field->text()) - 1;
}

}  // namespace

// Follows one holder by its pointer through deletions in the middle, at the front and of the last
// page, since tab numbers are given anew and can't identify it.
TEST_F(ConditionSheet, DeletingKeepsTabsNumberedAndNeverLeavesTheSheetEmpty)
{
    Make();
    // A sheet on a part without holders makes one, inactive as the only one of its kind.
    ASSERT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 1);
    EXPECT_FALSE(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 0)->IsActive());
    // One holder from Make and four added give five pages, the newest active at index 4. With
    // company, the holders are active, unlike the single one above.
    for (int i = 0; i < 4; ++i) sheet->AddEntityPage();
    ASSERT_EQ(sheet->GetPageCount(), 5);
    EXPECT_EQ(sheet->GetActiveIndex(), 4);
    EXPECT_TRUE(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 1)->IsActive());
    QZVProcessEntity* second = Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 1);

    // Deleting index 2 of five activates its left neighbour, index 1, which is the second holder.
    sheet->SetActivePage(2);
    sheet->RemoveActivePage();
    EXPECT_EQ(Tabs(), (QStringList{"#1", "#2", "#3", "#4"}));
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(sheet->GetActiveEntity(), second);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 4);
    // Every tab is a fifth of the placeholder less 4 pixels, whatever the count.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet->GetTabControl()->GetItemRect(i).width(), 215 / 5 - 4) << i;

    // The first page has no left neighbour: the index stays 0 and the second holder moves up into
    // it.
    sheet->SetActivePage(0);
    sheet->RemoveActivePage();
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->GetActiveEntity(), second);
    while (sheet->GetPageCount() > 1) sheet->RemoveActivePage();
    QZVProcessEntity* last = sheet->GetActiveEntity();
    sheet->RemoveActivePage();
    // The only one deleted: a new default one on one page "#1".
    EXPECT_EQ(Tabs(), QStringList{"#1"});
    ASSERT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 1);
    EXPECT_NE(sheet->GetActiveEntity(), nullptr);
    // The page and the list must agree on the replacement, or edits would go to an entity outside
    // the list.
    EXPECT_EQ(sheet->GetActiveEntity(), Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 0));
    (void)last;
}

TEST_F(ConditionSheet, NoMoreThanFifteenHolders)
{
    Make();
    // Make has already made one, so the first 14 calls reach 15 and the other six must change
    // neither the list nor the pages.
    for (int i = 0; i < 20; ++i) sheet->AddEntityPage();
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 15);
    EXPECT_EQ(sheet->GetPageCount(), 15);
}

TEST_F(ConditionSheet, NullContainerOrNoPartModelThrows)
{
    EXPECT_THROW(CQZVBlankHolderSheet(kPlaceholder, nullptr, host.get()), QZVExceptionNullPointer);
    EXPECT_THROW(CQZVBlankHolderPage(nullptr), QZVExceptionNullPointer);
    // A valid, empty list, so that in the last check only the missing part model can be the cause
    // of the exception.
    QZVProcessEntityList list;
    doc->m_partModel.reset();
    EXPECT_THROW(CQZVBlankHolderSheet(kPlaceholder, &list, host.get()), QZVExceptionNullPointer);
}

// Walks a pick request through its stations: the click writes entity and mode to the document at
// once, the sheet learns of it only when it polls the page, and the reset takes the request back.
// The modes seen here are 0 while adding, 1 while deleting and 5 when no pick is running.
TEST_F(ConditionSheet, PickButtonsRaiseTheRequestTheSheetCopiesAtIdle)
{
    Make();
    CQZVBlankHolderPage& page = Page();
    QZVProcessEntity* holder = sheet->GetActiveEntity();
    Click(page, kAddPoint);
    EXPECT_TRUE(page.m_addButton.IsChecked());
    EXPECT_EQ(doc->m_activeEntity, holder);
    EXPECT_EQ(doc->m_pickMode, 0);
    EXPECT_FALSE(sheet->HasPickRequest());
    sheet->PollActivePage();
    EXPECT_TRUE(sheet->HasPickRequest());
    EXPECT_EQ(sheet->GetPickMode(), 0);
    // The reset clears the sheet's request and sets the page's mode to 5, but the button stays
    // checked, which is why the next click counts as a second one and ends picking.
    sheet->ResetPickMode();
    EXPECT_FALSE(sheet->HasPickRequest());
    EXPECT_EQ(page.m_pickMode, 5);
    // Clicking the checked button again ends picking at once.
    Click(page, kAddPoint);
    EXPECT_FALSE(page.m_addButton.IsChecked());
    EXPECT_EQ(doc->m_pickMode, 5);
    // Delete point unchecks add point.
    Click(page, kAddPoint);
    Click(page, kDeletePoint);
    EXPECT_FALSE(page.m_addButton.IsChecked());
    EXPECT_TRUE(page.m_deleteButton.IsChecked());
    EXPECT_EQ(doc->m_pickMode, 1);
}

// A finished line is reported through the same request as a button, but with mode 5. It must come
// once only: the holder is still valid at the second poll, yet no new request may appear.
TEST_F(ConditionSheet, ALineLongEnoughRaisesTheRequestOnceWithTheSheetMode)
{
    Make();
    QZVProcessEntity* holder = sheet->GetActiveEntity();
    doc->SetActiveBlankHolder(holder, 4);
    ASSERT_TRUE(holder->IsValid());
    // Clears any request left from setting the line, so the one found after the poll was raised by
    // that poll.
    sheet->ResetPickMode();
    sheet->PollActivePage();
    EXPECT_TRUE(sheet->HasPickRequest());
    EXPECT_EQ(sheet->GetPickMode(), 5);
    sheet->ResetPickMode();
    sheet->PollActivePage();
    EXPECT_FALSE(sheet->HasPickRequest());
}

TEST_F(ConditionSheet, ATabChangeEndsPicking)
{
    Make();
    sheet->AddEntityPage();
    Click(Page(), kAddPoint);
    sheet->PollActivePage();
    sheet->ResetPickMode();
    sheet->GetTabControl()->SetCurSel(0);
    // The test calls the change handler itself after selecting the tab, and the sheet must then
    // raise a request with mode 5 without being polled.
    sheet->GetTabControl()->onSelChange();
    EXPECT_TRUE(sheet->HasPickRequest());
    EXPECT_EQ(sheet->GetPickMode(), 5);
    EXPECT_FALSE(Page().m_addButton.IsChecked());
}

TEST_F(ConditionSheet, NumberFieldsTakePlainDecimalsOnly)
{
    Make();
    CQZVBlankHolderPage& page = Page();
    const struct {
        const char* typed;
        bool takenUnsigned;
        bool takenSigned;
        float value;
    } cases[] = {{"12.5", true, true, 12.5f}, {"-3", false, true, -3.0f}, {"1e3", false, false, 0.0f},
                 {"", false, false, 0.0f},     {"7", true, true, 7.0f},    {"1,5", false, false, 0.0f}};
    // Each text goes through both parsers. Only the signed one takes a minus; exponents and
    // decimal commas are refused by both.
    for (const auto& c : cases) {
        for (bool isSigned : {false, true}) {
            // The typed text is put into the field first, so that putting back "4.000" after a
            // refusal can be told from leaving the field alone.
            page.SetDlgItemText(2026, QString::fromUtf8(c.typed));
            float value = 0.0f;
            const bool taken = isSigned ? page.ParseSignedNumber(QString::fromUtf8(c.typed), "4.000", value, 2026)
                                        : page.ParseNumber(QString::fromUtf8(c.typed), "4.000", value, 2026);
            EXPECT_EQ(taken, isSigned ? c.takenSigned : c.takenUnsigned) << c.typed;
            if (taken) {
                EXPECT_FLOAT_EQ(value, c.value) << c.typed;
            }
            // A refused text is put back; an empty one stays.
            const bool refused = !taken && *c.typed;
            EXPECT_EQ(page.GetDlgItemText(2026), refused ? QString("4.000") : QString::fromUtf8(c.typed)) << c.typed;
        }
    }
    // Two thirds must be cut after the third decimal, not rounded to 0.667.
    page.ShowNumber(2.0f / 3.0f, 2026);
    EXPECT_EQ(page.GetDlgItemText(2026), "0.666");
}

// The value fields of the blank holder and the draw bead show every value
// below 100,000 in either unit system whole: 336.56 lbf/in showed "36.560".
TEST_F(ConditionSheet, ValueFieldsShowTheirLargestValueWhole)
{
    for (int units : {1, 2}) {
        // Set before Make, so the sheet is built under the unit system being tested.
        doc->m_units = units;
        Make();
        CQZVBlankHolderPage& holder = Page();
        holder.UpdateUnitLabels();
        Enter(holder, 2027, "336.56");
        holder.ShowValues();
        EXPECT_TRUE(ShowsWholeText(holder, 2027)) << holder.GetDlgItemText(2027).toStdString() << ", units " << units;
        for (int id : {2026, 2027}) {
            holder.ShowNumber(99999.99f, id);
            // The float nearest to 99999.99 is 99999.9921875, which cut to three decimals gives
            // this text.
            EXPECT_EQ(holder.GetDlgItemText(id), "99999.992");
            EXPECT_TRUE(ShowsWholeText(holder, id)) << "holder field " << id << ", units " << units;
        }
        // Frees the placeholder for the draw bead sheet, which is built over the same control.
        sheet.reset();

        CQZVDrawBeadSheetAdv beads(kPlaceholder, &Entities(), 15, host.get());
        ASSERT_TRUE(beads.Create(host.get()));
        CQZVBCPropertyPage& bead = *beads.GetActiveBCPage();
        bead.UpdateUnitLabels();
        for (int id : {2074, 2073}) {
            bead.ShowNumber(99999.99f, id);
            EXPECT_TRUE(ShowsWholeText(bead, id)) << "bead field " << id << ", units " << units;
        }
        // Each fault becomes a failure of its own, so one run lists them all.
        for (const std::string& fault : layoutcheck::Faults(bead))
            ADD_FAILURE() << "draw bead, units " << units << ": " << fault;
    }
}

TEST_F(ConditionSheet, ForcePagesShowTheirTextsWholeInBothUnitSystems)
{
    for (int units : {1, 2}) {
        doc->m_units = units;
        // The unit label differs much in length between the systems, so the layout has to be
        // checked with both texts.
        const QString tons = units == 2 ? QStringLiteral("Tonne (metrisch)") : QStringLiteral("ton(US)");
        Make();
        CQZVBlankHolderPage& holder = Page();
        holder.UpdateUnitLabels();
        EXPECT_EQ(holder.GetDlgItemText(2025), tons);
        for (const std::string& fault : layoutcheck::Faults(holder))
            ADD_FAILURE() << "holder, units " << units << ": " << fault;
        sheet.reset();

        CQZVPressurePadSheetAdv pads(kPlaceholder, &Entities(), 15, host.get());
        ASSERT_TRUE(pads.Create(host.get()));
        CQZVBCPropertyPage& pad = *pads.GetActiveBCPage();
        // The labels are refreshed before the text and layout checks, so that these see the
        // current unit system's text.
        pad.UpdateUnitLabels();
        EXPECT_EQ(pad.GetDlgItemText(2067), tons);
        for (const std::string& fault : layoutcheck::Faults(pad))
            ADD_FAILURE() << "pressure pad, units " << units << ": " << fault;
    }
}
