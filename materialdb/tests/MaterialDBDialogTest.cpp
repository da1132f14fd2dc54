// The material-database editor and its curve dialog, driven headless: saving new
// and existing materials and their checks, loading on selection with the
// Hollomon K, value texts, curves, deletion, and a reference picture.
#include "ReferencePicture.h"
#include "UiTestEnvironment.h"

#include "CMaterialCurveDialog.h"
#include "ControlLayout.h"
#include "CMaterialDBDialog.h"
#include "MaterialFolder.h"
#include "IQZVGraph_ATL.h"
#include "QuorselResources.h"
#include "RecordingChartControl.h"

#include "MaterialTestFiles.h"
#include "TempDir.h"
#include "ThicknessEntry.h"
#include "UnitFactors.h"
#include "UiControls.h"
#include "UiFileDialog.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quorsel;

namespace {

using materialtest::ReadText;
using materialtest::WriteText;

// A material in file units (psi, inch) with K, n and the tensile strength given.
std::string MaterialFile(const std::string& name, double k, double n, double tensile,
                         const std::string& thickness = "0.0787")
{
    // Two title lines are followed by 10, 10 and 9 numbers. K is the first, n the second, the
    // thickness the tenth and the tensile strength the twelfth. The stream writes doubles with six
    // significant digits, so 300 MPa given in psi arrives slightly rounded, which is why tests on
    // it compare with a tolerance.
    std::ostringstream s;
    s << "Titel \n" << name << " \n"
      << k << " " << n << " 0 0 1.6 25000 30000000 25 30 " << thickness << " \n"
      << "34 " << tensile << " 0.1 1.2 0.2 0.3 0 0.2832 22.5 24 \n"
      << "0.3 0 0 0 1 2 3 4 5\n";
    return s.str();
}

// The editor with the curve dialog replaced by a scripted choice.
class Editor : public CMaterialDBDialog {
public:
    // Folder, current material and units are set before Create, which fills the list and loads the
    // material. A test that wants other units calls SetUnitSystem between construction and Open.
    explicit Editor(const fs::path& folder, const QString& current = QString())
    {
        SetFolder(folder);
        SetCurrentMaterial(current);
        SetUnitSystem(kMillimetreUnits);
    }
    // Runs the idle work once after creation, so that a test starts with the list selection
    // handled and the controls enabled or disabled to match.
    void Open()
    {
        Create();
        ui::IdlePump::Instance().RunIdle();
    }
    // Qt ignores click() on a disabled button, so a test that expects an effect also relies on the
    // button being enabled.
    void Click(int id) { GetDlgItemAs<QAbstractButton>(id)->click(); }
    // setText stands for a whole entry at once, and the idle run lets the editor take it over
    // before the next step. Tests about single keys send key events instead.
    void Type(int id, const QString& text)
    {
        GetDlgItemAs<QLineEdit>(id)->setText(text);
        ui::IdlePump::Instance().RunIdle();
    }
    QString Text(int id) const { return GetDlgItemText(id); }
    // The text of the label on the right of an edit, in its row.
    QString UnitBeside(int id) const
    {
        // A label counts as beside the edit if it starts to its right, less than 40 pixels away,
        // with the centres less than 8 pixels apart in height. The first match wins, and with none
        // the result is an empty string.
        const QWidget* edit = GetDlgItemAs<QLineEdit>(id);
        for (const QLabel* label : findChildren<QLabel*>())
            if (label->geometry().left() > edit->geometry().right() &&
                std::abs(label->geometry().center().y() - edit->geometry().center().y()) < 8 &&
                label->geometry().left() - edit->geometry().right() < 40)
                return label->text();
        return {};
    }
    void Select(const QString& name)
    {
        // Goes through the list's current row, as a user's choice does, and then lets the idle
        // work load the material. The name must match an entry exactly, unlike the prefix accepted
        // for the current material at opening.
        auto list = GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST);
        list->setCurrentRow(list->FindStringExact(-1, name));
        ui::IdlePump::Instance().RunIdle();
    }

    // Handed back by every run of the curve dialog until a test changes it; the default stands for
    // a user who alters nothing.
    CurveChoices answer;
    int curveRuns = 0;
    int shownPoints = 0;

protected:
    // Replaces the modal dialog, which would wait for a user. It records the run and the number of
    // points of the latest curve, and returns the scripted choices as if they had been confirmed.
    void RunCurveDialog(CurveKind, const Curve& curve, CurveChoices& choices) override
    {
        ++curveRuns;
        shownPoints = static_cast<int>(curve.size());
        choices = answer;
    }
};

