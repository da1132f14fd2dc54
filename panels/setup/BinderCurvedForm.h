// The curved binder panel: the settings of a generated binder (type, shape,
// offset), the trim lines picked on the binder lines, and the generation
// and removal of the binder.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"
#include "SkinGroupBox.h"

#include <QString>

#include <array>

class CDrevantoDoc;

class BinderCurvedForm : public SkinFormView {
public:
    BinderCurvedForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnIdleUpdateCmdUI() override;

    void EnableSettings(bool on);
    void RefreshRadios();
    void OnGenerateMode();
    void OnImportMode();
    void OnTypeDoublyCurved() { ChooseType(0); }
    void OnTypeDevelopable() { ChooseType(1); }
    void OnTypeOptimised() { ChooseType(2); }
    void OnShapeRectangular();
    void OnShapeConvex();
    void OnOffsetAutomatic();
    void OnOffsetUserDefined();
    void OnTrimLines();
    void OnDeleteTrimLines();
    void OnGenerate();
    void OnImport();
    void OnExport();
    void OnRemove();
    void OnBack();

    // 2001, 2007, 2008, 2010, 2011, 2012, 2029, 2015, 2013, 2014, 2016, 2017, 2006, 2009, 2019, 2018.
    std::array<SkinButton, 16> m_buttons;
    // 2003, 2004, 2005.
    std::array<SkinGroupBox, 3> m_groups;
    QString m_offsetText;
    SkinButton m_back;
    double m_defaultOffset = 0.0;
    double m_smallestOffset = 0.0;
    double m_largestOffset = 0.0;
    int m_unitSeen = 2;
    QString m_numberFormat = QStringLiteral("%.2f");
    int m_mode = 0;
    int m_type = 0;
    int m_shape = 0;
    int m_offsetMode = 0;

private:
    CDrevantoDoc* Doc() const;
    void ChooseType(int type);
    void ChooseShape(int shape);
    void ForgetPicks();
    // Whether the part model holds a binder (its mesh or its part).
    bool BinderExists() const;
    // The status line as the panel starts: the picks it waits for, or nothing.
    void ShowStartPrompt();
    // The default offset in the display unit (number format, cut 3 digits after the point).
    QString DefaultOffsetText() const;
    QString Formatted(double inches) const;
    // The results of the model are outdated: the message, the flags and the result file.
    void DropResults(int message);
    // The message of a failed binder read or import (none for 0 and 1).
    void ShowFailure(int result);
    // The message as an error, with the document's reason for the failed binder step below it.
    void ShowError(int message) const;
};
