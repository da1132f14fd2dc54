/*
 * Connects a Qt OpenGL widget to the view core: window events are turned into device pixels and
 * simple key codes and passed on, and the core asks for repaints through a callback. Nothing is
 * sized or drawn until context creation has set the ready flag. Mouse input and colour changes
 * arrive outside painting, so they make the context current themselves. The view also registers
 * its picture exporter with the document for as long as it lives.
 */
#include "CDrevantoView.h"

#include "CDrevantoDoc.h"
#include "DocumentUi.h"
#include "ViewStrings.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace view {

// The exporter is handed core_, so core_ has to stay declared before pictures_. The document is
// held by reference and used again in the destructor, so it must outlive the view.
CDrevantoView::CDrevantoView(CDrevantoDoc& doc, QWidget* parent)
    : gl::GlHost(parent), doc_(doc), core_(doc, *this), pictures_(doc, core_, *this)
{
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    core_.SetInvalidate([this] { update(); });
    setFocusPolicy(Qt::ClickFocus);
    // The legend's menu 383: its one item "Format Legende" (command 32966).
    core_.SetLegendMenu([this](int x, int y) {
        QMenu menu(this);
        QAction* format =
            menu.addAction(QString::fromUtf8(ViewString(kStrLegendFormat).c_str()), [this] { core_.OnLegendFormat(); });
        connect(format, &QAction::hovered, this, [this] {
            if (commandPrompt_) commandPrompt_(kStrLegendFormat);
        });
        connect(&menu, &QMenu::aboutToHide, this, [this] {
            if (commandPrompt_) commandPrompt_(0);
        });
        // The core's point is in the drawing's pixels; the menu opens at the widget's.
        const qreal ratio = devicePixelRatioF();
        // exec blocks until the menu closes, which is why the menu can live on the stack and its
        // handlers can capture this.
        menu.exec(mapToGlobal(QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio) + 70)));
    });
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] { core_.OnTimer(); });
    timer_.start();
    doc_.SetPictureSource(&pictures_);
}

CDrevantoView::~CDrevantoView()
{
    // The document holds a pointer to pictures_, which is destroyed right after this body.
    doc_.SetPictureSource(nullptr);
}

void CDrevantoView::OnUpdate(long) { update(); }

void CDrevantoView::OnBackgroundColour()
{
    // A dialog that is cancelled keeps its colour; the second opens either way.
    auto choose = [this](float colour[3]) {
        // Channels go from 0..1 to 0..255 and are cut, not rounded: 0.5 becomes 127, which returns
        // as 0.498 when the dialog is accepted.
        const QColor start(static_cast<int>(colour[0] * 255), static_cast<int>(colour[1] * 255),
                           static_cast<int>(colour[2] * 255));
        const QColor chosen = QColorDialog::getColor(start, this);
        if (!chosen.isValid()) return;
        colour[0] = chosen.red() / 255.0f;
        colour[1] = chosen.green() / 255.0f;
        colour[2] = chosen.blue() / 255.0f;
    };
    const bool gradient = doc_.m_gradientBackground != 0;
    float first[3], second[3];
    // The dialogs work on copies, so the document's colours stay as they are until both choices
    // are made. Without a gradient the second colour is passed on unchanged.
    std::copy(doc_.m_backgroundTop, doc_.m_backgroundTop + 3, first);
    std::copy(doc_.m_backgroundBottom, doc_.m_backgroundBottom + 3, second);
    if (gradient) doc_.SetStatusText(ViewString(kStrFirstBackground), 0);
    choose(first);
    if (gradient) {
        doc_.SetStatusText(ViewString(kStrSecondBackground), 0);
        choose(second);
    }
    // Comes after the dialogs, because their event loops can run other painting that changes the
    // current context.
    makeCurrent();
    core_.ApplyBackgroundColours(first, second);
}

void CDrevantoView::GlContextCreated()
{
    ready_ = core_.InitOpenGL();
    if (!ready_)
        if (DocumentUi* ui = doc_.GetUi()) ui->MessageBox(ViewString(kStrNoContext), DocumentUi::kError);
}

void CDrevantoView::resizeGL(int w, int h)
{
    if (!ready_) return;
    const qreal ratio = devicePixelRatioF();
    core_.SetPixelRatio(ratio);
    // Qt gives logical units: a width of 400 at a ratio of 1.5 is 600 drawing pixels.
    core_.OnSize(static_cast<int>(w * ratio), static_cast<int>(h * ratio));
}

void CDrevantoView::paintGL()
{
    if (!ready_) return;
    core_.OnDraw();
}

namespace {

bool Ctrl(const QMouseEvent* e) { return (e->modifiers() & Qt::ControlModifier) != 0; }

// The mouse point in the pixels the view draws in (its viewport and the
// projected nodes): on a scaled screen Qt reports it in the widget's units.
QPoint DrawingPoint(const QWidget& w, const QMouseEvent* e)
{
    const qreal ratio = w.devicePixelRatioF();
    return {static_cast<int>(e->position().x() * ratio), static_cast<int>(e->position().y() * ratio)};
}

}  // namespace

// The context is made current first so that the core can make GL calls while it handles the
// button. Buttons other than these three are dropped.
void CDrevantoView::mousePressEvent(QMouseEvent* e)
{
    makeCurrent();
    const QPoint p = DrawingPoint(*this, e);
    const int x = p.x(), y = p.y();
    switch (e->button()) {
    case Qt::LeftButton: core_.OnLButtonDown(x, y, Ctrl(e)); break;
    case Qt::MiddleButton: core_.OnMButtonDown(x, y, Ctrl(e)); break;
    case Qt::RightButton: core_.OnRButtonDown(x, y, Ctrl(e)); break;
    default: break;
    }
}

void CDrevantoView::mouseReleaseEvent(QMouseEvent* e)
{
    makeCurrent();
    const QPoint p = DrawingPoint(*this, e);
    const int x = p.x(), y = p.y();
    switch (e->button()) {
    case Qt::LeftButton: core_.OnLButtonUp(x, y); break;
    case Qt::MiddleButton: core_.OnMButtonUp(x, y, Ctrl(e)); break;
    case Qt::RightButton: core_.OnRButtonUp(x, y, Ctrl(e)); break;
    default: break;
    }
}

void CDrevantoView::mouseMoveEvent(QMouseEvent* e)
{
    makeCurrent();
    const QPoint p = DrawingPoint(*this, e);
    core_.OnMouseMove(p.x(), p.y());
}

// Qt sends this in place of the second press, so the core gets down, up, double-click, up.
void CDrevantoView::mouseDoubleClickEvent(QMouseEvent* e)
{
    makeCurrent();
    if (e->button() == Qt::LeftButton) {
        const QPoint p = DrawingPoint(*this, e);
        core_.OnLButtonDblClk(p.x(), p.y());
    }
}

void CDrevantoView::keyPressEvent(QKeyEvent* e)
{
    // Both Enter keys become 13 and Escape 27; other keys give 0 and skip the core. The base class
    // gets the event in each case.
    const int key = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? 13 : e->key() == Qt::Key_Escape ? 27 : 0;
    if (key) core_.OnKeyDown(key);
    gl::GlHost::keyPressEvent(e);
}

}  // namespace view
