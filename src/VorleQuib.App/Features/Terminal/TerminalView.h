#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Terminal/TerminalSettings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

class TerminalScreen;
class TerminalSession;

/// The terminal workspace of one overlay window: a header with the shell's title or folder and three buttons,
/// and the screen, which it joins to the shared session through the screen's messages. A status panel with a
/// restart button covers the screen when the shell ended or could not start.
class TerminalView : public ElementOf<TerminalView, Grid>, public IVorleVisibility {
public:
    TerminalView(const WorkspaceContext& context, TerminalSession& session);
    ~TerminalView() override;

    void OnVisibleChanged(bool visible) override;
    /// Lets go of the session: the overlay window goes away.
    void Dispose();

    TerminalScreen& Screen() const { return *screen_; }
    TextBlock& Title() const { return *title_; }
    Element& StatusPanel() const { return *status_; }
    TextBlock& StatusTitle() const { return *statusTitle_; }
    Border& ClearButton() const { return *clearButton_; }
    Border& Plate() const { return *plate_; }
    bool IsPageReady() const { return pageReady_; }

    /// The plate's colour: the theme's background, or the neutral grey of the panel.
    static QColor PlateColour(const TerminalSettings& settings, bool translucent);
    /// The folder or title cut to what fits in `bodyWidth`, keeping its end.
    static QString FitTitle(const QString& text, double bodyWidth);

private:
    void BuildHeader(StackPanel& column);
    void BuildBody(StackPanel& column);
    Border& HeaderButton(StackPanel& row, char16_t glyph, const char* tip, std::function<void()> action);
    void OnPageMessage(const QString& text);
    void Post(const QByteArray& message);
    void PostOutput(const QByteArray& chunk);
    void ApplySize();
    void ApplyLook();
    void UpdateState();
    void FocusTerminal();
    void Paste();
    void EndPaste(const QString& text);
    /// Sends what the screen sends to the shell; what is typed while a paste is still being read waits.
    void SendInput(QByteArray bytes);

    WorkspaceContext context_;
    TerminalSession& session_;
    TerminalScreen* screen_ = nullptr;
    StackPanel* root_ = nullptr;
    Grid* body_ = nullptr;
    Border* plate_ = nullptr;
    TextBlock* title_ = nullptr;
    Border* clearButton_ = nullptr;
    StackPanel* status_ = nullptr;
    TextBlock* statusTitle_ = nullptr;
    TextBlock* statusDetail_ = nullptr;
    std::vector<QMetaObject::Connection> connections_;
    int columns_ = 80, rows_ = 24;
    bool pageLoaded_ = false;
    bool pageReady_ = false;
    bool visible_ = false;
    bool disposed_ = false;
    /// Output is being handed to the screen: what it sends meanwhile answers the program.
    bool writing_ = false;
    /// The output handed over is a replay, whose queries were answered long ago.
    bool replaying_ = false;
    /// Clipboard reads under way, and what was typed since the first began: it goes to the shell after the
    /// pasted text, in the order it was typed.
    int pastesPending_ = 0;
    std::vector<QByteArray> heldInput_;
    bool pasting_ = false;
};

} // namespace VorleQuib
