// What the chart tests share: the application object, a control drawn headless
// under OSMesa, and readers of the pictures it writes.
#pragma once

#include "QZVGraph_ATL.h"

#include "OsMesaSurface.h"

#include <QApplication>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace charttest {

QApplication& App();

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
    std::string error;
    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Picture ReadTiff(const std::filesystem::path& path);
Picture ReadJpeg(const std::filesystem::path& path);

// A control with a headless surface of the given size, set up as its window would.
class HeadlessChart {
public:
    HeadlessChart(int width, int height);
    ~HeadlessChart();
    bool Valid() const { return surface_.Valid(); }
    qzvgraph::QZVGraph_ATL& Control() { return *control_; }
    gl::OsMesaSurface& Surface() { return surface_; }
    // The window row (top = 0) and column of a normalised chart point as drawn unpanned.
    double Row(double ny) const;
    double Column(double nx) const;

private:
    gl::OsMesaSurface surface_;
    qzvgraph::QZVGraph_ATL* control_;
};

// A forming-limit curve (minor strain, major strain) in per cent.
void FormingLimitCurve(std::vector<float>& x, std::vector<float>& y);

}  // namespace charttest
