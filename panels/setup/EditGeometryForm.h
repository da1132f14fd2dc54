// The geometry editing panel: the tool and the selection mode with which the
// view picks points, lines and surfaces, and "Anwenden", which has the
// document apply the tool to the surface model.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"
#include "SkinGroupBox.h"

#include <array>

class CDrevantoDoc;

class EditGeometryForm : public SkinFormView {
public:
    EditGeometryForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;

    void OnApply();
    void OnTool(int tool);
    void OnPointMode();
    void OnPolygonMode();
    void OnNext();
    void OnBack();

    SkinButton m_apply;
    int m_tool = -1;
    int m_selectionMode = 0;  // 0 point, 1 polygon
    SkinButton m_title, m_next, m_back;
    // Tools 0 to 10 (1234 to 1244).
    std::array<SkinButton, 11> m_tools;
    SkinButton m_pointMode, m_polygonMode;
    // 1341 to 1345.
    std::array<SkinGroupBox, 5> m_groups;

private:
    CDrevantoDoc* Doc() const;
    void RefreshRadios();
};
