// The 3-D view without its window: the drawing pass, the camera with its
// navigation modes and animations, picking hand-overs and measuring. The Qt
// widget (CDrevantoView) and the headless twin (HeadlessView) own one and feed
// it sizes, paints, mouse input and timer ticks; window points come in with y
// from the top, as the window gives them.
#pragma once

#include "ColourBarLegend.h"
#include "ColourTable.h"
#include "GlApi.h"
#include "DisplaySettings.h"
#include "GlSurface.h"
#include "LassoBuffer.h"
#include "MeshRenderBuffers.h"
#include "ViewCamera.h"
#include "BitmapFonts.h"

#include <array>
#include <functional>

class CDrevantoDoc;
class DisplayMesh;
class PartModel;

namespace viewdisplay {
class EntityDisplay;
class MeshRenderer;
}

namespace view {

class ViewCore {
public:
    // Task-pane panels with their own clicks and displays.
    static constexpr int kPanelOrientation = 4, kPanelProcess = 5, kPanelBoundary = 6, kPanelBinder = 7,
                         kPanelSections = 8, kPanelSpringbackConditions = 9, kPanelWelded = 10,
                         kPanelSpringbackResults = 12, kPanelAdvancedMesh = 13, kPanelSmoothing = 14;

    ViewCore(CDrevantoDoc& doc, gl::GlSurface& surface);

    // Asks the window for a repaint.
    void SetInvalidate(std::function<void()> invalidate) { invalidate_ = std::move(invalidate); }
    // What is drawn and how: the document's record; the colours of the
    // display (background 1, part edge 2) are its table.
    DisplaySettings& Settings() const;
    // The colour bar as last drawn.
    const viewdisplay::ColourBarLegend& Legend() const { return legend_; }
    ColourTable& Colours() const;
    viewdisplay::MeshRenderBuffers& PartBuffers() { return part_.buffers; }

    // The scene's bitmap fonts, built with the context.
    const viewdisplay::GLBitmapFont& Fonts() const { return fonts_; }

    // Context set-up of a new context: clear depth, depth test, flat shading, fonts.
    bool InitOpenGL();
    void OnSize(int cx, int cy);
    // The drawing's pixels a pixel of the screen's layout holds: the texts of
    // the scene (colour bar, legends) grow by it. Called with the context current.
    void SetPixelRatio(double ratio);
    // One frame: clear, background, scene, finish.
    void OnDraw();
    void DrawBackground();
    void DrawScene();
    // The model alone; exportFlag: drawn for a picture (white background, dark lines).
    void DrawModel(bool exportFlag);
    // The picture of the export: the current colours' background as one quad,
    // then the model with the current camera (no triad).
    void DrawPicture();
    // How far the colour bar with its texts reaches in from the right edge,
    // in pixels, as DrawModel(exportFlag) draws it now; 0 without one.
    int ColourBarReach(bool exportFlag) const;
    // The current camera's projection for a picture of width x height pixels
    // whose right `reach` pixels hold the colour bar's texts: the part moved
    // left of them, or made smaller, where it would lie under them.
    Matrix4 ProjectionClearOf(int reach, int width, int height) const;
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

    // Camera.
    OrthoBox ComputeViewExtents(const Matrix4& modelView) const;
    void FitProjection();
    void ComputeStandardView(int k);
    void ComputeStandardViews();
    void LoadIdentityMatrices();
    void ResetNavigation();
    void OnFitView();
    void ShowStandardView(int k);
    void OnPan();
    void OnZoom();
    void OnRotate();
    void OnTimer();
    void SetZoomExtents(int drag);
    void UpdateRotationCentre();
    const Matrix4& ModelView() const { return modelView_; }
    const Matrix4& Projection() const { return projection_; }
    void SetCamera(const Matrix4& modelView, const Matrix4& projection);
    bool AnimationDone() const { return animationDone_ != 0; }
    bool Fitted() const { return fitted_ != 0; }
    int PendingView() const { return pendingView_; }
    int AnimationSteps() const { return stepCount_; }
    const Matrix4& TargetModelView(int k) const { return views_[static_cast<std::size_t>(k)].targetM; }
    const Matrix4& TargetProjection(int k) const { return views_[static_cast<std::size_t>(k)].targetP; }
    bool PanMode() const { return panMode_ != 0; }
    bool ZoomMode() const { return zoomMode_ != 0; }
    bool RotateMode() const { return rotateMode_ != 0; }
    double RotationAngle() const { return rotationAngle_; }
    std::array<float, 2> PanOffset() const { return pan_; }

