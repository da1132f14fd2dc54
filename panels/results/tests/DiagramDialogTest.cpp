// The diagram dialog on a strip of ten elements with the real chart control: the
// thickness curve along an 11-point line, the CSV, the axis ranges and the labels.
#include "UiTestEnvironment.h"
#include "ControlLayout.h"
#include "SkinResources.h"

#include "CDiagramDialog.h"
#include "ChartText.h"
#include "ComPtr.h"
#include "DiagramData.h"
#include "GridMesh.h"
#include "IQZVGraph_ATL.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "Polyline.h"
#include "QZVFEModel.h"
#include "ResultData.h"
#include "TempDir.h"
#include "UiControls.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <fstream>
#include <sstream>

using namespace com;
namespace fs = std::filesystem;

namespace {

// Passes every call on to the real control and keeps the id and the arguments.
class TeeControl : public IDispatch {
public:
    struct Call {
        DISPID id;
        std::vector<Variant> args;
        std::vector<std::string> texts;
        HRESULT result;
    };

    explicit TeeControl(IDispatch* real) : real_(real) {}
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch)
            return E_NOINTERFACE;  // no window: the dialog runs off screen
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    HRESULT Invoke(DISPID id, InvokeKind kind, std::span<const Variant> args, Variant* result, unsigned* err) override
    {
        std::vector<std::string> texts;
        for (const Variant& a : args)
            texts.push_back(a.Type() == VarType::TextRef && a.TextRef() ? a.TextRef() : "");
        const HRESULT hr = real_->Invoke(id, kind, args, result, err);
        calls.push_back({id, {args.begin(), args.end()}, texts, hr});
        return hr;
    }
    int Count(DISPID id) const
    {
        int n = 0;
        for (const Call& c : calls) n += c.id == id ? 1 : 0;
        return n;
    }
    const Call* Last(DISPID id) const;

    std::vector<Call> calls;
    std::uint32_t refs = 1;

private:
    IDispatch* real_;
};

const TeeControl::Call* TeeControl::Last(DISPID id) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// Ten unit elements, thickness 1 (quantity 0), and the 11-point line along them.
struct Strip {
    Strip() : mesh(GridMesh(10, 1, UnitSquares)), part(GridModel(*mesh)), data(part.get(), &results)
    {
        results.Build(*mesh);
        for (auto& node : results.nodes) node->values.values[0] = 1.0f;
        for (int i = 0; i <= 10; ++i) {
            auto* p = new PolylinePoint;
            p->element = i == 0 ? 1 : i;
            p->local[0] = -1.0;
            p->local[2] = i == 0 ? -1.0 : 1.0;
            line.AddPoint(p);
        }
        data.SetLines({&line}, {"1 Schnittlinie und Anziehkante"});
        data.SetQuantityNames({"Dicke", "Vergleichsformänderung", "3D Umformverschiebung", "Vergleichsspannung"});
    }
    std::unique_ptr<DisplayMesh> mesh;
    std::unique_ptr<QZVFEModel> part;
    ResultData results;
    Polyline line;
    DiagramData data;
};

struct RealChart {
    RealChart() : loader(store, DREVANTO_BIN_DIR)
    {
        EXPECT_EQ(loader.RegisterLibrary("libQZVGraph.so"), S_OK) << loader.LastError();
        EXPECT_EQ(loader.CreateInstance(qzvgraph::CLSID_QZVGraph_ATL, IID_IDispatch, control.PutVoid()), S_OK);
    }
    MemoryKeyValueStore store;
    InprocServerLoader loader;
    ComPtr<IDispatch> control;
};

void Choose(CDiagramDialog& dialog, int line, const QString& quantity)
{
    auto* lines = dialog.GetDlgItemAs<ui::ComboBox>(2058);
    auto* quantities = dialog.GetDlgItemAs<ui::ComboBox>(2059);
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(quantities, nullptr);
    lines->SetCurSel(line);
    quantities->SetCurSel(quantities->FindStringExact(-1, quantity));
    dialog.UpdateData(true);
    dialog.m_refreshPending = true;
    dialog.OnKickIdle(0);
}

