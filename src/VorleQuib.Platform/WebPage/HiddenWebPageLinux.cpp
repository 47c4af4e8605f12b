/*
 * Runs the page in a child program and talks to it in lines of JSON: `show` and `run` go out, and
 * `ready`, `message` and `failed` come back. The page is created without an owner and holds itself
 * until `ready` arrives, when it passes into the callback's unique_ptr. If the child ends before
 * that, the callback gets the reason instead and the page deletes itself. `done_` marks which side
 * of that handover the page is on.
 */
#include "VorleQuib.Platform/WebPage/HiddenWebPage.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QPointer>

namespace VorleQuib {
namespace {

// Gives empty text both for an absent member and for one that is not a string.
QString Member(const Json& line, const char* name)
{
    const Json* value = line.Find(name);
    return value && value->IsString() ? QString::fromStdString(std::string(*value->AsString())) : QString();
}

/// The page in the web page host, a child program that loads the web engine (see src/web-page).
class HostedPage final : public HiddenWebPage {
public:
    HostedPage(const HiddenWebPageOptions& options, QObject* owner, Created done)
        : owner_(owner), done_(std::move(done))
    {
        ProcessStart start;
        start.Program = AppPaths::Program(QStringLiteral("WebPage/VorleWebPage"));
        start.Arguments = {options.PageAddress, options.UserDataFolder};
        // The page is never shown, so the host needs no display of its own.
        start.Environment[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("offscreen");
        // Qt WebEngine reads this variable as it starts, so it has to be in the environment before
        // the child runs.
        start.Environment[QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")] = options.BrowserArguments;
        child_ = ChildProcess::Start(start);
        connect(child_.get(), &ChildProcess::OutputLine, this, &HostedPage::Line);
        connect(child_.get(), &ChildProcess::ErrorLine, this, [this](const QString& line) {
            if (!line.trimmed().isEmpty())
                lastError_ = line.trimmed();
        });
        connect(child_.get(), &ChildProcess::Ended, this, &HostedPage::Ended);
        if (owner)
            connect(owner, &QObject::destroyed, this, [this] {
                // Once `done_` has been used, the receiver of the page decides its lifetime, not
                // `owner`.
                if (done_)
                    deleteLater();
            });
    }

    void Show(const QString& html) override { Send("show", html); }
    void Run(const QString& script) override { Send("run", script); }

    void Close() override
    {
        // From here on Send drops its text, because `child_` is empty.
        closed_ = true;
        if (!child_)
            return;
        // Close may come from within one of the child's own signals.
        child_->disconnect(this);
        child_->KillTree();
        child_.release()->deleteLater();
    }

private:
    void Send(const char* name, const QString& text)
    {
        if (!child_)
            return;
        Json line{Json::Object{}};
        line.Set(name, text.toStdString());
        // The line break ends the message; breaks inside a script or page are escaped by JSON and
        // cannot split it.
        child_->Write(QByteArray::fromStdString(line.Write() + '\n'));
    }

    // Output that is not a JSON object is skipped.
    void Line(const QString& text)
    {
        const std::optional<Json> line = Json::TryParse(text.toStdString());
        if (!line || !line->IsObject())
            return;
        if (line->Find("ready") && done_) {
            // Taken out and emptied before the call, so that a second `ready` or the child's end
            // cannot run it again.
            Created done = std::move(done_);
            done_ = nullptr;
            if (!owner_) {
                deleteLater();
                return;
            }
            done(std::unique_ptr<HiddenWebPage>(this), {});
        } else if (line->Find("message")) {
            emit MessageReceived(Member(*line, "message"));
        } else if (line->Find("failed")) {
            // Kept as well as signalled: before `ready`, Ended adds it to the reason that it
            // reports.
            lastError_ = Member(*line, "failed");
            emit ProcessFailed();
        }
    }

    void Ended(const ProcessEnd& end)
    {
        if (done_) {
            Created done = std::move(done_);
            done_ = nullptr;
            // With exit code 3 and a last error of "no memory", the callback gets "the web page
            // host did not start: it ended with 3: no memory".
            QString why = !end.Failure.isEmpty() ? end.Failure
                          : end.ExitCode         ? QStringLiteral("it ended with %1").arg(*end.ExitCode)
                                                 : QStringLiteral("it ended");
            if (!lastError_.isEmpty())
                why += QStringLiteral(": ") + lastError_;
            deleteLater();
            if (owner_)
                done(nullptr, QStringLiteral("the web page host did not start: ") + why);
            return;
        }
        if (!closed_)
            emit ProcessFailed();
    }

    QPointer<QObject> owner_;
    Created done_;
    std::unique_ptr<ChildProcess> child_;
    QString lastError_;
    bool closed_ = false;
};

} // namespace

void HiddenWebPage::Create(const HiddenWebPageOptions& options, QObject* owner, Created done)
{
    // `owner` must be a live object: with null, `ready` only deletes the page and `done` is not
    // called.
    new HostedPage(options, owner, std::move(done));
}

QString HiddenWebPage::EngineName()
{
    return QStringLiteral("Qt WebEngine");
}

} // namespace VorleQuib