// Enters just what a save demands: name, thickness, N, R and a K, which makes a tensile strength
// unnecessary. The editor must be on a new material already, or the values would go into the
// selected one.
void FillNewMaterial(Editor& e, const QString& name)
{
    e.Type(IDC_NAME, name);
    e.Type(IDC_THICKNESS, "0.8");
    e.Type(IDC_N, "0.2");
    e.Type(IDC_R, "1.6");
    e.Type(IDC_K, "500");
}

// Google Test builds a new fixture for each test, so every test has its own folder holding one
// material, DC04, in matprp.u01. The message box recorder lives as long as the fixture and keeps
// boxes from waiting for an answer.
class MaterialDBDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        // The values are in file units: a K of 73000 psi is about 503.3 MPa, and the yield stress
        // of 25000 psi shows as 172.369 MPa or 25 ksi.
        WriteText(dir / "matprp.u01", MaterialFile("DC04", 73000, 0.22, 45000));
    }
    testsupport::TempDir dir{"matdb"};
    ui::MessageBoxRecorder boxes;
};

TEST_F(MaterialDBDialogTest, NewAndSaveTwiceShowsTheDuplicateName)
{
    Editor e(dir.path());
    e.Open();
    e.Click(IDC_NEW);
    FillNewMaterial(e, "DX56");
    e.Click(IDC_SAVE);
    // The text of the last box is added to the failure, so an unexpected refusal names its own
    // reason.
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
    ASSERT_TRUE(fs::exists(dir / "matprp.u2"));
    // The first 11 characters cover the title line and the start of the name line, each holding
    // the name and a blank.
    EXPECT_EQ(ReadText(dir / "matprp.u2").substr(0, 11), "DX56 \nDX56 ");
    EXPECT_EQ(e.GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->GetCount(), 2);

    // No other material was selected in between, yet the name now belongs to the one just written,
    // so the save is refused and no third file appears.
    e.Click(IDC_SAVE);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Material Name already exists! Please change it to unique name.");
    // The mask keeps the icon bits of the box type, so the check does not depend on which buttons
    // the box has.
    EXPECT_EQ(boxes.Last().type & 0xF0, ui::MB_ICONEXCLAMATION);
    EXPECT_FALSE(fs::exists(dir / "matprp.u3"));
}

// DC04 carries the title "Titel", which differs from its name. A title left over from the material
// shown before would therefore be seen in the first line of the new file.
TEST_F(MaterialDBDialogTest, ANewMaterialIsTitledWithItsNameNotTheOneShownBefore)
{
    Editor e(dir.path(), "DC04");
    e.Open();
    ASSERT_EQ(e.Text(IDC_NAME), "DC04");
    e.Click(IDC_NEW);
    FillNewMaterial(e, "DC05 Test");
    e.Click(IDC_SAVE);
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
    EXPECT_EQ(ReadText(dir / "matprp.u2").substr(0, 22), "DC05 Test \nDC05 Test \n");
    // The material it was made after keeps its own title.
    EXPECT_EQ(ReadText(dir / "matprp.u01").substr(0, 6), "Titel ");
}

// A new material given by its tensile strength is saved with the K the editor
// then shows (Hollomon, 300 MPa and n 0.2: 505.562 MPa), not with K 0.
TEST_F(MaterialDBDialogTest, SaveWritesTheKOfTheTensileStrength)
{
    // K follows from K = Rm * (e / n)^n: 2.71828 / 0.2 is 13.5914, its 0.2th power is 1.68521, and
    // times 300 this gives 505.562. The test looks at both the edit and the file, because the save
    // has to compute K before it writes.
    Editor e(dir.path());
    e.Open();
    e.Click(IDC_NEW);
    e.Type(IDC_NAME, "Rm");
    e.Type(IDC_THICKNESS, "0.8");
    e.Type(IDC_N, "0.2");
    e.Type(IDC_R, "1.6");
    e.Type(IDC_TENSILE, "300");
    e.Click(IDC_SAVE);
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
    EXPECT_EQ(e.Text(IDC_K), "505.562");
    MaterialFileRecord saved;
    ASSERT_TRUE(ReadMaterialRecord(dir / "matprp.u2", kMillimetreUnits, saved).Clean());
    // The file holds psi, so the value has been converted there and back and rounded on the way;
    // hence the tolerance.
    EXPECT_NEAR(saved.values[kValueK], 505.56, 0.01);
}

