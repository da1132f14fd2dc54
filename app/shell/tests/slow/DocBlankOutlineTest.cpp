// The smoothed blank outline of both example cups as the blank export writes
// it: each cup opened from its IGES file, meshed, turned into its draw
// direction, solved through the document with the real translator, mesher and
// solver (DC04 of the starter database, a blank holder along the rim), then
// exported with the default smoothing (lines and arcs, +-0.1 mm). The outline
// must come back closed in both formats: the DXF file chained by ezdxf, the
// IGES composite chained member by member as Open CASCADE reads it, and the
// trimmed plane it bounds a valid face with one closed wire; every vertex of
// the blank's outline lies within the band of that wire as Open CASCADE reads
// it (the largest distance printed).
#include "ShellApplication.h"
#include "ShellTestSupport.h"

#include "IgesComposites.h"
#include "MaterialRecord.h"
#include "MonitoredChildRunner.h"
#include "DisplayRecords.h"
#include "PartModel.h"
#include "Peers.h"
#include "QZVFEModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "RunProgram.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <ShapeAnalysis.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

// The number after "key " on the probe's output; -1 without it.
double Field(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + " ");
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + key.size() + 1));
}

class BlankOutline : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        WriteText(f.Bin("VELQUOR"),
                  "#!/bin/sh\nexec \"" + testsupport::programPath("VELQUOR").string() + "\" \"$@\"\n");
        fs::permissions(f.Bin("VELQUOR"), fs::perms::owner_all);
        project = f.dir.path() / "project";
        fs::create_directories(project);
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_solverPath = testsupport::programPath("kolvex");
        doc->m_units = 2;
    }

    // The cup opened, meshed at its automatic sizes, turned, given its
    // material and blank holder, and solved: its blank shown.
    void SolveCup(const std::string& part)
    {
        fs::copy_file(kExamples / part, project / part);
        ASSERT_EQ(doc->OpenModel(project / part), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        doc->SetPathName((project / part).string());
        PartModel& model = *doc->m_partModel;
        const float smallest = static_cast<float>(model.m_elementSize);
        const float largest = static_cast<float>(model.m_maxElementSize);
        ASSERT_EQ(doc->MeshPart(smallest, largest, false), 0);
        doc->InstallNewMesh(smallest, largest, false);
        doc->ShowNewMesh();
        doc->OrientOptimal();
        ASSERT_TRUE(doc->m_drawDirection.found);
        doc->MarkOrientationChanged();
        MaterialRecord steel;
        steel.SetTypeName("DC04");
        ASSERT_EQ(steel.ReadPropertyFile(testsupport::programPath("MaterialDB") / "matprp.dc04", 1),
                  MaterialRecord::kReadOk);
        ASSERT_EQ(doc->ApplyMaterialRecord(steel, steel.thickness, steel.gradeName()), 0);
        QZVProcessEntity* holder = CreateProcessEntity(QZV_ENTITY_BLANK_HOLDER, model.GetFePart());
        model.GetEntities()->Append(holder);
        doc->SetActiveBlankHolder(holder, 4);
        ASSERT_TRUE(holder->IsValid());
        doc->InvalidateResults();
        ASSERT_EQ(doc->UpdateFormingResults(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_EQ(doc->ShowBlank(), 0);
    }

    ShellFolders f;
    RecordingUi ui;
    fs::path project;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
};

}  // namespace

TEST_P(BlankOutline, SmoothedOutlineIsClosedInDxfAndIges)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    const std::string part = GetParam();
    SolveCup(part);
    if (HasFatalFailure()) return;
    // The default smoothing: lines and arcs within 0.1 mm either side.
    ASSERT_TRUE(doc->m_smoothingOptions.m_active);
    ASSERT_EQ(doc->m_smoothingOptions.m_entityKind, 2);
    const double band = 0.1;  // mm, the file's unit
    ASSERT_NEAR(doc->m_smoothingOptions.m_tolerancePlus * 25.4, band, 1e-9);

    // DXF: the pieces in the file's order, arcs read counterclockwise.
    const fs::path dxf = project / "blank.dxf";
    ASSERT_EQ(doc->ExportBlankDxf(dxf), 0);
    const testsupport::RunResult probe = testsupport::runProgram(
        {testsupport::kPython, (fs::path(DREVANTO_SOURCE_DIR) / "app/shell/tests/slow/blank_chain_probe.py").string(),
         dxf.string()});
    ASSERT_TRUE(probe.ok()) << probe.describe();
    EXPECT_EQ(Field(probe.out, "AUDIT"), 0) << probe.out;
    EXPECT_GT(Field(probe.out, "ARCS"), 0) << probe.out;
    EXPECT_LE(Field(probe.out, "WORST"), band) << probe.out;
    EXPECT_LE(Field(probe.out, "CLOSING"), band) << probe.out;

    // IGES: the trimmed plane's boundary, a composite whose every member
    // starts where the one before it ends, the last one at the first's start.
    const fs::path iges = project / "blank.igs";
    ASSERT_EQ(doc->ExportBlankIges(iges, 55, 58, 0), 0);
    const auto composites = IgesComposites(iges);
    ASSERT_EQ(composites.size(), 1u);
    const auto& members = composites.front();
    const std::size_t n = members.size();
    ASSERT_GT(n, 2u);
    int arcs = 0;
    for (std::size_t k = 0; k < n; ++k) {
        ASSERT_TRUE(members[k].known) << k;
        arcs += members[k].arc ? 1 : 0;
        const gp_Pnt& end = members[k].end;
        const gp_Pnt& next = members[(k + 1) % n].start;
        EXPECT_LE(end.Distance(next), band) << "member " << k + 1 << " of " << n << " ends at " << end.X() << ", "
                                            << end.Y() << "; the next starts at " << next.X() << ", " << next.Y();
    }
    EXPECT_GT(arcs, 0);
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(iges.c_str()), IFSelect_RetDone);
    // Open CASCADE's face of it: valid, bounded by one closed wire.
    reader.TransferRoots();
    int faces = 0;
    for (TopExp_Explorer ex(reader.OneShape(), TopAbs_FACE); ex.More(); ex.Next()) {
        ++faces;
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        EXPECT_TRUE(BRepCheck_Analyzer(face).IsValid());
        const TopoDS_Wire wire = ShapeAnalysis::OuterWire(face);
        EXPECT_TRUE(BRep_Tool::IsClosed(wire));
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        EXPECT_GT(props.Mass(), 0.0);
        // The outline's vertices (inches, in the plane of the wire) against the wire (mm).
        TopExp_Explorer corner(wire, TopAbs_VERTEX);
        ASSERT_TRUE(corner.More());
        const double z = BRep_Tool::Pnt(TopoDS::Vertex(corner.Current())).Z();
        const PartModel& model = *doc->m_partModel;
        ASSERT_NE(model.m_outlineDisplay, nullptr);
        ASSERT_FALSE(model.m_outlineDisplay->loops.empty());
        double worst = 0.0;
        std::size_t outside = 0;
        const auto& loop = model.m_outlineDisplay->loops.front();
        for (const auto& v : loop) {
            const gp_Pnt p(v.x * 25.4, v.y * 25.4, z);
            BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), wire);
            ASSERT_TRUE(distance.IsDone());
            worst = std::max(worst, distance.Value());
            if (distance.Value() > band + 1e-6) {
                ++outside;
                ADD_FAILURE() << "vertex " << p.X() << ", " << p.Y() << " lies " << distance.Value()
                              << " mm from the outline";
            }
        }
        std::printf("%s: %zu outline vertices, the largest distance from the exported outline %.4f mm, %zu outside "
                    "the band\n", part.c_str(), loop.size(), worst, outside);
    }
    EXPECT_EQ(faces, 1);
}

INSTANTIATE_TEST_SUITE_P(ExampleCups, BlankOutline, ::testing::Values("square_cup.igs", "round_cup.igs"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return fs::path(info.param).stem().string();
                         });
