/*
 * Fills the gaps among the panel form classes: a class name with no run-time record gets a plain
 * form showing that name as a label.
 */
#include "PanelForms.h"

#include "FrameResources.h"
#include "UiDocView.h"
#include "UiRuntimeClass.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

class PlaceholderForm : public ui::View {
public:
    explicit PlaceholderForm(const char* name)
    {
        setObjectName(QString::fromUtf8(name));
        setMinimumWidth(0);
        auto* layout = new QVBoxLayout(this);
        // The empty form of a collapsed pane shows nothing.
        if (QString::fromUtf8(name) != QLatin1String("CBlankForm"))
            layout->addWidget(new QLabel(QString::fromUtf8(name), this), 0, Qt::AlignTop);
    }
    void OnDraw(QPainter&) override {}
};

}  // namespace

void RegisterPlaceholderPanels()
{
    for (int n = 0; n < kPanelCount; ++n) {
        const char* name = Panel(n).formClass;
        // Existing records are left alone, so real forms must register first. The lambda keeps the
        // pointer, not the text, so the name must outlive the registration.
        if (!ui::RuntimeClass::Exists(name))
            ui::RuntimeClass::Register(name, "CFormView", [name] { return static_cast<QObject*>(new PlaceholderForm(name)); });
    }
}
