#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace VorleQuib {

struct HiddenWebPageOptions {
    /// Where the browser keeps its own files.
    QString UserDataFolder;
    /// Extra switches for the browser, in one text as its command line takes them.
    QString BrowserArguments;
    /// The one address that the page shows; the page's text is served for it from memory.
    QString PageAddress;
};

/// A web page that no one sees, for what only a browser can play. It never leaves its address, opens no window
/// and grants no permission; its frames load from the network as usual. Signals arrive on the UI thread.
class HiddenWebPage : public QObject {
    Q_OBJECT
public:
    /// The page, or nothing and why the browser could not start.
    using Created = std::function<void(std::unique_ptr<HiddenWebPage> page, const QString& failure)>;

    /// Starts a browser and a page in it. `done` runs once, on a later turn, unless `owner` is gone by then
    /// (the page is closed then).
    static void Create(const HiddenWebPageOptions& options, QObject* owner, Created done);

    /// The browser engine behind the page on this system, as log lines name it.
    static QString EngineName();

    /// Serves `html` for the page address and goes there.
    virtual void Show(const QString& html) = 0;
    /// Runs a script in the page without waiting for it.
    virtual void Run(const QString& script) = 0;
    /// Ends the page and its browser. Throws std::runtime_error when the browser refuses; it is gone anyway.
    virtual void Close() = 0;

signals:
    /// What the page posted (window.chrome.webview.postMessage), as JSON text.
    void MessageReceived(const QString& json);
    /// The browser's process for the page ended.
    void ProcessFailed();
};

} // namespace VorleQuib
