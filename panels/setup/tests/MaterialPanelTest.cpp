// The material panel on a material folder and a plate mesh: the list, a choice,
// the thickness range and the model's material.
#include "CMaterialForm.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVBlankHolder.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "PanelTestSupport.h"
#include "RunTestApp.h"
#include "ShellTestSupport.h"

#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const char* const kPlate =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,20.,0.,0.\n"
    "GRID,4,,0.,10.,0.\nGRID,5,,10.,10.,0.\nGRID,6,,20.,10.,0.\n"
    "GRID,7,,0.,20.,0.\nGRID,8,,10.,20.,0.\nGRID,9,,20.,20.,0.\n"
    "CQUAD4,1,1,1,2,5,4\nCQUAD4,2,1,2,3,6,5\nCQUAD4,3,1,4,5,8,7\nCQUAD4,4,1,5,6,9,8\n"
    "ENDDATA\n";

// A material file as the material-database editor writes it: title, name, 24
// numbers in file order (K, n, ..., the tenth the thickness in inches), five integers.
std::string MaterialFile(const std::string& title, const std::string& name, float K, float n, float thickness,
                         float tensile = 48000)
{
    const float v[24] = {K, n, 0, 0, 1.6f, 26000, 3e7f, 25, 60, thickness, 40, tensile,
                         0.12f, 0.4f, 0.05f, 0.1f, 0.1f, 0.2832f, 22.5f, 21, 0.3f, 0, 0, 0};
    std::string s = title + " \n" + name + " \n";
    char buffer[64];
    for (int i = 0; i < 24; ++i) {
        std::snprintf(buffer, sizeof buffer, "%f ", static_cast<double>(v[i]));
        s += buffer;
        if (i == 9 || i == 19) s += "\n";
    }
    return s + "1 2 3 4 5\n\n";
}

class MaterialPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = f.dir.path() / "project";
        folder = f.dir.path() / "materials";
        fs::create_directories(project);
        fs::create_directories(folder);
        WriteText(folder / "matprp.dc04", MaterialFile("DC04", "DC04 deep drawing", 76000, 0.22f, 0.04f));
        WriteText(folder / "matprp.al5182", MaterialFile("AlMg", "5182", 58000, 0.25f, 0.05f));
        WriteText(folder / "matprp.u1", MaterialFile("Null K", "own zero", 0, 0.2f, 0.03f, 0));
        WriteText(folder / "matprp.u2", MaterialFile("bake hardening", "BH 220", 70000, 0.2f, 0.03f));
        // Given by its tensile strength: its K is the Hollomon K.
        WriteText(folder / "matprp.u3", MaterialFile("Rm only", "tensile", 0, 0.2f, 0.03f));
        ui.unitsChoice = 1;
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->m_units = 2;
        WriteText(project / "plate.nas", kPlate);
        ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        host.materialFolder = folder;
    }

    std::unique_ptr<CMaterialForm> MakeMaterialPanel() { return MakePanel<CMaterialForm>(229, 470); }

    // DC04 chosen and 1 mm given, the first entry, taken at the idle passes.
    static void ChooseDc04(CMaterialForm& form)
    {
        form.GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(2);
        form.SetDlgItemText(1296, "1");
        form.OnIdleUpdateCmdUI();
        form.OnIdleUpdateCmdUI();
    }

    // The panel shown in the active window with the focus in the thickness
    // edit and its text selected, as a click into it leaves them.
    QLineEdit* FocusThickness(CMaterialForm& form)
    {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        auto* edit = form.GetDlgItemAs<QLineEdit>(1296);
        edit->setFocus();
        edit->selectAll();
        return edit;
    }

    // Keys typed into the focused edit, the idle passes between them as the program runs them.
    static void Type(QLineEdit* edit, const QString& keys)
    {
        for (QChar key : keys) {
            const int code = key == u'.' ? Qt::Key_Period : key == u',' ? Qt::Key_Comma : Qt::Key_0 + (key.unicode() - u'0');
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
            QApplication::sendEvent(edit, &press);
            ui::IdlePump::Instance().RunIdle();
        }
    }

    // The focus goes to the material list, as a click there moves it; the boxes
    // this brings come at the event loop's next pass.
    static void LeaveThickness(CMaterialForm& form)
    {
        form.GetDlgItem(1295)->setFocus();
        QCoreApplication::processEvents();
        ui::IdlePump::Instance().RunIdle();
    }

    // DC04 at 1 mm with a blank holder along the plate's first row, solved.
    void SolveWithBlankHolder()
    {
        PartModel& model = *doc->m_partModel;
        ChooseDc04(*MakeMaterialPanel());
        ASSERT_NE(model.GetMaterial(0), nullptr);
        QZVProcessEntityList& entities = *model.GetEntities();
        ASSERT_TRUE(entities.AddNew(4));
        auto* holder = dynamic_cast<QZVBlankHolder*>(entities.FindLast(4));
        ASSERT_NE(holder, nullptr);
        const std::vector<QZVNode*>& nodes = model.GetFePart()->GetNodes();
        holder->SetNodes({nodes[0], nodes[1], nodes[2]});
        holder->SetForce(1000.0);
        ASSERT_EQ(entities.CountValid(4), 1);
        WriteText(project / "plate.sum", " The calculated blank  size  is: .....        0.62 sq. in.\n");
        doc->MarkFormingResultsComputed();
    }

    // The first material of the deck the document writes for the next solve, read back.
    QZVMaterial DeckMaterial()
    {
        EXPECT_EQ(doc->WriteFormingDeck(), 0);
        PartModel back;
        EXPECT_EQ(back.LoadDeck(doc->m_deckPath), 0) << back.GetLastError();
        const QZVMaterial* first = back.GetMaterial(0);
        EXPECT_NE(first, nullptr);
        return first ? *first : QZVMaterial();
    }

    runtest::MainWindow main;
    ShellFolders f;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    fs::path project, folder;
    std::unique_ptr<CDrevantoDoc> doc;
    RecordingHost host{[this] { return doc.get(); }};
};

