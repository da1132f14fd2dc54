/*
 * Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives:
 * true reads the controls, false fills them. A DDX function looks its control up through the
 * shared DataExchange, which remembers it as the last control. Fail and the DDV functions work on
 * that memory, so a DDV call has to follow the DDX call of its field. Refused input shows a
 * message and leaves through the UserException of Fail, so later fields are not exchanged.
 */
#include "UiDataExchange.h"

#include "UiControls.h"
#include "UiError.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiWnd.h"

#include <cfloat>
#include <cstdlib>
#include <locale.h>

namespace ui {

DataExchange::DataExchange(Wnd* window, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(window)
{
}

// The id is recorded only once the control is found, and the edit flag is cleared so that one left
// by an earlier field cannot make Fail select text here. A missing control is a set-up error,
// hence UiError and not UserException.
QWidget* DataExchange::PrepareCtrl(int id)
{
    QWidget* w = m_pDlgWnd->GetDlgItem(id);
    if (!w)
        throw UiError("data exchange: control " + std::to_string(id) + " is not in window (template " +
                      std::to_string(m_pDlgWnd->TemplateId()) + ")");
    m_idLastControl = id;
    m_bEditLastControl = false;
    return w;
}

QWidget* DataExchange::PrepareEditCtrl(int id)
{
    QWidget* w = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = true;
    return w;
}

// While filling controls there is no input to correct, so it throws at once. While saving, the
// last control gets the focus; text is selected only in a QLineEdit that came through
// PrepareEditCtrl, so a MultiEdit just gets the focus.
void DataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        throw UserException();
    if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        w->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl)
            if (auto e = dynamic_cast<QLineEdit*>(w))
                e->selectAll();
    }
    throw UserException();
}

namespace {

// Digits, signs and blanks are ASCII and keep their byte values in UTF-8.
QByteArray Latin(const QString& text) { return text.toUtf8(); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool SimpleIntParse(const QString& text, long& value)
{
    const QByteArray bytes = Latin(text);
    const char* p = bytes.constData();
    while (IsBlank(*p))
        ++p;
    const char first = *p;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // strtol also returns 0 when it finds no number, so a zero counts only if the text starts with
    // the digit 0: "0" and "00" pass, "" and "abc" do not.
    if (v == 0 && first != '0')
        return false;
    p = end;
    while (IsBlank(*p))
        ++p;
    // Anything left after the trailing blanks refuses the whole text: "12 " gives 12, while "12a"
    // and "1 2" fail and value keeps what it had.
    if (*p != '\0')
        return false;
    value = v;
    return true;
}

bool SimpleFloatParse(const QString& text, double& value)
{
    const QByteArray bytes = Latin(text);
    const char* p = bytes.constData();
    while (IsBlank(*p))
        ++p;
    const char first = *p;
    // strtod in the "C" locale whatever the user's locale is.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double d = strtod_l(p, &end, cLocale);
    if (d == 0.0 && first != '0')
        return false;
    p = end;
    while (IsBlank(*p))
        ++p;
    // In the "C" locale "1,5" stops at the comma and is refused here, while "1.5" passes under
    // every user locale.
    if (*p != '\0')
        return false;
    value = d;
    return true;
}

// Text is written only when it differs, so refreshing an unchanged value leaves the control alone.
// The number overloads do the same.
void DDX_Text(DataExchange& dx, int id, QString& value)
{
    QWidget* w = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate)
        value = GetControlText(w);
    else if (GetControlText(w) != value)
        SetControlText(w, value);
}

void DDX_Text(DataExchange& dx, int id, int& value)
{
    QWidget* w = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) {
        long v = 0;
        // Fail throws, so after refused text value still holds its old number.
        if (!SimpleIntParse(GetControlText(w), v)) {
            AfxMessageBox(AFX_IDP_PARSE_INT);
            dx.Fail();
        }
        value = static_cast<int>(v);
    } else {
        const QString text = QString::number(value);
        if (GetControlText(w) != text)
            SetControlText(w, text);
    }
}

