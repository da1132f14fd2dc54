/*
 * Connects the run with the mesher, the smoothing, the coverage check, the quality improvement and
 * the file translators. Meshing a surface closes its boundary loops, may move them into a pole
 * chart, and keeps both in loops_. Smoothing and the coverage check of that surface then read what
 * was kept, so they have to follow its meshing and come before the next surface replaces it. The
 * translators share one binding to the run's folder, messages and unit, and hand back a summary of
 * what was lost.
 */
#include "run/PellumParts.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "EditFormat.h"
#include "FrontRows.h"
#include "IgesTranslator.h"
#include "VdaTranslator.h"
#include "LoopPrep.h"
#include "MeshSurf.h"
#include "PatchMesh.h"
#include "PoleChart.h"
#include "SmoothNode.h"
#include "quality/ImproveMesh.h"
#include "base/RunLosses.h"
#include "run/MesherHost.h"

namespace pellum {

// Positions and loop numbers count from 1, and ends[0] stays 0 so that loop k starts at ends[k -
// 1] + 1. An ns of 0 means that no surface is held.
class PreparedLoops {
public:
    LoopArrays a;
    std::vector<int> ends;
    int nloops = 0;
    int ns = 0;
    // The chart the surface was meshed in, when its (u, v) were no likeness of it.
    std::unique_ptr<surf::PoleChart> chart;
};

PellumParts::PellumParts() : loops_(std::make_unique<PreparedLoops>()) {}
PellumParts::~PellumParts() = default;

void PellumParts::meshSurface(Mesher& m, int ns, int* ids, int* loopEnd, int nloops, float* u,
                              float* v, const float* sizes, int sizeSwitch, int part, int& word15,
                              int nodeMode, int& status)
{
    MesherHost host(m);
    PreparedLoops& b = *loops_;
    // Cleared before anything can fail: after an early return surfaceCovered answers false for
    // this surface and smoothRange cannot pick up the chart of the one before.
    b.ns = 0;
    b.nloops = 0;
    b.chart.reset();
    const int n = nloops >= 1 ? loopEnd[nloops] : 0;
    auto full = [&] {
        host.msgout("NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(ns, 6));
        status = 1;
    };
    if (n > kLoopPositions) return full();
    // The driver hands each loop without its closing repeat: close it here.
    b.ends.assign(nloops + 2, 0);
    // w counts positions written and start is the next one read; they drift apart by one for each
    // closing point added. Open loops ending at 4 and 7 come out ending at 5 and 9.
    int w = 0, start = 1;
    for (int k = 1; k <= nloops; ++k) {
        const int last = loopEnd[k];
        for (int p = start; p <= last; ++p) {
            if (w + 1 > kLoopPositions) return full();
            ++w;
            b.a.ids[w] = ids[p], b.a.u[w] = u[p], b.a.v[w] = v[p];
        }
        // Close the loop unless its last point already repeats its first.
        const int f = b.ends[k - 1] + 1;
        // Only the ids are compared, so a last point with the same id but another (u, v) counts as
        // closing the loop.
        if (b.a.ids[w] != b.a.ids[f]) {
            if (w + 1 > kLoopPositions) return full();
            ++w;
            b.a.ids[w] = b.a.ids[f], b.a.u[w] = b.a.u[f], b.a.v[w] = b.a.v[f];
        }
        b.ends[k] = w;
        start = last + 1;
    }
    // A surface fanned out unevenly from a pole is meshed in the pole's chart.
    b.chart = surf::PoleChart::find(host, ns, b.a, b.ends.data(), nloops, sizes[0]);
    std::unique_ptr<surf::ChartHost> charted;
    if (b.chart) {
        // The chart's host is built on the loops after loopsToChart has run on them; keep this
        // order.
        surf::loopsToChart(host, ns, *b.chart, b.a, 1, b.ends[nloops]);
        charted = std::make_unique<surf::ChartHost>(host, ns, *b.chart, b.a, b.ends.data(), nloops);
    }
    // The cast gives both arms a common base type, so the reference binds to the host itself. The
    // front and the mesher must both work through this same host.
    SurfaceHost& on = charted ? static_cast<SurfaceHost&>(*charted) : host;
    front::GeneralFront rows(on);
    patch::PatchRoute patches;
    surf::MESH_SURF(on, ns, b.a, b.ends.data(), nloops, sizes, sizeSwitch, part, word15,
                    nodeMode, status, patches, &rows);
    // Recorded whatever status MESH_SURF gave, so a caller has to look at status as well.
    b.ns = ns;
    b.nloops = nloops;
}

void PellumParts::smoothRange(Mesher& m, int ns, int firstNode, int firstElem, int flag)
{
    MesherHost host(m);
    const PreparedLoops& b = *loops_;
    // The nodes of a surface meshed in a chart are smoothed in that chart too; any other surface
    // takes the plain host.
    if (b.chart && b.ns == ns) {
        surf::ChartHost charted(host, ns, *b.chart, b.a, b.ends.data(), b.nloops);
        SMOOTH_RANGE(charted, ns, firstNode, firstElem, flag);
        return;
    }
    SMOOTH_RANGE(host, ns, firstNode, firstElem, flag);
}

bool PellumParts::surfaceCovered(Mesher& m, int ns, int firstElem)
{
    const PreparedLoops& b = *loops_;
    if (b.ns != ns || b.nloops < 1) return false;
    MesherHost host(m);
    if (b.chart) {
        surf::ChartHost charted(host, ns, *b.chart, b.a, b.ends.data(), b.nloops);
        // meshCovers is given the last element before the surface's own: 100 when firstElem is
        // 101.
        return surf::meshCovers(charted, b.a, b.ends.data(), b.nloops, firstElem - 1);
    }
    return surf::meshCovers(host, b.a, b.ends.data(), b.nloops, firstElem - 1);
}

void PellumParts::improveQuality(Mesher& m, int first, int last, int variableSize, int progress)
{
    improveMeshQualityOn(m, first, last, variableSize, progress);
}

namespace {

// The translators keep their work files in the current folder, write through MSGOUT and
// take the file in the run's unit.
void bindTranslator(Mesher& m, translators::IgesEnv& env)
{
    env.workDir = std::filesystem::current_path();
    // The callback holds m by reference, so env must not outlive the run's state.
    env.msgout = [&m](std::string_view t) { MSGOUT(m, t); };
    env.mmPerUnit = m.nod.UNITF;
}

// What the translation left out counts as the run's loss, named in the summary.
void noteTranslationLosses(Mesher& m, const translators::IgesSummary& summary)
{
    for (const translators::SummaryLine& line : translators::summaryLines(summary)) {
        if (line.lost)
            TRANSLATION_LOST(m, line.text);
        else
            MSGOUT(m, " " + line.text);
    }
}

}  // namespace

int PellumParts::translateIges(Mesher& m, const std::string& input)
{
    translators::IgesEnv env;
    bindTranslator(m, env);
    translators::IgesSummary summary;
    // The translator fills this local through the pointer, so it has to be declared outside the
    // call and read before returning.
    env.summary = &summary;
    int ifail = 0, ierr = 0;
    translators::IGESTRAN(ifail, ierr, input, "velt.lin", env);
    const int status = translators::igesStatus(ifail, ierr);
    // Losses are noted only for a translation that succeeded; a failed one ends the run with its
    // own message.
    if (status == 0) noteTranslationLosses(m, summary);
    return status;
}

int PellumParts::translateVda(Mesher& m, const std::string& input)
{
    translators::VdaEnv env;
    bindTranslator(m, env);
    translators::IgesSummary summary;
    env.summary = &summary;
    int ifail = 0, ierr = 0;
    translators::VDATRAN(ifail, ierr, input, "velt.lin", env);
    // ierr goes first because it tells the cause; a failure known only from ifail becomes 9, which
    // the run driver reports with its general text.
    const int status = ierr != 0 ? ierr : (ifail != 0 ? 9 : 0);
    if (status == 0) noteTranslationLosses(m, summary);
    return status;
}

}  // namespace pellum