TEST_F(MaterialPanel, ListsValidTitlesAndAppliesTheChoiceToEveryElement)
{
    auto form = MakeMaterialPanel();
    EXPECT_EQ(form->ListedTitles(), (QStringList{"AlMg", "bake hardening", "DC04", "Rm only"}));
    EXPECT_FALSE(form->IsDlgItemEnabled(1301));

    ChooseDc04(*form);

    PartModel& model = *doc->m_partModel;
    ASSERT_TRUE(model.m_materialList && model.m_materialList->head);
    EXPECT_EQ(model.m_materialList->head->gradeName(), "DC04 deep drawing ");
    // The thickness typed stands over the file's (1.016 mm).
    EXPECT_NEAR(doc->m_materialThickness * 25.4, 1.0, 1e-5);
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.0, 1e-5);
    EXPECT_EQ(form->GetDlgItemText(1296), "1.000");
    QZVMaterial* material = model.GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->m_thickness * 25.4, 1.0, 1e-5);
    EXPECT_EQ(model.GetFePart()->GetElements().size(), 4u);
    for (const QZVElement* e : model.GetFePart()->GetElements())
        EXPECT_EQ(e->GetMaterial(), material);
    EXPECT_EQ(doc->m_materialName, "DC04 deep drawing ");
    EXPECT_TRUE(form->IsDlgItemEnabled(2145));

    // A thickness set without a key is committed at the next idle pass.
    form->SetDlgItemText(1296, "1.5");
    form->OnIdleUpdateCmdUI();
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.5, 1e-4);
    EXPECT_NEAR(model.GetMaterial(0)->m_thickness * 25.4, 1.5, 1e-4);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMaterialChanged));
    EXPECT_EQ(boxes.Count(), 0);
}

