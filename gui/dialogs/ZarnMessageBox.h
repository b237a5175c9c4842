#pragma once

// The product's message box (the editor's preset questions): the "MessageBackground" image
// (the box takes its size), black text in the default look-and-feel's menu font (the product
// typeface while the product skin is the default), a white veil over the parent and image
// buttons with white text.

#include "gui/dialogs/MessageBox.h"

class ZarnMessageBox : public Quellmark::GUI::MessageBox
{
public:
    ZarnMessageBox();
    ~ZarnMessageBox() override;

protected:
    std::unique_ptr<juce::Button> createButton (int number) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnMessageBox)
};
