/*
 * Exercises the settings that a document reads when it is constructed and writes when it is
 * destroyed: small text files in the program folder, smoothing values and a result range in the
 * registry. Each test builds its own ShellFolders and usually seeds files or registry values
 * before constructing the document, then compares members or stored text. Order matters: most
 * files can be checked only after the document's scope has closed, while units.cfg and the copied
 * smoothing values are there during its life. The last tests cover where the files go if the
 * program folder cannot be written, and how the paths are derived.
 */
#include "ShellTestSupport.h"

#include "PartModel.h"
#include "QZVMeshRepairSettingsWriter.h"
#include "Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Twelve lines with no newline at the end: six integers, two colours, four integers. The colours
// are shares of 255 with six decimals, for example 120/255 = 0.470588 and 215/255 = 0.843137.
// Tests compare the whole text, so a changed number format fails as well as a changed value.
const char* const kDefaultOptionFile =
    "0\n0\n0\n0\n0\n1\n0.203922 0.203922 0.470588\n0.784314 0.784314 0.843137\n0\n0\n1\n1";

TEST(DocSettings, FilesWrittenAtDestructionWithoutAModel)
{
    ShellFolders f;
    {
        // The inner scope is needed because the files read after it are written by the destructor.
        CDrevantoDoc doc(f.Paths());
        EXPECT_EQ(doc.m_units, 2);  // a missing units.cfg is created with millimetre
        // The file counts units from 0 and m_units from 1, so millimetre is "1" here and 2 in the
        // member.
        EXPECT_EQ(ReadText(f.Bin("units.cfg")), "1");
    }
    EXPECT_EQ(ReadText(f.Bin("QZVOption.cfg")), kDefaultOptionFile);
    EXPECT_EQ(ReadText(f.Bin("meshGeneration.cfg")), "0");
    MeshRepairSettings defaults;
    // The expected text comes from the writer itself, so this checks which settings are saved, not
    // how they are laid out.
    EXPECT_EQ(ReadText(f.Bin("meshRepair.cfg")), QZVMeshRepairSettingsWriter(&defaults).WriteToText());
    // The smoothing values went to the current user; no result range without a model.
    std::string text;
    EXPECT_TRUE(ReadRegistryString("Software\\QZV\\SmoothingOptions", "TolerancePlus", text, 80,
                                   RegistryRoot::CurrentUser));
    // 0.1 mm in inches, 0.1 / 25.4 = 0.0039370079, kept as text with six significant digits.
    EXPECT_EQ(text, "0.00393701");
    EXPECT_TRUE(ReadRegistryString("Software\\QZV\\SmoothingPreview", "OriginalOutline", text, 80,
                                   RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "1");
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\QZV\\Drevanto\\Result Range", "MinMJStrain", text, 80,
                                    RegistryRoot::CurrentUser));
}

TEST(DocSettings, OptionFileRoundTripAndResultRangeWithAModel)
{
    ShellFolders f;
    // Each line differs from kDefaultOptionFile, so a value lost on the way and replaced by its
    // default shows up in the final comparison.
    const std::string options = "2\n1\n1\n4\n1\n0\n0.100000 0.200000 0.300000\n1.000000 1.000000 0.600000\n1\n1\n3\n7";
    WriteText(f.Bin("QZVOption.cfg"), options);
    WriteText(f.Bin("meshGeneration.cfg"), "1");
    {
        CDrevantoDoc doc(f.Paths());
        EXPECT_EQ(doc.m_exportFormat, 2);
        EXPECT_EQ(doc.m_openFileType, 4);
        EXPECT_EQ(doc.m_gradientBackground, 0);
        EXPECT_EQ(doc.m_printScaleDenominator, 7);
        EXPECT_FLOAT_EQ(doc.m_backgroundBottom[2], 0.6f);
        EXPECT_EQ(doc.m_overlayColour[0], 0.0f);  // 1 + 1 + 0.6 > 2.5: black
        doc.ReadMeshGenerationFile();
        EXPECT_EQ(doc.m_closeCutouts, 1);
        // The destructor stores a result range only if there is a model, so one is attached before
        // the scope ends.
        doc.m_partModel = std::make_unique<PartModel>();
        doc.m_partModel->m_majorStrainRange = {-5.0, 40.0};
        doc.m_partModel->m_thicknessStrainRange = {-30.0, 0.0039370078740157};
    }
    EXPECT_EQ(ReadText(f.Bin("QZVOption.cfg")), options);
    EXPECT_EQ(ReadText(f.Bin("meshGeneration.cfg")), "1");
    // The next document's model reads the range back, rounded to six digits.
    CDrevantoDoc doc(f.Paths());
    doc.m_partModel = std::make_unique<PartModel>();
    // The range is stored in the model, so this call has to follow the assignment above.
    doc.ReadResultRange();
    EXPECT_EQ(doc.m_partModel->m_majorStrainRange[1], 40.0);
    EXPECT_EQ(doc.m_partModel->m_thicknessStrainRange[1], 0.00393701);
}

