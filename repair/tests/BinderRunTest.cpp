// The curved binder of a dome from the part model to the solver: built, lowered,
// written as LIN geometry, meshed by pellum, solved as a binder deck by kolvex, and
// read by the part deck's curved-binder stage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BinderConvert.h"
#include "BinderCreate.h"
#include "BinderCurve.h"
#include "BinderFiles.h"
#include "BinderLine.h"
#include "BinderPoint.h"
#include "BinderModel.h"
#include "BinderSections.h"
#include "BinderSurface.h"
#include "BinderTranslational.h"
#include "ChildCommandLines.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVZviWriter.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "TestSteel.h"

namespace fs = std::filesystem;

namespace {

// The binder's runs in these tests: the programs of the program folder, started
// by the tests' own runner (the program's runs go through the document's).
class ProgramFolderRunner : public BinderRunServices {
public:
    explicit ProgramFolderRunner(std::string folder) : m_folder(std::move(folder)) {}
    // An empty name gives the folder itself with a trailing separator, which
    // BinderFiles.NamesBesideThePart uses to hand the folder to a second runner.
    std::string ProgramPath(const std::string& name) const override { return (fs::path(m_folder) / name).string(); }
    // The program kind is ignored because argv already holds the full command line. The output is
    // optional, and the error stream follows the whole standard output instead of being
    // interleaved with it.
    int Run(Program, const std::vector<std::string>& argv, const std::string& folder, std::string* output) override
    {
        testsupport::RunOptions in;
        in.workDir = folder;
        const testsupport::RunResult r = testsupport::runProgram(argv, in);
        if (output) *output = r.out + r.err;
        // A run that did not start, timed out or was ended by a signal gives -1, so its exit code
        // cannot be taken for a success.
        return r.started && !r.timedOut && r.signal == 0 ? r.exitCode : -1;
    }

private:
    std::string m_folder;
};

// A dome over [-5, 5] x [-5, 5] (inch), 2 high at the centre.
std::unique_ptr<QZVFEModel> Dome(int n = 20)
{
    // Builds (n + 1)^2 nodes and n^2 quads, both numbered from 1 row by row; n = 20 gives 441
    // nodes and 400 quads. An even n puts a node exactly on the summit.
    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = -5.0 + 10.0 * i / n, y = -5.0 + 10.0 * j / n;
            part->CreateNode(j * (n + 1) + i + 1, x, y, 2.0 * std::exp(-(x * x + y * y) / 9.0));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1;
            // Corners run counterclockwise seen from above; for n = 20 the first quad is 1, 2, 23,
            // 22.
            const int q[4] = {a, a + 1, a + n + 2, a + n + 1};
            part->CreateElement(1, j * n + i + 1, q);
        }
    return part;
}

std::unique_ptr<QZVMaterial> Steel()
{
    // The 0.04 is the thickness that the solver test expects to read back from the binder deck.
    std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
    kolvex::test::set_test_steel(*steel, 0.04);
    return steel;
}

// Two picks on the dome, at its summit and at (3, 0), where the height is 2 exp(-9 / 9), about
// 0.736. The list is reset before the picks are set, and the reset in the destructor is the only
// cleanup of the points created here.
struct Picks {
    BinderPickList list;
    Picks()
    {
        ResetPickList(list);
        SetFirstPick(new QZVPoint3D(0.0, 0.0, 2.0), list);
        SetSecondPick(new QZVPoint3D(3.0, 0.0, 2.0 * std::exp(-1.0)), list);
    }
    ~Picks() { ResetPickList(list); }
};

}  // namespace

