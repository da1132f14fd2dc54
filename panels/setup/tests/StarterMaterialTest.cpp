// The starter material database of the program folder and the material-database
// editor on a machine where nothing was registered by hand: every starter file
// reads back with its values, the material panel lists them and opens the
// editor, and says so when the editor's server cannot be created.
#include "ScriptedSteps.h"
#include "CMaterialForm.h"
#include "IMat_ATL.h"
#include "MaterialFileRecord.h"
#include "MaterialRecord.h"
#include "PanelTestSupport.h"
#include "RegistryKeyValueStore.h"
#include "RunTestApp.h"
#include "ServerRegistration.h"
#include "ShellTestSupport.h"

#include "UiControls.h"
#include "UiMessageBox.h"
#include "UnitFactors.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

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

    runtest::MainWindow main;
    ShellFolders f;  // empty registry through QZV_REGISTRY_DIR
    ProgramPaths paths{kBin, f.dir.path() / "settings"};
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    std::unique_ptr<CDrevantoDoc> doc;
    RecordingHost host{[this] { return doc.get(); }};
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
    auto type = [](QWidget* editor, int id, const QString& text) {
        if (auto* edit = Control<QLineEdit>(editor, id))
            edit->setText(text);
    };
    ScriptedSteps script({
        [&] {
            QWidget* editor = Window("Materials DB");
            auto* name = editor ? Control<QLineEdit>(editor, 1015) : nullptr;
            if (!name || name->text().isEmpty())
                return false;  // DC04 shown first
            // "Neu" after DC04, the new material's values, "Speichern", "Schließen".
            Control<QAbstractButton>(editor, 1001)->click();
            type(editor, 1015, "X");
            type(editor, 1017, "0.8");
            type(editor, 1018, "0.2");
            type(editor, 1019, "1.6");
            type(editor, 1020, "500");
            Control<QAbstractButton>(editor, 1002)->click();
            QTimer::singleShot(0, Control<QAbstractButton>(editor, 1004), &QAbstractButton::click);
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