    // Mouse input (window points, y from the top); ctrl: the Ctrl key is down.
    void OnLButtonDown(int x, int y, bool ctrl);
    void OnLButtonUp(int x, int y);
    void OnMButtonDown(int x, int y, bool ctrl);
    void OnMButtonUp(int x, int y, bool ctrl);
    void OnRButtonDown(int x, int y, bool ctrl);
    void OnRButtonUp(int x, int y, bool ctrl);
    void OnMouseMove(int x, int y);
    void OnActivateView(bool active);
    void OnLButtonDblClk(int x, int y);
    // Enter (13) fills the chosen cut-outs, Esc (27) leaves the cut-out choice.
    void OnKeyDown(int key);

    // Picking. Command 32903: the cut-out choice on or off.
    void OnCloseCutouts();
    bool HolesMode() const;
    // A lasso point at a window point (y from the bottom), or the lasso closed.
    void RegionPick(int x, int y, bool closing);
    const LassoBuffer& Lasso() const { return lasso_; }
    bool LassoOn() const { return lassoOn_ != 0; }
    // The legend's context menu at a window point (y from the top); the host
    // shows it and runs the legend-format command from it.
    void SetLegendMenu(std::function<void(int x, int y)> menu) { legendMenu_ = std::move(menu); }
    // Command 32966: the value-range dialog, run by whoever can show it.
    void SetLegendFormat(std::function<void()> dialog) { legendFormat_ = std::move(dialog); }
    void OnLegendFormat();

    // Measuring.
    void OnMeasureAngle();
    void OnMeasureDistance();
    void UpdateMeasurement(int x, int y, bool click);
    void ShowMeasurement(double partValue, double blankValue);
    bool MeasuringDistance() const { return measureDistance_ != 0; }
    bool MeasuringAngle() const { return measureAngle_ != 0; }
    int PickCount() const { return pickCount_; }

    // Status read-outs: the shown result at a window point (y from the
    // bottom), the blank's figures, and the thickness tool's distance between
    // the two selected surfaces (then the tool ends).
    void ShowResultAtCursor(int x, int y);
    // The blank's figures, marked when the results are out of date or to be
    // confirmed; beside another result display the mark alone (pane 1).
    void ShowBlankInfo();
    void ShowResultsMark();
    // The colour bar's title marks results on the curved binder and results
    // out of date.
    void MarkLegend();
    void ShowMinimumDistance();
    // The last thickness the tool measured (inches).

    // Display commands. The background colours chosen in the colour dialogs
    // (the second one only with a gradient): the axis triad turns black on a
    // light second colour (components adding up to more than 2.5), else white.
    void ApplyBackgroundColours(const float first[3], const float second[3]);
    void OnResetBackground();
    // Shaded display on or off (the lighting switch); returns the new switch.
    int OnShaded();
    // Navigation modes off (the drag baked), measuring off.
    void EndNavigation();
    // Measuring off, the pick buffer emptied.
    void EndMeasuring();
    // The document's background colours into the display record (first colour
    // also as the colour table's background), with a part model.
    void ApplyBackgroundToSettings();

    // The matrices and viewport into the document's view state and the part
    // model's window positions.
    void ProjectDisplayObjects(const Matrix4& modelView, const Matrix4& projection);

private:
    struct StandardView {
        Matrix4 targetM = IdentityMatrix(), targetP = IdentityMatrix();
        Matrix4 runningM = IdentityMatrix(), runningP = IdentityMatrix();
    };
    // A mesh's buffers, built again when the mesh is another one or changed size.
    struct BufferedMesh {
        viewdisplay::MeshRenderBuffers buffers;
        const DisplayMesh* mesh = nullptr;
        int nodes = -1, elements = -1;
    };

