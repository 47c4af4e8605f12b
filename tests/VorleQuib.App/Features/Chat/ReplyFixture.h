#pragma once

#include "CardFixture.h"

#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

namespace VorleQuib::CardTesting {

/// A card's reply field shown, with a real window standing in for the card's overlay while another program's
/// window has the keyboard.
class ReplyField : public Card {
protected:
    void SetUp() override
    {
        other.setGeometry(600, 400, 300, 200);
        overlay.setGeometry(100, 100, 300, 200);
        overlay.show();
        other.show();
        other.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return Desktop::ForegroundWindow() == other.winId(); }));
        Arrive("a@s", "1");
        store->SetHovered(true);
        store->Notify();
        ASSERT_TRUE(store->ShowsReplyField());
    }

    ElementWindow other, overlay;
    TextBox box;
};

} // namespace VorleQuib::CardTesting
