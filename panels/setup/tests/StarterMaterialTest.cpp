// The starter material database of the program folder and the material-database
// editor on a machine where nothing was registered by hand: every starter file
// reads back with its values, the material panel lists them and opens the
// editor, and says so when the editor's server cannot be created.
#include "ScriptedSteps.h"
#include "CMaterialForm.h"
#include "IMat_ATL.h"
#include "MaterialFileRecord.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "MonitoredChildRunner.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "PanelTestSupport.h"
#include "RegistryKeyValueStore.h"
#include "RunTestApp.h"
#include "ServerRegistration.h"
#include "ShellTestSupport.h"

#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UnitFactors.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kBin = DREVANTO_BIN_DIR;
const fs::path kStarter = kBin / "MaterialDB";

struct Starter {
    const char* file;
    const char* name;
    double thicknessMm, yieldMPa, tensileMPa, n, r, fld0, modulusMPa, poisson, densityKgMm3;
};
const Starter kStarters[] = {
    {"matprp.dc04", "DC04", 1.0, 170, 300, 0.22, 1.8, 39.2, 210000, 0.30, 7.85e-6},
    {"matprp.dc06", "DC06", 0.8, 140, 285, 0.24, 2.1, 39.6, 210000, 0.30, 7.85e-6},
    {"matprp.aa5182", "AA5182-O", 1.2, 130, 275, 0.30, 0.75, 23.0, 70000, 0.33, 2.65e-6},
    {"matprp.aa6016", "AA6016-T4", 1.0, 120, 230, 0.25, 0.65, 25.0, 70000, 0.33, 2.70e-6},
};

TEST(StarterMaterials, EveryFileReadsBackWithItsValuesInBothReaders)
{
    for (const Starter& s : kStarters) {
        SCOPED_TRACE(s.file);
        const fs::path path = kStarter / s.file;
        // The program's material library (file units: inch, psi, lb/in^3).
        MaterialRecord record;
        ASSERT_EQ(record.ReadPropertyFile(path, 1), MaterialRecord::kReadOk);
        EXPECT_EQ(record.title, s.name);
        EXPECT_EQ(record.gradeName(), s.name);
        EXPECT_NEAR(record.thickness * 25.4, s.thicknessMm, 1e-4);
        EXPECT_NEAR(record.yieldStress * kestor::kMegapascalsPerPsi, s.yieldMPa, 0.01);
        EXPECT_NEAR(record.tensileStrength * kestor::kMegapascalsPerPsi, s.tensileMPa, 0.01);
        EXPECT_FLOAT_EQ(record.n, static_cast<float>(s.n));
        EXPECT_FLOAT_EQ(record.r, static_cast<float>(s.r));
        EXPECT_FLOAT_EQ(record.fld0, static_cast<float>(s.fld0));
        EXPECT_NEAR(record.modulus * kestor::kMegapascalsPerPsi, s.modulusMPa, 1.0);
        EXPECT_FLOAT_EQ(record.poisson, static_cast<float>(s.poisson));
        // K is the Hollomon K of the tensile strength: K (n/e)^n gives it back.
        EXPECT_NEAR(record.K * std::pow(s.n / std::exp(1.0), s.n) * kestor::kMegapascalsPerPsi, s.tensileMPa, 0.01);

        // The editor's reader, in millimetre units, finds the file whole.
        quorsel::MaterialFileRecord shown;
        EXPECT_TRUE(quorsel::ReadMaterialRecord(path, quorsel::kMillimetreUnits, shown).Clean());
        EXPECT_EQ(shown.name, s.name);
        EXPECT_NEAR(shown.values[quorsel::kValueThickness], s.thicknessMm, 1e-4);
        EXPECT_NEAR(shown.values[quorsel::kValueYield], s.yieldMPa, 0.01);
        EXPECT_NEAR(shown.values[quorsel::kValueDensity], s.densityKgMm3, 1e-9);
        EXPECT_FLOAT_EQ(shown.values[quorsel::kValueFld0], static_cast<float>(s.fld0));
    }
}

