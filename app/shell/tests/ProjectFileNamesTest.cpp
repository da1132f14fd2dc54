// The one table of the names a project derives from its part's stem, against
// what the code that makes each name makes: the run mark, the work folders,
// the files the document names; the longest name the project may put beside
// the part, and what begins as the program writes a file of each name.
#include "ProjectFileNames.h"
#include "ProjectLock.h"
#include "RunFileContent.h"
#include "ShellTestSupport.h"
#include "WorkFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fs = std::filesystem;

TEST(ProjectFileNames, EachNameIsWhatItsMakerMakes)
{
    testsupport::TempDir dir("project-names");
    const std::string stem = "door left";
    std::set<std::string> names;
    for (const projectfiles::ProjectName& name : projectfiles::kProjectNames) {
        const std::string file = projectfiles::FileOf({}, stem, name).string();
        SCOPED_TRACE(file);
        EXPECT_TRUE(names.insert(file).second) << "named twice";
        EXPECT_EQ(projectfiles::NameOf(file, stem), &name);
        // Another stem's file of the same ending ("door" against "door left") is none of this project's.
        EXPECT_EQ(projectfiles::NameOf(file, "door"), nullptr);
    }
    EXPECT_EQ(projectfiles::NameOf("door left.err", stem), nullptr);

    // The mark as the run lock names it, and each work folder as WorkFolder makes it.
    EXPECT_TRUE(names.count(ProjectLock::MarkName(stem)));
    for (const projectfiles::ProjectName& name : projectfiles::kProjectNames) {
        if (name.group != projectfiles::Group::WorkFolder) continue;
        const std::string ending(name.ending);
        const std::string purpose = ending.substr(1, ending.size() - std::string("--XXXXXX").size());
        const WorkFolder made(dir.path(), stem, purpose);
        ASSERT_TRUE(made.Made()) << made.Error();
        const std::string madeName = made.Path().filename().string();
        const std::string tableName = projectfiles::FileOf({}, stem, name).string();
        EXPECT_EQ(madeName.size(), tableName.size()) << madeName;
        EXPECT_EQ(madeName.substr(0, madeName.size() - 6), tableName.substr(0, tableName.size() - 6));
    }

    // The document's names are the table's.
    ShellFolders f;
    CDrevantoDoc doc(f.Paths());
    ASSERT_EQ(doc.SetProjectFileNames(dir / (stem + ".igs")), 0);
    const CDrevantoDoc::HeadlessExports exports = doc.HeadlessExportFiles();
    for (const fs::path& file : {doc.m_deckPath, doc.m_linPath, doc.m_binderLinPath, exports.blankIges,
                                 exports.blankDxf, exports.resultsNastran, exports.report, exports.reportPicture,
                                 exports.printedReport})
        EXPECT_TRUE(names.count(file.filename().string())) << file;
    for (const fs::path& file : doc.m_runFiles) EXPECT_TRUE(names.count(file.filename().string())) << file;
    EXPECT_EQ(exports.report.filename(), stem + "_report.html");
    EXPECT_EQ(exports.printedReport.filename(), stem + "_report.pdf");
}

// The longest name: the binder's result set aside at the last name, with its
// stamp ("<stem>-binder.zvo.earlier-99.stamp"), 28 characters past the stem;
// the file system's 255 then takes a stem of 227. The open names the limit
// before anything is written.
TEST(ProjectFileNames, TheLongestNameIsCheckedBeforeAnythingIsWritten)
{
    EXPECT_EQ(projectfiles::LongestName("part"), "part-binder.zvo.earlier-99.stamp");
    testsupport::TempDir dir("project-names");
    for (const std::size_t length : {227u, 228u}) {
        SCOPED_TRACE(length);
        const fs::path part = dir / (std::string(length, 'p') + ".nas");
        const std::string text = CDrevantoDoc::ProjectNamesTooLongText(part);
        if (length == 227) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_EQ(text, "Der Name des Teils ist zu lang für die Dateien seines Projekts: die Datei " +
                            std::string(length, 'p') +
                            "-binder.zvo.earlier-99.stamp hätte einen Namen von 256 Zeichen, ein Dateiname in "
                            "diesem Ordner hat höchstens 255. Kürzen Sie den Namen des Teils auf höchstens 227 "
                            "Zeichen.");
        ShellFolders f;
        RecordingUi ui;
        CDrevantoDoc doc(f.Paths(), &ui);
        WriteText(part, "BEGIN BULK\nENDDATA\n");
        EXPECT_EQ(doc.OpenModel(part), 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Kann die Datei nicht öffnen!\n" + text});
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{part.filename().string()});
    }
}

// Each name with a beginning: a file that begins so is the program's kind of
// that name, one a byte short of it is not; a name without one never is.
TEST(ProjectFileNames, WhatBeginsAsTheProgramWritesIt)
{
    testsupport::TempDir dir("project-names");
    for (const projectfiles::ProjectName& name : projectfiles::kProjectNames) {
        const fs::path file = projectfiles::FileOf(dir.path(), "part", name);
        SCOPED_TRACE(file.filename().string());
        if (name.group == projectfiles::Group::WorkFolder) continue;
        const std::string begins(name.begins.text);
        WriteText(file, (name.begins.withinHead ? "$ a header line\n" : "") + begins + "\nthe rest\n");
        EXPECT_EQ(runfilecontent::BeginsAsWritten(file, "part"), !begins.empty());
        if (begins.empty()) continue;
        WriteText(file, begins.substr(0, begins.size() - 1));
        EXPECT_FALSE(runfilecontent::BeginsAsWritten(file, "part"));
        fs::remove(file);
    }
}
