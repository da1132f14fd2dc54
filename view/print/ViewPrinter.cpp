#include "ViewPrinter.h"

#include "CDrevantoDoc.h"
#include "ColourTable.h"
#include "DisplaySettings.h"
#include "DocumentUi.h"
#include "LightingOptions.h"
#include "OffscreenPicture.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVPoint2D.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "ReportPageLayout.h"
#include "ResultData.h"
#include "StandardCutHolder.h"
#include "UiDocView.h"
#include "UiPrint.h"
#include "ViewCamera.h"
#include "ViewCore.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPaintDevice>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The switches of a display record that a printout's picture sets, put back when it is done.
class DisplayRecordState {
public:
    explicit DisplayRecordState(DisplaySettings& s)
        : s_(s), printing_(s.printing), style_(s.displayStyle), type_(s.displayType), quantity_(s.resultQuantity),
          mode_(s.displayMode), binder_(s.binderShown), lineWidth_(s.lineWidth), pointSize_(s.pointSize),
          lighting_(s.lightingOptions ? s.lightingOptions->lightingOn : 0)
    {
    }
    DisplayRecordState(const DisplayRecordState&) = delete;
    DisplayRecordState& operator=(const DisplayRecordState&) = delete;
    ~DisplayRecordState()
    {
        s_.printing = printing_;
        s_.displayStyle = style_;
        s_.displayType = type_;
        s_.resultQuantity = quantity_;
        s_.displayMode = mode_;
        s_.binderShown = binder_;
        s_.lineWidth = lineWidth_;
        s_.pointSize = pointSize_;
        if (s_.lightingOptions) s_.lightingOptions->lightingOn = lighting_;
    }

private:
    DisplaySettings& s_;
    int printing_, style_, type_, quantity_, mode_, binder_;
    decltype(DisplaySettings::lineWidth) lineWidth_;
    decltype(DisplaySettings::pointSize) pointSize_;
    decltype(LightingOptions::lightingOn) lighting_;
};

}  // namespace