TEST_F(MaterialDBDialogTest, SaveChecksInOrder)
{
    Editor e(dir.path());
    e.Open();
    e.Click(IDC_NEW);
    struct Step {
        int edit;
        const char* text;
        const char* message;
    };
    // The entries stay from step to step, so each step mends the fault reported before and
    // uncovers the next check: name, N, R, thickness, then K or tensile strength. Changing the
    // order of the checks in the editor breaks this table. An edit id of 0 types nothing, and a
    // null message means that the save must succeed.
    const Step steps[] = {
        {0, nullptr, "Please enter a material description before saving!"},
        {IDC_NAME, "   ", "Please enter a material description before saving!"},
        {IDC_NAME, "DX56", "Please enter a N value before saving!"},
        {IDC_N, "0.2", "Please enter a R value before saving!"},
        {IDC_R, "1.6", "Please enter a thickness value before saving!"},
        {IDC_THICKNESS, "0.8", "Please enter either a K value or UTS value before saving!"},
        {IDC_TENSILE, "300", nullptr},
    };
    for (const Step& s : steps) {
        if (s.edit)
            e.Type(s.edit, s.text);
        // Cleared before each click, so that the count below is that of this step alone.
        boxes.Clear();
        e.Click(IDC_SAVE);
        if (!s.message) {
            EXPECT_EQ(boxes.Count(), 0);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1) << s.message;
        EXPECT_EQ(boxes.Last().text, s.message);
    }
    EXPECT_TRUE(fs::exists(dir / "matprp.u2"));
}

TEST_F(MaterialDBDialogTest, NZeroIsAcceptedWithAStressStrainCurve)
{
    // A curve file bears the number of its material without the dot: matprp.u01 goes with
    // matprpu01.ssc.
    WriteText(dir / "matprpu01.ssc", "0.02 29000\n0.3 72000\n");
    Editor e(dir.path(), "DC04");
    e.Open();
    EXPECT_TRUE(e.IsDlgItemEnabled(IDC_SSC_SHOW));
    EXPECT_FALSE(e.IsDlgItemEnabled(IDC_SSC_READ));
    // With a stress-strain curve present these four values are no longer entered by hand. FLD0
    // stays open, since it is the forming limit curve that locks it.
    for (int id : {IDC_N, IDC_K, IDC_TENSILE, IDC_YIELD})
        EXPECT_FALSE(e.IsDlgItemEnabled(id)) << id;
    EXPECT_TRUE(e.IsDlgItemEnabled(IDC_FLD0));
    // Set without an idle run, and in a disabled edit, so the save itself has to pick up the text.
    // Without the curve an N of 0 would not do.
    e.GetDlgItemAs<QLineEdit>(IDC_N)->setText("0");
    e.Click(IDC_SAVE);
    EXPECT_EQ(boxes.Count(), 0);
    MaterialFileRecord saved;
    ASSERT_TRUE(ReadMaterialRecord(dir / "matprp.u01", kMillimetreUnits, saved).Clean());
    EXPECT_EQ(saved.values[kValueN], 0.0f);
}