template <class T>
T* Control(QWidget* window, int id)
{
    for (T* c : window->findChildren<T*>())
        if (ui::ControlId(c) == id)
            return c;
    return nullptr;
}

QWidget* Window(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

// A value typed into an edit of the editor.
void Type(QWidget* editor, int id, const QString& text)
{
    if (auto* edit = Control<QLineEdit>(editor, id))
        edit->setText(text);
}

// "Speichern", then "Schließen" once the editor's loop runs again.
void SaveAndClose(QWidget* editor)
{
    Control<QAbstractButton>(editor, 1002)->click();
    QTimer::singleShot(0, Control<QAbstractButton>(editor, 1004), &QAbstractButton::click);
}

// A fresh machine: the registry folder is empty, the program folder is the build's.
class FreshMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        paths.ReadMaterialDatabaseFolder();
        doc = std::make_unique<CDrevantoDoc>(paths, &ui);
        doc->m_units = 2;
        host.materialFolder = paths.materialDatabaseFolder;
    }

    // The example cup's deck opened as a project of its own.
    void OpenExampleDeck()
    {
        fs::create_directories(project);
        fs::copy_file(fs::path(EXAMPLES_DIR) / "square_cup.zvi", project / "square_cup.zvi");
        ASSERT_EQ(doc->OpenModel(project / "square_cup.zvi"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    }

    // The panel's "Material DB" with the steps played in the editor; true when all ran.
    static bool RunEditor(CMaterialForm& form, std::vector<std::function<bool()>> steps)
    {
        ScriptedSteps script(std::move(steps));
        form.OnMaterialDB();
        ui::IdlePump::Instance().RunIdle();
        return script.Done();
    }

    runtest::MainWindow main;
    ShellFolders f;  // empty registry through QZV_REGISTRY_DIR
    ProgramPaths paths{kBin, f.dir.path() / "settings"};
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    std::unique_ptr<CDrevantoDoc> doc;
    RecordingHost host{[this] { return doc.get(); }};
    const fs::path project = f.dir.path() / "project";
};

TEST_F(FreshMachine, ThePanelListsTheStarterMaterialsAndOpensTheEditor)
{
    EXPECT_EQ(paths.materialDatabaseFolder, kStarter);
    auto form = MakePanel<CMaterialForm>(229, 470);
    EXPECT_EQ(form->ListedTitles(), (QStringList{"AA5182-O", "AA6016-T4", "DC04", "DC06"}));

    form->GetDlgItemAs<ui::ComboBox>(1295)->setEditText("DC04");
    form->UpdateData(true);
    QStringList editorList;
    QString editorName, editorDensity;
    ScriptedSteps script({
        [&] {
            QWidget* editor = Window("Materials DB");
            auto* name = editor ? Control<QLineEdit>(editor, 1015) : nullptr;
            if (!name || name->text().isEmpty())
                return false;  // the panel's material is loaded at the editor's first idle update
            editorName = name->text();
            if (auto* density = Control<QLineEdit>(editor, 1027))
                editorDensity = density->text();
            if (auto* list = Control<QListWidget>(editor, 1000))
                for (int i = 0; i < list->count(); ++i)
                    editorList << list->item(i)->text();
            if (QAbstractButton* close = Control<QAbstractButton>(editor, 1004))
                QTimer::singleShot(0, close, &QAbstractButton::click);
            else
                editor->close();
            return true;
        },
    });
    form->OnMaterialDB();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(editorName, "DC04");
    EXPECT_EQ(editorDensity, "7.85e-06");  // kg/mm3, without the noise of the unit conversion
    editorList.sort();
    EXPECT_EQ(editorList, (QStringList{"AA5182-O", "AA6016-T4", "DC04", "DC06"}));
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMaterialDatabaseEdited));
    // The editor's class is registered now, with the program folder's library.
    com::RegistryKeyValueStore store;
    EXPECT_EQ(store.GetValue(com::InprocServerKey(quorsel::CLSID_Mat_ATL), ""),
              fs::canonical(kBin / "libQuorsel.so").string());
}