void DDX_Text(DataExchange& dx, int id, unsigned& value)
{
    QWidget* w = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) {
        long v = 0;
        // "-5" parses as a long, so the sign needs its own test; the cast below would turn it into
        // a large positive number.
        if (!SimpleIntParse(GetControlText(w), v) || v < 0) {
            AfxMessageBox(AFX_IDP_PARSE_UINT);
            dx.Fail();
        }
        value = static_cast<unsigned>(v);
    } else {
        const QString text = QString::number(value);
        if (GetControlText(w) != text)
            SetControlText(w, text);
    }
}

namespace {
template <class T>
void TextFloat(DataExchange& dx, int id, T& value, int digits)
{
    QWidget* w = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) {
        double d = 0;
        if (!SimpleFloatParse(GetControlText(w), d)) {
            AfxMessageBox(AFX_IDP_PARSE_REAL);
            dx.Fail();
        }
        value = static_cast<T>(d);
    } else {
        // digits is the count of decimal digits the type keeps reliably. A float 0.1 widened to
        // double is about 0.1000000015, which six digits show as "0.1".
        const QString text = FormatText("%.*g", digits, static_cast<double>(value));
        if (GetControlText(w) != text)
            SetControlText(w, text);
    }
}
}  // namespace

void DDX_Text(DataExchange& dx, int id, float& value) { TextFloat(dx, id, value, FLT_DIG); }
void DDX_Text(DataExchange& dx, int id, double& value) { TextFloat(dx, id, value, DBL_DIG); }

void DDX_Check(DataExchange& dx, int id, int& value)
{
    QWidget* w = dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate)
        value = GetControlCheck(w);
    else
        SetControlCheck(w, value);
}

// The index counts radio buttons only: in a group of radio, edit, radio the second radio is 1.
// Saving gives -1 when none is checked and the last one when several are. Filling with -1 unchecks
// the whole group.
void DDX_Radio(DataExchange& dx, int id, int& value)
{
    QWidget* first = dx.PrepareCtrl(id);
    std::vector<QWidget*> group;
    for (QWidget* w : dx.m_pDlgWnd->GroupMembers(first)) {
        const unsigned type = ControlStyle(w) & BS_TYPEMASK;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            group.push_back(w);
    }
    if (dx.m_bSaveAndValidate)
        value = -1;
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
        if (dx.m_bSaveAndValidate) {
            if (GetControlCheck(group[i]))
                value = i;
        } else {
            SetControlCheck(group[i], i == value ? 1 : 0);
        }
    }
}

namespace {
// The control of an id as the kind the exchange needs; a clear error otherwise.
template <class T>
T* PrepareAs(DataExchange& dx, int id, const char* kind)
{
    auto control = dynamic_cast<T*>(dx.PrepareCtrl(id));
    if (!control)
        throw UiError("data exchange: control " + std::to_string(id) + " is no " + kind);
    return control;
}
}  // namespace

void DDX_CBString(DataExchange& dx, int id, QString& value)
{
    auto combo = PrepareAs<ComboBox>(dx, id, "combo box");
    if (dx.m_bSaveAndValidate) {
        value = combo->currentText();
    } else if (combo->isEditable()) {
        // The editable combo box selects the first entry that starts with the text,
        // and shows the text itself when there is none.
        if (combo->SelectString(-1, value) < 0 || combo->currentText() != value)
            combo->setEditText(value);
    } else {
        // A prefix is enough here: with the entries "Anna" and "Bob", the value "Ann" selects
        // "Anna", and the next save returns "Anna".
        combo->SelectString(-1, value);
    }
}

void DDX_CBStringExact(DataExchange& dx, int id, QString& value)
{
    auto combo = PrepareAs<ComboBox>(dx, id, "combo box");
    if (dx.m_bSaveAndValidate) {
        value = combo->currentText();
    } else {
        // Without an equal entry, a combo box that is not editable keeps the selection it had.
        const int i = combo->FindStringExact(-1, value);
        if (i >= 0)
            combo->SetCurSel(i);
        else if (combo->isEditable())
            combo->setEditText(value);
    }
}