TEST_F(MaterialDBDialogTest, SelectionLoadsOnceAndFillsTheHollomonK)
{
    // K is 0 here and the tensile strength is 300 MPa with n 0.2, so loading has to work out a K
    // of about 505.56 MPa.
    WriteText(dir / "matprp.u02", MaterialFile("Alu", 0, 0.2, 300 / kestor::kMegapascalsPerPsi));
    Editor e(dir.path(), "dc0");  // the first entry that begins with the text, case ignored
    e.Open();
    EXPECT_EQ(e.Text(IDC_NAME), "DC04");
    // 0.0787 in times 25.4 is 1.99898 mm, shown with all its digits because a shorter text would
    // stand for another gauge.
    EXPECT_EQ(e.Text(IDC_THICKNESS), "1.99898");  // 0.0787 in, not 1.999 mm (0.078701 in)
    EXPECT_EQ(e.Text(IDC_YIELD), "172.369");
    EXPECT_EQ(e.Text(IDC_UNIT_K), "MPa");
    // FLD0 is entered in per cent, like the other strains.
    EXPECT_EQ(e.UnitBeside(IDC_FLD0), "%");
    EXPECT_EQ(e.UnitBeside(IDC_UNIFORM_ELONGATION), "%");

    // Selecting it again without another selection in between does nothing.
    e.Type(IDC_R, "2.5");
    // If the same material were loaded again, the 2.5 just typed would turn back into the 1.6 of
    // the file.
    e.Select("DC04");
    EXPECT_EQ(e.Text(IDC_R), "2.5");

    const std::string before = ReadText(dir / "matprp.u02");
    // Selecting has an effect on disk: the K filled in is written back to the material's file at
    // once, without a click on save. The comparison of the file before and after proves it.
    e.Select("Alu");
    EXPECT_TRUE(e.Text(IDC_K).startsWith("505.5")) << e.Text(IDC_K).toStdString();
    const std::string after = ReadText(dir / "matprp.u02");
    EXPECT_NE(before, after);
    MaterialFileRecord r;
    ReadMaterialRecord(dir / "matprp.u02", kMillimetreUnits, r);
    EXPECT_NEAR(r.values[kValueK], 505.56, 0.01);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(MaterialDBDialogTest, UnknownCurrentMaterialSelectsNothing)
{
    // No entry begins with this text, so the editor opens without a selection and without a
    // message.
    Editor e(dir.path(), "Nope");
    e.Open();
    EXPECT_EQ(e.GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->GetCurSel(), -1);
    EXPECT_EQ(e.Text(IDC_NAME), "");
    EXPECT_EQ(boxes.Count(), 0);
    // Shown, the list has the focus and its first row is current, not chosen:
    // nothing is loaded, and "Löschen" deletes nothing.
    e.show();
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    // A Qt list that gets the focus by Tab makes its first row current by itself. The editor must
    // not take that for a choice, or opening it would load, and the delete button remove, a
    // material nobody picked.
    e.GetDlgItem(IDC_MATERIAL_LIST)->setFocus(Qt::TabFocusReason);
    ui::IdlePump::Instance().RunIdle();
    // A second idle round, so that a load put off to a later round would show as well.
    ui::IdlePump::Instance().RunIdle();
    EXPECT_EQ(e.Text(IDC_NAME), "");
    e.Click(IDC_DELETE);
    EXPECT_TRUE(fs::exists(dir / "matprp.u01"));
    EXPECT_EQ(e.GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->GetCount(), 1);
}

TEST_F(MaterialDBDialogTest, ValueTexts)
{
    Editor e(dir.path(), "DC04");
    e.Open();
    e.GetDlgItemAs<QLineEdit>(IDC_R)->setFocus();
    // The comma is not accepted as a decimal sign, and the edit goes back to the stored value
    // instead of keeping the 1 before it.
    e.Type(IDC_R, "1,5");
    EXPECT_EQ(e.Text(IDC_R), "1.6");  // not taken: the stored value again
    EXPECT_FLOAT_EQ(e.Record().values[kValueR], 1.6f);
    e.Type(IDC_R, "1.5e2");
    EXPECT_FLOAT_EQ(e.Record().values[kValueR], 150.0f);
    // An empty edit leaves the record as it was; the 150 from the step before is still there.
    e.Type(IDC_R, "");
    EXPECT_FLOAT_EQ(e.Record().values[kValueR], 150.0f);

    // Inch units show ksi; any code but 2 is inch units.
    Editor inch(dir.path(), "DC04");
    // Neither of the two codes is needed for inch units: 0 works too. The yield stress of 25000
    // psi then shows as 25 ksi and the thickness as it stands in the file.
    inch.SetUnitSystem(0);
    inch.Open();
    EXPECT_EQ(inch.Text(IDC_YIELD), "25");
    EXPECT_EQ(inch.Text(IDC_THICKNESS), "0.0787");
    EXPECT_EQ(inch.Text(IDC_UNIT_THICKNESS), "in");
    EXPECT_EQ(inch.Text(IDC_UNIT_DENSITY), "lb/in3");
}

// The thickness as the file keeps it (the tenth number after the two title lines).
std::string FileThickness(const fs::path& file)
{
    // Returns the token as text, not as a number, so the test also sees how many digits were
    // written. The loop includes the index of the thickness and so reads ten tokens, the last of
    // which is kept.
    std::istringstream in(ReadText(file));
    std::string line, token;
    std::getline(in, line);
    std::getline(in, line);
    for (int i = 0; i <= kValueThickness; ++i)
        in >> token;
    return token;
}

// The thickness typed is the thickness kept, and one only shown is never read
// back: in inch and mm, with digits beyond the fourth, left as shown or typed
// (also back to the text shown after another), saved with "Speichern" as it
// is and with a K of 0, which the editor fills in from the tensile strength
// and shows, with every value, before it writes the file.
TEST_F(MaterialDBDialogTest, TheThicknessTypedOrShownIsTheThicknessSaved)
{
    // One case gives the units, the thickness in the file in inches, the texts typed one after
    // another, the text then shown and the text in the file after saving. An empty list means that
    // the field is not touched.
    struct Case {
        int units;
        const char* inFile;
        std::vector<const char*> typed;
        const char* shown;
        const char* saved;
    };
    // A save writes six decimals: 0.0787 becomes 0.078700, and 1.5 mm divided by 25.4 is 0.0590551
    // and becomes 0.059055. An edit shows typed text as it was typed, so "1.500" keeps its zeros.
    const Case cases[] = {
        {kInchUnits, "0.027559", {}, "0.027559", "0.027559"},
        {kInchUnits, "0.0787", {"0.027559"}, "0.027559", "0.027559"},
        {kInchUnits, "0.027559", {"0.03", "0.027559"}, "0.027559", "0.027559"},
        {kInchUnits, "0.027559", {"0.02756"}, "0.02756", "0.027560"},
        {kInchUnits, "0.059055", {}, "0.059055", "0.059055"},
        {kInchUnits, "0.0787", {"0.0591"}, "0.0591", "0.059100"},
        {kMillimetreUnits, "0.027559", {}, "0.700", "0.027559"},
        {kMillimetreUnits, "0.0787", {}, "1.99898", "0.078700"},
        {kMillimetreUnits, "0.0787", {"1.5"}, "1.5", "0.059055"},
        {kMillimetreUnits, "0.059055", {"1.9", "1.500"}, "1.500", "0.059055"},
    };
    for (const bool kFilledIn : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.inFile) + (c.units == kInchUnits ? " in" : " mm") +
                         (kFilledIn ? ", K filled in" : ""));
            // Written anew for each case, since the case before has saved into the same file.
            WriteText(dir / "matprp.u01", MaterialFile("DC04", 73000, 0.22, 45000, c.inFile));
            Editor e(dir.path(), "DC04");
            e.SetUnitSystem(c.units);
            e.Open();
            for (const char* text : c.typed)
                e.Type(IDC_THICKNESS, text);
            // A K of 0 makes the save compute K and fill all the edits again. That refresh must
            // not turn the shown thickness into a new entry.
            if (kFilledIn)
                e.Type(IDC_K, "0");
            EXPECT_EQ(e.Text(IDC_THICKNESS), c.shown);
            e.Click(IDC_SAVE);
            ASSERT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
            EXPECT_EQ(FileThickness(dir / "matprp.u01"), c.saved);
            // Saved again without a key: the same file.
            const std::string once = ReadText(dir / "matprp.u01");
            // The second save must neither drift by rounding nor be refused as a duplicate name,
            // because the material saved is the selected one itself.
            e.Click(IDC_SAVE);
            EXPECT_EQ(ReadText(dir / "matprp.u01"), once);
        }
}

