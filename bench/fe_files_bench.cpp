// Writing and reading the solver deck and NASTRAN bulk data of a plate of
// n x n quadrilaterals (n = 100 and 300, the larger about 90000 elements).

#include "QZVNastranMeshReader.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Builds one in-memory plate from the size argument and times three routes over it: data to deck
// text, deck text into a reader, and bulk text through the NASTRAN parser. Plate, and for the read
// cases the text made from it, is prepared before each timed loop, so only the writing or parsing
// is measured. Elements refer to nodes by label, which ties the element loop to the row-by-row
// node numbering.
QZVZviData Plate(int n)
{
    QZVZviData d;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) d.nodes.push_back({j * (n + 1) + i + 1, i * 1.2345678901, j * 2.3456789012, 0.001 * i * j});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            ZviElement e;
            e.label = j * n + i + 1;
            const int a = j * (n + 1) + i + 1;
            // The corners run around the quad, with a + n + 1 the node one row up. For n = 100 the
            // first element is 1, 2, 102 + 1 = 103, 102.
            e.nodes = {a, a + 1, a + n + 2, a + n + 1};
            d.elements.push_back(e);
        }
    ZviMaterial m;
    m.values[0] = 1;
    m.values[13] = 0.04;
    d.materials.push_back(m);
    return d;
}

std::string Bulk(const QZVZviData& d)
{
    std::string out = "BEGIN BULK\n";
    char line[160];
    for (const ZviNode& n : d.nodes) {
        // The starred form has 16-column fields, four to a line, so z moves to the continuation
        // line that starts with "*".
        std::snprintf(line, sizeof line, "GRID*   %16d%16s%16.9E%16.9E*\n*       %16.9E\n", n.label, "", n.x, n.y, n.z);
        out += line;
    }
    for (const ZviElement& e : d.elements) {
        std::snprintf(line, sizeof line, "CQUAD4  %8d%8d%8d%8d%8d%8d\n", e.label, 1, e.nodes[0], e.nodes[1], e.nodes[2],
                      e.nodes[3]);
        out += line;
    }
    return out + "ENDDATA\n";
}

void DeckWrite(benchmark::State& state)
{
    const QZVZviData d = Plate(static_cast<int>(state.range(0)));
    // The writer is constructed inside the loop, so its construction counts in the time.
    for (auto _ : state) benchmark::DoNotOptimize(QZVZviWriter(d).WriteToText());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(d.elements.size()));
}

void DeckRead(benchmark::State& state)
{
    const std::string text = QZVZviWriter(Plate(static_cast<int>(state.range(0)))).WriteToText();
    for (auto _ : state) {
        // A fresh reader each time keeps one pass from adding to the data of the last.
        QZVZviReader r;
        r.ReadText(text, "plate.zvi");
        benchmark::DoNotOptimize(r.GetData().elements.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void NastranRead(benchmark::State& state)
{
    const std::string text = Bulk(Plate(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ParseNastranBulk(text, "plate.bdf", 1.0, false).ElementCount());
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

}  // namespace

// The argument is elements per side: 100 gives 10000 quads, 300 gives 90000.
BENCHMARK(DeckWrite)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(DeckRead)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(NastranRead)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