// Typed key by key into the empty edit after the choice, with the idle passes
// between the keys as the program runs them: nothing is read while the keys
// come or pause; Enter loads the material with the thickness typed ("0.8",
// never its "0"), and neither that nor the file's thickness overwrites it.
TEST_F(MaterialPanel, AThicknessTypedKeyByKeyStands)
{
    auto form = MakeMaterialPanel();
    ui::IdlePump& idle = ui::IdlePump::Instance();
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(2);
    idle.RunIdle();
    QLineEdit* edit = FocusThickness(*form);
    ASSERT_TRUE(edit->text().isEmpty());
    Type(edit, "0");
    Type(edit, ".8");
    EXPECT_EQ(doc->m_materialName, "");
    EXPECT_EQ(form->m_entry.State(), thickness::ThicknessState::Typing);
    for (int pass = 0; pass < 3; ++pass)
        idle.RunIdle();
    EXPECT_EQ(doc->m_materialName, "");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    idle.RunIdle();
    EXPECT_EQ(edit->text(), "0.800");
    PartModel& model = *doc->m_partModel;
    ASSERT_TRUE(model.m_materialList && model.m_materialList->head);
    EXPECT_EQ(model.m_materialList->head->gradeName(), "DC04 deep drawing ");
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 0.8, 1e-5);
    EXPECT_NEAR(doc->m_materialThickness * 25.4, 0.8, 1e-5);
    ASSERT_NE(model.GetMaterial(0), nullptr);
    EXPECT_NEAR(model.GetMaterial(0)->m_thickness * 25.4, 0.8, 1e-5);

    // Another material keeps the thickness the user gave.
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(0);
    idle.RunIdle();
    idle.RunIdle();
    EXPECT_EQ(model.m_materialList->head->gradeName(), "5182 ");
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 0.8, 1e-5);
    EXPECT_EQ(edit->text(), "0.800");
    EXPECT_EQ(boxes.Count(), 0);

    // A material given by its tensile strength has the Hollomon K.
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(3);
    idle.RunIdle();
    idle.RunIdle();
    EXPECT_EQ(model.m_materialList->head->gradeName(), "tensile ");
    EXPECT_NEAR(model.GetMaterial(0)->m_K, 48000 / (std::pow(0.2, 0.2) * std::exp(-0.2)), 0.1);
}

// A solved part with a blank holder, its thickness typed anew through the idle
// loop: nothing interrupts the typing, the thickness stands once the edit is
// left (and shows as read), the notice of the process conditions changed with it comes once, as
// information, and the report's weight follows. A thickness outside the range
// is refused when the edit is left, as on the first entry, and never reaches the model.
TEST_F(MaterialPanel, AThicknessTypedAfterASolveIsTakenOnceTheEditIsLeft)
{
    PartModel& model = *doc->m_partModel;
    SolveWithBlankHolder();
    const float weight = doc->EnsureReportData().m_blankWeight;
    ASSERT_GT(weight, 0.0f);
    ASSERT_FALSE(doc->IsSet(CDrevantoDoc::kMaterialChanged));

    auto form = MakeMaterialPanel();
    ui::IdlePump::Instance().RunIdle();
    QLineEdit* edit = FocusThickness(*form);
    ASSERT_EQ(edit->text(), "1.000");
    Type(edit, "1");
    Type(edit, ".2");
    EXPECT_EQ(edit->text(), "1.2");
    EXPECT_EQ(boxes.Count(), 0);
    LeaveThickness(*form);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QString::fromUtf8("Prozessbedingungen geändert aufgrund anderer Materialwerte!"));
    EXPECT_EQ(boxes.Last().type & 0xF0, static_cast<unsigned>(ui::MB_ICONINFORMATION));
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.2, 1e-5);
    EXPECT_NEAR(model.GetMaterial(0)->m_thickness * 25.4, 1.2, 1e-5);
    EXPECT_NEAR(doc->m_materialThickness * 25.4, 1.2, 1e-5);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMaterialChanged));
    EXPECT_NEAR(doc->GetReportData()->m_blankWeight, weight * 1.2f, weight * 1e-5f);
    EXPECT_EQ(edit->text(), "1.200");
    ui::IdlePump::Instance().RunIdle();
    EXPECT_EQ(boxes.Count(), 1);

    // Too thin, typed in one go or key by key, then too thick: each refused
    // once the edit is left, the thickness that stands shown again.
    struct Case {
        const char* typed;
        bool oneGo;
    };
    for (const Case& c : {Case{"0.0315", true}, Case{"0.0315", false}, Case{"0", false}, Case{"200", false}}) {
        boxes.Clear();
        edit = FocusThickness(*form);
        if (c.oneGo) {
            QKeyEvent keys(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QString::fromLatin1(c.typed));
            QApplication::sendEvent(edit, &keys);
            ui::IdlePump::Instance().RunIdle();
        } else {
            Type(edit, c.typed);
        }
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_EQ(boxes.Count(), 0) << c.typed;
        LeaveThickness(*form);
        ASSERT_EQ(boxes.Count(), 1) << c.typed;
        EXPECT_EQ(boxes.Last().text, "Bitte geben Sie eine Zahl zwischen 0.127 und 127 ein.\nDie Dicke bleibt 1.200 mm.");
        EXPECT_EQ(boxes.Last().type & 0xF0, static_cast<unsigned>(ui::MB_ICONWARNING));
        EXPECT_EQ(edit->text(), "1.200") << c.typed;
        EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.2, 1e-5) << c.typed;
        EXPECT_NEAR(doc->m_materialThickness * 25.4, 1.2, 1e-5) << c.typed;
    }

    // Enter ends the edit as well; the same thickness again changes nothing.
    boxes.Clear();
    edit = FocusThickness(*form);
    Type(edit, "0.9");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QString::fromUtf8("Prozessbedingungen")));
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 0.9, 1e-5);
    LeaveThickness(*form);
    EXPECT_EQ(boxes.Count(), 1);
}