// "200" typed key by key into the thickness, the field then left or the save
// clicked while it still has the focus: refused with the range, the gauge
// shown and saved the one from before the typing, in mm and in inch.
TEST_F(MaterialDBDialogTest, AThicknessOutOfRangeLeavesTheGaugeAsItWas)
{
    for (const int units : {kMillimetreUnits, kInchUnits})
        for (const bool left : {true, false}) {
            SCOPED_TRACE(std::to_string(units) + (left ? ", field left" : ", saved while typing"));
            // 0.0315 in is 0.8001 mm, a gauge whose shown text differs between the two unit
            // systems while the file text must stay the same.
            WriteText(dir / "matprp.u01", MaterialFile("DC04", 73000, 0.22, 45000, "0.0315"));
            Editor e(dir.path(), "DC04");
            e.SetUnitSystem(units);
            e.Open();
            e.show();
            // Qt gives the focus only to widgets of the active window, and the test depends on the
            // edit getting and losing it.
            QApplication::setActiveWindow(&e);
            const float gauge = e.Record().values[kValueThickness];
            const QString shown = e.Text(IDC_THICKNESS);
            auto* edit = e.GetDlgItemAs<QLineEdit>(IDC_THICKNESS);
            edit->setFocus();
            // With the old text selected the first key replaces it, so the edit holds "200" at the
            // end and not the old gauge with digits added.
            edit->selectAll();
            boxes.Clear();
            // The idle work runs after each key, as it does between real keystrokes. Were the
            // field read then, the first key alone would already have stored a gauge of 2, and the
            // later refusal would return to that instead of the gauge from before.
            for (const QChar c : QString("200")) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &key);
                ui::IdlePump::Instance().RunIdle();
            }
            EXPECT_EQ(e.Record().values[kValueThickness], gauge) << "nothing is read while the keys come";
            // One pass moves the focus away, which triggers the check; in the other the save has
            // to do it, since click() does not move the focus.
            if (left)
                e.GetDlgItemAs<QLineEdit>(IDC_NAME)->setFocus();
            e.Click(IDC_SAVE);
            QCoreApplication::processEvents();
            // Events still waiting are handled first, so a second report would be counted. When
            // the field is left and the save follows, the range may be reported only once.
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().text.toStdString(), thickness::RangeText(units) + "\nDie Dicke bleibt " + shown.toStdString() + " " + thickness::ThicknessUnitText(units) + ".");
            EXPECT_EQ(e.Record().values[kValueThickness], gauge);
            EXPECT_EQ(e.Text(IDC_THICKNESS), shown);
            EXPECT_EQ(FileThickness(dir / "matprp.u01"), "0.031500");
        }
}

