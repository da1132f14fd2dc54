// Projects of the previous version in every format (LIN, IGES, STEP, VDA-FS,
// NASTRAN) as that version left them: data/earlier_project holds, for each
// part, what its drevanto_headless wrote beside it at an element size of
// 20 mm (the deck, the result and their stamps naming the part where it was
// solved, the summary, status file and springback deck, the translation and
// its stamp, the exports but for the report's picture and printed report).
// Moved here, opened and solved by the document as the desktop and
// drevanto_headless do, with and without their stamps, beside files of the
// user's: what its runs can be shown to have written is taken as the
// project's; what merely begins as they write it is set aside under a name
// that says so, its bytes kept; the user's own files are asked for; no file is
// deleted, and the project's own deck is taken in every format.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"

#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "RunFileContent.h"
#include "RunProgram.h"

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace userfilesearlier {

const fs::path kEarlier = fs::path(DREVANTO_SOURCE_DIR) / "app" / "shell" / "tests" / "data" / "earlier_project";
const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";
const std::string kUsers = "the user's own file\n";
const char* const kQuestion = "nicht von diesem Projekt geschrieben";
const char* const kSetAside = "sondern unter diesen Namen beiseitegelegt:";

// The formats: the fixture's folder and the part opened.
const std::pair<const char*, const char*> kFormats[] = {
    {"lin", "part.lin"}, {"igs", "part.igs"}, {"stp", "part.stp"}, {"vda", "part.vda"}, {"nas", "part.nas"}};

// The regular files of a folder with their content.
std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

// A printed page of the user's, as Qt writes any PDF: it begins as the
// program's printed report does.
void WriteUsersPdf(const fs::path& path)
{
    QPdfWriter writer(QString::fromStdString(path.string()));
    QPainter painter(&writer);
    painter.drawText(100, 100, "the user's own page");
}

class DocUserFilesEarlier : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ui.unitsChoice = 1;  // a LIN or NASTRAN part in millimetres, as drevanto_headless takes it
        fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
    }

    // The earlier project of a format copied into a folder of its own (moved
    // there: its stamps name the folder it was solved in).
    fs::path Project(const std::string& name, const char* format)
    {
        const fs::path folder = f.dir.path() / name / format;
        fs::create_directories(folder.parent_path());
        fs::copy(kEarlier / format, folder, fs::copy_options::recursive);
        return folder;
    }

    // The part opened as the program opens it, meshed at 20 mm where it has no
    // mesh, and given a steel: "", or what failed.
    std::string OpenAndMesh(CDrevantoDoc& doc, const fs::path& part)
    {
        if (doc.OpenModel(part) != 0) return "open: " + LastMessage();
        if (doc.m_partModel->m_mesh == nullptr) {
            const float size = 20.0f / 25.4f;
            if (doc.MeshPart(size, size, false) != 0) return "mesh: " + LastMessage();
            doc.InstallNewMesh(size, size, false);
        }
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        steel->m_yieldStress = 21755.0;
        steel->m_n = 0.22;
        steel->m_r = 1.65;
        steel->m_K = 78000.0;
        doc.m_partModel->m_materials.push_back(steel);
        doc.m_partModel->GetFePart()->SetMaterial(steel);
        return std::string();
    }

    std::unique_ptr<CDrevantoDoc> Program()
    {
        auto doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_solverPath = testsupport::programPath("kolvex");
        doc->m_units = 2;
        return doc;
    }

    std::string LastMessage() const { return ui.messages.empty() ? std::string() : ui.messages.back(); }
    // The messages that contain the text.
    std::vector<std::string> Said(const char* text) const
    {
        std::vector<std::string> said;
        for (const std::string& m : ui.messages)
            if (m.find(text) != std::string::npos) said.push_back(m);
        return said;
    }

    ShellFolders f;
    RecordingUi ui;
    MonitoredChildRunner runner;
};

