// A group of skinned radio buttons bound to one int: a click sets the int to the
// button's value at once and leaves exactly that button checked (also when it was
// checked already, which the owner-drawn button alone would uncheck).
#pragma once

#include "UiWnd.h"

#include <vector>

class SkinRadioGroup {
public:
    // ids[i] stands for the value values[i].
    SkinRadioGroup(ui::Wnd& window, std::vector<int> ids, std::vector<int> values, int& member);

    // Checks the button of the member's value (fallback: the button of fallbackIndex).
    void ShowMember(int fallbackIndex);
    void Choose(int index);
    const std::vector<int>& Ids() const { return ids_; }

private:
    void CheckOnly(int index);

    ui::Wnd& window_;
    std::vector<int> ids_;
    std::vector<int> values_;
    int& member_;
};