TEST_F(MaterialDBDialogTest, DamagedAndUnreadableFilesAreReported)
{
    // A link to a target that does not exist appears in the folder but cannot be opened. That is
    // reported while the editor opens; the two damaged files, which still yield a name, are
    // reported when selected.
    fs::create_symlink(dir / "gone", dir / "matprp.u05");
    WriteText(dir / "matprp.u03", "T\nKurz\n70000 0.2\n");
    // The second number is the word "abc", while the count of values is complete, so this tells a
    // wrong value from a file that ends too early.
    WriteText(dir / "matprp.u04", "T\nWirr\n7e4 abc 0 0 1.6 1 2 3 4 5\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 1 2 3 4 5\n");
    Editor e(dir.path());
    e.Open();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Material file can not be found!"));
    EXPECT_EQ(boxes.Last().type & 0xF0, ui::MB_ICONSTOP);

    // The short file has an n and a K but lacks the rest. Writing it back would fill the gaps with
    // values nobody entered, so it must stay byte for byte the same.
    const std::string shortFile = ReadText(dir / "matprp.u03");
    e.Select("Kurz");
    EXPECT_TRUE(boxes.Last().text.startsWith("Material file is incomplete!"));
    EXPECT_EQ(ReadText(dir / "matprp.u03"), shortFile);  // not rewritten with a K
    e.Select("Wirr");
    EXPECT_TRUE(boxes.Last().text.startsWith("Material file contains values that are not numbers!"));
}

TEST_F(MaterialDBDialogTest, CurvesShowConvertAndTravelWithNew)
{
    WriteText(dir / "matprpu01.ssc", "0.02 200\n0.3 500\n");
    // With u01 and u03 in the folder the new material below becomes number 4, which shows that the
    // gap at 2 is not filled.
    WriteText(dir / "matprp.u03", MaterialFile("Ohne", 73000, 0.22, 45000));
    Editor e(dir.path(), "DC04");
    e.Open();
    ASSERT_TRUE(e.HasCurve(CurveKind::StressStrain));
    // The answer declares the stresses to be in MPa, so the curve is converted to psi, the unit of
    // the files.
    e.answer = {kLogarithmic, kLogarithmic, kUnitMegapascal};
    e.Click(IDC_SSC_SHOW);
    e.Click(IDC_SSC_SHOW);  // converted from the curve as read, not twice
    EXPECT_EQ(e.curveRuns, 2);
    EXPECT_EQ(e.shownPoints, 2);
    // 500 MPa is about 72519 psi. Converting an already converted curve again would give about
    // 10.5 million.
    EXPECT_NEAR(e.WorkingCurve(CurveKind::StressStrain)[1].y, 500 / kestor::kMegapascalsPerPsi, 1e-6);

    // New keeps the curve; the new material gets its file.
    e.Click(IDC_NEW);
    EXPECT_TRUE(e.HasCurve(CurveKind::StressStrain));
    FillNewMaterial(e, "DX56");
    e.Click(IDC_SAVE);
    ASSERT_EQ(boxes.Count(), 0);
    Curve saved;
    // The curve is written when the new material is saved, under the new number and with the
    // converted stresses.
    ASSERT_EQ(ReadCurveFile(dir / "matprpu4.ssc", saved), CurveReadStatus::Ok);
    EXPECT_NEAR(saved[1].y, 500 / kestor::kMegapascalsPerPsi, 1e-5);

    // A material without curves drops the curves of the one shown before.
    e.Select("Ohne");
    EXPECT_FALSE(e.HasCurve(CurveKind::StressStrain));
    EXPECT_FALSE(e.IsDlgItemEnabled(IDC_SSC_SHOW));
    EXPECT_TRUE(e.IsDlgItemEnabled(IDC_N));

    // Remove deletes the curve file of the selected material.
    e.Select("DC04");
    // The curve file of DC04 was left alone by showing and converting, so selecting the material
    // finds its curve again.
    ASSERT_TRUE(e.HasCurve(CurveKind::StressStrain));
    // Removing takes effect on disk at once, without a save, and opens the edits that the curve
    // had locked.
    e.Click(IDC_SSC_REMOVE);
    EXPECT_FALSE(fs::exists(dir / "matprpu01.ssc"));
    EXPECT_TRUE(e.IsDlgItemEnabled(IDC_SSC_READ));
    EXPECT_TRUE(e.IsDlgItemEnabled(IDC_K));
}

