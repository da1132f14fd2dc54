#include "BlankFixture.h"

#include "IgesFile.h"
#include "LinFormat.h"
#include "QZVZviWriter.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace parvis_test {

std::vector<std::array<double, 2>> Rectangle(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
}

Blank Plate()
{
    Blank b;
    b.points = Rectangle(100, 50);
    return b;
}

std::string DeckText(std::optional<double> thicknessInch)
{
    QZVZviData data;
    ZviMaterial m;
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
    if (blank.surf) w.SurfRecord(1);
    w.LineRecord(1);
    for (const auto& p : blank.points) w.Point(p[0], p[1], 0.0);
    if (blank.secondLine) {
        w.LineRecord(2);
        w.Point(0, 0, 0);
    }
    const bool ok = w.Ok();
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + lin.string());
}

}  // namespace parvis_test
