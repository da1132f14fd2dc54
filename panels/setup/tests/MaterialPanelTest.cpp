// The material panel on a material folder and a plate mesh: the list, a choice,
// the thickness range and the model's material.
#include "CMaterialForm.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "PanelTestSupport.h"
#include "RunTestApp.h"
#include "ShellTestSupport.h"

#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>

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
std::string MaterialFile(const std::string& title, const std::string& name, float K, float n, float thickness)
{
    const float v[24] = {K, n, 0, 0, 1.6f, 26000, 3e7f, 25, 60, thickness, 40, 48000,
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
        WriteText(folder / "matprp.u1", MaterialFile("Null K", "own zero", 0, 0.2f, 0.03f));
        WriteText(folder / "matprp.u2", MaterialFile("bake hardening", "BH 220", 70000, 0.2f, 0.03f));
        ui.unitsChoice = 1;
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->m_units = 2;
        WriteText(project / "plate.nas", kPlate);
        ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        host.materialFolder = folder;
    }

    std::unique_ptr<CMaterialForm> MakeMaterialPanel() { return MakePanel<CMaterialForm>(229, 470); }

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
    EXPECT_EQ(form->ListedTitles(), (QStringList{"AlMg", "bake hardening", "DC04"}));
    EXPECT_FALSE(form->IsDlgItemEnabled(1301));

    auto* combo = form->GetDlgItemAs<ui::ComboBox>(1295);
    combo->SetCurSel(2);
    form->SetDlgItemText(1296, "1");
    form->OnIdleUpdateCmdUI();
    form->OnIdleUpdateCmdUI();

    PartModel& model = *doc->m_partModel;
    ASSERT_TRUE(model.m_materialList && model.m_materialList->head);
    EXPECT_EQ(model.m_materialList->head->gradeName(), "DC04 deep drawing ");
    // The thickness typed stands over the file's (1.016 mm).
    EXPECT_NEAR(doc->m_materialThickness * 25.4, 1.0, 1e-5);
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.0, 1e-5);
    EXPECT_EQ(form->GetDlgItemText(1296), "1");
    QZVMaterial* material = model.GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->m_thickness * 25.4, 1.0, 1e-5);
    EXPECT_EQ(model.GetFePart()->GetElements().size(), 4u);
    for (const QZVElement* e : model.GetFePart()->GetElements())
        EXPECT_EQ(e->GetMaterial(), material);
    EXPECT_EQ(doc->m_materialName, "DC04 deep drawing ");
    EXPECT_TRUE(form->IsDlgItemEnabled(2145));

    // A typed thickness is committed at the next idle pass.
    form->SetDlgItemText(1296, "1.5");
    form->OnIdleUpdateCmdUI();
    EXPECT_NEAR(model.m_materialList->head->thickness * 25.4, 1.5, 1e-4);
    EXPECT_NEAR(model.GetMaterial(0)->m_thickness * 25.4, 1.5, 1e-4);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMaterialChanged));
    EXPECT_EQ(boxes.Count(), 0);
}

// Typed key by key into the empty edit after the choice, with the idle passes
// between the keys as the program runs them: the first key ("0") loads the
// material, and neither it nor the file's thickness overwrites the typing.
TEST_F(MaterialPanel, AThicknessTypedKeyByKeyStands)
{
    auto form = MakeMaterialPanel();
    form->show();
    ui::IdlePump& idle = ui::IdlePump::Instance();
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(2);
    idle.RunIdle();
    auto* edit = form->GetDlgItemAs<QLineEdit>(1296);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->text().isEmpty());
    auto type = [&](const QString& keys) {
        for (QChar key : keys) {
            QKeyEvent press(QEvent::KeyPress, key == u'.' ? Qt::Key_Period : Qt::Key_0 + (key.unicode() - u'0'),
                            Qt::NoModifier, QString(key));
            QApplication::sendEvent(edit, &press);
            idle.RunIdle();
        }
    };
    type("0.8");
    EXPECT_EQ(edit->text(), "0.8");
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
    EXPECT_EQ(edit->text(), "0.8");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(MaterialPanel, AThicknessOutOfRangeIsRefused)
{
    // A thickness measured in the view is what the panel starts with.
    doc->m_measuredThickness = 0.05f;
    auto form = MakeMaterialPanel();
    EXPECT_EQ(form->GetDlgItemText(1296), "  1.27");
    EXPECT_FLOAT_EQ(form->m_thickness, 0.05f);
    form->SetDlgItemText(1296, "2");
    ASSERT_TRUE(form->UpdateData(true));
    form->SetDlgItemText(1296, "200");
    form->UpdateData(true);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Bitte geben Sie ein Nummer zwischen 0 und 127 ein");
    EXPECT_EQ(form->GetDlgItemText(1296), "0.701");
    EXPECT_NEAR(form->m_thickness * 25.4, 2.0, 1e-5);
    EXPECT_EQ(doc->m_measuredThickness, -1.0f);
    // Two points or a comma put the previous thickness back.
    for (const char* text : {"1.2.3", "1,5"}) {
        form->SetDlgItemText(1296, text);
        form->UpdateData(true);
        EXPECT_EQ(form->GetDlgItemText(1296), "2.000") << text;
    }
    EXPECT_EQ(boxes.Count(), 1);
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
    form->GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(2);
    form->SetDlgItemText(1296, "1");
    form->OnIdleUpdateCmdUI();
    form->OnIdleUpdateCmdUI();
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
