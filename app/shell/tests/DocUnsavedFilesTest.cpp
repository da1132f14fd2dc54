// What the closing and the next open ask to save: each change of the part's
// set-up on an opened deck makes the deck the document holds differ from the
// file, writing the decks makes them one again, and an undo after the writing
// is a change of its own.
#include "ShellTestSupport.h"
#include "TopViewOverPart.h"

#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Unsaved = std::vector<CDrevantoDoc::UnsavedFile>;

struct OpenedDeck {
    OpenedDeck()
    {
        fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", f.dir.path() / "square_cup.zvi");
        Open();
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
    const struct {
        const char* change;
        std::function<void(OpenedDeck&)> apply;
        bool undoable;
    } changes[] = {
        {"a welded blank's first pick",
         [](OpenedDeck& x) { x.Pick(x.AddEntity(QZV_ENTITY_WELDED_BLANK), 0, {{0.3, 0.3}}); }, true},
        {"a blank holder along the whole boundary",
         [](OpenedDeck& x) { x.doc.SetActiveBlankHolder(x.AddEntity(QZV_ENTITY_BLANK_HOLDER), 4); }, true},
        {"a draw bead across the part",
         [](OpenedDeck& x) { x.Pick(x.AddEntity(QZV_ENTITY_DRAW_BEAD), 0, {{0.2, 0.5}, {0.8, 0.5}}); }, true},
        {"a pressure pad picked",
         [](OpenedDeck& x) { x.Pick(x.AddEntity(QZV_ENTITY_PRESSURE_PAD), 8, {{0.5, 0.5}}); }, true},
        {"another gauge",
         [](OpenedDeck& x) {
             const MaterialRecord record = *x.doc.m_partModel->m_materialList->head;
             ASSERT_EQ(x.doc.ApplyMaterialRecord(record, record.thickness + 0.004f, record.gradeName()), 0);
         },
         false},
        {"the part turned", [](OpenedDeck& x) { x.doc.OrientToDirection(0.0, 0.3, 1.0); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        OpenedDeck x;
        EXPECT_EQ(x.doc.UnsavedFiles(), Unsaved()) << "as read";
        c.apply(x);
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

}  // namespace