// Makes the binder through CreateCurvedBinder, then repeats the steps with the core functions in
// their required order: sections, trim at the picks, surface. The two surfaces must differ only by
// the drop in height.
TEST(CurvedBinder, DomeBinderIsTheCoreSurfaceLowered)
{
    std::unique_ptr<QZVFEModel> part = Dome();
    Picks picks;
    std::unique_ptr<BinderModel> binder = CreateCurvedBinder(3, part.get(), picks.list, 0, 1, 0.0, 60.0);
    ASSERT_TRUE(binder);
    ASSERT_EQ(binder->surfaces.size(), 1u);
    EXPECT_EQ(binder->surfaces[0]->TrimLoops().size(), 1u);

    // The same construction on the core directly.
    std::unique_ptr<BinderRecord> head = BuildBinderRecordFromPart(part.get());
    BinderPicks p;
    // The array holds x, y, z triples, the first pick in 0 to 2 and the second in 3 to 5. Only the
    // nonzero coordinates are set; the others rely on the initial values being zero.
    p.p[2] = 2.0f, p.p[3] = 3.0f, p.p[5] = static_cast<float>(2.0 * std::exp(-1.0));
    ASSERT_EQ(BuildCrossSections(*head, p), 0);
    const auto& s = head->result->sections;
    // The end points are copied out before TrimSectionsAtPicks works on the record, so they remain
    // those of the untrimmed sections.
    const ChainPoint ends[4] = {s[0].points.front(), s[0].points.back(), s[1].points.front(), s[1].points.back()};
    // Slots 6 to 17 take the four section ends as triples: k = 0 fills 6, 7, 8 and k = 3 fills 15,
    // 16, 17. The trim therefore takes place at the sections' own ends.
    for (int k = 0; k < 4; ++k) p.p[6 + 3 * k] = ends[k].x, p.p[7 + 3 * k] = ends[k].y, p.p[8 + 3 * k] = ends[k].z;
    ASSERT_EQ(TrimSectionsAtPicks(*head, 2, p), 0);
    double size, lowest, highest;
    GetBinderExtensionLimits(part.get(), size, lowest, highest);
    // The core takes a cosine, here of 30 degrees, where the call above is given 60.0.
    ASSERT_EQ(BuildTranslationalBinder(*head, static_cast<float>(size), 0, p, std::cos(M_PI / 6.0), 0), 0);
    // The sections are in the head record's own result, but the finished surface is in the record
    // linked after it.
    const std::vector<float>& core = head->next->result->surfaces[0].control;
    const auto& cps = binder->surfaces[0]->ControlPoints();
    ASSERT_EQ(cps.size() * 3, core.size());
    // The model binder is lowered by the part's height plus a tenth of its diagonal, so that
    // amount is taken off the core heights before comparing.
    const double drop = part->GetHeight() + 0.1 * part->GetDiagonalLength();
    for (std::size_t i = 0; i < cps.size(); ++i) EXPECT_NEAR(cps[i].GetZ(), core[3 * i + 2] - drop, 1e-4);
}

TEST(CurvedBinder, ExtensionAndAngleRules)
{
    std::unique_ptr<QZVFEModel> part = Dome();  // size 5
    struct {
        int automatic;
        // A given extension is kept from 0.1 to 10 times the part size, bounds included: 0.5 to 50
        // for size 5. Outside that range, or with automatic set, the size itself is used, so 0.49,
        // 50.1 and the automatic 2.0 all give 5.
        double given, used;
    } extensions[] = {{0, 0.5, 0.5}, {0, 0.49, 5.0}, {0, 50.0, 50.0}, {0, 50.1, 5.0}, {1, 2.0, 5.0}};
    for (const auto& e : extensions)
        EXPECT_DOUBLE_EQ(ChooseBinderExtension(part.get(), e.automatic, e.given), e.used) << e.given;
    // Angles from 0 to 90 are kept, both ends included; 95 and -5 fall back to 60.
    const double angles[][2] = {{95.0, 60.0}, {-5.0, 60.0}, {0.0, 0.0}, {90.0, 90.0}, {45.0, 45.0}};
    for (const auto& a : angles) EXPECT_DOUBLE_EQ(ChooseBinderAngle(a[0]), a[1]);
    Picks picks;
    std::unique_ptr<BinderModel> parallel = CreateCurvedBinder(1, part.get(), picks.list, 0, 1, 0.0, 60.0);
    ASSERT_TRUE(parallel);
    EXPECT_EQ(parallel->surfaces.size(), 1u);
    // Shape variant 1: the outline binder, and the automatic binder in the shrink-wrapped outline.
    for (int type : {1, 2})
        for (int variant : {0, 1}) {
            std::unique_ptr<BinderModel> binder = CreateCurvedBinder(type, part.get(), picks.list, variant, 1, 0.0, 60.0);
            ASSERT_TRUE(binder) << type << " " << variant;
            EXPECT_EQ(binder->surfaces.size(), 1u);
        }
    BinderPickList none;
    ResetPickList(none);
    // Missing input throws, whether picks or part, while picks that merely miss the part give a
    // null binder, as the end of this test shows. Callers have to handle both.
    EXPECT_THROW(CreateCurvedBinder(3, part.get(), none, 0, 1, 0.0, 60.0), QZVExceptionNullPointer);
    EXPECT_THROW(CreateCurvedBinder(3, nullptr, picks.list, 0, 1, 0.0, 60.0), QZVExceptionNullPointer);
    // A pick outside the part: no section, no binder.
    SetFirstPick(new QZVPoint3D(100.0, 100.0, 0.0), picks.list);
    SetSecondPick(new QZVPoint3D(110.0, 100.0, 0.0), picks.list);
    EXPECT_EQ(CreateCurvedBinder(3, part.get(), picks.list, 0, 1, 0.0, 60.0), nullptr);
}