void DDX_CBIndex(DataExchange& dx, int id, int& value)
{
    auto combo = PrepareAs<ComboBox>(dx, id, "combo box");
    if (dx.m_bSaveAndValidate)
        value = combo->GetCurSel();
    else
        combo->SetCurSel(value);
}

void DDX_LBString(DataExchange& dx, int id, QString& value)
{
    auto list = PrepareAs<ListBox>(dx, id, "list box");
    // No selection is saved as an empty string, and GetText is not asked for row -1.
    if (dx.m_bSaveAndValidate)
        value = list->GetCurSel() >= 0 ? list->GetText(list->GetCurSel()) : QString();
    else
        list->SelectString(-1, value);
}

void DDX_LBIndex(DataExchange& dx, int id, int& value)
{
    auto list = PrepareAs<ListBox>(dx, id, "list box");
    if (dx.m_bSaveAndValidate)
        value = list->GetCurSel();
    else
        list->SetCurSel(value);
}

void DDX_Slider(DataExchange& dx, int id, int& value)
{
    auto slider = PrepareAs<SliderCtrl>(dx, id, "slider");
    if (dx.m_bSaveAndValidate)
        value = slider->GetPos();
    else
        slider->SetPos(value);
}

void DDX_Control(DataExchange& dx, int id, QWidget& control)
{
    // The exchange can run repeatedly and in both directions, but the control takes over only
    // once. From then on its id and parent match and the call ends here, without recording it as
    // the last control.
    if (ControlId(&control) == id && control.parentWidget() == dx.m_pDlgWnd)
        return;
    dx.PrepareCtrl(id);
    dx.m_pDlgWnd->SubclassDlgItem(id, &control);
}

// Saving checks the length; filling instead sets the limit on the control of the preceding DDX
// call. Other kinds of control, and a combo box without an edit field, get no limit.
void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars)
{
    if (dx.m_bSaveAndValidate) {
        if (value.size() > maxChars) {
            AfxMessageBox(FormatString1(AFX_IDP_PARSE_STRING_SIZE, QString::number(maxChars)), MB_ICONEXCLAMATION);
            dx.Fail();
        }
        return;
    }
    QWidget* w = dx.m_pDlgWnd->GetDlgItem(dx.m_idLastControl);
    if (auto e = dynamic_cast<Edit*>(w))
        e->LimitText(maxChars);
    else if (auto m = dynamic_cast<MultiEdit*>(w))
        m->LimitText(maxChars);
    else if (auto c = dynamic_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setMaxLength(maxChars);
}

// Both bounds are allowed values: with 1 to 10, 10 passes and 11 fails. Filling is not checked, so
// a variable out of range is still shown.
void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum)
{
    if (!dx.m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    AfxMessageBox(FormatString2(AFX_IDP_PARSE_INT_RANGE, QString::number(minimum), QString::number(maximum)),
                  MB_ICONEXCLAMATION);
    dx.Fail();
}

void DDV_MinMaxUInt(DataExchange& dx, unsigned value, unsigned minimum, unsigned maximum)
{
    if (!dx.m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    AfxMessageBox(FormatString2(AFX_IDP_PARSE_INT_RANGE, QString::number(minimum), QString::number(maximum)),
                  MB_ICONEXCLAMATION);
    dx.Fail();
}

namespace {
// The bounds are printed with the same number of digits as DDX_Text uses for the type, so they
// look as they would in the field.
void FailReal(DataExchange& dx, double minimum, double maximum, int digits)
{
    AfxMessageBox(FormatString2(AFX_IDP_PARSE_REAL_RANGE, FormatText("%.*g", digits, minimum),
                                FormatText("%.*g", digits, maximum)),
                  MB_ICONEXCLAMATION);
    dx.Fail();
}
}  // namespace

void DDV_MinMaxFloat(DataExchange& dx, float value, float minimum, float maximum)
{
    if (dx.m_bSaveAndValidate && (value < minimum || value > maximum))
        FailReal(dx, minimum, maximum, FLT_DIG);
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum)
{
    if (dx.m_bSaveAndValidate && (value < minimum || value > maximum))
        FailReal(dx, minimum, maximum, DBL_DIG);
}

}  // namespace ui
