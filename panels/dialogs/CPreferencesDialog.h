// "Einstellungen": export of the developed blank, smooth shading, background gradient and
// animation. Radio clicks set their members at once; the check boxes are taken only
// with OK.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"
#include "SkinGroupBox.h"
#include "SkinRadioGroup.h"

#include <array>
#include <memory>
#include <vector>

class CPreferencesDialog : public SkinDialog {
public:
    explicit CPreferencesDialog(int templateId = 235, QWidget* parent = nullptr);
    ~CPreferencesDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    int m_exportFormat = 0;        // 0 surface, 1 outline, 2 both
    int m_smoothShading = 0;
    int m_exportOrientation = -1;  // 0 draw direction, else as loaded
    int m_includeStandardCut = 0;
    int m_smoothedCut = 1;
    int m_backgroundGradient = 1;
    int m_animationOff = 0;
    // 1257, 1258, 1259, 1293, 1294, 1213, 2341, 1269, 1336, 1337, 1338, 1339, OK, Abbrechen.
    std::array<SkinButton, 14> m_buttons;
    std::array<SkinGroupBox, 4> m_groups;  // 284 to 287

protected:
    void AddRadioGroup(std::vector<int> ids, std::vector<int> values, int& member, int fallbackIndex);
    std::vector<std::unique_ptr<SkinRadioGroup>> radioGroups_;

private:
    std::vector<int> fallbacks_;
};
