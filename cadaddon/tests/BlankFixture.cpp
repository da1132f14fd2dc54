/*
 * Writes small, known input sets for the add-on's tests. WriteBlank makes a ready LIN file
 * together with an IGES file that carries only the unit, so no translation is needed;
 * WriteBlankIges puts the geometry into the IGES file and leaves the LIN file to the translator.
 * Both take the deck from DeckText, and both expect loops whose last point repeats the first, as
 * Rectangle and Circle give them.
 */
#include "BlankFixture.h"

#include "IgesFile.h"
#include "LinFormat.h"
#include "QZVIgesBlankWriter.h"
#include "QZVZviWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace parvis_test {

Loop Rectangle(double w, double h, double x, double y)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
}

Loop Circle(double cx, double cy, double r, int n)
{
    Loop loop;
    for (int i = 0; i <= n; ++i) {
        // The modulo makes the closing point exactly equal to the first, which cos and sin of a
        // full turn might miss by rounding. With n = 4 the angles are 0, -90, -180, -270 and 0
        // degrees, so n + 1 points result.
        const double a = -2 * std::numbers::pi * (i % n) / n;
        loop.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return loop;
}

Blank Plate()
{
    Blank b;
    b.loops = {Rectangle(100, 50)};
    return b;
}

std::string DeckText(std::optional<double> thicknessInch)
{
    QZVZviData data;
    ZviMaterial m;
    // Distinct filler values, so that a reader picking the wrong field gets a wrong thickness.
    // Index 13 holds the thickness: 0.0625 inch becomes 1.5875 mm in the add-on.
    for (std::size_t k = 0; k < m.values.size(); ++k) m.values[k] = 0.5 + static_cast<double>(k);
    m.values[0] = 1;
    m.values[8] = 0;
    m.values[16] = 0;
    m.values[13] = thicknessInch.value_or(0.039370);
    data.materials.push_back(m);
    std::string text = QZVZviWriter(data).WriteToText();
    if (thicknessInch) return text;
    // Cut out the material block from its title to the next separator.
    const std::size_t title = text.find("block V - Material Properties");
    const std::size_t next = text.find("**********", title);
    if (title == std::string::npos || next == std::string::npos) throw std::runtime_error("deck without block V");
    // The cut starts at the separator before the title and stops ahead of the next one, which
    // stays to open the following block.
    const std::size_t start = text.rfind("**********", title);
    return text.erase(start, next - start);
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteBlank(const std::filesystem::path& folder, const std::string& base, const Blank& blank)
{
    WriteText(folder / (base + ".zvi"), DeckText(blank.thicknessInch));
    if (!IgesFile(blank.igesUnit).Save(folder / (base + "_blank.igs"), "blank"))
        throw std::runtime_error("cannot write the IGES file");
    const std::filesystem::path lin = folder / (base + "_blank.lin");
    std::FILE* f = std::fopen(lin.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write " + lin.string());
    lin::Writer w(f);
    w.Header();
    w.Part("C000V000");
    if (blank.surface) {
        // The plane's corners: the loops' box (a unit square without a point).
        double lo[2] = {0, 0}, hi[2] = {1, 1};
        std::size_t points = 0;
        for (const Loop& loop : blank.loops)
            for (const auto& p : loop) {
                for (int k = 0; k < 2; ++k) {
                    // The first point sets both bounds; otherwise the starting unit square would
                    // stretch the box of a loop lying away from the origin.
                    lo[k] = points == 0 ? p[k] : std::min(lo[k], p[k]);
                    hi[k] = points == 0 ? p[k] : std::max(hi[k], p[k]);
                }
                ++points;
            }
        w.SurfRecord(1);
        w.Counts(1, 0, static_cast<int>(blank.loops.size()), 0);
        w.BSplineHeader(1, 1, 1, 1, 1);
        // Linear in both directions: these knots go with two control points each way, so the four
        // corners alone define the plane. They are written with x running fastest: (lo, lo), (hi,
        // lo), (lo, hi), (hi, hi).
        const double knots[4] = {0, 0, 1, 1};
        w.Reals(knots, 4);
        w.Reals(knots, 4);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) w.Point(i ? hi[0] : lo[0], j ? hi[1] : lo[1], 0.0);
        w.Pair(0, 1);
        w.Pair(0, 1);
    }
    // Lines are numbered from 1 in loop order, and are written with or without a surface before
    // them.
    int id = 0;
    for (const Loop& loop : blank.loops) {
        w.LineRecord(++id);
        for (const auto& p : loop) w.Point(p[0], p[1], 0.0);
    }
    const bool ok = w.Ok();
    // The file is closed even after a failed write, and a failing close counts too, since buffered
    // data may reach the disk only then.
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + lin.string());
}

void WriteBlankIges(const std::filesystem::path& folder, const std::string& base, const std::vector<Loop>& loops,
                    int formatCode)
{
    WriteText(folder / (base + ".zvi"), DeckText(0.0625));
    // The blank model holds inches.
    BlankIgesModel model;
    for (const Loop& loop : loops) {
        BlankPolyline polyline;
        // Leaves out the repeated closing point: five rectangle points give four, and 100 mm
        // becomes about 3.937 inches. Comparing i + 1 keeps an empty loop from wrapping below
        // zero.
        for (std::size_t i = 0; i + 1 < loop.size(); ++i) polyline.push_back({loop[i][0] / 25.4, loop[i][1] / 25.4, 0.0});
        model.loops.push_back(std::move(polyline));
    }
    const int options[12] = {2, 6, formatCode, 58, 0, 0, 0, 1, 0, 0, 0, 0};
    QZVIgesBlankWriter writer(options);
    writer.SetModel(&model);
    writer.Write(folder / (base + "_blank.igs"), "blank");
}

}  // namespace parvis_test