TEST_F(FreshMachine, AMaterialMadeInTheEditorCanBeChosenInThePanel)
{
    // A copy of the starter database, so that the program folder stays as built.
    const fs::path folder = f.dir.path() / "materials";
    fs::copy(kStarter, folder);
    host.materialFolder = folder;
    auto form = MakePanel<CMaterialForm>(229, 470);
    form->GetDlgItemAs<ui::ComboBox>(1295)->setEditText("DC04");
    form->UpdateData(true);
    ScriptedSteps script({
        [&] {
            QWidget* editor = Window("Materials DB");
            auto* name = editor ? Control<QLineEdit>(editor, 1015) : nullptr;
            if (!name || name->text().isEmpty())
                return false;  // DC04 shown first
            // "Neu" after DC04, the new material's values, "Speichern", "Schließen".
            Control<QAbstractButton>(editor, 1001)->click();
            Type(editor, 1015, "X");
            Type(editor, 1017, "0.8");
            Type(editor, 1018, "0.2");
            Type(editor, 1019, "1.6");
            Type(editor, 1020, "500");
            SaveAndClose(editor);
            return true;
        },
    });
    form->OnMaterialDB();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_EQ(form->ListedTitles(), (QStringList{"AA5182-O", "AA6016-T4", "DC04", "DC06", "X"}));
    quorsel::MaterialFileRecord made;
    ASSERT_TRUE(quorsel::ReadMaterialRecord(folder / "matprp.u01", quorsel::kMillimetreUnits, made).Clean());
    EXPECT_EQ(made.title, "X");
    EXPECT_EQ(made.name, "X");
}

// A project deck whose material has no name (the example cup): the panel
// shows it as "no description", which is no file of the database. Opening the
// editor and closing it at once tells nothing and leaves the part's material as it was.
TEST_F(FreshMachine, TheEditorClosedAtOnceOverADecksMaterialTellsNothing)
{
    OpenExampleDeck();
    PartModel& model = *doc->m_partModel;
    const MaterialRecord* head = model.m_materialList ? model.m_materialList->head : nullptr;
    ASSERT_NE(head, nullptr);
    const QZVMaterial* kernel = model.GetMaterial(0);
    const float thickness = doc->m_materialThickness;
    auto form = MakePanel<CMaterialForm>(229, 470);
    form->show();
    ui::IdlePump::Instance().RunIdle();
    EXPECT_EQ(form->GetDlgItemAs<ui::ComboBox>(1295)->currentText(), "no description");
    ASSERT_TRUE(RunEditor(*form, {[&] {
        QWidget* editor = Window("Materials DB");
        auto* close = editor ? Control<QAbstractButton>(editor, 1004) : nullptr;
        if (!close)
            return false;
        QTimer::singleShot(0, close, &QAbstractButton::click);
        return true;
    }}));
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_EQ(model.m_materialList ? model.m_materialList->head : nullptr, head);
    EXPECT_EQ(model.GetMaterial(0), kernel);
    EXPECT_EQ(doc->m_materialThickness, thickness);
    EXPECT_EQ(form->GetDlgItemAs<ui::ComboBox>(1295)->currentText(), "no description");
}

