// Dialog templates: the description of a dialog, form view or property page (caption,
// client size, controls with their ids, kinds, texts, rectangles and styles), addressed
// by template id like a resource. Rectangles are in pixels of the client area.
#pragma once

#include "UiTypes.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

enum class ControlKind {
    Static,     // text label (SS_LEFT / SS_CENTER / SS_RIGHT) or frame (SS_BLACKFRAME ...)
    Button,     // push, default push, check box, radio button or group box by BS_ type
    Edit,
    ComboBox,
    ListBox,
    Slider,
    Spin,
    Progress,
    Tab,
    Custom,     // an empty host that the window replaces by its own widget
};

struct ControlSpec {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    QString text;
    QRect rect;
    unsigned style = 0;    // WS_ and kind styles (BS_, ES_, CBS_, LBS_, SS_, TBS_)
    unsigned exStyle = 0;  // WS_EX_ styles
    QStringList items;     // initial combo-box or list-box entries
};

struct DialogTemplate {
    int id = 0;
    QString caption;
    QSize size;
    std::vector<ControlSpec> controls;

    const ControlSpec* Find(int controlId) const;
};

class DialogTemplates {
public:
    static DialogTemplates& Instance();
    // Registers (or replaces) a template.
    void Register(const DialogTemplate& dialogTemplate);
    bool Contains(int id) const;
    // Throws UiError naming the id when no template has it.
    const DialogTemplate& Find(int id) const;

private:
    DialogTemplates() = default;
};

inline void RegisterDialogTemplate(const DialogTemplate& t) { DialogTemplates::Instance().Register(t); }

// Statements in the manner of a resource script.
namespace rc {
ControlSpec LText(int id, const QString& text, QRect r, unsigned style = 0);
ControlSpec CText(int id, const QString& text, QRect r, unsigned style = 0);
ControlSpec RText(int id, const QString& text, QRect r, unsigned style = 0);
ControlSpec Frame(int id, QRect r, unsigned style = SS_BLACKFRAME);
ControlSpec PushButton(int id, const QString& text, QRect r, unsigned style = WS_TABSTOP);
ControlSpec DefPushButton(int id, const QString& text, QRect r, unsigned style = WS_TABSTOP);
ControlSpec CheckBox(int id, const QString& text, QRect r, unsigned style = WS_TABSTOP);
ControlSpec RadioButton(int id, const QString& text, QRect r, unsigned style = 0);
ControlSpec GroupBox(int id, const QString& text, QRect r, unsigned style = 0);
ControlSpec EditText(int id, QRect r, unsigned style = WS_TABSTOP);
ControlSpec ComboBox(int id, QRect r, unsigned style = CBS_DROPDOWN | WS_TABSTOP,
                     const QStringList& items = {});
ControlSpec ListBox(int id, QRect r, unsigned style = WS_TABSTOP);
ControlSpec Slider(int id, QRect r, unsigned style = WS_TABSTOP);
ControlSpec Spin(int id, QRect r, unsigned style = 0);
ControlSpec Progress(int id, QRect r, unsigned style = 0);
ControlSpec Tab(int id, QRect r, unsigned style = 0);
ControlSpec Custom(int id, QRect r, unsigned style = 0);
}  // namespace rc

}  // namespace ui