TEST(DocSettings, OptionFileFallBacks)
{
    // In the second case 7 is no export format and gives 0, while 3 and 5 are no flags and give 1.
    // Its lower colour sums to 0.8 * 3 = 2.4, not above 2.5, so the overlay stays white.
    struct Case {
        const char* text;
        int exportFormat, gradient, animationOff, printNumerator;
        float overlay;
    } cases[] = {
        // Empty: every integer at its fall-back, the gradient colours, a white overlay.
        {"", 0, 1, 1, 1, 1.0f},
        // Out of range and a print scale of 0.
        {"7\n0\n0\n0\n0\n3\n0 0 0\n0.8 0.8 0.8\n5\n0\n0\n1", 0, 1, 1, 1, 1.0f},
        // A line without a number repeats the one before it.
        {"1\nx\n0\n0\n0\n0\n0 0 0\n0 0 0\n0\n0\n2\n2", 1, 0, 0, 2, 1.0f},
    };
    for (const Case& c : cases) {
        ShellFolders f;
        WriteText(f.Bin("QZVOption.cfg"), c.text);
        CDrevantoDoc doc(f.Paths());
        EXPECT_EQ(doc.m_exportFormat, c.exportFormat) << c.text;
        EXPECT_EQ(doc.m_gradientBackground, c.gradient) << c.text;
        EXPECT_EQ(doc.m_animationOff, c.animationOff) << c.text;
        EXPECT_EQ(doc.m_printScaleNumerator, c.printNumerator) << c.text;
        EXPECT_EQ(doc.m_overlayColour[1], c.overlay) << c.text;
    }
    ShellFolders f;
    WriteText(f.Bin("QZVOption.cfg"), "1\nx\n0\n0\n0\n0\n0 0 0\n0 0 0\n0\n0\n2\n2");
    CDrevantoDoc doc(f.Paths());
    // The unreadable second line takes over the 1 of the export format before it; the table above
    // has no column for this member.
    EXPECT_EQ(doc.m_exportOrientation, 1);
    // Colours that yield no number: the gradient defaults of the gradient just read.
    ShellFolders g;
    WriteText(g.Bin("QZVOption.cfg"), "0\n0\n0\n0\n0\n1\nred\n");
    CDrevantoDoc empty(g.Paths());
    // Both colours fall back, although the file ends at the first one.
    EXPECT_FLOAT_EQ(empty.m_backgroundTop[2], 120.0f / 255.0f);
    EXPECT_FLOAT_EQ(empty.m_backgroundBottom[2], 215.0f / 255.0f);
}

TEST(DocSettings, UnitsFileRules)
{
    // Only 0 and 1 are valid indices. Anything else, be it 5, letters or nothing, ends as
    // millimetre, while blanks and line ends around a valid digit do no harm.
    struct Case {
        const char* text;
        int units;
    } cases[] = {{"0", 1}, {"1", 2}, {"5", 2}, {"abc", 2}, {" 0\r\n", 1}, {"", 2}};
    for (const Case& c : cases) {
        ShellFolders f;
        WriteText(f.Bin("units.cfg"), c.text);
        CDrevantoDoc doc(f.Paths());
        EXPECT_EQ(doc.m_units, c.units) << c.text;
        EXPECT_EQ(doc.m_unitIndex, c.units - 1) << c.text;
        // Read while the document is alive, so this speaks for construction only.
        EXPECT_EQ(ReadText(f.Bin("units.cfg")), c.text);  // read, not rewritten
    }
}

TEST(DocSettings, MeshRepairFileThatFailsToReadGivesTheDefaults)
{
    ShellFolders f;
    WriteText(f.Bin("meshRepair.cfg"), "1\n0\nnot a number\n");
    CDrevantoDoc doc(f.Paths());
    // The first two lines are readable numbers, but the whole object is compared: a failure
    // further down must bring back every default.
    EXPECT_TRUE(doc.m_repairSettings == MeshRepairSettings());
}