// A binder that cannot be made says which step stopped and why.
TEST(CurvedBinder, FailureNamesTheStepAndTheReason)
{
    std::unique_ptr<QZVFEModel> dome = Dome();
    using Step = BinderFailure::Step;
    // The first two cases have picks 2 apart in height but equal in x and y, which still counts as
    // a degenerate line. The last case makes a binder and expects the failure record to say so.
    const struct {
        const char* what;
        const QZVFEModel* part;
        int type;
        QZVPoint3D p1, p2;
        Step step;
        int code;
    } cases[] = {
        {"the picks on one spot in plan", dome.get(), 3, {1, 1, 2}, {1, 1, 0}, Step::Sections, kBinderDegenerateLine},
        {"the picks on one spot, parallel", dome.get(), 1, {1, 1, 2}, {1, 1, 0}, Step::Sections, kBinderDegenerateLine},
        {"the picks beside the part", dome.get(), 3, {100, 100, 0}, {110, 100, 0}, Step::Sections, kBinderNoCrossing},
        {"a dome made", dome.get(), 3, {0, 0, 2}, {3, 0, 0.7}, Step::None, kBinderOk},
    };
    for (const auto& c : cases) {
        BinderPickList picks;
        ResetPickList(picks);
        SetFirstPick(new QZVPoint3D(c.p1), picks);
        SetSecondPick(new QZVPoint3D(c.p2), picks);
        // Starts from a step and code that no case expects, so a call that leaves the record
        // untouched fails, including the successful one.
        BinderFailure failure{Step::Trim, 99};
        const std::unique_ptr<BinderModel> binder = CreateCurvedBinder(c.type, c.part, picks, 0, 1, 0.0, 60.0, &failure);
        EXPECT_EQ(binder != nullptr, c.step == Step::None) << c.what;
        EXPECT_EQ(failure.step, c.step) << c.what;
        EXPECT_EQ(failure.code, c.code) << c.what;
        ResetPickList(picks);
    }
}

TEST(BinderFiles, NamesBesideThePart)
{
    EXPECT_EQ(LinFilePath("/parts/door.zvi"), "/parts/door-binder.lin");
    EXPECT_EQ(DeckFilePath("/parts/door.zvi"), "/parts/door-binder.zvi");
    EXPECT_EQ(NastranFilePath("C:\\parts\\door.zvi"), "C:\\parts\\door-binder.nas");
    EXPECT_EQ(MesherMeshFilePath("/parts/door.zvi"), "/parts/velt.dat");
    // A path without a file name gives an empty result; the deck and Nastran writers below report
    // the same path as 9.
    EXPECT_EQ(LinFilePath("/parts/"), "");
    BinderModel empty;
    ProgramFolderRunner runner(testsupport::programPath("kolvex").parent_path().string());
    EXPECT_EQ(WriteBinderLin(&empty, "/parts/door.zvi"), 1);
    EXPECT_EQ(RunBinderMesher(runner, &empty, "/parts/door.zvi", runner.ProgramPath("pellum")), 7);
    std::unique_ptr<QZVFEModel> part = Dome(2);
    EXPECT_EQ(WriteBinderDeck(part.get(), Steel().get(), "/parts/"), 9);
    EXPECT_EQ(WriteBinderNastran(part.get(), "/parts/"), 9);
    // No material: nothing is written and no program starts.
    struct Counting : ProgramFolderRunner {
        using ProgramFolderRunner::ProgramFolderRunner;
        // Counts the starts and then forwards them, so the check for zero runs shows that the
        // solver was never launched.
        int runs = 0;
        int Run(Program p, const std::vector<std::string>& a, const std::string& f, std::string* o) override
        {
            ++runs;
            return ProgramFolderRunner::Run(p, a, f, o);
        }
    } counting(runner.ProgramPath(""));
    testsupport::TempDir dir;
    const std::string name = (dir.path() / "door.zvi").string();
    // The missing material must be noticed before the deck is written: the result is 10, no run is
    // counted and no deck file appears.
    EXPECT_EQ(RunSolverOnDeck(counting, part.get(), nullptr, name, dir.path().string() + "/",
                              counting.ProgramPath("kolvex")), 10);
    EXPECT_EQ(counting.runs, 0);
    EXPECT_FALSE(fs::exists(DeckFilePath(name)));
    // A binder mesh file without elements.
    std::ofstream(dir.path() / "velt.dat") << "BEGIN BULK\nGRID,1,,0.,0.,0.\nENDDATA\n";
    QZVFEModel* mesh = QZVFEModel::Create();
    EXPECT_EQ(ReadPartNastran(mesh, MesherMeshFilePath(name)), 1);
    EXPECT_TRUE(mesh->IsEmpty());
    delete mesh;
    QZVMaterial* material = nullptr;
    std::ofstream(dir.path() / "bad.zvi") << "not a deck\n";
    // The model held the 2 x 2 dome until now; a failed read empties it and leaves the material
    // pointer null.
    EXPECT_EQ(ReadPartDeck(part.get(), material, (dir.path() / "bad.zvi").string()), 4);
    EXPECT_TRUE(part->IsEmpty());
    EXPECT_EQ(material, nullptr);
    BinderModel geometry;
    // No LIN file was written in this folder, so the read returns 3.
    EXPECT_EQ(ReadBinderLin(&geometry, name, 0), 3);
}

