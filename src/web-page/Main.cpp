// The web page host: shows one page that no one sees and speaks with the program over its standard streams, one
// JSON object a line. In: {"show": html} and {"run": script}. Out: {"ready": true} once the page exists,
// {"message": json} for each message of the page, {"failed": reason} when the page's process ends.
//
// Arguments: the page address, the user-data folder.

#include "HiddenPage.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWebEngineProfile>

#include <unistd.h>

namespace {

using VorleQuib::Json;

void Send(const char* name, Json value)
{
    Json line{Json::Object{}};
    line.Set(name, std::move(value));
    const std::string text = line.Write() + '\n';
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}

QString Member(const Json& command, const char* name)
{
    const Json* value = command.Find(name);
    return value && value->IsString() ? QString::fromStdString(std::string(*value->AsString())) : QString();
}

} // namespace

// The web engine frees some of its objects with another size than it made them with, and keeps what it made
// for the whole run: a checking build of this program would stop at the first and report the rest.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

int main(int argc, char** argv)
{
    // The engine's sandbox cannot run as root, where it refuses to start at all.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        fputs("usage: VorleWebPage PAGE-ADDRESS USER-DATA-FOLDER\n", stderr);
        return 2;
    }
    const QUrl address(arguments[1]);

    // Off the record: nothing of the page is kept between runs, so the user-data folder, which the system's web
    // view on Windows fills, stays unused here.
    QWebEngineProfile profile;
    HiddenPage page(&profile, address);
    QObject::connect(&page, &HiddenPage::MessagePosted,
                     [](const QString& json) { Send("message", json.toStdString()); });
    QObject::connect(&page, &QWebEnginePage::renderProcessTerminated,
                     [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                         if (status != QWebEnginePage::NormalTerminationStatus)
                             Send("failed", QStringLiteral("the page's process ended (%1, %2)")
                                                .arg(int(status))
                                                .arg(code)
                                                .toStdString());
                     });

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            // The program has gone: so does its page.
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const std::optional<Json> command = Json::TryParse(pending.left(end).toStdString());
            pending.remove(0, end + 1);
            if (!command)
                continue;
            if (command->Find("show"))
                page.Show(Member(*command, "show"));
            else if (command->Find("run"))
                page.runJavaScript(Member(*command, "run"));
        }
    });
    Send("ready", true);
    return app.exec();
}
