#pragma once

#include <QWebEnginePage>

/// The one page of the web page host. It shows only its own address, opens no window, grants no permission,
/// and hands the page's messages (window.chrome.webview.postMessage) to MessagePosted as JSON text.
class HiddenPage : public QWebEnginePage {
    Q_OBJECT
public:
    HiddenPage(QWebEngineProfile* profile, const QUrl& address);

    /// Serves `html` as the page address and shows it.
    void Show(const QString& html);

signals:
    void MessagePosted(const QString& json);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    QUrl address_;
    /// Marks the console lines that carry messages; the page's frames cannot know it.
    QString marker_;
};