// "200" typed key by key with the idle passes between the keys, then the edit
// left: refused with the range, and the edit, the material and the deck keep
// the gauge from before the typing, in either unit.
TEST_F(MaterialPanel, AThicknessOutOfRangeTypedKeyByKeyLeavesTheGauge)
{
    SolveWithBlankHolder();
    const double gauge = DeckMaterial().m_thickness;
    for (const int units : {2, 1}) {
        SCOPED_TRACE(units);
        doc->m_units = units;
        auto form = MakeMaterialPanel();
        ui::IdlePump::Instance().RunIdle();
        const QString shown = form->GetDlgItemText(1296);
        boxes.Clear();
        QLineEdit* edit = FocusThickness(*form);
        Type(edit, "200");
        EXPECT_EQ(boxes.Count(), 0);
        LeaveThickness(*form);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text.toStdString(), thickness::RangeText(units) + "\nDie Dicke bleibt " +
                                                       shown.toStdString() + " " + thickness::ThicknessUnitText(units) + ".");
        EXPECT_EQ(edit->text(), shown);
        EXPECT_EQ(DeckMaterial().m_thickness, gauge);
    }
}

// The thickness typed key by key on a solved part, the edit then left, in
// either unit: the deck written for the next solve carries the thickness the
// edit shows (never a part of what was typed), and the blank's weight follows
// it. The display unit changed there and back changes no input.
TEST_F(MaterialPanel, TheDeckCarriesTheThicknessTheEditShows)
{
    SolveWithBlankHolder();
    const double weightPerInch = doc->EnsureReportData().m_blankWeight / doc->m_materialThickness;
    struct Case {
        int units;
        const char* typed;
        const char* shown;
        double inches;
    };
    const Case cases[] = {
        {1, "0.0315", "0.0315", 0.0315},  {1, "0.03937", "0.03937", 0.03937}, {2, "2,5", "2.500", 2.5 / 25.4},
        {2, "1,5", "1.500", 1.5 / 25.4}, {2, "1", "1.000", 1.0 / 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc->m_units = c.units;
        auto form = MakeMaterialPanel();
        ui::IdlePump::Instance().RunIdle();
        boxes.Clear();
        QLineEdit* edit = FocusThickness(*form);
        Type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_EQ(boxes.Count(), 0);
        LeaveThickness(*form);
        EXPECT_EQ(edit->text(), c.shown);
        // The blank holder follows the material, which is told once.
        EXPECT_EQ(boxes.Count(), 1);
        const double deck = DeckMaterial().m_thickness;
        EXPECT_NEAR(deck, c.inches, 1e-6);
        EXPECT_NEAR(deck, QString(c.shown).toDouble() * (c.units == 1 ? 1.0 : 1.0 / 25.4), 1e-5);
        EXPECT_NEAR(doc->GetReportData()->m_blankWeight, weightPerInch * c.inches, weightPerInch * c.inches * 1e-5);
        doc->MarkFormingResultsComputed();
    }

    // Millimetres to inches and back, the panel opened anew in each as the frame does.
    const QZVMaterial before = DeckMaterial();
    for (const int units : {1, 2}) {
        doc->SetUnitSystem(units);
        auto form = MakeMaterialPanel();
        for (int pass = 0; pass < 3; ++pass)
            ui::IdlePump::Instance().RunIdle();
        EXPECT_EQ(form->GetDlgItemText(1296), units == 1 ? "0.03937" : "1.000");
    }
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kMaterialChanged));
    const QZVMaterial after = DeckMaterial();
    EXPECT_EQ(after.m_thickness, before.m_thickness);
    EXPECT_EQ(after.m_fld0, before.m_fld0);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(MaterialPanel, AThicknessOutOfRangeOrNoNumberIsRefused)
{
    // A thickness measured in the view is what the panel starts with.
    doc->m_measuredThickness = 0.05f;
    auto form = MakeMaterialPanel();
    EXPECT_EQ(form->GetDlgItemText(1296), "1.270");
    EXPECT_FLOAT_EQ(form->m_thickness, 0.05f);
    auto enter = [&form](const char* text) {
        form->SetDlgItemText(1296, QString::fromUtf8(text));
        form->OnIdleUpdateCmdUI();
    };
    enter("2");
    // Above and below the range (0.127 mm is 0.005 inch): the thickness that
    // stands is shown again.
    for (const char* text : {"200", "0.1", "0"}) {
        boxes.Clear();
        doc->m_measuredThickness = 0.05f;
        enter(text);
        ASSERT_EQ(boxes.Count(), 1) << text;
        EXPECT_EQ(boxes.Last().text, "Bitte geben Sie eine Zahl zwischen 0.127 und 127 ein.\nDie Dicke bleibt 2.000 mm.");
        EXPECT_EQ(form->GetDlgItemText(1296), "2.000") << text;
        EXPECT_NEAR(form->m_thickness * 25.4, 2.0, 1e-5);
        EXPECT_EQ(doc->m_measuredThickness, -1.0f);
    }
    // Both ends are taken, and the decimal comma is the point.
    for (const char* text : {"127", "0.127", "1,5"}) {
        enter(text);
        EXPECT_NEAR(form->m_thickness * 25.4, std::atof(QString(text).replace(',', '.').toLatin1()), 1e-4) << text;
    }
    enter("2");
    boxes.Clear();
    // Two decimal signs, letters, nothing: the previous thickness back, with a word.
    struct Refusal {
        const char* text;
        const char* box;
    };
    for (const Refusal& r : {Refusal{"1.2.3", "„1.2.3“ ist keine Dicke"}, Refusal{"2,5mm", "„2,5mm“ ist keine Dicke"},
                             Refusal{"", "Keine Dicke eingegeben."}}) {
        boxes.Clear();
        enter(r.text);
        EXPECT_EQ(form->GetDlgItemText(1296), "2.000") << r.text;
        EXPECT_NEAR(form->m_thickness * 25.4, 2.0, 1e-5) << r.text;
        ASSERT_EQ(boxes.Count(), 1) << r.text;
        EXPECT_TRUE(boxes.Last().text.startsWith(QString::fromUtf8(r.box))) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.endsWith("Die Dicke bleibt 2.000 mm.")) << boxes.Last().text.toStdString();
    }
    // In inches the range is 0.005 to 5.
    boxes.Clear();
    doc->m_units = 1;
    enter("6");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Bitte geben Sie eine Zahl zwischen 0.005 und 5 ein.\nDie Dicke bleibt 0.07874 in.");
    EXPECT_EQ(form->GetDlgItemText(1296), "0.07874");

    // A measure outside the range is refused as the panel opens, the measure forgotten.
    boxes.Clear();
    doc->m_measuredThickness = 7.0f;
    form = MakeMaterialPanel();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Bitte geben Sie eine Zahl zwischen 0.005 und 5 ein.")) << boxes.Last().text.toStdString();
    EXPECT_EQ(doc->m_measuredThickness, -1.0f);
}

