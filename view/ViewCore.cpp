#include "ViewCore.h"

#include "PictureFraming.h"

#include "AxisTriad.h"
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DisplayRecords.h"
#include "LineSetDisplay.h"
#include "PartModel.h"
#include "StrainDirectionDisplay.h"
#include "SurfaceGeometryDrawing.h"
// The display objects' renderer, beside the document's interface of the same name.
#include "display/MeshRenderer.h"
#include "display/SmoothedOutlineDisplay.h"
#include "display/StandardCutDisplay.h"

#include <algorithm>

namespace view {

namespace {

// The result quantity that colours the elements by their material.
constexpr int kQuantityMaterialType = 9;

}  // namespace

ViewCore::ViewCore(CDrevantoDoc& doc, gl::GlSurface& surface)
    : doc_(doc), surface_(surface), gl_(surface.Api())
{
}

PartModel* ViewCore::Model() const { return doc_.m_partModel.get(); }

DisplaySettings& ViewCore::Settings() const { return *doc_.m_displaySettings; }

ColourTable& ViewCore::Colours() const { return Settings().Colours(); }

void ViewCore::Invalidate() const
{
    if (invalidate_) invalidate_();
}

bool ViewCore::InitOpenGL()
{
    const gl::GlApi& g = surface_.Api();
    if (!g.Loaded()) return false;
    g.ClearDepth(1.0);
    g.Enable(GL_DEPTH_TEST);
    gl_.ShadeModel(GL_FLAT);
    // The frame's depth convention from the first frame on: larger eye z is nearer.
    gl_.DepthRange(1.0, 0.0);
    gl_.DepthFunc(GL_LEQUAL);
    // Without fonts the scene's texts are left out.
    fonts_.Build();
    return true;
}

void ViewCore::LoadMatrices(const Matrix4& modelView, const Matrix4& projection) const
{
    const gl::GlApi& g = surface_.Api();
    g.MatrixMode(GL_PROJECTION);
    g.LoadIdentity();
    g.MultMatrixd(projection.data());
    g.MatrixMode(GL_MODELVIEW);
    g.LoadIdentity();
    g.MultMatrixd(modelView.data());
}

void ViewCore::SetCamera(const Matrix4& modelView, const Matrix4& projection)
{
    modelView_ = modelView;
    projection_ = projection;
}

void ViewCore::SetPixelRatio(double ratio)
{
    fonts_.SetPixelRatio(ratio);
    Invalidate();
}

void ViewCore::OnSize(int cx, int cy)
{
    clientWidth_ = cx;
    clientHeight_ = cy;
    if (cx <= 0 || cy <= 0) return;
    viewport_ = {0, 0, cx, cy};
    surface_.Api().Viewport(0, 0, cx, cy);
    if (Model()) {
        ClearRotationAndPan();
        press_[2] = press_[3] = 0;
        // Extents of the current projection (a zoom of scale 1).
        const OrthoBox box = ExtractOrthoBox(projection_);
        doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
        ComputeStandardViews();
        fitted_ = 0;
        OnFitView();
        ProjectDisplayObjects(modelView_, projection_);
    }
    Invalidate();
}

void ViewCore::ProjectDisplayObjects(const Matrix4& modelView, const Matrix4& projection)
{
    ViewState& state = doc_.m_viewState;
    std::copy(modelView.begin(), modelView.end(), state.modelview);
    std::copy(projection.begin(), projection.end(), state.projection);
    state.viewport[0] = viewport_.x;
    state.viewport[1] = viewport_.y;
    state.viewport[2] = viewport_.width;
    state.viewport[3] = viewport_.height;
    PartModel* model = Model();
    if (!model) return;
    if (model->m_mesh) model->m_mesh->ProjectToScreen(state);
    // The forming-limit diagram's selected points are the nodes in the window.
    model->m_fldRect = {viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height};
    // The curved binder's lines while the mesh is shown without results.
    if (Settings().resultQuantity < 0) model->ProjectPickObjects(state);
}

void ViewCore::OnDraw()
{
    const gl::GlApi& g = surface_.Api();
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBackground();
    DrawScene();
    g.Finish();
}

void ViewCore::DrawBackground()
{
    const gl::GlApi& g = surface_.Api();
    if (doc_.m_gradientBackground < 0) doc_.ResetBackgroundColours();
    const float* top = doc_.m_backgroundTop;
    const float* bottom = doc_.m_gradientBackground != 0 ? doc_.m_backgroundBottom : doc_.m_backgroundTop;
    const Matrix4 box = OrthoMatrix({-1, 1, -1, 1, 1, -1});
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    g.LoadIdentity();
    g.MultMatrixd(box.data());
    g.MatrixMode(GL_MODELVIEW);
    g.PushMatrix();
    g.LoadIdentity();
    gl_.ShadeModel(GL_SMOOTH);
    gl_.DepthFunc(GL_ALWAYS);
    g.Begin(GL_QUADS);
    g.Color3fv(bottom);
    g.Vertex3f(-1.0f, -1.0f, -0.999999f);
    g.Vertex3f(1.0f, -1.0f, -0.999999f);
    g.Color3fv(top);
    g.Vertex3f(1.0f, 1.0f, -0.999999f);
    g.Vertex3f(-1.0f, 1.0f, -0.999999f);
    g.End();
    gl_.DepthFunc(GL_LEQUAL);
    g.MatrixMode(GL_PROJECTION);
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    g.PopMatrix();
}

void ViewCore::DrawScene()
{
    const gl::GlApi& g = surface_.Api();
    PartModel* model = Model();
    // A new model resets the views; a new mesh, geometry or result display
    // asks for a refit alone, which takes the new standard views too.
    if (model && (doc_.m_viewResetRequest || doc_.m_viewRefitRequest)) {
        ComputeStandardViews();
        if (doc_.m_viewRefitRequest) {
            // The camera keeps its direction about the centre of what is shown
            // now: a mesh (in inches) after the geometry (in millimetres) of a
            // part far from the origin lay outside the depth range turned about
            // the old centre, and nothing was drawn.
            const QZVPoint3D& c = model->m_rotationCentre;
            modelView_ = TurnAbout(modelView_, {c.GetX(), c.GetY(), c.GetZ()});
            fitted_ = 0;
            OnFitView();
            doc_.m_viewRefitRequest = 0;
        }
        ProjectDisplayObjects(modelView_, projection_);
        doc_.m_viewResetRequest = 0;
    }
    if (!model) {
        gl_.Flush();
        return;
    }
    if (projectionRequest_) {
        FitProjection();
        projectionRequest_ = 0;
    }
    ApplyPendingView();

    // The temporary pan, zoom and rotation of a drag on top of the camera.
    Matrix4 p = projection_;
    if (zoomMode_) {
        const auto& e = doc_.m_viewExtents;
        p = OrthoMatrix({e[0], e[1], e[2], e[3], e[4], e[5]});
    }
    p = Multiply(p, TranslationMatrix(pan_[0], pan_[1], 0.0));
    Matrix4 m = modelView_;
    if (rotateMode_) {
        m = Multiply(m, TranslationMatrix(rotationCentre_[0], rotationCentre_[1], rotationCentre_[2]));
        m = Multiply(m, RotationMatrix(rotationAngle_, rotationAxis_[0], rotationAxis_[1], rotationAxis_[2]));
        m = Multiply(m, TranslationMatrix(-rotationCentre_[0], -rotationCentre_[1], -rotationCentre_[2]));
    }
    if (bakeRequest_) {
        BakeViewMatrices(m, p);
        bakeRequest_ = 0;
        m = modelView_;
        p = projection_;
    }
    LoadMatrices(m, p);
    frameM_ = m;
    frameP_ = p;
    DrawModel(false);

    g.Disable(GL_DEPTH_TEST);
    g.PushMatrix();
    DrawAxisTriad(gl_, viewport_.x + 50, viewport_.y + 50, 40, doc_.m_viewExtents[4], doc_.m_viewExtents[5],
                  doc_.m_overlayColour);
    g.PopMatrix();
    g.Enable(GL_DEPTH_TEST);
    gl_.Flush();
}

void ViewCore::BakeViewMatrices(const Matrix4& modelView, const Matrix4& projection)
{
    modelView_ = modelView;
    projection_ = projection;
    const OrthoBox box = ExtractOrthoBox(projection);
    doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
    // Baked once: the pan and the rotation are part of the camera now.
    pan_ = {0.0f, 0.0f};
    rotationAngle_ = 0.0f;
    rotationAxis_ = {};
    ProjectDisplayObjects(modelView_, projection_);
}

void ViewCore::DrawPicture()
{
    const gl::GlApi& g = surface_.Api();
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const unsigned char* bg = Colours().GetColour(kColourBackground);
    const float colour[3] = {bg[0] / 255.0f, bg[1] / 255.0f, bg[2] / 255.0f};
    const Matrix4 box = OrthoMatrix({-1, 1, -1, 1, 1, -1});
    LoadMatrices(IdentityMatrix(), box);
    gl_.DepthFunc(GL_ALWAYS);
    g.Color3fv(colour);
    g.Begin(GL_QUADS);
    g.Vertex3f(-1.0f, -1.0f, -0.999999f);
    g.Vertex3f(1.0f, -1.0f, -0.999999f);
    g.Vertex3f(1.0f, 1.0f, -0.999999f);
    g.Vertex3f(-1.0f, 1.0f, -0.999999f);
    g.End();
    gl_.DepthFunc(GL_LEQUAL);
    LoadMatrices(modelView_, projection_);
    frameM_ = modelView_;
    frameP_ = projection_;
    DrawModel(true);
    g.Finish();
}

int ViewCore::ColourBarReach(bool exportFlag) const
{
    const PartModel* model = Model();
    const DisplaySettings& settings = Settings();
    // The conditions under which DrawModel draws the contour's colour bar.
    const bool drawn = model && model->m_results && !settings.geometryDisplay && settings.resultQuantity >= 0 &&
                       settings.resultQuantity != kQuantityMaterialType && settings.displayType == kTypeContour &&
                       settings.displayStyle > kStyleOutlineFill && settings.displayStyle != 48 &&
                       !legend_.colours.empty();
    return drawn ? viewdisplay::MeshRenderer::LegendReach(legend_, settings, exportFlag, &fonts_) : 0;
}

Matrix4 ViewCore::ProjectionClearOf(int reach, int width, int height) const
{
    if (reach <= 0) return projection_;
    const OrthoBox shown = ExtractOrthoBox(projection_);
    // A clear gap: 8 pixels, or a fortieth of the picture's width.
    const int margin = std::max(8, width / 40);
    return OrthoMatrix(FrameClearOfStrip(shown, ComputeViewExtents(modelView_), width, height, reach, margin));
}

void ViewCore::DrawModel(bool exportFlag)
{
    PartModel* model = Model();
    if (!model) return;
    // A white print draws dark lines on white.
    const bool whitePrint = Settings().printing != 0 || exportFlag;
    const bool meshStyle = Settings().displayStyle == kStyleWireframe ||
                           Settings().displayStyle == kStyleShaded ||
                           Settings().displayStyle == kStyleOutlineFill;
    DisplaySettings& settings = Settings();
    if (settings.geometryDisplay) {
        if (model->m_geometry && settings.BeginGeometryPass() != 0) {
            viewdisplay::DrawSurfaceGeometry(gl_, *model->m_geometry, settings);
            DrawPickOverlays();
        } else {
            settings.geometryDisplay = 0;
            settings.ClearGeometryFlags();
        }
        return;
    }
    if (Settings().resultQuantity < 0) {
        if (!meshStyle) return;
        if (!model->m_mesh) {
            Settings().displayStyle = -1;
            return;
        }
        const DisplayMesh& mesh = *model->m_mesh;
        DrawBinderBuffers(whitePrint);
        DrawPartBuffers(mesh, whitePrint);
        if (Panel() == kPanelSpringbackResults) DrawSpringback();
        DrawPanelDisplays(exportFlag);
        if (pickCount_ > 0 && ((measureDistance_ && pickCount_ < 2) || (measureAngle_ && pickCount_ < 3)))
            DrawMeasureNodes();
        DrawPickOverlays();
        return;
    }
    // Results: the renderer of the display type draws them (without results
    // nothing is shown).
    if (!model->m_results) {
        settings.resultQuantity = -1;
        return;
    }
    if (settings.displayType == kTypePart) DrawBinderBuffers(whitePrint);
    const viewdisplay::MeshRenderer* renderer = nullptr;
    if (settings.resultQuantity == kQuantityMaterialType) {
        // The elements in their materials' colours with the welded blanks and their legend.
        if (model->m_mesh) DrawPartBuffers(*model->m_mesh, whitePrint);
        DrawWeldedBlanks();
        DrawMaterialLegend(exportFlag);
    } else {
        renderer = EnsureRenderer();
        if (!renderer) return;
        viewdisplay::RenderScene scene;
        scene.mesh = model->m_mesh;
        scene.part = model->m_mesh && BufferMesh(part_, *model->m_mesh) ? &part_.buffers : nullptr;
        scene.results = model->m_results;
        ColourTable& colours = Colours();
        const std::array<unsigned char, 3> edge{colours.GetColour(kColourPartEdge)[0],
                                                colours.GetColour(kColourPartEdge)[1],
                                                colours.GetColour(kColourPartEdge)[2]};
        if (whitePrint && renderer->IsWireframe()) colours.SetColour(kColourPartEdge, 0, 0, 0);
        renderer->Draw(gl_, scene, Settings());
        colours.SetColour(kColourPartEdge, edge[0], edge[1], edge[2]);
    }
    if (Panel() == kPanelSpringbackResults) DrawSpringback();
    DrawVectorDisplays(*model);
    DrawBlankOutlines(*model);
    if (settings.displayType == kTypeBlank && !measureAngle_ && !measureDistance_)
        ShowBlankInfo();
    else if (settings.displayType == kTypeContour || settings.displayType == kTypePartAndBlank)
        ShowResultsMark();
    if (pickCount_ > 0 && ((measureDistance_ && pickCount_ < 2) || (measureAngle_ && pickCount_ < 3)))
        DrawMeasureNodes();
    DrawResultLines(exportFlag);
    if (renderer && settings.displayType == kTypeContour) {
        MarkLegend();
        renderer->DrawLegend(gl_, model->m_results, &legend_, settings, {viewport_.x, viewport_.y, viewport_.width,
                             viewport_.height}, exportFlag, &fonts_);
    }
    gl_.Flush();
}

// The draw-in lines and the principal strain directions of the part model, when switched on.
void ViewCore::DrawVectorDisplays(const PartModel& model)
{
    const DisplaySettings& settings = Settings();
    if (settings.drawInLinesShown && model.m_drawInDisplay) {
        const LineSetDisplay& lines = *model.m_drawInDisplay;
        viewdisplay::DrawSegments(gl_, lines.starts, lines.ends, lines.colour);
    }
    if (settings.principalStrainsShown && model.m_strainDirectionDisplay) {
        const StrainDirectionDisplay& strains = *model.m_strainDirectionDisplay;
        viewdisplay::DrawSegments(gl_, strains.starts, strains.ends, viewdisplay::StrainDirectionDisplay().colours[0]);
    }
}

void ViewCore::DrawBlankOutlines(const PartModel& model)
{
    const DisplaySettings& settings = Settings();
    if (Panel() == kPanelSmoothing) {
        const SmoothedOutlineDisplay* outline = model.m_outlineDisplay;
        if (!outline) return;
        // The chains of the loops when the part model still holds them for these
        // loops; the whole-outline chain of a single loop; else the outline alone.
        const std::size_t n = outline->loops.size();
        std::vector<viewdisplay::OutlineLoop> loops(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (model.m_loopChains.size() == n)
                loops[i].chain = model.m_loopChains[i];
            else if (n == 1)
                loops[i].chain = model.m_outlineChain;
            for (const BlankPoint& p : outline->loops[i]) loops[i].outline.push_back({p.x, p.y});
        }
        viewdisplay::SmoothedOutlineDisplay(outline->preview, std::move(loops), outline->z).Draw(gl_);
        return;
    }
    if (settings.displayType != kTypeBlank || !model.m_standardCutDisplay) return;
    std::vector<std::array<double, 3>> corners;
    for (const BlankPoint& p : model.m_standardCutDisplay->corners) corners.push_back({p.x, p.y, p.z});
    viewdisplay::StandardCutDisplay cut(std::move(corners));
    // Printed in black, on the screen in red.
    if (settings.printing) cut.SetColour(0.0f, 0.0f, 0.0f);
    cut.Draw(gl_);
}

}  // namespace view