namespace view {

namespace {

constexpr int kConditionsPanelNumber = 5;
constexpr int kTopView = 4;
constexpr int kBlankPrintDisplay = 5;

// Colours of the colour table for one white print; the screen's colours come back afterwards.
class PrintColours {
public:
    explicit PrintColours(ColourTable& colours) : colours_(colours)
    {
        for (int i : {kColourBackground, kColourPartEdge, kColourBlankEdge})
            std::copy_n(colours.GetColour(i), 3, saved_[static_cast<std::size_t>(i)].begin());
        colours.SetColour(kColourBackground, 255, 255, 255);
        colours.SetColour(kColourPartEdge, 0, 0, 0);
        colours.SetColour(kColourBlankEdge, 0, 0, 0);
    }
    ~PrintColours()
    {
        for (int i : {kColourBackground, kColourPartEdge, kColourBlankEdge}) {
            const auto& c = saved_[static_cast<std::size_t>(i)];
            colours_.SetColour(i, c[0], c[1], c[2]);
        }
    }
    PrintColours(const PrintColours&) = delete;
    PrintColours& operator=(const PrintColours&) = delete;

private:
    ColourTable& colours_;
    std::array<std::array<unsigned char, 3>, 4> saved_{};
};

// The developed blank's outline (its boundary edges at the blank display level)
// as the picture's camera sees it, drawn onto the picture's place on the page
// as lines (pen width in the page's pixels). A preview scales the picture down
// to its zoom, and the picture's hairlines, a pixel wide, came out as dots and
// dashes; lines on the page stay whole at every zoom.
void DrawBlankOutlineOver(QPainter& painter, const QRect& place, const QSize& picture, const ResultData& results,
                          const Matrix4& modelView, const Matrix4& projection, double penWidth)
{
    if (picture.width() <= 0 || picture.height() <= 0) return;
    const gl::Viewport viewport{0, 0, picture.width(), picture.height()};
    const double sx = static_cast<double>(place.width()) / picture.width();
    const double sy = static_cast<double>(place.height()) / picture.height();
    const double z = results.BlankDisplayLevel();
    const auto n = static_cast<int>(results.nodes.size());
    const auto onPage = [&](int node) -> std::optional<QPointF> {
        const NodeResult& r = *results.nodes[static_cast<std::size_t>(node) - 1];
        const auto w = gl::Project(r.blank[0], r.blank[1], z, modelView, projection, viewport);
        if (!w) return std::nullopt;
        return QPointF(place.left() + (*w)[0] * sx, place.top() + (picture.height() - (*w)[1]) * sy);
    };
    std::vector<QLineF> lines;
    for (const ResultEdge* edge : results.boundaryEdges) {
        if (edge->first < 1 || edge->first > n || edge->second < 1 || edge->second > n) continue;
        const auto a = onPage(edge->first), b = onPage(edge->second);
        if (a && b) lines.emplace_back(*a, *b);
    }
    painter.save();
    painter.setClipRect(place);
    QPen pen(Qt::black);
    pen.setWidthF(penWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.restore();
}

}  // namespace

ViewPrinter::ViewPrinter(CDrevantoDoc& doc, ViewCore* screen) : doc_(doc), screen_(screen) {}

void ViewPrinter::SetLegend(const viewdisplay::ColourBarLegend* legend, bool materialLegend)
{
    legend_ = legend;
    materialLegend_ = materialLegend;
}

int ViewPrinter::ShownPanel() const { return doc_.GetUi() ? doc_.GetUi()->ShownPanel() : -1; }

int ViewPrinter::ReportDisplayType() const
{
    const int type = doc_.m_displaySettings->displayType;
    // A model that shows nothing yet reports as the part.
    return std::max(0, type == kBlankPrintDisplay ? savedType_ : type);
}

int ViewPrinter::PageCount() const
{
    const PartModel* model = doc_.m_partModel.get();
    const bool conditions = model && model->m_entities && model->m_entities->CountAllValid() > 0;
    if ((conditions || ShownPanel() == kConditionsPanelNumber) && !printBlank_) return 2;
    if (model && model->m_materials.size() > 6) return 2;
    return 1;
}

double ViewPrinter::PrintScaleRatio() const
{
    const int n = doc_.m_printScaleNumerator, d = doc_.m_printScaleDenominator;
    if (d == 0) return 1.0;
    const double r = static_cast<double>(n) / d;
    return std::isfinite(r) && r > 0.0 ? r : 1.0;
}

bool ViewPrinter::PrepareBlankCommand()
{
    PartModel* model = doc_.m_partModel.get();
    if (!model || !model->m_results) return false;
    const ResultData& results = *model->m_results;
    if (!results.standardCut || !results.standardCut->GetCut()) model->ComputeStandardCut(0);
    if (doc_.m_displaySettings->displayType != 1) doc_.ShowBlank();
    printBlank_ = true;
    return true;
}

// ---------------------------------------------------------------- the print hooks

bool ViewPrinter::OnPreparePrinting(ui::View& view, ui::PrintInfo& info)
{
    pageCount_ = PageCount();
    info.SetMaxPage(pageCount_);
    if (screen_) {
        screen_->Settings().printing = 1;
        savedStyle_ = screen_->Settings().displayStyle;
    }
    savedType_ = savedTypeCopy_ = doc_.m_displaySettings->displayType;
    if (!view.DoPreparePrinting(info)) {
        if (screen_) screen_->Settings().printing = 0;
        return false;
    }
    return true;
}

void ViewPrinter::OnBeginPrinting(QPainter& painter, ui::PrintInfo&)
{
    printing_ = true;
    CreatePrintFonts(painter.device());
    SetPrintDisplay(true);
}

void ViewPrinter::OnPrint(QPainter& painter, ui::PrintInfo& info)
{
    if (printBlank_)
        PrintBlankAtScale(painter);
    else
        PrintReportPage(painter, info);
}

void ViewPrinter::OnEndPrinting(QPainter&, ui::PrintInfo&)
{
    printing_ = false;
    savedType_ = savedTypeCopy_;
    if (screen_) screen_->Settings().printing = 0;
    SetPrintDisplay(false);
    fonts_.Delete();
}

void ViewPrinter::CreatePrintFonts(QPaintDevice* device) { fonts_.Create(device); }

void ViewPrinter::SetPrintDisplay(bool on)
{
    if (on) {
        // The report's figures exist from the print's start on.
        doc_.EnsureReportData();
        if (doc_.m_displaySettings->displayType == 1) {
            doc_.SetResultDisplayOn(false);
            doc_.SetDisplayType(kBlankPrintDisplay);
            if (screen_) screen_->Settings().displayStyle = kBlankPrintDisplay;
        }
        return;
    }
    if (screen_) screen_->Settings().displayStyle = savedStyle_;
    if (savedType_ == 1) doc_.SetDisplayType(savedTypeCopy_);
}

void ViewPrinter::GetPrinterPage(QPaintDevice* device)
{
    page_.width = ui::GetDeviceCaps(device, ui::HORZRES);
    page_.height = ui::GetDeviceCaps(device, ui::VERTRES);
    page_.leftMargin = ui::GetDeviceCaps(device, ui::LOGPIXELSX) - ui::GetDeviceCaps(device, ui::PHYSICALOFFSETX);
    page_.topMargin = ui::GetDeviceCaps(device, ui::PHYSICALOFFSETY);
    page_.charWidth = fonts_.AverageCharWidth(1);
    page_.landscape = page_.width > page_.height;
}

QSize ViewPrinter::FitPictureSize(const QRect& page, double& e) const
{
    const bool sized = screen_ && screen_->ClientWidth() > 0 && screen_->ClientHeight() > 0;
    const double cw = sized ? screen_->ClientWidth() : page.width();
    const double ch = sized ? screen_->ClientHeight() : page.height();
    long long width = page.width(), height = page.height();
    if (cw / ch > static_cast<double>(page.width()) / page.height())
        height = static_cast<long long>(page.width() * ch / cw);
    else
        width = static_cast<long long>(page.height() * cw / ch);
    e = 1.0;
    while (width * height * 3 > static_cast<long long>(kPictureLimitKiB) * 1024) {
        width /= 2;
        height /= 2;
        e /= 2.0;
    }
    width = (width + 3) / 4 * 4;
    return {static_cast<int>(width), static_cast<int>(std::max(1LL, height))};
}

bool ViewPrinter::RenderPicture(int width, int height, const std::function<void(OffscreenPicture&)>& draw)
{
    picture_ = QImage();
    OffscreenPicture picture(doc_, width, height);
    if (!picture.Valid()) return false;
    {
        // The picture draws through the document's display record: it gets it back as it was.
        const DisplayRecordState shown(*doc_.m_displaySettings);
        draw(picture);
    }
    picture_ = picture.Read();
    return !picture_.isNull();
}

void ViewPrinter::TakeScreenDisplay(ViewCore& core, int width, int height, bool topView) const
{
    DisplaySettings& settings = core.Settings();
    settings.printing = 1;
    settings.displayStyle = kStyleWireframe;
    if (screen_) {
        // The picture reads the document's display record, the one the screen
        // draws from: only the style set aside for printing comes back.
        settings.displayStyle = savedStyle_;
        if (topView) {
            // The top view's turn, fitted to this picture: the whole blank with its cut.
            const Matrix4& top = screen_->TargetModelView(kTopView);
            core.SetCamera(top, FitProjection(PictureExtents(core, top), width, height));
        } else {
            core.SetCamera(screen_->ModelView(), screen_->Projection());
        }
        return;
    }
    const Matrix4 top = StandardViewMatrix(kTopView, {0.0, 0.0, 0.0});
    core.SetCamera(top, FitProjection(PictureExtents(core, top), width, height));
}

OrthoBox ViewPrinter::PictureExtents(const ViewCore& core, const Matrix4& modelView) const
{
    OrthoBox box = core.ComputeViewExtents(modelView);
    const PartModel* model = doc_.m_partModel.get();
    if (!model || !model->m_results) return box;
    // The developed blank too, where it reaches beyond the part and its cut.
    ExtentAccumulator blank{box.left, box.right, box.bottom, box.top};
    for (const auto& node : model->m_results->nodes)
        if (node) blank.Add(modelView, node->blank[0], node->blank[1], node->blank[2]);
    box.left = blank.left, box.right = blank.right, box.bottom = blank.bottom, box.top = blank.top;
    return box;
}

// ---------------------------------------------------------------- the report

void ViewPrinter::PrintReportPage(QPainter& painter, ui::PrintInfo& info)
{
    QPaintDevice* device = painter.device();
    GetPrinterPage(device);
    const QRect pageRect(0, 0, page_.width, page_.height);
    double e = 1.0;
    const QSize size = FitPictureSize(pageRect, e);
    painter.fillRect(pageRect, Qt::white);
    painter.setPen(Qt::black);
    const ReportData& data = doc_.EnsureReportData();
    ReportPageLayout layout(painter, fonts_, page_, doc_, data, title_ + " " + doc_.GetProgramPaths().versionText);
    // Without a legend of its own the printout labels the screen's colour bar.
    if (legend_ || !screen_)
        layout.SetLegend(legend_, materialLegend_);
    else
        layout.SetLegend(&screen_->Legend(), doc_.m_displaySettings->resultQuantity == 9);
    const int m = layout.MaterialCount();
    const PartModel* model = doc_.m_partModel.get();
    const bool conditions = model && model->m_entities && model->m_entities->CountAllValid() > 0;

    if (info.m_nCurPage >= 2) {
        page_.pictureWidth = page_.pictureHeight = page_.pictureLeft = page_.pictureTop = 0;
        if (conditions || ShownPanel() == kConditionsPanelNumber) {
            layout.DrawPageHeader(2, pageCount_);
            if (conditions)
                layout.DrawProcessConditions();
            else
                layout.DrawNotesBlock();
        } else if (m >= 2) {
            layout.DrawPageHeader(2, pageCount_);
            layout.SetY(layout.Y() + 2 * fonts_.LineHeight(1));
            layout.DrawNotesBlock();
        }
        return;
    }

    // Page 1: the picture's place on the page.
    double t = page_.width;
    double v = t * size.height() / size.width();
    if (v > page_.height * 2.0 / 3.0) {
        v = page_.height * 2.0 / 3.0;
        t = v * size.width() / size.height();
    }
    const double share = m >= 2 && m <= 5 ? 2.0 / 3.0 : 5.0 / 6.0;
    int w = static_cast<int>(t * share), h = static_cast<int>(v * share);
    // The cautions of results to confirm below the blank's figures take their
    // room from the picture (half of it at most), so that the notes and the
    // footer stay on the page.
    if (const int taken = layout.CautionsHeight(); taken > 0 && h > 0) {
        const int shorter = std::max(h / 2, h - taken);
        w = static_cast<int>(static_cast<long long>(w) * shorter / h);
        h = shorter;
    }

    // The picture, with the top view's camera for the blank display; a result's
    // part framed clear of the legend's labels, which the page sets on its right edge.
    const int type = ReportDisplayType();
    const int labels = type == 3 && w > 0 ? static_cast<int>(std::ceil(static_cast<double>(layout.LegendReach()) *
                                                                        size.width() / w))
                                          : 0;
    Matrix4 pictureView = IdentityMatrix(), pictureProjection = IdentityMatrix();
    const bool ok = RenderPicture(size.width(), size.height(), [&](OffscreenPicture& picture) {
        ViewCore& core = picture.Core();
        TakeScreenDisplay(core, size.width(), size.height(), type == 1);
        if (type == 3) {
            const int reach = std::max(labels, core.ColourBarReach(true));
            core.SetCamera(core.ModelView(), core.ProjectionClearOf(reach, size.width(), size.height()));
        }
        const PrintColours colours(core.Colours());
        core.DrawPicture();
        pictureView = core.ModelView();
        pictureProjection = core.Projection();
    });
    if (!ok) return;  // no picture: the page stays white
    const double dotsPerMetre = 39.44444444444444 * ui::GetDeviceCaps(device, ui::LOGPIXELSX) * e;
    picture_.setDotsPerMeterX(static_cast<int>(dotsPerMetre));
    picture_.setDotsPerMeterY(static_cast<int>(dotsPerMetre));
    int x = page_.leftMargin, y = page_.topMargin;
    if (!page_.landscape) {
        x = (page_.width - w) / 2;
        if (m < 2)
            y = page_.topMargin + 4 * fonts_.LineHeight(1) + 2 * fonts_.TextHeight(1);
        else
            y = (fonts_.TextHeight(5) + fonts_.LineHeight(5)) * (m / 2) + 2 * fonts_.LineHeight(1) + page_.topMargin +
                fonts_.TextHeight(1);
        y += fonts_.TextHeight(0);
    }
    painter.drawImage(QRect(x, y, w, h), picture_);
    // The blank display's outline over its picture, whole at every zoom of a
    // preview, in the pen of the blank printed at scale (a sixth of a millimetre).
    if (type == 1 && model && model->m_results)
        DrawBlankOutlineOver(painter, QRect(x, y, w, h), size, *model->m_results, pictureView, pictureProjection,
                             std::max(1.0, ui::GetDeviceCaps(device, ui::LOGPIXELSX) / 150.0));
    page_.pictureWidth = w;
    page_.pictureHeight = h;
    page_.pictureLeft = x;
    page_.pictureTop = y;

    if (type >= 0 && type <= 2) {
        layout.DrawPageHeader(1, pageCount_);
        layout.DrawBlankInfoPage();
    } else if (type == 3) {
        layout.DrawPageHeader(1, pageCount_);
        layout.DrawResultTitle();
        layout.DrawLegendLabels();
    }
}

// ---------------------------------------------------------------- the blank at scale

namespace {

// The developed blank's boundary loops and the standard cut's polygon in the
// blank's plane (x, y in model lengths).
std::vector<QPolygonF> BlankOutlines(PartModel& model)
{
    std::vector<QPolygonF> loops;
    if (QZVFEModel* blank = model.m_feBlank) {
        if (!blank->HasBoundaries()) blank->BuildBoundaries();
        std::vector<QZVNode*> nodes;
        for (int loop = 0; loop < blank->GetBoundaryCount(); ++loop) {
            if (blank->GetBoundaryLoopNodes(loop, nodes) != 0 || nodes.size() < 2) continue;
            QPolygonF polygon;
            for (const QZVNode* n : nodes)
                if (n) polygon << QPointF(n->GetX(), n->GetY());
            if (polygon.size() >= 2) loops.push_back(polygon);
        }
    }
    const ResultData& results = *model.m_results;
    if (results.standardCut && results.standardCut->GetCut()) {
        QPolygonF cut;
        for (int i = 0; i < results.standardCut->GetVertexCount(); ++i) {
            const std::unique_ptr<QZVPoint2D> v(results.standardCut->GetVertex(i));
            if (v) cut << QPointF(v->GetX(), v->GetY());
        }
        if (cut.size() >= 2) loops.push_back(cut);
    }
    return loops;
}

// The element edges of the developed blank, each once.
std::vector<QLineF> BlankMeshEdges(const PartModel& model)
{
    std::vector<QLineF> edges;
    const QZVFEModel* blank = model.m_feBlank;
    if (!blank) return edges;
    std::set<std::pair<const QZVNode*, const QZVNode*>> seen;
    for (const QZVElement* element : blank->GetElements()) {
        if (!element) continue;
        const std::vector<QZVNode*>& nodes = element->GetNodes();
        const int corners = std::min<int>(element->GetNodeCount(), static_cast<int>(nodes.size()));
        for (int i = 0; i < corners; ++i) {
            const QZVNode* a = nodes[static_cast<std::size_t>(i)];
            const QZVNode* b = nodes[static_cast<std::size_t>((i + 1) % corners)];
            if (!a || !b || a == b || !seen.insert(std::minmax(a, b)).second) continue;
            edges.emplace_back(a->GetX(), a->GetY(), b->GetX(), b->GetY());
        }
    }
    return edges;
}

}  // namespace

void ViewPrinter::PrintBlankAtScale(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    GetPrinterPage(device);
    painter.fillRect(QRect(0, 0, page_.width, page_.height), Qt::white);
    PartModel* model = doc_.m_partModel.get();
    if (!model || !model->m_results) return;
    const std::vector<QPolygonF> outlines = BlankOutlines(*model);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    model->m_results->GetCutBoundingBox(xmin, xmax, ymin, ymax);
    // The box takes in the blank's own outline too (a blank without a cut).
    QRectF box(QPointF(xmin, ymin), QPointF(xmax, ymax));
    for (const QPolygonF& loop : outlines) box = box.isEmpty() ? loop.boundingRect() : box.united(loop.boundingRect());
    xmin = box.left(), xmax = box.right(), ymin = box.top(), ymax = box.bottom();
    const double margin = 0.1 * (xmax - xmin);
    const double W = (xmax - xmin) + margin, H = (ymax - ymin) + margin;
    if (!(W > 0.0) || !(H > 0.0) || outlines.empty()) return;

    // Model lengths (inch) to printer pixels at the print scale.
    const int dx = ui::GetDeviceCaps(device, ui::LOGPIXELSX), dy = ui::GetDeviceCaps(device, ui::LOGPIXELSY);
    const double r = PrintScaleRatio();
    const double sx = dx * r, sy = dy * r;
    page_.pictureWidth = static_cast<int>(dx * W);
    page_.pictureHeight = static_cast<int>(dy * H);
    // The page below the drawing keeps room for the scale's label.
    const double roomX = page_.width;
    const double roomY = page_.height - page_.topMargin - fonts_.LineHeight(0) - fonts_.TextHeight(0);
    const double blankX = (xmax - xmin) * sx, blankY = (ymax - ymin) * sy;
    // Flat in the blank's plane, seen from above (y up on the paper): with its
    // margin at the page's corner; else, when only the blank fits, centred
    // on the page; else turned a quarter when that fits; else from the corner on.
    QTransform place;
    double drawnHeight = H * sy;
    if (W * sx <= roomX && H * sy <= roomY) {
        place = QTransform(sx, 0, 0, -sy, (margin / 2 - xmin) * sx, (ymax + margin / 2) * sy);
    } else if (blankX <= roomX && blankY <= roomY) {
        const double left = (roomX - blankX) / 2, top = (roomY - blankY) / 2;
        place = QTransform(sx, 0, 0, -sy, left - xmin * sx, top + ymax * sy);
        drawnHeight = top + blankY;
    } else if (blankY * sx / sy <= roomX && blankX * sy / sx <= roomY) {
        // Turned: the blank's y runs along the paper's x, its x down the paper.
        const double w = (ymax - ymin) * sx, h = (xmax - xmin) * sy;
        const double left = (roomX - w) / 2, top = (roomY - h) / 2;
        place = QTransform(0, sy, sx, 0, left - ymin * sx, top - xmin * sy);
        drawnHeight = top + h;
    } else {
        place = QTransform(sx, 0, 0, -sy, (margin / 2 - xmin) * sx, (ymax + margin / 2) * sy);
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The blank's mesh in thin lines, its outline and the cut over it.
    QPen meshPen(Qt::black);
    meshPen.setWidthF(std::max(1.0, dx / 254.0));  // a tenth of a millimetre
    painter.setPen(meshPen);
    for (const QLineF& edge : BlankMeshEdges(*model)) painter.drawLine(place.map(edge));
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, dx / 150.0));  // about a sixth of a millimetre
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const QPolygonF& loop : outlines) painter.drawPolygon(place.map(loop));
    painter.restore();

    const QString label = QString::asprintf("%d : %d", doc_.m_printScaleNumerator, doc_.m_printScaleDenominator);
    const QPen previous = painter.pen();
    painter.setPen(QColor(100, 100, 100));
    fonts_.TextOut(painter, 0, page_.leftMargin, static_cast<int>(drawnHeight) + page_.topMargin + fonts_.LineHeight(0),
                   label);
    painter.setPen(previous);
}

}  // namespace view
