// Until the OpenGL view takes its place: a plain view that names the model.
#include "DrevantoViewBase.h"

#include <QPainter>

namespace {

class PlaceholderView : public DrevantoViewBase {
public:
    void OnDraw(QPainter& painter) override
    {
        painter.fillRect(rect(), QColor(90, 110, 140));
        painter.setPen(Qt::white);
        const QString title = GetDocument() ? GetDocument()->GetTitle() : QString();
        painter.drawText(rect(), Qt::AlignCenter, title);
    }
};

}  // namespace

DrevantoViewBase* CreateDrevantoView() { return new PlaceholderView; }
