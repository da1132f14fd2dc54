/*
 * Keeps the dialog templates in one process-wide map from template id to description and builds
 * the control entries they consist of. Registration copies a template into the map, and lookups by
 * id hand out references into it. The rc functions only fill in a ControlSpec: each fixes the
 * control kind and, for labels and buttons, adds the style bit that sets the variant.
 */
#include "UiDialogTemplate.h"

#include "UiError.h"

#include <map>

namespace ui {

namespace {
std::map<int, DialogTemplate>& Registry()
{
    // Built on first use, so a registration that runs during static initialisation of another
    // source file still finds a constructed map.
    static std::map<int, DialogTemplate> registry;
    return registry;
}
}  // namespace

const ControlSpec* DialogTemplate::Find(int controlId) const
{
    // IDC_STATIC never matches, because many labels may share that id and none of them can be
    // addressed by it. With duplicate ids the first control in the list wins.
    for (const ControlSpec& c : controls)
        if (c.id == controlId && controlId != IDC_STATIC)
            return &c;
    return nullptr;
}

DialogTemplates& DialogTemplates::Instance()
{
    static DialogTemplates templates;
    return templates;
}

void DialogTemplates::Register(const DialogTemplate& dialogTemplate)
{
    // Registering a known id overwrites the stored template in place, so references handed out
    // earlier by Find then show the new contents. Adding other ids leaves such references valid,
    // as map nodes do not move.
    Registry()[dialogTemplate.id] = dialogTemplate;
}

bool DialogTemplates::Contains(int id) const
{
    return Registry().count(id) != 0;
}

const DialogTemplate& DialogTemplates::Find(int id) const
{
    auto it = Registry().find(id);
    if (it == Registry().end())
        throw UiError("dialog template " + std::to_string(id) + " is not registered");
    return it->second;
}

namespace rc {

namespace {
ControlSpec Make(int id, ControlKind kind, const QString& text, QRect r, unsigned style)
{
    // Extended style and items keep their defaults here; a caller that needs them sets them on the
    // returned value, as ComboBox does with its items.
    ControlSpec s;
    s.id = id;
    s.kind = kind;
    s.text = text;
    s.rect = r;
    s.style = style;
    return s;
}
}  // namespace

ControlSpec LText(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Static, t, r, style | SS_LEFT); }
ControlSpec CText(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Static, t, r, style | SS_CENTER); }
ControlSpec RText(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Static, t, r, style | SS_RIGHT); }
ControlSpec Frame(int id, QRect r, unsigned style) { return Make(id, ControlKind::Static, QString(), r, style); }
ControlSpec PushButton(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Button, t, r, style | BS_PUSHBUTTON); }
ControlSpec DefPushButton(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Button, t, r, style | BS_DEFPUSHBUTTON); }
ControlSpec CheckBox(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Button, t, r, style | BS_AUTOCHECKBOX); }
ControlSpec RadioButton(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Button, t, r, style | BS_AUTORADIOBUTTON); }
ControlSpec GroupBox(int id, const QString& t, QRect r, unsigned style) { return Make(id, ControlKind::Button, t, r, style | BS_GROUPBOX); }
ControlSpec EditText(int id, QRect r, unsigned style) { return Make(id, ControlKind::Edit, QString(), r, style); }
ControlSpec ComboBox(int id, QRect r, unsigned style, const QStringList& items)
{
    ControlSpec s = Make(id, ControlKind::ComboBox, QString(), r, style);
    s.items = items;
    return s;
}
ControlSpec ListBox(int id, QRect r, unsigned style) { return Make(id, ControlKind::ListBox, QString(), r, style); }
ControlSpec Slider(int id, QRect r, unsigned style) { return Make(id, ControlKind::Slider, QString(), r, style); }
ControlSpec Spin(int id, QRect r, unsigned style) { return Make(id, ControlKind::Spin, QString(), r, style); }
ControlSpec Progress(int id, QRect r, unsigned style) { return Make(id, ControlKind::Progress, QString(), r, style); }
ControlSpec Tab(int id, QRect r, unsigned style) { return Make(id, ControlKind::Tab, QString(), r, style); }
ControlSpec Custom(int id, QRect r, unsigned style) { return Make(id, ControlKind::Custom, QString(), r, style); }

}  // namespace rc
}  // namespace ui
