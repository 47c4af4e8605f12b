#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QColor>
#include <QMetaObject>

#include <optional>
#include <vector>

namespace VorleQuib {

class AgentSessionStore;
class Border;
class StackPanel;
class TextBlock;
class TextBox;

/// The Agents workspace: a header with the page's title, a dot per session and the two page buttons, then
/// either the selected session (its steps beside one card for what it does or waits for) or a page of its own
/// (setting the agents up, or the sessions' usage). It draws from the session store and rebuilds a region only
/// when what it shows there changed.
class AgentsView : public ElementOf<AgentsView, Grid>, public IVorleVisibility {
public:
    enum class Page { Progress, Usage };

    /// One line of the steps list.
    struct StepRow {
        QString Id;
        QString Title;
        char32_t Glyph = 0;
        QColor Tint;
        bool Emphasized = false;

        bool operator==(const StepRow&) const = default;
    };

    /// One avatar of the usage page.
    struct UsageRow {
        std::optional<AIProviderStatus> Status;
        std::optional<AgentSession> Session;
        QString Caption;
        AIProvider Provider = AIProvider::Codex;
        std::optional<double> Percent;
        QColor CaptionColour;
    };

    explicit AgentsView(const WorkspaceContext& context);
    ~AgentsView() override;

    void OnVisibleChanged(bool visible) override;
    void Render();

    /// Some agent's configuration folder is there but the agent is not connected.
    static bool NeedsSetup();
    bool Glass() const;
    /// False when the text equals the key; otherwise the key takes the text.
    static bool Changed(QString& key, const QString& text);
    static std::vector<StepRow> Rows(const AgentSession& session);
    /// The usage page's services in order: the meters' shown ones, behind any agent that has a session.
    static std::vector<UsageRow> UsageRows(const std::vector<AIProviderStatus>& statuses,
                                           const AIUsageWidgetSettings& settings,
                                           const std::vector<AgentSession>& sessions);
    /// The line under a usage avatar and its colour: what the session does, else what the meters say.
    static std::pair<QString, QColor> Caption(AIProvider provider, const AIProviderStatus* status,
                                              const AgentSession* session, std::optional<double> percent);
    /// The colour of the session's agent.
    static QColor TintOf(AgentKind kind);

    Page CurrentPage() const { return page_; }
    const std::optional<QString>& SelectedId() const { return selectedId_; }
    TextBox& ReplyBox() const { return *replyBox_; }
    const std::optional<QString>& ReplyStatus() const { return replyStatus_; }
    /// Sends what the reply box holds to the session whose card shows it.
    void Send();

private:
    void OnSettingsKeyChanged(const QString& key);
    void ShowSingle(bool single);
    void RenderHeader(AgentSessionStore& store, const std::optional<AgentSession>& selected);
    Element* SwitcherDot(const AgentSession& session, bool selected);
    Element* PageButton(Page page, char32_t glyph, const QString& toolTip, bool attention);
    void RenderSteps(const AgentSession& session);
    void RenderCard(const AgentSession& session);
    Element* ThinkingCard(const std::optional<QString>& text);
    Element* ToolCard(const AgentStep& step, const QColor& tint);
    static Element* ProgressBar(const QColor& colour, bool running);
    void UpdateElapsed();
    Element* PermissionCard(const AgentSession& session, const AgentPermissionRequest& request);
    Element* QuestionCard(const AgentSession& session, const AgentPermissionRequest& request);
    Element* ReplyCard(const AgentSession& session);
    void UpdateSend();
    void BuildReplyBox();
    void RenderSetup();
    Element* ConnectTile(AgentKind kind, const AgentsSettings& settings);
    void RenderUsage(AgentSessionStore& store);
    Element* UsageAvatar(const UsageRow& row);
    void Subscribe(bool on);

    WorkspaceContext context_;
    Grid* header_;
    Grid* body_;
    Grid* steps_;
    Grid* card_;
    Grid* single_;
    Pinned<TextBox> replyBox_;
    Border* replyHost_ = nullptr;
    Border* sendButton_ = nullptr;
    std::optional<QColor> sendTint_;
    TextBlock* elapsedText_ = nullptr;
    std::optional<AgentStep> elapsedStep_;
    Timer elapsedTimer_;
    std::optional<QString> selectedId_;
    std::optional<QString> requestedId_;
    std::optional<QString> acknowledgedId_;
    std::optional<QString> cardSessionId_;
    std::optional<QString> replyStatus_;
    std::optional<QString> connectError_;
    QString headerKey_;
    QString stepsKey_;
    QString cardKey_;
    QString singleKey_;
    Page page_ = Page::Progress;
    bool visible_ = false;
    bool rendering_ = false;
    /// A reply is on its way into the session's console.
    bool replying_ = false;
    std::vector<QMetaObject::Connection> subscriptions_;
};

} // namespace VorleQuib