// The earlier project as it was left, without its stamps, and beside files
// of the user's: the solve and the exports the headless program writes go on
// without a question where nothing of the user's would be lost, and every
// file before them is there byte for byte afterwards, under its own name or
// set aside ("<name>.earlier"), but the project's own run files, which the
// solve writes anew. Solved again, nothing more is set aside or asked.
TEST_F(DocUserFilesEarlier, WhatItsRunsWroteIsTakenWhatMerelyBeginsSoIsSetAside)
{
    // The project's own files, shown by their stamps or by what they say of its deck.
    const std::set<std::string> projects = {"part.zvi", "part.zvo", "part.sum", "part.jad", "part.spi"};
    const struct {
        const char* what;
        std::function<void(const fs::path& folder)> change;
        std::set<std::string> setAside;  // by the solve, besides the exports
        const char* taken;               // the takeover's note: the files taken, and why
    } cases[] = {
        {"as it was left", [](const fs::path&) {}, {},
         "part.zvi, part.jad, part.sum, part.zvo, part.spi (ihre Vermerke stammen von einer früheren Version"},
        {"its stamps deleted",
         [](const fs::path& folder) {
             for (const auto& entry : fs::directory_iterator(folder))
                 if (entry.path().extension() == ".stamp") fs::remove(entry.path());
         },
         {}, "part.zvi, part.jad, part.sum, part.zvo, part.spi (sie haben keine Vermerke"},
        {"beside the user's files that begin as the program's",
         [](const fs::path& folder) {
             fs::copy_file(kExamples / "square_cup.zvi", folder / "part-binder.zvi");
             WriteText(folder / "part.sum", " Kolv_3D version number:  notes of the user's on another job\n");
             WriteUsersPdf(folder / "part_report.pdf");
         },
         {"part-binder.zvi", "part.sum"},
         "part.zvi, part.jad, part.zvo, part.spi (ihre Vermerke stammen von einer früheren Version"},
        {"beside the user's notes no run writes",
         [](const fs::path& folder) {
             for (const char* name : {"part.err", "part.out", "part-binder.err", "part-binder.out"})
                 WriteText(folder / name, kUsers);
         },
         {}, "part.zvi, part.jad, part.sum, part.zvo, part.spi (ihre Vermerke stammen von einer früheren Version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [format, part] : kFormats) {
            SCOPED_TRACE(format);
            const fs::path folder = Project(c.what, format);
            c.change(folder);
            if (fs::exists(folder / "part_report.pdf"))
                EXPECT_TRUE(runfilecontent::BeginsAsWritten(folder / "part_report.pdf", "part"));
            const std::map<std::string, std::string> before = FilesIn(folder);

            ui.messages.clear();
            ui.answer = DocumentUi::kNo;
            auto doc = Program();
            ASSERT_EQ(OpenAndMesh(*doc, folder / part), "");
            // Moved, or without its stamps, the project is said to be taken, with what was taken.
            const std::vector<std::string> taken = Said("Als Dateien dieses Projekts übernommen");
            ASSERT_EQ(taken.size(), 1u);
            EXPECT_EQ(taken[0].rfind(std::string("Als Dateien dieses Projekts übernommen und nun vermerkt: ") + c.taken, 0),
                      0u)
                << taken[0];
            // The solve, then the exports drevanto_headless writes.
            ui.messages.clear();
            EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
            EXPECT_TRUE(doc->MayReplaceProjectFiles(doc->HeadlessExportFiles().All()));
            EXPECT_TRUE(Said(kQuestion).empty()) << Said(kQuestion).front();
            std::set<std::string> setAside = c.setAside;
            for (const fs::path& file : doc->HeadlessExportFiles().All())
                if (before.count(file.filename().string())) setAside.insert(file.filename().string());
            const std::map<std::string, std::string> after = FilesIn(folder);
            for (const auto& [name, text] : before) {
                SCOPED_TRACE(name);
                if (setAside.count(name)) {
                    EXPECT_EQ(after.count(name + ".earlier") ? after.at(name + ".earlier") : "(none)", text);
                } else if (!projects.count(name) && fs::path(name).extension() != ".stamp") {
                    EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", text);
                }
            }
            // Each step said what it set aside, naming where.
            std::string said;
            for (const std::string& m : Said(kSetAside)) said += m;
            for (const std::string& name : setAside)
                EXPECT_NE(said.find((folder / name).string() + " \u2192 " + name + ".earlier"), std::string::npos)
                    << said;
            for (const auto& [name, text] : after)
                if (name.find(".earlier") != std::string::npos)
                    EXPECT_TRUE(setAside.count(name.substr(0, name.find(".earlier")))) << name;

            // The project's now: solved again, nothing is asked or set aside.
            ui.messages.clear();
            EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
            EXPECT_TRUE(doc->MayReplaceProjectFiles(doc->HeadlessExportFiles().All()));
            EXPECT_TRUE(Said(kQuestion).empty());
            EXPECT_TRUE(Said(kSetAside).empty());
            EXPECT_TRUE(WorkFoldersIn(folder).empty());
        }
    }
}

