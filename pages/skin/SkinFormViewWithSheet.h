// The skinned form view that embeds a property sheet over a placeholder control.
#pragma once

#include "SkinFormView.h"

namespace ui {
class PropertySheet;
}

class SkinFormViewWithSheet : public SkinFormView {
public:
    explicit SkinFormViewWithSheet(int templateId = 1, QWidget* parent = nullptr);

    // Creates the sheet as a child window of parent; false when that fails.
    bool CreateSheet(QWidget* parent, ui::PropertySheet* sheet, unsigned style = 0, unsigned exStyle = 0);
    // Puts the sheet on the placeholder control's rectangle, keeps the tab control's
    // margins to the sheet, lays out every page once and re-activates the active page.
    // Nothing happens when the form has no control with that id.
    void PlaceSheet(ui::PropertySheet* sheet, int placeholderId);
};

// The same placing for any window that hosts a sheet over a placeholder.
void PlaceSheetOver(ui::Wnd* host, ui::PropertySheet* sheet, int placeholderId);