TEST(DiagramDialogTest, ThicknessAlongTheLineWithTheRealChart)
{
    uitest::App();
    Strip strip;
    RealChart chart;
    ASSERT_TRUE(chart.control);
    TeeControl tee(chart.control.Get());
    testsupport::TempDir dir("diagram");
    CDiagramDialog dialog(&strip.data, 2, (dir.path() / "cup.zvi").string(), &chart.loader);
    ASSERT_TRUE(dialog.m_chart.AttachControl(&tee));
    ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetNumCurves), 0);  // nothing chosen, no curve

    Choose(dialog, 0, QStringLiteral("Dicke"));
    ASSERT_EQ(tee.Count(qzvgraph::DISPID_SetNumCurves), 1);
    const auto* count = tee.Last(qzvgraph::DISPID_SetNumCurves);
    EXPECT_EQ(count->args[0].Int(), 1);
    EXPECT_EQ(count->args[1].Int(), 11);
    EXPECT_EQ(count->result, S_OK);
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetCurve1), 1);
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetCurve1 + 1), 0);
    ASSERT_EQ(dialog.Points().size(), 11u);
    EXPECT_FLOAT_EQ(dialog.Points()[10].first, 254.0f);  // 10 in x 25.4
    EXPECT_FLOAT_EQ(dialog.Points()[10].second, 25.4f);  // the thickness in mm
    EXPECT_EQ(dialog.GetDlgItemText(2045), QStringLiteral("254.000"));

    // "&Export": a comment line naming the columns and their units, then 11
    // lines "x, y", each with CR LF.
    int exports = 0;
    const auto exported = [&] {
        // Each export to a file of its own: none is asked about overwriting.
        const fs::path csv = dir.path() / (exports++ == 0 ? "curve.csv" : "curve" + std::to_string(exports) + ".csv");
        ui::CommonDialogScript script;
        script.AnswerFile(QString::fromStdString(csv.string()));
        dialog.SendCommand(2040);
        EXPECT_EQ(script.FileRequests().size(), 1u);
        if (script.FileRequests().empty()) return std::string();
        EXPECT_EQ(script.FileRequests()[0].defaultExt, QStringLiteral("csv"));
        EXPECT_EQ(script.FileRequests()[0].initialPath, QString::fromStdString((dir.path() / "cup").string()));
        std::ifstream in(csv, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string text = exported();
    std::string expected = "# Schnittl\xc3\xa4nge (mm), Dicke (mm)\r\n";
    for (int i = 0; i <= 10; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%f, %f\r\n", double(float(i * 25.4)), double(25.4f));
        expected += line;
    }
    EXPECT_EQ(text, expected);
    // A name typed with another extension is the file written: comma-separated
    // text reads the same under any name.
    {
        const fs::path typed = dir.path() / "diag_export.txt";
        ui::CommonDialogScript script;
        script.AnswerFile(QString::fromStdString(typed.string()));
        dialog.SendCommand(2040);
        EXPECT_TRUE(fs::exists(typed));
        EXPECT_FALSE(fs::exists(dir.path() / "diag_export.txt.csv"));
    }
    // The stress in MPa, the equivalent strain without unit.
    const auto header = [&](const QString& quantity) {
        Choose(dialog, 0, quantity);
        const std::string all = exported();
        return all.substr(0, all.find('\n') + 1);
    };
    EXPECT_EQ(header(QStringLiteral("Vergleichsspannung")), "# Schnittl\xc3\xa4nge (mm), Vergleichsspannung (MPa)\r\n");
    EXPECT_EQ(header(QString::fromUtf8("Vergleichsformänderung")),
              "# Schnittl\xc3\xa4nge (mm), Vergleichsform\xc3\xa4nderung\r\n");
    Choose(dialog, 0, QStringLiteral("Dicke"));

    // A reversed x range is kept but not sent; a proper one is.
    dialog.m_xAuto.click();  // x "Auto" off
    EXPECT_TRUE(dialog.IsDlgItemEnabled(2056));
    dialog.SetDlgItemText(2056, QStringLiteral("50"));  // 50 .. 254
    const int sent = tee.Count(qzvgraph::DISPID_SetXMinCoord);
    dialog.SetDlgItemText(2045, QStringLiteral("20"));
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetXMinCoord), sent);
    EXPECT_FLOAT_EQ(dialog.m_xMax, 20.0f);
    dialog.SetDlgItemText(2045, QStringLiteral("80"));
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetXMinCoord), sent + 1);
    EXPECT_EQ(tee.Last(qzvgraph::DISPID_SetXMaxCoord)->args[0].Float(), 80.0f);

    // A name that fits the chart's axis field (19 characters) labels the y
    // axis with its unit; a longer one stands whole as the chart's title, with
    // its unit there.
    const struct {
        const char* name;
        bool axis;
        const char* unit;
    } names[] = {{"Dicke", true, "mm"}, {"Vergleichsformänderung", false, ""}, {"3D Umformverschiebung", false, "mm"}};
    for (const auto& n : names) {
        Choose(dialog, 0, QString::fromUtf8(n.name));
        const auto* info = tee.Last(qzvgraph::DISPID_SetGraphInfo);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->result, S_OK) << n.name;
        const std::string latin1 = QString::fromUtf8(n.name).toLatin1().toStdString();
        const std::string titled = *n.unit ? latin1 + " (" + n.unit + ")" : latin1;
        EXPECT_EQ(info->texts[1], n.axis ? latin1 : "") << n.name;
        EXPECT_EQ(info->texts[3], n.axis ? n.unit : "") << n.name;
        EXPECT_EQ(info->texts[4], n.axis ? "" : titled) << n.name;
        EXPECT_EQ(info->texts[0], QString::fromUtf8("Schnittlänge").toLatin1().toStdString());
        EXPECT_EQ(info->texts[2], "mm");
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(DiagramDialogTest, QuantityCodesAndGridSteps)
{
    uitest::App();
    struct Row {
        const char* name;
        int code;
    } rows[] = {{"Dicke", 0}, {"Dickendehnung", 10}, {"Hauptformänderung", 2}, {"Nebenformänderung", 1},
                {"Vergleichsformänderung", 4}, {"Vergleichsspannung", 3}, {"2D Umformverschiebung", 22},
                {"3D Umformverschiebung", 23}, {"X Umformverschiebung", 19}, {"Y Umformverschiebung", 20},
                {"Z Umformverschiebung", 21}, {"unbekannt", 0}};
    for (const Row& r : rows) EXPECT_EQ(CDiagramDialog::QuantityCode(QString::fromUtf8(r.name)), r.code) << r.name;
}

