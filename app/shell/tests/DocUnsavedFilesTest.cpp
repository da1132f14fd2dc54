// What the closing and the next open ask to save: each change of the part's
// set-up on an opened deck makes the deck the document holds differ from the
// file, an undo before any writing makes it the file's again, writing the
// decks makes them one again, and an undo after the writing is a change of its
// own. Section lines are asked about as what they are: saving them keeps the
// results, where a changed set-up deletes them and the question names them.
#include "ShellTestSupport.h"
#include "TopViewOverPart.h"

#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"
#include "ResultStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Unsaved = std::vector<CDrevantoDoc::UnsavedFile>;

struct OpenedDeck {
    // The example deck alone, or with its results (solved).
    explicit OpenedDeck(bool solved = false)
    {
        for (const char* ending : {".zvi", ".spi", ".zvo", ".sum", ".jad"})
            if (solved || std::string(ending) == ".zvi")
                fs::copy_file(std::string(DREVANTO_SOURCE_DIR "/examples/square_cup") + ending,
                              f.dir.path() / (std::string("square_cup") + ending));
        Open();
    }
    fs::path File(const char* ending) const { return f.dir.path() / (std::string("square_cup") + ending); }
    // A section line between two nodes of the part, as the section-line pick
    // leaves it (the pick itself is tested on a plate: DocConditionsTest).
    void DrawSectionLine(int from, int to)
    {
        const QZVFEModel& part = *doc.m_partModel->GetFePart();
        auto* line = new Polyline;
        for (const int n : {from, to}) {
            const QZVNode* node = part.GetNode(n);
            line->AddPoint(new PolylinePoint(node->GetX(), node->GetY(), node->GetZ()));
        }
        doc.m_partModel->EnsureSectionLines().push_back(line);
        doc.MarkDeckEdited();
    }
    void Open()
    {
        ASSERT_EQ(doc.OpenModel(f.dir.path() / "square_cup.zvi"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        LookFromTopOverPart(doc);
    }
    QZVProcessEntity* AddEntity(int type)
    {
        doc.m_partModel->GetEntities()->AddNew(type);
        return doc.m_partModel->GetEntities()->FindLast(type);
    }
    // A click at the shares u, w of the part's extent with the entity's pick mode.
    void Pick(QZVProcessEntity* entity, int mode, std::initializer_list<std::pair<double, double>> at)
    {
        doc.SetActiveEntity(entity, mode);
        for (auto [u, w] : at)
            doc.EditEntityLineAt(static_cast<int>(u * 600), static_cast<int>(w * 600));
    }

    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
};

TEST(DocUnsavedFiles, EveryChangeOfTheSetUpAsksToSaveTheDeck)
{
    const Unsaved deck = {CDrevantoDoc::UnsavedFile::Deck};
    // Each change with what it needs first (an entity to pick for, not an
    // undo step of its own) and whether one undo takes it back whole.
    const struct {
        const char* change;
        std::function<QZVProcessEntity*(OpenedDeck&)> prepare;
        std::function<void(OpenedDeck&, QZVProcessEntity*)> apply;
        bool undoable;
    } changes[] = {
        // (A first pick is no region yet: the deck holds the new welded blank, not its point.)
        {"a welded blank and its first pick", [](OpenedDeck&) { return nullptr; },
         [](OpenedDeck& x, QZVProcessEntity*) { x.Pick(x.AddEntity(QZV_ENTITY_WELDED_BLANK), 0, {{0.3, 0.3}}); },
         false},
        {"a blank holder along the whole boundary", [](OpenedDeck& x) { return x.AddEntity(QZV_ENTITY_BLANK_HOLDER); },
         [](OpenedDeck& x, QZVProcessEntity* e) { x.doc.SetActiveBlankHolder(e, 4); }, true},
        {"a pressure pad picked", [](OpenedDeck& x) { return x.AddEntity(QZV_ENTITY_PRESSURE_PAD); },
         [](OpenedDeck& x, QZVProcessEntity* e) { x.Pick(e, 8, {{0.5, 0.5}}); }, true},
        {"another gauge", [](OpenedDeck&) { return nullptr; },
         [](OpenedDeck& x, QZVProcessEntity*) {
             const MaterialRecord record = *x.doc.m_partModel->m_materialList->head;
             ASSERT_EQ(x.doc.ApplyMaterialRecord(record, record.thickness + 0.004f, record.gradeName()), 0);
         },
         false},
        {"the part turned", [](OpenedDeck&) { return nullptr; },
         [](OpenedDeck& x, QZVProcessEntity*) { x.doc.OrientToDirection(0.0, 0.3, 1.0); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        if (c.undoable) {
            // Changed and undone before any writing: the part is the file's again.
            OpenedDeck x;
            QZVProcessEntity* entity = c.prepare(x);
            if (entity) ASSERT_EQ(x.doc.WriteDecks(), 0) << (x.ui.messages.empty() ? "" : x.ui.messages.back());
            ASSERT_EQ(x.doc.UnsavedFiles(), Unsaved());
            c.apply(x, entity);
            ASSERT_EQ(x.doc.UnsavedFiles(), deck);
            x.doc.Undo();
            EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved()) << "undone before any writing";
        }
        OpenedDeck x;
        EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved()) << "as read";
        c.apply(x, c.prepare(x));
        ASSERT_EQ(x.doc.UnsavedFiles(), deck);
        EXPECT_EQ(x.doc.UnsavedPath(deck.front()), x.doc.m_deckPath);
        ASSERT_EQ(x.doc.WriteDecks(), 0) << (x.ui.messages.empty() ? "" : x.ui.messages.back());
        EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved()) << "written";
        if (c.undoable) {
            // The deck holds the change; the part without it is another set-up.
            x.doc.Undo();
            EXPECT_EQ(x.doc.UnsavedFiles(), deck) << "undone after the writing";
        }
        // Opened again: what the file holds.
        x.Open();
        EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved()) << "opened again";
    }
}

