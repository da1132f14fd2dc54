// A headless 800 x 600 drawing with the display objects' entry points, the
// 100 x 100 plate of 10 x 10 quadrilaterals and pixel reads.
#pragma once

#include "DisplayGl.h"
#include "DisplayMesh.h"
#include "OsMesaSurface.h"

#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace viewdisplay::test {

// Colours equal within tol per channel.
inline bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tol = 1)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tol) return false;
    return true;
}

// Plate nodes on a 11 x 11 grid (spacing 10, z = 0), quads counter-clockwise from above.
inline std::unique_ptr<DisplayMesh> MakePlate(int cells = 10, double size = 100.0)
{
    const int side = cells + 1;
    const int n = side * side;
    const int m = cells * cells;
    std::vector<int> nodeIds(n + 1), elementIds(m + 1), properties(m + 1, 1);
    std::vector<double> xyz(3 * (n + 1), 0.0);
    std::vector<int> conn(4 * (m + 1), 0), attr(4 * (m + 1), 0);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int id = j * side + i + 1;
            nodeIds[id] = id;
            xyz[3 * id] = size * i / cells;
            xyz[3 * id + 1] = size * j / cells;
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int e = j * cells + i + 1;
            elementIds[e] = e;
            const int a = j * side + i + 1;
            conn[4 * e] = a;
            conn[4 * e + 1] = a + 1;
            conn[4 * e + 2] = a + 1 + side;
            conn[4 * e + 3] = a + side;
            attr[4 * e] = 1;
            attr[4 * e + 1] = 1;
            attr[4 * e + 3] = 1;
        }
    return std::make_unique<DisplayMesh>(n, m, n, m, nodeIds.data(), elementIds.data(), properties.data(),
                                         xyz.data(), conn.data(), attr.data());
}

class GlScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        ASSERT_TRUE(surface_.Valid()) << surface_.Error();
        ASSERT_TRUE(gl_.Load(surface_.Api(), [](const char* name) {
            return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
        })) << gl_.Missing();
        Clear(0.0f, 0.0f, 0.0f);
    }

    const gl::GlApi& G() const { return surface_.Api(); }

    void Clear(float r, float g, float b)
    {
        G().ClearColor(r, g, b, 1.0f);
        G().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Top view: model x -20..140 and y -10..110 fill the window, 5 pixels a unit.
    void TopView()
    {
        G().Viewport(0, 0, kWidth, kHeight);
        G().MatrixMode(GL_PROJECTION);
        G().LoadIdentity();
        gl_.Ortho(-20.0, 140.0, -10.0, 110.0, 1000.0, -1000.0);
        G().MatrixMode(GL_MODELVIEW);
        G().LoadIdentity();
    }

    void Read()
    {
        G().Finish();
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
        G().PixelStorei(GL_PACK_ALIGNMENT, 1);
        G().ReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
    }

    // Pixel at window (x, y), y up.
    std::array<int, 3> At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    static int WindowX(double x) { return static_cast<int>((x + 20.0) * 5.0); }
    static int WindowY(double y) { return static_cast<int>((y + 10.0) * 5.0); }

    gl::OsMesaSurface surface_{kWidth, kHeight};
    DisplayGl gl_;
    std::vector<unsigned char> pixels_;
};

}  // namespace viewdisplay::test