// The deck's mesh record, written and read back.
ZviMeshGeneration DeckRecordAfterRoundTrip(PartModel& model, const fs::path& deck)
{
    EXPECT_EQ(model.WriteDeck(deck), 0) << model.GetLastError();
    PartModel back;
    EXPECT_EQ(back.LoadDeck(deck), 0) << back.GetLastError();
    EXPECT_TRUE(back.m_hasMeshParameters);
    return back.m_meshParameters;
}

TEST_F(MaterialPanel, AnotherThicknessDropsTheExecutedOffsetOfTheDeckRecord)
{
    PartModel& model = *doc->m_partModel;
    model.m_hasMeshParameters = true;
    model.m_meshParameters = {0, 0, 0.0625, 0.75, 0.05, 0.0, 0.015625};
    auto form = MakeMaterialPanel();
    ChooseDc04(*form);
    ASSERT_NE(model.GetMaterial(0), nullptr);
    EXPECT_EQ(model.m_meshParameters.offset, 0.0);
    EXPECT_EQ(model.m_meshParameters.maxElementSize, 0.75);

    // The writer and the reader carry all seven values.
    model.m_meshParameters.offset = 0.015625;
    const ZviMeshGeneration back = DeckRecordAfterRoundTrip(model, project / "plate.zvi");
    EXPECT_EQ(back.state, 0);
    EXPECT_EQ(back.uniform, 0);
    EXPECT_NEAR(back.elementSize, 0.0625, 1e-9);
    EXPECT_NEAR(back.maxElementSize, 0.75, 1e-9);
    EXPECT_NEAR(back.chordalRatio, 0.05, 1e-9);
    EXPECT_NEAR(back.uniformSize, 0.0, 1e-9);
    EXPECT_NEAR(back.offset, 0.015625, 1e-9);

    // The same thickness again keeps the offset.
    form->ApplyMaterial();
    EXPECT_EQ(model.m_meshParameters.offset, 0.015625);
}