// Each step reads what the one before it left in the folder: LIN geometry, mesh file, binder deck,
// solver result. The order is fixed, and most steps use ASSERT because the later ones would have
// no input.
TEST(CurvedBinder, DomeBinderMeshesAndSolvesWithTheRealPrograms)
{
    testsupport::TempDir dir;
    // The part deck itself does not exist until the writer near the end creates it; up to there
    // the path only serves to derive the names of the binder files.
    const std::string name = (dir.path() / "dome.zvi").string();
    std::unique_ptr<QZVFEModel> part = Dome();
    Picks picks;
    std::unique_ptr<BinderModel> binder = CreateCurvedBinder(3, part.get(), picks.list, 0, 1, 0.0, 60.0);
    ASSERT_TRUE(binder);
    // Lift the binder back under the part so the blank lies on it.
    binder->Translate(0.0, 0.0, part->GetHeight() + 0.1 * part->GetDiagonalLength());
    ASSERT_EQ(WriteBinderLin(binder.get(), name), 0);
    ASSERT_TRUE(fs::exists(dir.path() / "dome-binder.lin"));

    // The folder is found through pellum, but kolvex is started from it too, so both programs have
    // to be in the same folder.
    ProgramFolderRunner runner(testsupport::programPath("pellum").parent_path().string());
    ASSERT_EQ(RunBinderMesher(runner, binder.get(), name, runner.ProgramPath("pellum")), 0);
    std::unique_ptr<QZVFEModel> binderMesh(QZVFEModel::Create());
    ASSERT_EQ(ReadPartNastran(binderMesh.get(), MesherMeshFilePath(name)), 0);
    EXPECT_GT(binderMesh->GetElementCount(), 0);

    std::unique_ptr<QZVMaterial> steel = Steel();
    ASSERT_EQ(RunSolverOnDeck(runner, binderMesh.get(), steel.get(), name, dir.path().string() + "/",
                              runner.ProgramPath("kolvex")), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "dome-binder.zvo"));
    ASSERT_EQ(WriteBinderNastran(binderMesh.get(), name), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "dome-binder.nas"));
    // The binder deck and the binder geometry read back.
    std::unique_ptr<QZVFEModel> again(QZVFEModel::Create());
    // The deck reader creates the material and the test deletes it, hence the null start and the
    // ASSERT before it is used.
    QZVMaterial* material = nullptr;
    ASSERT_EQ(ReadBinderDeck(again.get(), material, name), 0);
    EXPECT_EQ(again->GetElementCount(), binderMesh->GetElementCount());
    ASSERT_NE(material, nullptr);
    EXPECT_DOUBLE_EQ(material->m_thickness, 0.04);
    delete material;
    BinderModel geometry;
    ASSERT_EQ(ReadBinderLin(&geometry, name, 0), 0);
    EXPECT_EQ(geometry.surfaces.size(), 1u);

    // The part's deck with the binder switched on runs the curved-binder stage.
    part->SetMaterial(steel.get());
    QZVZviWriter writer(part.get(), {steel.get()});
    // The switch must be set before Write, since the solver sees only the written deck.
    writer.Data().control.Set(5, 1);
    writer.Write(name);
    std::string out;
    const int code = runner.Run(BinderRunServices::Program::Solver,
                                SolverCommandLine(runner.ProgramPath("kolvex"), name, dir.path().string() + "/"),
                                dir.path().string(), &out);
    std::ifstream sum(dir.path() / "dome.sum");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the summary file is missing the string is empty and the search below fails.
    const std::string summary((std::istreambuf_iterator<char>(sum)), std::istreambuf_iterator<char>());
    // The exit code alone would not show that the binder stage ran, so its heading is looked for
    // as well. The code is checked last, with both texts in the message.
    EXPECT_NE(summary.find("Curved binder analysis"), std::string::npos) << summary;
    EXPECT_EQ(code, 0) << out << summary;
}

