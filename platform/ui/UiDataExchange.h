// Dialog data exchange between controls and members, with the framework's parsing,
// validation and failure semantics: a field that does not parse or validate shows the
// framework's message, gets the focus back (with its text selected) and ends the
// exchange with failure.
#pragma once

#include <QString>

class QWidget;

namespace ui {

class Wnd;

class DataExchange {
public:
    DataExchange(Wnd* window, bool saveAndValidate);

    // Looks up a control (remembering it as the last one); throws UiError when the
    // window has no control with that id.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id);
    // Focus back to the last control and end the exchange (throws UserException).
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    Wnd* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

void DDX_Text(DataExchange& dx, int id, QString& value);
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, unsigned& value);
void DDX_Text(DataExchange& dx, int id, float& value);
void DDX_Text(DataExchange& dx, int id, double& value);
void DDX_Check(DataExchange& dx, int id, int& value);
// value is the index of the checked button in the radio group that starts at id.
void DDX_Radio(DataExchange& dx, int id, int& value);
void DDX_CBString(DataExchange& dx, int id, QString& value);
void DDX_CBStringExact(DataExchange& dx, int id, QString& value);
void DDX_CBIndex(DataExchange& dx, int id, int& value);
void DDX_LBString(DataExchange& dx, int id, QString& value);
void DDX_LBIndex(DataExchange& dx, int id, int& value);
void DDX_Slider(DataExchange& dx, int id, int& value);
// Binds a member control to the template control (once).
void DDX_Control(DataExchange& dx, int id, QWidget& control);

void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars);
void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(DataExchange& dx, unsigned value, unsigned minimum, unsigned maximum);
void DDV_MinMaxFloat(DataExchange& dx, float value, float minimum, float maximum);
void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum);

// The framework's number parsing: leading and trailing blanks allowed, nothing else.
bool SimpleIntParse(const QString& text, long& value);
bool SimpleFloatParse(const QString& text, double& value);

}  // namespace ui
