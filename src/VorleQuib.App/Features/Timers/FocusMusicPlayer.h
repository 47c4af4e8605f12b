#pragma once

#include "VorleQuib.Core/Timers/FocusMusicState.h"
#include "VorleQuib.Core/Timers/YouTubePlaybackSource.h"
#include "VorleQuib.Platform/WebPage/HiddenWebPage.h"

#include <QObject>

#include <memory>
#include <optional>

namespace VorleQuib {

/// Plays focus music in a hidden web page: started on the first activation, ended on Stop. The page reports
/// its player's state, which State follows; commands never change State themselves. UI thread only.
class FocusMusicPlayer : public QObject {
    Q_OBJECT
public:
    using PageFactory =
        std::function<void(const HiddenWebPageOptions&, QObject* owner, HiddenWebPage::Created done)>;

    /// The one player of the program, made on first use.
    static FocusMusicPlayer& Shared();

    explicit FocusMusicPlayer(PageFactory createPage = &HiddenWebPage::Create,
                              QString userDataFolder = DefaultUserDataFolder());
    ~FocusMusicPlayer() override;

    static QString DefaultUserDataFolder();

    /// An equal source changes nothing; another one loads afresh, in the page that is there if any.
    void Activate(const YouTubePlaybackSource& source);
    void Stop();
    /// Starts over with a new page.
    void Retry();
    void TogglePlayback();
    void Previous();
    void Next();
    /// A fraction of the item's length, 0..1.
    void Seek(double fraction);

    const FocusMusicState& State() const { return state_; }
    const std::optional<YouTubePlaybackSource>& Source() const { return source_; }
    bool HasPage() const { return page_ != nullptr; }

signals:
    /// After State is replaced, and after every reset.
    void Changed();

private:
    void Load(int generation);
    void Loaded(int generation, std::unique_ptr<HiddenWebPage> page, const QString& failure);
    void Failed(int generation, const QString& message);
    void Run(const QString& script);
    void Reset();
    void CloseController();
    void OnMessage(const HiddenWebPage* sender, const QString& message);

    PageFactory createPage_;
    QString userDataFolder_;
    std::optional<YouTubePlaybackSource> source_;
    std::unique_ptr<HiddenWebPage> page_;
    QString html_;
    FocusMusicState state_;
    int generation_ = 0;
};

} // namespace VorleQuib