TEST_F(MaterialDBDialogTest, ReadCurveThroughTheFileDialog)
{
    WriteText(dir / "flc.flc", "-20 45\n0 30\n30 50\n");
    Editor e(dir.path(), "DC04");
    e.Open();
    ui::CommonDialogScript script;
    // The name chosen does not exist. The message must come instead of the curve dialog, and the
    // read button must stay usable for the second try.
    script.AnswerFile(QString::fromStdString((dir / "none.flc").string()));
    e.Click(IDC_FLC_READ);
    EXPECT_EQ(boxes.Last().text, "Kann Datei mit Materialkurve nicht öffnen!");
    EXPECT_EQ(e.curveRuns, 0);
    script.AnswerFile(QString::fromStdString((dir / "flc.flc").string()));
    e.Click(IDC_FLC_READ);
    ASSERT_EQ(script.FileRequests().size(), 2u);
    EXPECT_EQ(script.FileRequests()[1].defaultExt, "flc");
    EXPECT_EQ(e.curveRuns, 1);
    EXPECT_EQ(e.shownPoints, 3);
    // With a forming limit curve present FLD0 is no longer entered by hand, and another curve can
    // be read only after this one is removed.
    EXPECT_FALSE(e.IsDlgItemEnabled(IDC_FLD0));
    EXPECT_FALSE(e.IsDlgItemEnabled(IDC_FLC_READ));
}

TEST_F(MaterialDBDialogTest, DeleteWidenAndKeys)
{
    WriteText(dir / "matprpu01.flc", "0 30\n");
    Editor e(dir.path(), "DC04");
    e.Open();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Sent to the dialog itself and not to the list, the key must delete nothing.
    QCoreApplication::sendEvent(&e, &del);
    EXPECT_TRUE(fs::exists(dir / "matprp.u01"));

    EXPECT_EQ(e.width(), 396);
    e.Click(IDC_WIDEN);
    // Widening adds 400 pixels, and the button's text then points the other way.
    EXPECT_EQ(e.width(), 796);
    EXPECT_EQ(e.Text(IDC_WIDEN), "<<");

    // Deletes the material together with its curve file and asks no question. As the list is then
    // empty, the editor goes over to a new material with no name and a K of 0.
    e.Click(IDC_DELETE);
    EXPECT_FALSE(fs::exists(dir / "matprp.u01"));
    EXPECT_FALSE(fs::exists(dir / "matprpu01.flc"));
    EXPECT_EQ(e.GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->GetCount(), 0);
    EXPECT_TRUE(e.IsNewMaterial());
    EXPECT_EQ(e.Text(IDC_NAME), "");
    EXPECT_EQ(e.Text(IDC_K), "0");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(MaterialCurveDialogTest, ModesAndChoices)
{
    uitest::App();
    // Declared before the dialogs so that it is destroyed after them, since they are given only
    // its address.
    RecordingChartControl chart;
    CMaterialCurveDialog flc;
    flc.Chart().AttachControl(&chart);
    // The chart is attached and the curve prepared before Create, which draws at once and takes
    // title and visible controls from the curve kind.
    flc.Prepare(CurveKind::FormingLimit, {{-20, 40}, {0, 25}, {30, 50}});
    flc.Create();
    EXPECT_EQ(flc.windowTitle(), "Darstellung Grenzformänderungskurve");
    EXPECT_TRUE(flc.IsDlgItemVisible(IDC_STRAIN_MEASURE));
    for (int id : {IDC_STRESS_DEFINITION, IDC_STRESS_UNIT, IDC_LABEL_STRESS_DEFINITION, IDC_LABEL_STRESS_UNIT})
        EXPECT_FALSE(flc.IsDlgItemVisible(id)) << id;
    EXPECT_EQ(flc.PointCount(), 3);
    // The x range runs from the smallest to the largest strain, -20 to 30. The y range begins at 0
    // although the lowest point is 25.
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetXMinCoord)->args[0].Float(), -20.0f);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetXMaxCoord)->args[0].Float(), 30.0f);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetYMinCoord)->args[0].Float(), 0.0f);
    // The chart gets its texts with one byte per character, so the umlaut is the single byte E4
    // and not the two bytes of UTF-8.
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetGraphInfo)->texts[1], "Hauptform\xE4nderung");

    CMaterialCurveDialog ssc;
    ssc.Chart().AttachControl(&chart);
    ssc.Prepare(CurveKind::StressStrain, {{0.02, 200}, {0.1, 350}, {0.3, 500}});
    ssc.Create();
    EXPECT_EQ(ssc.windowTitle(), "Darstellung Fließkurve");
    EXPECT_TRUE(ssc.IsDlgItemVisible(IDC_STRESS_UNIT));
    EXPECT_EQ(ssc.GetDlgItemText(IDC_STRESS_UNIT), "psi");
    EXPECT_EQ(ssc.GetDlgItemText(IDC_STRAIN_MEASURE), "logarithmisch");
    auto unit = ssc.GetDlgItemAs<ui::ComboBox>(IDC_STRESS_UNIT);
    unit->setCurrentIndex(unit->FindStringExact(-1, "MPa"));
    // In Qt setCurrentIndex does not emit activated, which stands for a choice made by the user,
    // so the test sends the signal itself.
    emit unit->activated(unit->currentIndex());
    EXPECT_EQ(ssc.Choices().stressUnit, kUnitMegapascal);
}

