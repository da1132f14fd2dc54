// The 3-D view of the left pane: the OpenGL view (view::CDrevantoView) inside
// the frame's view window, or, where no OpenGL context can be made, a plain
// view that names the model and says so.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "DisplaySettings.h"
#include "DocLegendRange.h"
#include "DrevantoDocument.h"
#include "DrevantoViewBase.h"
#include "MainFramePrint.h"
#include "UiToolBar.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// Hands the frame's view calls to the GL view, made with the document it shows.
class GlDrevantoView : public PrintingViewBase {
public:
    GlDrevantoView()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void OnInitialUpdate() override
    {
        Core();
        DrevantoViewBase::OnInitialUpdate();
    }
    void OnUpdate(ui::View*, long hint, QObject*) override
    {
        if (Core()) gl_->OnUpdate(hint);
    }
    void OnDraw(QPainter&) override {}

    void ResetModes() override { if (auto* c = Core()) c->EndNavigation(); }
    bool InPanMode() const override { return gl_ && gl_->Core().PanMode(); }
    bool InZoomMode() const override { return gl_ && gl_->Core().ZoomMode(); }
    bool InRotateMode() const override { return gl_ && gl_->Core().RotateMode(); }
    bool InDistanceMode() const override { return gl_ && gl_->Core().MeasuringDistance(); }
    bool InAngleMode() const override { return gl_ && gl_->Core().MeasuringAngle(); }
    bool AnimationDone() const override { return !gl_ || gl_->Core().AnimationDone(); }
    void EndMeasuring() override { if (auto* c = Core()) c->EndMeasuring(); }
    void FitView() override { if (auto* c = Core()) c->OnFitView(); }
    // A newly opened model: the standard views and the fit follow at the next
    // frame, when the size is known.
    void StoreViewOrientations() override
    {
        if (!Core()) return;
        doc_->m_viewResetRequest = 1;
        doc_->m_viewRefitRequest = 1;
        gl_->update();
    }
    void TogglePanMode() override { if (auto* c = Core()) c->OnPan(); }
    void ToggleZoomMode() override { if (auto* c = Core()) c->OnZoom(); }
    void ToggleRotateMode() override { if (auto* c = Core()) c->OnRotate(); }
    void ShowPredefinedView(int k) override
    {
        if (k < 0 || k > 6) return;
        if (auto* c = Core()) c->ShowStandardView(k);
    }
    int ToggleShaded() override
    {
        auto* c = Core();
        return c ? c->OnShaded() : 0;
    }
    void OnBackgroundColour() override
    {
        if (Core()) gl_->OnBackgroundColour();
    }
    void ResetColours() override { if (auto* c = Core()) c->OnResetBackground(); }
    DisplaySettings& Settings() override
    {
        auto* c = Core();
        return c ? c->Settings() : unbound_;
    }

protected:
    view::ViewCore* ScreenCore() override { return Core(); }

private:
    // The GL view's core, the GL view made on first use once the document is known.
    view::ViewCore* Core()
    {
        if (!gl_) {
            auto* doc = dynamic_cast<DrevantoDocument*>(GetDocument());
            if (!doc) return nullptr;
            doc_ = &doc->Doc();
            gl_ = new view::CDrevantoView(*doc_, this);
            layout()->addWidget(gl_);
            gl_->Core().SetLegendFormat([this] { RunLegendFormat(*doc_, this); });
            gl_->SetCommandPrompt([this](int command) {
                ui::FrameWnd* frame = GetParentFrame();
                if (!frame) return;
                QString prompt, tip;
                if (command != 0) ui::CommandButtonTexts(command, prompt, tip);
                if (prompt.isEmpty())
                    frame->SetMessageText(ui::AFX_IDS_IDLEMESSAGE);
                else
                    frame->SetMessageText(prompt);
            });
        }
        return &gl_->Core();
    }

    CDrevantoDoc* doc_ = nullptr;
    view::CDrevantoView* gl_ = nullptr;
    // The settings asked for before the view knows its document.
    DisplaySettings unbound_;
};

class PlaceholderView : public PrintingViewBase {
public:
    void OnDraw(QPainter& painter) override
    {
        painter.fillRect(rect(), QColor(90, 110, 140));
        painter.setPen(Qt::white);
        const QString title = GetDocument() ? GetDocument()->GetTitle() : QString();
        painter.drawText(rect(), Qt::AlignCenter, title + QStringLiteral("\n(no OpenGL: 3-D view unavailable)"));
    }
    // The document's record, kept without drawing; a view without document keeps its own.
    DisplaySettings& Settings() override
    {
        auto* doc = dynamic_cast<DrevantoDocument*>(GetDocument());
        return doc && doc->Doc().m_displaySettings ? *doc->Doc().m_displaySettings : settings_;
    }

private:
    DisplaySettings settings_;
};

// The platform has OpenGL windows: not the window-less platforms ("offscreen",
// "minimal"), on which GL widgets cannot be shown, and a context of the view's
// format can be made.
bool OpenGlAvailable()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    QOpenGLContext probe;
    probe.setFormat(gl::GlHost::CompatibilityFormat());
    return probe.create();
}

}  // namespace

DrevantoViewBase* CreateDrevantoView()
{
    static const bool gl = OpenGlAvailable();
    if (gl) return new GlDrevantoView;
    std::fprintf(stderr, "drevanto: no OpenGL context on the platform \"%s\"; the 3-D view is not drawn\n",
                 qPrintable(QGuiApplication::platformName()));
    return new PlaceholderView;
}
