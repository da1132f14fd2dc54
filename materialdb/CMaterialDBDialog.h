// The material-database editor: the modal dialog that lists the materials of one
// material-database folder by name, shows the values of the selected material in
// the units of the unit system, and creates, saves and deletes materials and
// reads, shows and removes their stress-strain and forming-limit curves.
#pragma once

#include "CurveConversion.h"
#include "MaterialFileRecord.h"
#include "SkinButton.h"
#include "SkinDialog.h"
#include "ThicknessEntry.h"

#include <QString>

#include <filesystem>
#include <map>

class QKeyEvent;

class CMaterialDBDialog : public SkinDialog {
public:
    explicit CMaterialDBDialog(QWidget* parent = nullptr);
    ~CMaterialDBDialog() override;

    // The folder of the material database, the name of the material to select
    // when the dialog opens and the unit system (every code but 2 means inch units).
    void SetFolder(const std::filesystem::path& folder) { m_folder = folder; }
    void SetCurrentMaterial(const QString& name) { m_strSelected = name; }
    void SetUnitSystem(int unitSystem);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnNew();
    void OnSave();
    void OnDelete();
    void OnClose();
    void OnWiden();
    void OnReadCurve(quorsel::CurveKind kind);
    void OnShowCurve(quorsel::CurveKind kind);
    void OnRemoveCurve(quorsel::CurveKind kind);

    // What the dialog holds, for its host and its tests.
    const std::filesystem::path& Folder() const { return m_folder; }
    int UnitSystem() const { return m_unitSystem; }
    const quorsel::MaterialFileRecord& Record() const { return m_record; }
    bool HasCurve(quorsel::CurveKind kind) const { return Slot(kind).present; }
    const quorsel::Curve& WorkingCurve(quorsel::CurveKind kind) const { return Slot(kind).working; }
    bool IsNewMaterial() const { return m_bNew; }
    bool IsWidened() const { return m_bWidened; }
    QString SelectedText() const { return m_strSelected; }

protected:
    // Shows a curve in the curve dialog, whose choices start as given and come
    // back as the user left them.
    virtual void RunCurveDialog(quorsel::CurveKind kind, const quorsel::Curve& curve, quorsel::CurveChoices& choices);
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct CurveSlot {
        bool present = false;
        quorsel::Curve raw;      // as read from the file
        quorsel::Curve working;  // raw converted by the choices
        quorsel::CurveChoices choices;
    };
    CurveSlot& Slot(quorsel::CurveKind kind) { return m_curves[kind == quorsel::CurveKind::StressStrain ? 1 : 0]; }
    const CurveSlot& Slot(quorsel::CurveKind kind) const
    {
        return m_curves[kind == quorsel::CurveKind::StressStrain ? 1 : 0];
    }

    void Refresh();
    void FillList();
    void CheckCurvesOfSelected();
    void LoadOnSelection();
    void LoadMaterial(const QString& name);
    void SetValueTextsFromValues();
    // The value edit k shows the text of its value.
    void ShowValueText(int k);
    // The texts the user typed become the values; the editor's own are not read.
    // The thickness is read only when its typing ends.
    void TakeValueTexts();
    // The thickness field: a key, and the end of the typing (the field left,
    // Enter, Save): the thickness typed is taken, or refused with a word and
    // the one from before the typing shown again.
    void OnThicknessTyped();
    void EndThicknessEntry();
    bool PreTranslateKey(QKeyEvent* event) override;
    void SetUnitLabels();
    void EnableCurveEdits(quorsel::CurveKind kind, bool enable);
    void ShowCurveButtons(quorsel::CurveKind kind, bool present);
    bool ReadCurveInto(quorsel::CurveKind kind, const std::filesystem::path& file);
    // The material file of a listed name; empty when the name is not listed.
    std::filesystem::path MaterialPath(const QString& name) const;

    std::filesystem::path m_folder;
    int m_unitSystem = quorsel::kMillimetreUnits;
    quorsel::MaterialFileRecord m_record;
    QString m_valueTexts[18];
    // The text the editor itself wrote into each value edit, never read back
    // (a rounding of the display would become the value); null once the user
    // has typed into the edit.
    QString m_shownTexts[18];
    // What becomes of the text in the thickness edit (every thickness field's rule).
    thickness::ThicknessEntry m_thicknessEntry;
    QString m_strName;
    QString m_strSelected;
    QString m_lastLoaded;
    std::map<QString, std::string> m_files;  // material name -> file name in the folder
    bool m_bNew = false;
    bool m_bWidened = false;
    bool m_bListFilled = false;
    CurveSlot m_curves[2];
    SkinButton m_buttons[11];
};
