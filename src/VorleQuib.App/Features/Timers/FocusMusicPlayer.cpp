#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"

#include <exception>

namespace VorleQuib {
namespace {

// Playback may start without a gesture, and the media keys stay with the program's own media controls.
const QString BrowserArguments =
    QStringLiteral("--autoplay-policy=no-user-gesture-required --disable-features=HardwareMediaKeyHandling");

const QString PauseScript = QStringLiteral("player.pauseVideo();");
const QString PlayScript = QStringLiteral("player.unMute(); player.setVolume(100); player.playVideo();");
const QString PreviousScript = QStringLiteral("player.previousVideo();");
const QString NextScript = QStringLiteral("player.nextVideo();");
const QString ProcessFailure = QStringLiteral(R"({"type":"error"})");

} // namespace

FocusMusicPlayer& FocusMusicPlayer::Shared()
{
    static FocusMusicPlayer* player = new FocusMusicPlayer;
    return *player;
}

QString FocusMusicPlayer::DefaultUserDataFolder()
{
    return AppPaths::Data(QStringLiteral("WebView2FocusMusic"));
}

FocusMusicPlayer::FocusMusicPlayer(PageFactory createPage, QString userDataFolder)
    : createPage_(std::move(createPage)), userDataFolder_(std::move(userDataFolder))
{
}

FocusMusicPlayer::~FocusMusicPlayer()
{
    CloseController();
}

void FocusMusicPlayer::Activate(const YouTubePlaybackSource& source)
{
    if (source_ == source)
        return;
    source_ = source;
    Reset();
    Load(++generation_);
}

void FocusMusicPlayer::Stop()
{
    if (!source_)
        return;
    source_.reset();
    ++generation_;
    CloseController();
    Reset();
}

void FocusMusicPlayer::Retry()
{
    if (!source_)
        return;
    const YouTubePlaybackSource source = *source_;
    source_.reset();
    CloseController();
    Activate(source);
}

void FocusMusicPlayer::TogglePlayback()
{
    Run(state_.IsPlaying ? PauseScript : PlayScript);
}

void FocusMusicPlayer::Previous()
{
    if (state_.PlaylistCount > 1)
        Run(PreviousScript);
}

void FocusMusicPlayer::Next()
{
    if (state_.PlaylistCount > 1)
        Run(NextScript);
}

void FocusMusicPlayer::Seek(double fraction)
{
    if (state_.Duration > 0 && page_)
        page_->Run(FocusMusicPage::SeekScript(fraction, state_.Duration));
}

void FocusMusicPlayer::Load(int generation)
{
    try {
        html_ = FocusMusicPage::Html(*source_);
        if (page_) {
            // The page that is there is served the new text.
            page_->Show(html_);
            return;
        }
        HiddenWebPageOptions options;
        options.UserDataFolder = userDataFolder_;
        options.BrowserArguments = BrowserArguments;
        options.PageAddress = FocusMusicPage::PageAddress;
        createPage_(options, this,
                    [this, generation](std::unique_ptr<HiddenWebPage> page, const QString& failure) {
                        Loaded(generation, std::move(page), failure);
                    });
    } catch (const std::exception& error) {
        Failed(generation, QString::fromUtf8(error.what()));
    }
}

void FocusMusicPlayer::Loaded(int generation, std::unique_ptr<HiddenWebPage> page, const QString& failure)
{
    if (!page) {
        Failed(generation, failure);
        return;
    }
    if (generation != generation_) {
        // Stopped or switched while the page was made.
        HiddenWebPage* late = page.release();
        try {
            late->Close();
        } catch (const std::exception& error) {
            Log::Info("focus music: {0}", QString::fromUtf8(error.what()));
        }
        late->deleteLater();
        return;
    }
    try {
        const HiddenWebPage* sender = page.get();
        connect(page.get(), &HiddenWebPage::MessageReceived, this,
                [this, sender](const QString& message) { OnMessage(sender, message); });
        connect(page.get(), &HiddenWebPage::ProcessFailed, this,
                [this, sender] { OnMessage(sender, ProcessFailure); });
        page_ = std::move(page);
        page_->Show(html_);
    } catch (const std::exception& error) {
        Failed(generation, QString::fromUtf8(error.what()));
    }
}

void FocusMusicPlayer::Failed(int generation, const QString& message)
{
    Log::Info("focus music: {0} failed to start: {1}", HiddenWebPage::EngineName(), message);
    if (generation != generation_)
        return;
    CloseController();
    state_.IsReady = false;
    state_.IsPlaying = false;
    state_.HasError = true;
    emit Changed();
}

void FocusMusicPlayer::Run(const QString& script)
{
    if (page_)
        page_->Run(FocusMusicPage::Guarded(script));
}

void FocusMusicPlayer::Reset()
{
    state_ = FocusMusicState{};
    if (source_)
        state_.VideoId = source_->VideoId();
    emit Changed();
}

void FocusMusicPlayer::CloseController()
{
    if (!page_)
        return;
    // Taken out first: closing may come from within one of the page's own signals.
    HiddenWebPage* page = page_.release();
    page->disconnect(this);
    try {
        page->Close();
    } catch (const std::exception& error) {
        Log::Info("focus music: {0}", QString::fromUtf8(error.what()));
    }
    page->deleteLater();
}

void FocusMusicPlayer::OnMessage(const HiddenWebPage* sender, const QString& message)
{
    if (sender != page_.get())
        return;
    const FocusMusicState next = state_.After(message);
    if (next == state_)
        return;
    state_ = next;
    emit Changed();
}

} // namespace VorleQuib
