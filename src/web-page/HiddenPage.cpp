#include "HiddenPage.h"

#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

bool SameAddress(const QUrl& a, const QUrl& b)
{
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

HiddenPage::HiddenPage(QWebEngineProfile* profile, const QUrl& address)
    : QWebEnginePage(profile), address_(address),
      marker_(QUuid::createUuid().toString(QUuid::WithoutBraces) + u':')
{
    QWebEngineSettings* options = settings();
    options->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    options->setAttribute(QWebEngineSettings::ShowScrollBars, false);

    // The page speaks to its host as it would to the system's web view on Windows.
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("bridge"));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    bridge.setSourceCode(QStringLiteral("(function () { var marker = '%1'; var log = console.log.bind(console);"
                                        " window.chrome = window.chrome || {};"
                                        " window.chrome.webview = { postMessage: function (message) {"
                                        " log(marker + JSON.stringify(message)); } }; })();")
                             .arg(marker_));
    scripts().insert(bridge);

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

void HiddenPage::Show(const QString& html)
{
    setHtml(html, address_);
}

bool HiddenPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    // The page's own frames (the player) go where they need; the page itself never leaves its address. A page
    // set from memory arrives as a data address.
    return !isMainFrame || SameAddress(url, address_) || url.scheme() == u"data";
}

QWebEnginePage* HiddenPage::createWindow(WebWindowType)
{
    return nullptr;
}

void HiddenPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                          const QString&)
{
    if (message.startsWith(marker_))
        emit MessagePosted(message.mid(marker_.size()));
}
