/*
 * Checks that the file picker calls back exactly once with an empty path, whether its owner is
 * destroyed or the user dismisses the dialog.
 */
#include "VorleQuib.App/Features/Chat/ChatServices.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QWidget>

namespace VorleQuib {

TEST(ChatServices, TheFilePickerAnswersOnceAlsoWhenItGoesWithItsOwner)
{
    using Answers = std::vector<std::optional<QString>>;
    Answers answers;
    const auto record = [&](std::optional<QString> path) { answers.push_back(std::move(path)); };

    // The overlay's window is made again while the dialog shows: nothing was picked, and the card may pick
    // again.
    auto owner = std::make_unique<QWidget>();
    ChatServices::PickFile(owner.get(), record);
    ASSERT_TRUE(owner->findChild<QFileDialog*>());
    owner.reset();
    ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, Answers{std::nullopt});

    QWidget window;
    ChatServices::PickFile(&window, record);
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(WaitUntil([&] { return !window.findChild<QFileDialog*>(); }));
    // The dialog is already gone here. One more round of events gives a second answer, from its
    // destruction after the rejection, the chance to arrive and fail the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (Answers{std::nullopt, std::nullopt}));
}

} // namespace VorleQuib
