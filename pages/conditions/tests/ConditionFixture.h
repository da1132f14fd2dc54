// A document with a meshed flat part, a material and a host window with the
// sheets' placeholder, as the condition pages and panels are tested on.
#pragma once

#include "RecordingPanelHost.h"
#include "ShellTestSupport.h"
#include "UiTestEnvironment.h"

#include "GridMesh.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "SkinDialog.h"
#include "TestSteel.h"
#include "UiDialogTemplate.h"
#include "UiIdlePump.h"

#include <gtest/gtest.h>

#include <algorithm>

// A 6 x 4 plate of inch squares with 0.8 mm mild steel; the sheets sit over
// control 2030 (215 pixels wide) of the host.
class ConditionFixture : public ::testing::Test {
protected:
    static constexpr int kHostTemplate = 9471;
    static constexpr int kPlaceholder = 2030;

    void SetUp() override
    {
        uitest::App();
        ProgramPaths paths = folders.Paths();
        materialFolder = folders.dir.path() / "materials";
        std::filesystem::create_directories(materialFolder);
        doc = std::make_unique<CDrevantoDoc>(paths, &ui);
        doc->m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc->m_partModel;
        m.m_mesh = GridMesh(6, 4, UnitSquares).release();
        BuildFEModel(*m.m_mesh, *m.GetFePart());
        QZVMaterial* steel = QZVMaterial::Create();
        kolvex::test::set_test_steel(*steel, 0.8 / 25.4);
        m.m_materials.push_back(steel);
        m.GetFePart()->SetMaterial(steel);
        // The material panel's record of it.
        auto* record = new MaterialRecord;
        for (auto [d, v] : {std::pair{4, steel->m_yieldStress}, {5, steel->m_n}, {7, steel->m_K},
                            {13, steel->m_thickness}, {17, 0.1}})
            record->SetDeckValue(d, static_cast<float>(v));
        m.m_materialList = new MaterialList;
        m.m_materialList->AddFront(record, 1);
        panelHost = std::make_unique<RecordingPanelHost>([this] { return doc.get(); });
        panelHost->materialFolder = materialFolder;  // the application's folder
        ui::RegisterDialogTemplate(
            {kHostTemplate, "Host", QSize(230, 400), {ui::rc::Frame(kPlaceholder, QRect(5, 5, 215, 380))}});
        host = std::make_unique<SkinDialog>(kHostTemplate);
        host->Create();
    }
    void TearDown() override
    {
        host.reset();
        panelHost.reset();
    }
    // Seen from the top, model (x, y) lies at window (100 x, 100 y).
    void LookFromTop()
    {
        ViewState& v = doc->m_viewState;
        const double ortho[16] = {1.0 / 3.0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.1, 0, -1, -1, 0, 1};
        std::copy(ortho, ortho + 16, v.projection);
        v.viewport[2] = 600;
        v.viewport[3] = 400;
    }
    QZVProcessEntityList& Entities() { return *doc->m_partModel->GetEntities(); }
    // Types a text into a page's field and leaves it.
    static void Enter(ui::Wnd& page, int id, const QString& text)
    {
        page.SetDlgItemText(id, text);
        page.NotifyFromControl(page.GetDlgItem(id), ui::EN_KILLFOCUS);
    }
    static void Click(ui::Wnd& window, int id) { window.NotifyFromControl(window.GetDlgItem(id), ui::BN_CLICKED); }

    ShellFolders folders;
    std::filesystem::path materialFolder;
    RecordingUi ui;
    std::unique_ptr<CDrevantoDoc> doc;
    std::unique_ptr<SkinDialog> host;
    std::unique_ptr<RecordingPanelHost> panelHost;
};
