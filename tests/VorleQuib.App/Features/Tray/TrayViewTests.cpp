/*
 * Checks which part of the tray view is visible as settings, a copied link and the converter
 * change. A view is built anew for every look, so what shows depends on the state of the settings
 * and the shared services, not on an earlier view. Those services are used by the whole program,
 * so the fixture starts them with its own settings and dismisses or stops them afterwards.
 */
#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoStatusCard.h"
#include "VorleQuib.App/Features/Tray/TrayConverterPanel.h"
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.App/Features/Tray/TrayView.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

class TrayViewTest : public Testing::EmptyTrayTest {
protected:
    // The settings are changed before the video service starts on them, so it begins with video
    // downloads turned on.
    void SetUp() override
    {
        EmptyTrayTest::SetUp();
        settings_->Update<DropAreaSettings>(DropAreaSettings::Key, [](const DropAreaSettings& area) {
            return area.WithQuibVideoTurnedOnOnce();
        });
        QuibVideoService::Start(*settings_);
        // The video downloader's editor, which the history button opens.
        FeatureRegistry::Initialize(*settings_, {});
        // An empty handler is enough, because the tests look at whether the button shows and do
        // not press it. An entry already there under this name is replaced.
        FeatureRegistry::Host().Commands.insert_or_assign(QStringLiteral("quibvideo.editor"), [] {});
    }

    // The services were given the fixture's settings by reference, so they are stopped while those
    // settings still exist; the base class cleans up last.
    void TearDown() override
    {
        TrayConverterService::Instance().Dismiss();
        QuibVideoService::DismissPrompt();
        QuibVideoService::Stop();
        FeatureRegistry::Initialize(*settings_, {});
        EmptyTrayTest::TearDown();
    }

    /// Which of the view's parts show: the shelf, the converter, the link prompt, the history button.
    QString Shown()
    {
        // Collapsed children are skipped below, so a part that exists but is hidden does not
        // appear in the result.
        const TrayView view({*settings_, host_, {1920, 1080}});
        QStringList shown;
        for (Element* child : view.Children()) {
            if (child->IsCollapsed())
                continue;
            if (dynamic_cast<TrayShelf*>(child))
                shown << "shelf";
            else if (dynamic_cast<TrayConverterPanel*>(child))
                shown << "converter";
            else if (dynamic_cast<QuibVideoPromptView*>(child))
                shown << "prompt";
            else if (child->AccessibleName() == Strings::Get("TrimRecent"))
                shown << "history";
        }
        return shown.join(", ");
    }

    void CopyLink(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        // Waits until the clipboard gives the text back, since the refresh below reads it. A
        // failed wait leaves this helper only, so the calling test has to check for the prompt
        // itself.
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::clipboard()->text() == text; }));
        QuibVideoService::RefreshClipboardPrompt();
    }

    void SetArea(bool videos, bool prompt)
    {
        // Changes both switches in one update and hands back the same object, so its other values
        // are kept.
        settings_->Update<DropAreaSettings>(DropAreaSettings::Key, [&](DropAreaSettings area) {
            area.QuibVideoEnabled = videos;
            area.QuibVideoShowClipboardPrompt = prompt;
            return area;
        });
    }

    std::unique_ptr<SettingsStore> settings_ = SettingsStore::Load(folder_.Path("settings.json"));
    Testing::StandInVorleHost host_{{}, 0, {VorleMode::Quib, VorleMode::Tray}};
};

} // namespace

TEST_F(TrayViewTest, TheConverterThenACopiedLinkTakeTheShelfsPlace)
{
    EXPECT_EQ(Shown(), "shelf, history");

    // The link stands inside a sentence, so it has to be found within the text.
    CopyLink("look at https://vimeo.com/76979871");
    ASSERT_TRUE(QuibVideoService::Prompt());
    EXPECT_EQ(Shown(), "prompt") << "the link waits in the shelf's place";
    // The switches change what is shown but do not discard the link, which is offered again at the
    // end of the test.
    SetArea(true, false);
    EXPECT_EQ(Shown(), "shelf, history") << "with the prompt off the link is not offered";
    SetArea(false, true);
    EXPECT_EQ(Shown(), "shelf") << "without video downloads there is neither a prompt nor a history";
    SetArea(true, true);

    // Measured without the converter, as the base for the comparison below. A minimum of 150 that
    // is 50 more than this means a height of 100 here.
    const double shelfHeight = TrayView::ContentSize({*settings_, host_, {1920, 1080}}).Height;
    TrayConverterService::Instance().Present({folder_.Write("a.bin", "x")});
    ASSERT_TRUE(TrayConverterService::Instance().HasPanel());
    EXPECT_EQ(Shown(), "converter") << "the converter comes before the waiting link";
    EXPECT_EQ(TrayView::ContentSize({*settings_, host_, {1920, 1080}}).Height, shelfHeight + 50)
        << "the frame is at least 150 high while the converter shows";

    TrayConverterService::Instance().Dismiss();
    // The link was waiting all the while behind the converter and takes its place again once that
    // is dismissed.
    EXPECT_EQ(Shown(), "prompt");
}