// Files of the user's under the names the earlier project's runs wrote, that
// do not begin as the program writes them (a note in the debug file, the
// springback result's and the binder deck's names): the solve asks once,
// naming them, and naming the file it sets aside besides (a summary that
// begins as the solver's) with the name it goes under; answered no, nothing
// is written or set aside, and every file stays byte for byte. Answered yes,
// the part is solved, the summary set aside as the question said.
TEST_F(DocUserFilesEarlier, TheUsersOwnFilesBesideItAreAskedFor)
{
    const std::vector<std::string> users = {"part.dbg", "part.spo", "part-binder.zvi"};
    const std::string summary = " Kolv_3D version number:  notes of the user's on another job\n";
    for (const auto& [format, part] : kFormats) {
        SCOPED_TRACE(format);
        const fs::path folder = Project("asked", format);
        for (const std::string& name : users) WriteText(folder / name, kUsers);
        WriteText(folder / "part.sum", summary);
        const std::map<std::string, std::string> before = FilesIn(folder);

        auto doc = Program();
        ASSERT_EQ(OpenAndMesh(*doc, folder / part), "");
        ui.messages.clear();
        ui.answer = DocumentUi::kNo;
        EXPECT_NE(doc->RunSolver(), 0);
        ASSERT_EQ(Said(kQuestion).size(), 1u) << ::testing::PrintToString(ui.messages);
        const std::string question = Said(kQuestion)[0];
        for (const std::string& name : users)
            EXPECT_NE(question.find((folder / name).string()), std::string::npos) << name;
        EXPECT_NE(question.find("sondern beiseitegelegt als:\n" + (folder / "part.sum").string() +
                                " \u2192 part.sum.earlier"),
                  std::string::npos)
            << question;
        EXPECT_TRUE(Said(kSetAside).empty());
        // The open stamps the project's own files anew; nothing else is written.
        std::map<std::string, std::string> after = FilesIn(folder);
        for (const auto& [name, text] : before)
            if (fs::path(name).extension() != ".stamp") EXPECT_EQ(after[name], text) << name;
        for (const auto& [name, text] : after)
            EXPECT_TRUE(before.count(name) || fs::path(name).extension() == ".stamp") << name;

        ui.answer = DocumentUi::kYes;
        EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
        EXPECT_EQ(ReadText(folder / "part.sum.earlier"), summary);
        EXPECT_TRUE(WorkFoldersIn(folder).empty());
    }
}

// The project's stamps lost again after its files were set aside (kept in
// version control without them, or copied without them): a file that holds
// the very bytes of one set aside before ("<name>.earlier", or a later
// "<name>.earlier-N") is not set aside a second time: it goes, its content
// being kept there, and the note says where. A file of other content is set
// aside under the next free name; no file set aside before changes.
TEST_F(DocUserFilesEarlier, AFileSetAsideBeforeIsNotSetAsideTwice)
{
    auto round = [&](const fs::path& folder, const char* part) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".stamp") fs::remove(entry.path());
        ui.messages.clear();
        auto doc = Program();
        if (const std::string failed = OpenAndMesh(*doc, folder / part); !failed.empty()) return failed;
        if (doc->RunSolver() != 0) return "solve: " + LastMessage();
        if (!doc->MayReplaceProjectFiles(doc->HeadlessExportFiles().All())) return "exports: " + LastMessage();
        return std::string();
    };
    for (const auto& [format, part] : kFormats) {
        SCOPED_TRACE(format);
        const fs::path folder = Project("set aside once", format);
        const std::map<std::string, std::string> exports = {
            {"part_blank.igs", ReadText(folder / "part_blank.igs")},
            {"part_blank.dxf", ReadText(folder / "part_blank.dxf")},
            {"part_res.nas", ReadText(folder / "part_res.nas")},
            {"part_report.html", ReadText(folder / "part_report.html")}};
        ASSERT_EQ(round(folder, part), "");
        for (const auto& [name, text] : exports) ASSERT_EQ(ReadText(folder / (name + ".earlier")), text) << name;

        // The exports back as they were; the DXF's set aside before under the
        // second name, another file under the first; the NASTRAN results changed.
        for (const auto& [name, text] : exports) WriteText(folder / name, text);
        fs::rename(folder / "part_blank.dxf.earlier", folder / "part_blank.dxf.earlier-2");
        WriteText(folder / "part_blank.dxf.earlier", kUsers);
        WriteText(folder / "part_res.nas", exports.at("part_res.nas") + "$ changed since\n");
        ASSERT_EQ(round(folder, part), "");

        const std::map<std::string, std::string> after = FilesIn(folder);
        std::string said;
        for (const std::string& m : Said(kSetAside)) said += m;
        for (const char* name : {"part_blank.igs", "part_report.html"}) {
            EXPECT_FALSE(after.count(name)) << name;
            EXPECT_EQ(after.at(std::string(name) + ".earlier"), exports.at(name));
            EXPECT_FALSE(after.count(std::string(name) + ".earlier-2")) << name;
            EXPECT_NE(said.find((folder / name).string() + " \u2192 " + name +
                                ".earlier (dort lag derselbe Inhalt schon beiseite: die Datei selbst wurde gelöscht)"),
                      std::string::npos)
                << said;
        }
        EXPECT_FALSE(after.count("part_blank.dxf"));
        EXPECT_EQ(after.at("part_blank.dxf.earlier"), kUsers);
        EXPECT_EQ(after.at("part_blank.dxf.earlier-2"), exports.at("part_blank.dxf"));
        EXPECT_FALSE(after.count("part_blank.dxf.earlier-3"));
        EXPECT_EQ(after.at("part_res.nas.earlier"), exports.at("part_res.nas"));
        EXPECT_EQ(after.at("part_res.nas.earlier-2"), exports.at("part_res.nas") + "$ changed since\n");
        EXPECT_NE(said.find((folder / "part_res.nas").string() + " \u2192 part_res.nas.earlier-2"),
                  std::string::npos)
            << said;
    }
}

}  // namespace userfilesearlier