TEST(DocSettings, SmoothingValuesFallBackToTheDefaultUser)
{
    ShellFolders f;
    // The default user's path contains "Drevanto", the current user's path read at the end does
    // not.
    const char* key = ".Default\\SOFTWARE\\QZV\\Drevanto\\SmoothingOptions";
    WriteRegistryDouble(key, "TolerancePlus", 0.0039370078740157, RegistryRoot::Users);
    WriteRegistryDouble(key, "ToleranceMinus", 0.05, RegistryRoot::Users);
    WriteRegistryDouble(key, "MaximumArcRadius", 0.1, RegistryRoot::Users);  // below 10 mm: refused
    WriteRegistryInt(key, "Active", 2, RegistryRoot::Users);                 // a flag is 1 or false
    WriteRegistryInt(key, "Entity", 7, RegistryRoot::Users);                 // taken unchanged
    WriteRegistryInt(".Default\\SOFTWARE\\QZV\\Drevanto\\SmoothingPreview", "Arcs", 1, RegistryRoot::Users);
    CDrevantoDoc doc(f.Paths());
    EXPECT_DOUBLE_EQ(doc.m_smoothingOptions.m_tolerancePlus, 0.00393701);
    EXPECT_DOUBLE_EQ(doc.m_smoothingOptions.m_toleranceMinus, 0.05);
    // 0.1 inch is 2.54 mm, so the default of 1000 mm = 39.37 inches stands, at full precision
    // because it never passed through registry text.
    EXPECT_EQ(doc.m_smoothingOptions.m_maximumArcRadius, 39.37007874015748);
    EXPECT_FALSE(doc.m_smoothingOptions.m_active);
    EXPECT_EQ(doc.m_smoothingOptions.m_entityKind, 7);
    EXPECT_TRUE(doc.m_smoothingPreview.m_arcs);
    // Not stored above, so it keeps its default of true even though another preview value was
    // found.
    EXPECT_TRUE(doc.m_smoothingPreview.m_originalOutline);
    std::string text;
    // The document still exists here, so the values were copied to the current user before any
    // destructor ran.
    ASSERT_TRUE(ReadRegistryString("Software\\QZV\\SmoothingOptions", "TolerancePlus", text, 80,
                                   RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "0.00393701");
}

TEST(DocSettings, SettingsGoToTheUserConfigFolderWhenTheProgramFolderIsReadOnly)
{
    ShellFolders f;
    fs::path bin = f.dir.path() / "bin";
    setenv("XDG_CONFIG_HOME", (f.dir.path() / "config").c_str(), 1);
    ::chmod(bin.c_str(), 0555);
    // Rights that ignore folder permissions: a program folder nobody can write into.
    if (::access(bin.c_str(), W_OK) == 0)
        bin = f.dir.path() / "installed" / "bin";
    {
        // Constructed and destroyed while the folder is still locked, so the files of both moments
        // must find their way to the config folder.
        CDrevantoDoc doc{ProgramPaths(bin)};
    }
    ::chmod((f.dir.path() / "bin").c_str(), 0755);
    // The environment belongs to the whole process and would redirect later tests.
    unsetenv("XDG_CONFIG_HOME");
    const fs::path config = f.dir.path() / "config" / "QZV" / "Drevanto";
    EXPECT_EQ(ReadText(config / "units.cfg"), "1");
    EXPECT_EQ(ReadText(config / "QZVOption.cfg"), kDefaultOptionFile);
    EXPECT_TRUE(fs::exists(config / "meshRepair.cfg"));
    EXPECT_FALSE(fs::exists(bin / "units.cfg"));
}

TEST(DocSettings, UnwritableSettingsFolderIsSkippedQuietly)
{
    ShellFolders f;
    // Making a folder below a regular file fails whatever rights the test runs with, so no
    // permission check is needed here.
    WriteText(f.dir.path() / "file", "x");
    // A settings folder below a plain file can never be made.
    EXPECT_NO_THROW({
        CDrevantoDoc doc(ProgramPaths(f.Bin(""), f.dir.path() / "file" / "settings"));
        EXPECT_EQ(doc.m_units, 2);
        EXPECT_EQ(doc.m_gradientBackground, 1);
    });
    // The destructor has run by now too, so neither the first nor the last writing touched the
    // file.
    EXPECT_EQ(ReadText(f.dir.path() / "file"), "x");
}

TEST(DocSettings, ProgramPaths)
{
    ShellFolders f;
    const ProgramPaths p = f.Paths();
    EXPECT_EQ(p.solver, f.Bin("kolvex"));
    EXPECT_EQ(p.mesher, f.Bin("pellum"));
    EXPECT_EQ(p.translator, f.Bin("VELQUOR"));
    EXPECT_EQ(p.springbackSolver, f.Bin("zrb"));
    EXPECT_EQ(p.scratchFolder, f.dir.path() / "Temp");
    EXPECT_EQ(p.unitsFile, f.Bin("units.cfg"));
    // No folder anywhere: none; the program's own "MaterialDB" is taken and remembered.
    ProgramPaths q = p;
    q.ReadMaterialDatabaseFolder();
    EXPECT_TRUE(q.materialDatabaseFolder.empty());
    fs::create_directories(f.Bin("MaterialDB"));
    // The same object searches again, so an empty result from the first call must not stick.
    q.ReadMaterialDatabaseFolder();
    EXPECT_EQ(q.materialDatabaseFolder, f.Bin("MaterialDB"));
    std::string text;
    EXPECT_TRUE(ReadRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, text, 266, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, f.Bin("MaterialDB").string());
}

}  // namespace