TEST(BinderLine, InsertHitAndTrim)
{
    std::unique_ptr<QZVFEModel> part = Dome();
    BinderCurve* c0 = nullptr;
    BinderCurve* c1 = nullptr;
    ASSERT_EQ(BuildBinderSectionCurves(3, part.get(), QZVPoint3D(0, 0, 2), QZVPoint3D(3, 0, 1), c0, c1), 0);
    // The curves come back as raw pointers, and the test takes ownership of them here.
    std::unique_ptr<BinderCurve> own0(c0), own1(c1);
    EXPECT_GT(c0->GetCount(), 2);
    BinderCurve* none0 = nullptr;
    BinderCurve* none1 = nullptr;
    EXPECT_EQ(BuildBinderSectionCurves(3, part.get(), QZVPoint3D(90, 90, 0), QZVPoint3D(95, 90, 0), none0, none1), 1);

    // A straight line from (0, 0) to (100, 0) whose window positions equal its points.
    BinderCurve straight;
    for (int i = 0; i <= 2; ++i) straight.AddPoint(BinderPoint::Create(i, 0.0, QZVPoint3D(50.0 * i, 0, 0), QZVPoint2D()));
    BinderLine line(straight);
    // Gives the line copies of its own points as window positions, so window and model coordinates
    // coincide and the distances below can be read directly.
    auto screen = [&line] {
        PtrVector<QZVPoint3D> s;
        for (const QZVPoint3D* p : line.Points()) s.push_back(new QZVPoint3D(*p));
        line.SetScreenPoints(s);
    };
    screen();
    double d = 0.0;
    // A hit reaches up to and including 5 from the line, and insertion up to and including 10.
    EXPECT_TRUE(line.HitTest(20.0, 5.0, d));
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_FALSE(line.HitTest(20.0, 5.01, d));
    EXPECT_FALSE(line.InsertPointAt(20.0, 10.01));
    EXPECT_TRUE(line.InsertPointAt(20.0, 10.0));  // index 1
    EXPECT_TRUE(line.InsertPointAt(80.0, -3.0));  // index 4 after the first
    EXPECT_TRUE(line.InsertPointAt(60.0, 0.0));   // on the far side of P1 from the line's end at 100
    EXPECT_EQ(line.Points().size(), 6u);
    BinderPickList picks;
    ResetPickList(picks);
    // With the pick at 70, the inserted points 20 and 60 lie towards the start and 80 towards the
    // end. The start is trimmed at 20, the inserted point nearest that end, not at 60; the
    // original point at 50 does not count.
    SetFirstPick(new QZVPoint3D(70.0, 0.0, 0.0), picks);
    QZVPoint3D* first = nullptr;
    QZVPoint3D* last = nullptr;
    line.FindTrimPoints(picks, first, last);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(first->GetX(), 20.0);
    EXPECT_DOUBLE_EQ(last->GetX(), 80.0);
    EXPECT_DOUBLE_EQ(line.Points().front()->GetX(), 20.0);
    EXPECT_DOUBLE_EQ(line.Points().back()->GetX(), 80.0);

    // An inserted point beyond P1 from the end at 100 never trims that end.
    BinderLine other(straight);
    PtrVector<QZVPoint3D> s;
    for (const QZVPoint3D* p : other.Points()) s.push_back(new QZVPoint3D(*p));
    other.SetScreenPoints(s);
    // The only inserted point, 60, lies between the start and the pick at 70, so nothing is left
    // to trim the end at 100.
    EXPECT_TRUE(other.InsertPointAt(60.0, 0.0));
    other.FindTrimPoints(picks, first, last);
    // The pointer still held the trim point at 80 from the first line, so null also shows that the
    // call clears it.
    EXPECT_EQ(last, nullptr);
    EXPECT_DOUBLE_EQ(other.Points().back()->GetX(), 100.0);
    ResetPickList(picks);
}