// At opening the first line and the thickness along it are chosen, and the
// first idle pass draws their curve, its y axis with the length unit.
TEST(DiagramDialogTest, TheFirstLineAndTheThicknessAreChosenAtOpening)
{
    uitest::App();
    Strip strip;
    RealChart chart;
    TeeControl tee(chart.control.Get());
    CDiagramDialog dialog(&strip.data, 1, "noextension", &chart.loader);
    ASSERT_TRUE(dialog.m_chart.AttachControl(&tee));
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemAs<ui::ComboBox>(2058)->currentText(), QStringLiteral("1 Schnittlinie und Anziehkante"));
    EXPECT_EQ(dialog.GetDlgItemAs<ui::ComboBox>(2059)->currentText(), QStringLiteral("Dicke"));
    dialog.OnKickIdle(0);
    ASSERT_EQ(dialog.Points().size(), 11u);
    EXPECT_FLOAT_EQ(dialog.Points()[10].second, 1.0f);  // inches
    EXPECT_EQ(tee.Count(qzvgraph::DISPID_SetNumCurves), 1);
    dialog.OnKickIdle(0);
    // The scan line's read-out is filled (where the chart's scan line stands is the chart's).
    EXPECT_FALSE(dialog.GetDlgItemText(2047).isEmpty());
    EXPECT_FALSE(dialog.GetDlgItemText(2048).isEmpty());
    EXPECT_EQ(tee.Last(qzvgraph::DISPID_SetPrecision)->args[0].Int(), 3);
    const auto* info = tee.Last(qzvgraph::DISPID_SetGraphInfo);
    EXPECT_EQ(info->texts[1], "Dicke");
    EXPECT_EQ(info->texts[2], "in");
    EXPECT_EQ(info->texts[3], "in");
    // A deck path without '.' offers no name (the chart's save dialog is not reached off screen).
    EXPECT_TRUE(ChartPictureStem("noextension").isEmpty());
    EXPECT_EQ(ChartPictureStem(std::string(300, 'a') + ".zvi").size(), 255);
}

// A part without a line to show a quantity along: the empty list is closed and
// the chart says why; a part with one offers it and says nothing.
TEST(DiagramDialogTest, WithoutALineTheChartSaysWhy)
{
    uitest::App();
    Strip strip;
    RealChart chart;
    for (const bool withLine : {false, true}) {
        SCOPED_TRACE(withLine ? "a line" : "no line");
        if (!withLine) strip.data.SetLines({}, {});
        else strip.data.SetLines({&strip.line}, {"1 Niederhalter"});
        CDiagramDialog dialog(&strip.data, 2, "cup.zvi", &chart.loader);
        ASSERT_TRUE(dialog.Create());
        auto* lines = dialog.GetDlgItemAs<ui::ComboBox>(2058);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->GetCount(), withLine ? 1 : 0);
        EXPECT_EQ(lines->isEnabled(), withLine);
        const auto* hint = dialog.findChild<QLabel*>(QStringLiteral("noLineHint"));
        ASSERT_EQ(hint != nullptr, !withLine);
        if (hint) {
            EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Keine Linie zur Darstellung:"))) << hint->text().toStdString();
            EXPECT_TRUE(dialog.m_chart.rect().contains(hint->geometry())) << hint->geometry().width();
            EXPECT_GT(hint->width(), 0);
            for (const std::string& fault : layoutcheck::Faults(*hint->parentWidget())) ADD_FAILURE() << fault;
        }
    }
}

// On screen no control lies over another or past the dialog, and every label,
// button and frame shows its whole text.
TEST(DiagramDialogTest, ControlsNeitherOverlapNorCutTheirTexts)
{
    uitest::App();
    RegisterSkinResources();  // the buttons' pictures and icons, as the program has them
    Strip strip;
    RealChart chart;
    CDiagramDialog dialog(&strip.data, 2, "cup.zvi", &chart.loader);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    ASSERT_TRUE(uitest::RunUntil([&] { return dialog.isVisible(); }, 60000));
    for (const std::string& fault : layoutcheck::Faults(dialog))
        ADD_FAILURE() << fault;
}

}  // namespace
