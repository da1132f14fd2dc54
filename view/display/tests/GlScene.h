// A headless 800 x 600 drawing with the display objects' entry points, the
// 100 x 100 plate of 10 x 10 quadrilaterals and pixel reads.
#pragma once

#include "ColourBarLegend.h"
#include "GlApi.h"
#include "DisplaySettings.h"
#include "MeshRenderer.h"
#include "ResultData.h"
#include "DisplayMesh.h"
#include "PlateMesh.h"
#include "OsMesaSurface.h"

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

// A contour of a quantity over the results of a mesh: results built from the
// mesh, contour style, the legend range, a contour renderer and its legend.
struct ContourCase {
    ContourCase(const DisplayMesh& mesh, int quantity, float lo = 0.0f, float hi = 0.0f)
    {
        results.Build(mesh);
        settings.resultQuantity = quantity;
        settings.displayType = kTypeContour;
        settings.displayStyle = kStyleContour;
        settings.rangeMinimum = lo;
        settings.rangeMaximum = hi;
        legend.SetResultType(quantity, 2, false);
    }
    void Setup() { renderer->SetupContour(results, settings, legend, false); }

    ResultData results;
    DisplaySettings settings;
    std::unique_ptr<MeshRenderer> renderer = CreateMeshRenderer(kRendererContour, nullptr, nullptr);
    ColourBarLegend legend;
};

class GlScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        ASSERT_TRUE(surface_.Valid()) << surface_.Error();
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
    const gl::GlApi& gl_ = surface_.Api();
    std::vector<unsigned char> pixels_;
};

}  // namespace viewdisplay::test
