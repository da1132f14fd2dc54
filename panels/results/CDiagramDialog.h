// "Diagramm": one result quantity along one line of the part as a curve in the
// chart control, with the axis ranges and grids, the value at the scan line,
// the curve as CSV and the chart as a picture.
#pragma once

#include "CQZVGraph_ATL.h"
#include "SkinButton.h"
#include "SkinDialog.h"

#include <string>
#include <utility>
#include <vector>

class DiagramData;
class QLabel;
namespace com {
class InprocServerLoader;
}

class CDiagramDialog : public SkinDialog {
public:
    using Point = std::pair<float, float>;

    // loader: where the chart control comes from; null takes the running program's folder.
    CDiagramDialog(DiagramData* data, int unitSystem, const std::string& deckPath,
                   com::InprocServerLoader* loader = nullptr, QWidget* parent = nullptr);
    ~CDiagramDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnKickIdle(int count) override;

    // The result-quantity code of a quantity name (0 for a name not in the table).
    static int QuantityCode(const QString& name);
    // The curve of the chosen line and quantity, sent to the chart.
    void ComputeCurve();
    // The CSV of the curve: a comment line naming both columns with their
    // units ("# Schnittlänge (mm), Dicke (mm)"), then "%f, %f" per point, each
    // line ending in CR LF; false when it cannot be written.
    bool WriteCsv(const std::string& path) const;
    const std::vector<Point>& Points() const { return m_points; }

    int m_xGrid = 0, m_yGrid = 0;
    QString m_xMinText, m_yMinText, m_xMaxText, m_yMaxText;
    QString m_xValueText, m_yValueText;
    QString m_lineName, m_quantityName;
    CQZVGraph_ATL m_chart;
    SkinButton m_close, m_export, m_picture, m_refresh, m_section, m_projection, m_xAuto, m_yAuto;
    float m_xMin = 0.0f, m_xMax = 0.0f, m_yMin = 0.0f, m_yMax = 0.0f;
    bool m_refreshPending = false;

private:
    void SetUpChart();
    // The x axis's name ("Schnittlänge" or "projizierte Länge") and its unit,
    // the unit of the chosen quantity's values (empty for none).
    QString XLabel() const;
    QString XUnit() const;
    QString YUnit() const;
    void OnAxisEdit(int id);
    void OnAuto(bool xAxis);
    void OnGridSpin(bool xAxis, int delta);
    void TakeXRange();
    void TakeYRange();
    void OnExport();
    void OnPicture();
    QByteArray PictureStem() const;

    DiagramData* m_data;
    int m_unitSystem;
    std::string m_deckPath;
    com::InprocServerLoader* m_loader;
    std::vector<Point> m_points;
    // Says why the list of lines is empty; null while there are lines.
    QLabel* m_noLineHint = nullptr;
};