    PartModel* Model() const;
    void Invalidate() const;
    int WindowY(int y) const { return viewport_.height - y; }
    void ClearRotationAndPan();
    void ApplyPendingView();
    void BakeViewMatrices(const Matrix4& modelView, const Matrix4& projection);
    void StartViewAnimation(int k);
    void StartFitAnimation();
    void ComputeAnimationSteps(const Matrix4& targetM, const Matrix4& targetP);
    void AdvanceAnimation();
    void LoadMatrices(const Matrix4& modelView, const Matrix4& projection) const;
    void SetPressRecord(int x, int yGL);
    // Pan or rotate mode on (the others off) or, when on, off.
    void ToggleDragMode(int& mode);
    void ToggleMeasuring(unsigned char& mode, unsigned char& other, int hint);
    void DrawMeasureNodes();
    int Panel() const;
    // The buffers built for the mesh (again when it is another one or
    // changed size); false when they cannot be built.
    static bool BufferMesh(BufferedMesh& buffered, const DisplayMesh& mesh);
    // Elements drawn shrunk: the mesh check's switch while its panel is shown.
    bool ShrinkElements() const;
    // The part mesh in the display style (dark lines on a white print), and
    // the mesh check's free edges, free nodes and surfaces on its panel.
    void DrawPartBuffers(const DisplayMesh& mesh, bool whitePrint);
    // The binder mesh, when the binder is shown and has one.
    void DrawBinderBuffers(bool whitePrint);
    void DrawMeshCheckOverlays(PartModel& model);
    void DrawVectorDisplays(const PartModel& model);
    // The smoothed blank outline on the smoothing panel, else on the blank the
    // outline of the standard cut.
    void DrawBlankOutlines(const PartModel& model);
    // The entity and section-line displays of the shown task panel over the
    // mesh; exportFlag draws them dark for the picture.
    void DrawPanelDisplays(bool exportFlag);
    void DrawEntity(const viewdisplay::EntityDisplay& display, bool showOutline, bool dark) const;
    // A line display of the document's section-line side (any side with bothSides).
    bool IsShownSide(const viewdisplay::EntityDisplay& display, bool bothSides) const;
    // Over the results: the section lines of the shown side (of both sides
    // with part and blank) and every result line, on the section-lines panel
    // or with the section lines switched on.
    void DrawResultLines(bool exportFlag);
    // The active welded blanks filled without outline (the material-type result).
    void DrawWeldedBlanks();
    void DrawMaterialLegend(bool exportFlag);
    // The springback results panel: the springback part, its displacement
    // lines while the arrows are on, and the picks of the transform mode
    // (alignment points, or the rotation pivot).
    void DrawSpringback();
    void DrawSpringbackPivot();
    // The document's renderer, made for the display type when it has none;
    // null without results.
    viewdisplay::MeshRenderer* EnsureRenderer();
    // The picking part of a left click and of hovering (y from the bottom).
    void ClickPick(int x, int yGL);
    void HoverPick(int x, int y, int yGL);
    // A click on the curved binder's lines: a trim point on the chosen line,
    // else the line under the click chosen.
    void PickBinderLine(PartModel& model, int x, int yGL);
    // Both binder lines are built from the two picked points.
    static bool BinderLinesBuilt(const PartModel& model);
    // What is drawn over the scene while picking: lasso, rubber band, holes,
    // the marked node, the binder picks.
    void DrawPickOverlays();
    void DrawLasso();
    void DrawRubberBand();
    void DrawHoles();
    void DrawPickedNodeMarker();
    void DrawCandidate();
    void DrawSelection();
    void DrawBinderLines();
    void DrawBinderPickPoints();
    void DrawBinderPickLines();
    // A window point (y from the bottom) at a window depth, in model coordinates.
    std::array<double, 3> UnprojectWindow(double x, double y, double depth) const;
    std::array<double, 2> ModelDepthRange() const;

    CDrevantoDoc& doc_;
    gl::GlSurface& surface_;
    const gl::GlApi& gl_;
    std::function<void()> invalidate_;
    BufferedMesh part_, binder_;
    // The springback part's buffers, made again for each frame it is shown.
    viewdisplay::MeshRenderBuffers springbackBuffers_;
    viewdisplay::GLBitmapFont fonts_{gl_};
    // The colour bar of the shown contour.
    viewdisplay::ColourBarLegend legend_;

    int lastMouseX_ = 0, lastMouseY_ = 0;
    bool captured_ = false;
    int panMode_ = 0, zoomMode_ = 0, rotateMode_ = 0;
    int bakeRequest_ = 0;
    int projectionRequest_ = 1;
    int pendingView_ = 6;
    int animationDone_ = 1;
    int fitted_ = 1;
    int stepCount_ = 0;
    unsigned char measureAngle_ = 0, measureDistance_ = 0;
    int pickCount_ = 0;
    LassoBuffer lasso_;
    int lassoOn_ = 0;
    unsigned char lassoClose_ = 0;
    int lassoX_ = 0, lassoY_ = 0;
    // The matrices of the frame being drawn (the camera with a drag on top).
    Matrix4 frameM_ = IdentityMatrix(), frameP_ = IdentityMatrix();
    std::function<void(int, int)> legendMenu_;
    std::function<void()> legendFormat_;
    std::array<int, 6> measureNodes_{};
    std::array<double, 3> rotationAxis_{};
    float rotationAngle_ = 0.0f;
    std::array<float, 2> pan_{};
    int clientWidth_ = 0, clientHeight_ = 0;
    gl::Viewport viewport_{0, 0, 1, 1};
    std::array<int, 4> press_{};  // viewport width and height, press x and yGL

    Matrix4 modelView_ = IdentityMatrix();
    Matrix4 projection_ = IdentityMatrix();
    std::array<StandardView, 7> views_{};
    Matrix4 modelViewStep_{}, projectionStep_{};
    Matrix4 runningProjection_ = IdentityMatrix(), fittedProjection_ = IdentityMatrix();
    std::array<double, 3> rotationCentre_{};
};

}  // namespace view