// On both sides of the line: the material applied again as it stands changes
// nothing; a tenth of a thou more does.
TEST(DocUnsavedFiles, TheSameMaterialAgainIsNoChange)
{
    OpenedDeck x;
    const MaterialRecord record = *x.doc.m_partModel->m_materialList->head;
    ASSERT_EQ(x.doc.ApplyMaterialRecord(record, record.thickness, record.gradeName()), 2);
    EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved());
    ASSERT_EQ(x.doc.ApplyMaterialRecord(record, record.thickness + 1e-4f, record.gradeName()), 0);
    EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved{CDrevantoDoc::UnsavedFile::Deck});
}

// A solved project: a section line drawn is asked about as such, its yes
// deletes nothing and the results hold for the deck written with it (opened
// again, they are current); the line undone is no change. Another gauge on the
// same project is asked about as a change of the deck whose yes deletes the
// results, named in the question, and exactly those go.
TEST(DocUnsavedFiles, SectionLinesAreSavedWithTheResultsAChangedSetUpNamesTheResultsItDeletes)
{
    using File = CDrevantoDoc::UnsavedFile;
    {
        OpenedDeck x(true);
        ASSERT_TRUE(x.doc.FormingResultsCurrent());
        x.DrawSectionLine(10, 200);
        ASSERT_EQ(x.doc.UnsavedFiles(), Unsaved{File::SectionLines});
        const CDrevantoDoc::SaveConsequences said = x.doc.ConsequencesOfSaving(File::SectionLines);
        EXPECT_TRUE(said.deleted.empty()) << said.text;
        EXPECT_EQ(said.text, "");
        const std::string result = resultstamp::Fingerprint(x.File(".zvo"));
        ASSERT_EQ(x.doc.WriteDecks(), 0) << (x.ui.messages.empty() ? "" : x.ui.messages.back());
        EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved());
        for (const char* ending : {".zvo", ".sum", ".jad"}) EXPECT_TRUE(fs::exists(x.File(ending))) << ending;
        EXPECT_EQ(resultstamp::Fingerprint(x.File(".zvo")), result);
        EXPECT_EQ(resultstamp::Check(x.File(".zvi"), x.File(".zvo")), resultstamp::Verdict::Holds);
        x.Open();
        EXPECT_TRUE(x.doc.FormingResultsCurrent()) << "opened again";
        EXPECT_EQ(x.doc.m_partModel->GetSectionLineCount(), 1);
    }
    OpenedDeck x(true);
    const MaterialRecord record = *x.doc.m_partModel->m_materialList->head;
    ASSERT_EQ(x.doc.ApplyMaterialRecord(record, record.thickness + 0.004f, record.gradeName()), 0);
    x.DrawSectionLine(10, 200);
    ASSERT_EQ(x.doc.UnsavedFiles(), Unsaved{File::Deck});
    const CDrevantoDoc::SaveConsequences said = x.doc.ConsequencesOfSaving(File::Deck);
    std::vector<fs::path> there;
    for (const char* ending : {".zvo", ".jad", ".sum"}) there.push_back(x.File(ending));
    for (const fs::path& file : there)
        EXPECT_NE(std::find(said.deleted.begin(), said.deleted.end(), file), said.deleted.end()) << file;
    EXPECT_EQ(said.text.rfind("Bei Ja werden diese Dateien gelöscht", 0), 0u) << said.text;
    for (const fs::path& file : said.deleted) EXPECT_NE(said.text.find("\n" + file.string()), std::string::npos);
    ASSERT_EQ(x.doc.WriteDecks(), 0) << (x.ui.messages.empty() ? "" : x.ui.messages.back());
    for (const fs::path& file : said.deleted) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(x.File(".zvi")));
}

}  // namespace