// The material the README adds: in the editor "Neu" after DC04, name,
// thickness, n, r and the tensile strength, "Speichern", "Schließen". The
// editor saves the K it shows, the panel lists the material, and the process
// conditions refuse it naming yield strength and friction, which the README
// asks for as well; with them it solves.
TEST_F(FreshMachine, TheReadmesLeastMaterialFromNewToASolve)
{
    const fs::path folder = f.dir.path() / "materials";
    fs::copy(kStarter, folder);
    host.materialFolder = folder;
    MonitoredChildRunner runner;
    doc->SetChildRunner(&runner);
    doc->m_solverPath = kBin / "kolvex";
    OpenExampleDeck();
    auto form = MakePanel<CMaterialForm>(229, 470);
    form->show();
    ui::IdlePump& idle = ui::IdlePump::Instance();
    idle.RunIdle();
    QString shownK;
    const bool made = RunEditor(*form, {
        [&] {
            QWidget* editor = Window("Materials DB");
            auto* list = editor ? Control<QListWidget>(editor, 1000) : nullptr;
            if (!list || list->findItems("DC04", Qt::MatchExactly).isEmpty())
                return false;
            list->setCurrentItem(list->findItems("DC04", Qt::MatchExactly).front());
            return true;
        },
        [&] {
            QWidget* editor = Window("Materials DB");
            if (Control<QLineEdit>(editor, 1015)->text() != "DC04")
                return false;  // loaded at the editor's idle update
            Control<QAbstractButton>(editor, 1001)->click();
            Type(editor, 1015, "DC05 Test");
            Type(editor, 1017, "0.7");
            Type(editor, 1018, "0.23");
            Type(editor, 1019, "1.9");
            Type(editor, 1021, "290");
            SaveAndClose(editor);
            shownK = Control<QLineEdit>(editor, 1020)->text();
            return true;
        },
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    // What the editor shows after saving is what the file holds.
    EXPECT_EQ(shownK, "511.786");
    quorsel::MaterialFileRecord saved;
    ASSERT_TRUE(quorsel::ReadMaterialRecord(folder / "matprp.u01", quorsel::kMillimetreUnits, saved).Clean());
    EXPECT_NEAR(saved.values[quorsel::kValueK], 511.786, 0.001);
    EXPECT_TRUE(form->ListedTitles().contains("DC05 Test"));

    // Chosen in the panel: the part takes it, the process conditions do not.
    form->GetDlgItemAs<ui::ComboBox>(1295)->setEditText("DC05 Test");
    idle.RunIdle();
    idle.RunIdle();
    PartModel& model = *doc->m_partModel;
    ASSERT_TRUE(model.m_materialList && model.m_materialList->head);
    EXPECT_EQ(model.m_materialList->head->gradeName(), "DC05 Test ");
    EXPECT_NEAR(model.m_materialList->head->K * kestor::kMegapascalsPerPsi, 511.786, 0.01);
    EXPECT_FALSE(model.HasValidMaterial());
    EXPECT_EQ(model.MissingMaterialValues(), (std::vector<std::string>{"Streckgrenze", "Reibung"}));

    // Yield strength and friction given in the editor, which opens on the material.
    ASSERT_TRUE(RunEditor(*form, {[&] {
        QWidget* editor = Window("Materials DB");
        auto* name = editor ? Control<QLineEdit>(editor, 1015) : nullptr;
        if (!name || name->text() != "DC05 Test")
            return false;
        Type(editor, 1023, "160");
        Type(editor, 1028, "0.12");
        SaveAndClose(editor);
        return true;
    }}));
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    ASSERT_TRUE(model.m_materialList && model.m_materialList->head);
    EXPECT_EQ(model.m_materialList->head->gradeName(), "DC05 Test ");
    EXPECT_TRUE(model.HasValidMaterial());
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_TRUE(fs::exists(project / "square_cup.zvo"));
}

TEST_F(FreshMachine, AnEditorThatCannotBeCreatedIsReported)
{
    // A program folder without the editor's library.
    doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
    auto form = MakePanel<CMaterialForm>(229, 470);
    form->OnMaterialDB();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QString::fromUtf8("Kann die Materialdatenbank nicht starten!\n")))
        << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains("libQuorsel.so")) << boxes.Last().text.toStdString();
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kMaterialDatabaseEdited));
}

}  // namespace
