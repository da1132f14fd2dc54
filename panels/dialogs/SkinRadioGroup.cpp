/*
 * Wires each id to its position in the two parallel vectors, then runs a click and ShowMember
 * through the same CheckOnly pass, so the int and the buttons change together.
 */
#include "SkinRadioGroup.h"

#include "SkinOwnerDrawButton.h"
#include "UiControls.h"

SkinRadioGroup::SkinRadioGroup(ui::Wnd& window, std::vector<int> ids, std::vector<int> values, int& member)
    : window_(window), ids_(std::move(ids)), values_(std::move(values)), member_(member)
{
    // The handlers capture this, so the group must stay at its address while the window can send
    // these commands.
    for (int i = 0; i < static_cast<int>(ids_.size()); ++i)
        window_.OnCommand(ids_[i], [this, i] { Choose(i); });
}

void SkinRadioGroup::ShowMember(int fallbackIndex)
{
    int index = fallbackIndex;
    // With duplicate values the last match wins.
    for (int i = 0; i < static_cast<int>(values_.size()); ++i)
        if (values_[i] == member_)
            index = i;
    CheckOnly(index);
}

void SkinRadioGroup::Choose(int index)
{
    member_ = values_[index];
    CheckOnly(index);
}

void SkinRadioGroup::CheckOnly(int index)
{
    for (int i = 0; i < static_cast<int>(ids_.size()); ++i) {
        QWidget* w = window_.GetDlgItem(ids_[i]);
        if (auto b = dynamic_cast<SkinOwnerDrawButton*>(w))
            b->SetChecked(i == index, true);
        else if (w)
            ui::SetControlCheck(w, i == index ? 1 : 0);
    }
}