namespace userfilesearlier {

// A NASTRAN plate of nx by 4 quadrilaterals, 50 x 40 mm.
std::string PlateMesh(int nx)
{
    std::string text = "BEGIN BULK\n";
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= nx; ++i)
            text += "GRID," + std::to_string(1 + i + j * (nx + 1)) + ",," + std::to_string(50.0 * i / nx) + "," +
                    std::to_string(-20 + 10 * j) + ",0\n";
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = 1 + i + j * (nx + 1);
            text += "CQUAD4," + std::to_string(1 + i + j * nx) + ",1," + std::to_string(a) + "," +
                    std::to_string(a + 1) + "," + std::to_string(a + nx + 2) + "," + std::to_string(a + nx + 1) + "\n";
        }
    return text + "ENDDATA\n";
}

// The project copied without its stamps (left out of version control) and
// given its part's next revision: nothing shows for which part its files were
// written. The solve asks once, saying that their stamps are missing and what
// a yes does; answered no, nothing is written; answered yes, they are set
// aside whole as "<name>.earlier" (said), and the part is solved.
TEST_F(DocUserFilesEarlier, FilesWhoseStampsAreMissingAreAskedForAndSetAsideOnAYes)
{
    const fs::path folder = Project("unstamped", "nas");
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".stamp") fs::remove(entry.path());
    WriteText(folder / "part.nas", PlateMesh(5));
    const std::map<std::string, std::string> before = FilesIn(folder);

    auto doc = Program();
    ASSERT_EQ(OpenAndMesh(*doc, folder / "part.nas"), "");
    ui.messages.clear();
    ui.answer = DocumentUi::kNo;
    EXPECT_NE(doc->RunSolver(), 0);
    const std::vector<std::string> asked = Said("fehlen die Vermerke");
    ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(ui.messages);
    EXPECT_TRUE(Said(kQuestion).empty()) << asked[0];
    for (const char* name : {"part.zvi", "part.zvo", "part.sum", "part.jad", "part.spi"})
        EXPECT_NE(asked[0].find((folder / name).string() + " \u2192 " + name + ".earlier"), std::string::npos) << name;
    EXPECT_EQ(FilesIn(folder), before);
    EXPECT_EQ(doc->KeptUnstampedFiles().size(), 5u);

    ui.messages.clear();
    ui.answer = DocumentUi::kYes;
    EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_EQ(Said("Diese Dateien ohne Vermerk wurden nicht überschrieben").size(), 1u)
        << ::testing::PrintToString(ui.messages);
    const std::map<std::string, std::string> after = FilesIn(folder);
    for (const char* name : {"part.zvi", "part.zvo", "part.sum", "part.jad", "part.spi"})
        EXPECT_EQ(after.at(std::string(name) + ".earlier"), before.at(name)) << name;
    for (const auto& [name, text] : before)
        if (!after.count(name + ".earlier")) {
            EXPECT_EQ(after.at(name), text) << name;
        }
    EXPECT_TRUE(WorkFoldersIn(folder).empty());
}

}  // namespace userfilesearlier
