// "Ja/Nein": the enable flags of the eight mesh checks without a threshold (the
// orientation check has no control and keeps its flag).
#pragma once

#include "MeshRepairSettings.h"
#include "SkinButton.h"
#include "SkinPropertyPage.h"

#include <array>

class CQZVMeshConfigTrueFalsePage : public SkinPropertyPage {
public:
    static constexpr int kFirstCheck = 2313;
    static constexpr int kCheckCount = 8;

    explicit CQZVMeshConfigTrueFalsePage(MeshRepairSettings& settings);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // The eight flags, in record order, from the check states.
    void ApplyToSettings();

    std::array<SkinButton, kCheckCount> m_checks;

private:
    MeshRepairSettings& settings_;
};