// What the curve dialog passes to the chart, in order: a stress-strain curve from
// 0.02 to 0.3 and 200 to 500 is shown from 0 to 0.3 and from 0 to 500.
TEST(MaterialCurveDialogTest, PassesTheCurveToTheChart)
{
    uitest::App();
    RecordingChartControl chart;
    CMaterialCurveDialog dialog;
    dialog.Chart().AttachControl(&chart);
    dialog.Prepare(CurveKind::StressStrain, {{0.02, 200}, {0.1, 350}, {0.3, 500}});
    dialog.Create();
    using namespace qzvgraph;
    const std::vector<com::DISPID> order = {
        DISPID_SetGraphInfo, DISPID_SetNumCurves,    DISPID_SetCurve1,    DISPID_SetScanLine,
        DISPID_SetYAutoRange, DISPID_SetXAutoRange,  DISPID_SetSameScale, DISPID_ShowTextOnMiddle,
        DISPID_SetXMinCoord, DISPID_SetXMaxCoord,    DISPID_SetYMinCoord, DISPID_SetYMaxCoord,
        DISPID_SetPrecision};
    // Stops the test on a wrong number of calls, because everything below reads the calls by
    // position.
    ASSERT_EQ(chart.calls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(chart.calls[i].id, order[i]) << i;
    const auto arg = [&](std::size_t call, std::size_t index) { return chart.calls[call].args[index]; };
    EXPECT_EQ(chart.calls[0].texts[0], "Form\xE4nderung");
    EXPECT_EQ(chart.calls[0].texts[1], "Spannung");
    EXPECT_EQ(chart.calls[0].texts[4], "");
    EXPECT_EQ(arg(1, 0).Int(), 1);
    EXPECT_EQ(arg(1, 1).Int(), 3);
    // The third argument is expected to be a null float reference here; the first two calls above
    // carry one curve and three points.
    EXPECT_EQ(arg(2, 2).FloatRef(), nullptr);
    // Scan line, both automatic ranges and the common scale are switched off before the four
    // limits follow in calls 8 to 11.
    for (std::size_t call : {3, 4, 5, 6})
        EXPECT_EQ(arg(call, 0).Int(), 0) << call;
    EXPECT_EQ(arg(7, 0).Int(), 1);
    EXPECT_EQ(arg(8, 0).Float(), 0.0f);
    EXPECT_EQ(arg(9, 0).Float(), 0.3f);
    EXPECT_EQ(arg(10, 0).Float(), 0.0f);
    EXPECT_EQ(arg(11, 0).Float(), 500.0f);
    EXPECT_EQ(arg(12, 0).Int(), 4);
}

// Without the chart control the dialog still asks its questions, and says why the
// curve is not drawn.
TEST(MaterialCurveDialogTest, MissingChartIsReported)
{
    // No chart is attached here. The report comes from Create, exactly once, and the controls for
    // the questions must still be there.
    uitest::App();
    ui::MessageBoxRecorder boxes;
    CMaterialCurveDialog dialog;
    dialog.Prepare(CurveKind::StressStrain, {{0.02, 200}});
    dialog.Create();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith("Kann das Diagramm der Materialkurve nicht anzeigen!"));
    EXPECT_TRUE(dialog.IsDlgItemVisible(IDC_STRESS_UNIT));
}

// The editor widened with a material, compared with the reference picture beside
// this test. Set DREVANTO_UPDATE_REFERENCE=1 to write it anew.
TEST_F(MaterialDBDialogTest, EditorMatchesTheReferencePicture)
{
    WriteText(dir / "matprpu01.ssc", "0.02 29000\n");
    Editor e(dir.path(), "DC04");
    e.Open();
    e.Click(IDC_WIDEN);
    // Layout faults are added as failures that do not stop the test, so one run lists them all and
    // still compares the picture.
    for (const std::string& fault : layoutcheck::Faults(e))
        ADD_FAILURE() << fault;
    // Brought to one pixel format, so that the comparison does not depend on what grab() delivers
    // on a platform.
    const QImage shot = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pictures of different sizes cannot be compared pixel by pixel, so a wrong size ends the test
    // here.
    ASSERT_EQ(shot.size(), QSize(796, 430));
    const uitest::PictureDifference diff =
        uitest::CompareWithReference(shot, QStringLiteral(DREVANTO_TEST_DATA "/material_db_dialog.png"), 48);
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LT(diff.meanChannel, 2.0);
    // Of the 796 * 430 = 342280 pixels fewer than 1711 may differ, half a per cent, which leaves
    // room for small differences in drawing text.
    EXPECT_LT(diff.differing, diff.pixels / 200);
}

}  // namespace