// The blank holder laid along the plate's boundary at 1 mm keeps its level
// when another thickness is typed afterwards: the deck written then carries
// the force a holder laid at the new thickness has.
TEST_F(MaterialPanel, TheBlankHolderForceFollowsTheThickness)
{
    PartModel& model = *doc->m_partModel;
    auto form = MakeMaterialPanel();
    ChooseDc04(*form);
    QZVProcessEntityList& entities = *model.GetEntities();
    ASSERT_TRUE(entities.AddNew(QZV_ENTITY_BLANK_HOLDER));
    auto* holder = dynamic_cast<QZVBlankHolder*>(entities.FindLast(QZV_ENTITY_BLANK_HOLDER));
    doc->SetActiveBlankHolder(holder, 4);
    ASSERT_TRUE(holder->IsValid());
    // The force a holder laid at the part's material now has (0.35 R along its line).
    auto laidNow = [&] {
        const QZVMaterial& m = *model.GetMaterial(0);
        return 0.35 * m.m_thickness * m.m_yieldStress * holder->GetLineLength();
    };
    ASSERT_NEAR(holder->GetForce(), laidNow(), 1e-6);
    // The deck as written, read back by a document of its own.
    auto deckForce = [&](const char* what) {
        EXPECT_EQ(doc->WriteDecks(), 0) << what;
        RecordingUi readerUi;
        CDrevantoDoc reader(f.Paths(), &readerUi);
        EXPECT_EQ(reader.OpenModel(project / "plate.zvi"), 0) << what;
        const QZVProcessEntity* read = reader.m_partModel->GetEntities()->GetNth(QZV_ENTITY_BLANK_HOLDER, 0);
        return read ? dynamic_cast<const QZVBlankHolder&>(*read).GetForce() : -1.0;
    };

    QLineEdit* edit = FocusThickness(*form);
    Type(edit, "1.2");
    LeaveThickness(*form);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QString::fromUtf8("Prozessbedingungen geändert aufgrund anderer Materialwerte!"));
    EXPECT_NEAR(holder->GetForce(), laidNow(), 1e-6);
    EXPECT_NEAR(deckForce("1.2 mm"), laidNow(), 1e-3);
}

TEST_F(MaterialPanel, AnUnknownTitleCannotBeOpened)
{
    const MaterialList* before = doc->m_partModel->m_materialList;
    const QZVMaterial* kernel = doc->m_partModel->GetMaterial(0);
    auto form = MakeMaterialPanel();
    form->GetDlgItemAs<ui::ComboBox>(1295)->setEditText("Nichts");
    form->SetDlgItemText(1296, "1");
    form->OnIdleUpdateCmdUI();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QString::fromUtf8("Kann die Materialdatei nicht öffnen!"));
    EXPECT_EQ(doc->m_partModel->m_materialList, before);
    EXPECT_EQ(doc->m_partModel->GetMaterial(0), kernel);
    EXPECT_EQ(doc->m_materialName, "");
}

TEST_F(MaterialPanel, PanelMatchesItsReferencePicture)
{
    auto form = MakeMaterialPanel();
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(2);
    form->SetDlgItemText(1296, "1.016");
    ExpectLooksLikeReference(*form, "material_panel.png");
}

}  // namespace
