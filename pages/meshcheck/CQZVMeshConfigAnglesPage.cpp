/*
 * Feeds six angle rows to MeshLimitPage, which loads, checks and stores them, and turns Enter into
 * a step to the next field, so that leaving the edit triggers the base page's range check.
 */
#include "CQZVMeshConfigAnglesPage.h"

#include "MeshConfigResources.h"

#include <QKeyEvent>

using S = MeshRepairSettings;

// The edit ids do not run in step with the check ids: the triangle minimum 2329 belongs to edit
// 2336 and the maximum 2330 to 2335, matching the template.
CQZVMeshConfigAnglesPage::CQZVMeshConfigAnglesPage(MeshRepairSettings& settings)
    : MeshLimitPage(meshconfig::kAnglesPage, settings,
                    {{2325, 2326, 90.0, 180.0, 63080, &S::m_foldedAngleFlag, &S::m_foldedAngle, &S::SetFoldedAngle},
                     {2327, 2328, 0.0, 180.0, 63081, &S::m_warpageAngleFlag, &S::m_warpageAngle, &S::SetWarpageAngle},
                     {2329, 2336, 0.0, 180.0, 63082, &S::m_triMinAngleFlag, &S::m_triMinAngle, &S::SetTriMinAngle},
                     {2330, 2335, 0.0, 180.0, 63083, &S::m_triMaxAngleFlag, &S::m_triMaxAngle, &S::SetTriMaxAngle},
                     {2331, 2332, 0.0, 180.0, 63084, &S::m_quadMinAngleFlag, &S::m_quadMinAngle, &S::SetQuadMinAngle},
                     {2333, 2334, 0.0, 180.0, 63085, &S::m_quadMaxAngleFlag, &S::m_quadMaxAngle,
                      &S::SetQuadMaxAngle}})
{
}

bool CQZVMeshConfigAnglesPage::PreTranslateKey(QKeyEvent* event)
{
    // Key_Enter is the keypad key; both are swallowed here and do not reach the base handler.
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        NextDlgCtrl();
        return true;
    }
    return MeshLimitPage::PreTranslateKey(event);
}
