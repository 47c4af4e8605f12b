#include "VorleQuib.Core/Terminal/TerminalOscScanner.h"

#include <QUrl>

namespace VorleQuib {

namespace {
constexpr char Esc = 0x1B, Bel = 0x07, Can = 0x18, Sub = 0x1A;
}

void TerminalOscScanner::Feed(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        switch (state_) {
        case State::Ground:
            if (byte == Esc)
                state_ = State::Escape;
            break;
        case State::Escape:
            if (byte == ']')
                Begin();
            else if (byte != Esc)
                state_ = State::Ground;
            break;
        case State::Payload:
            if (byte == Bel) {
                Finish();
                state_ = State::Ground;
            } else if (byte == Can || byte == Sub) {
                state_ = State::Ground;
            } else if (byte == Esc) {
                state_ = State::PayloadEscape;
            } else if (payload_.size() < PayloadLimit) {
                payload_.append(byte);
            } else {
                overflow_ = true;
            }
            break;
        case State::PayloadEscape:
            if (byte == '\\') {
                Finish();
                state_ = State::Ground;
            } else if (byte == ']') {
                Begin();
            } else {
                state_ = byte == Esc ? State::Escape : State::Ground;
            }
            break;
        }
    }
}

void TerminalOscScanner::Reset()
{
    state_ = State::Ground;
    payload_.clear();
    overflow_ = false;
    lastTitle_.reset();
    lastDirectory_.reset();
}

void TerminalOscScanner::Begin()
{
    payload_.clear();
    overflow_ = false;
    state_ = State::Payload;
}

void TerminalOscScanner::Finish()
{
    if (overflow_)
        return;
    const QString text = QString::fromUtf8(payload_);
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon < 0)
        return;
    const QString code = text.left(semicolon);
    const QString argument = text.mid(semicolon + 1);
    if (code == u"0" || code == u"2") {
        if (!argument.isEmpty() && argument != lastTitle_) {
            lastTitle_ = argument;
            emit TitleChanged(argument);
        }
    } else if (code == u"7") {
        SetDirectory(PathFromFileUrl(argument));
    } else if (code == u"9") {
        if (argument.size() <= 1 || !argument.startsWith(u"9;"))
            return;
        QString path = argument.mid(2);
        if (path.startsWith(u'"') || path.endsWith(u'"')) {
            while (path.startsWith(u'"'))
                path.remove(0, 1);
            while (path.endsWith(u'"'))
                path.chop(1);
        }
        SetDirectory(path);
    }
}

void TerminalOscScanner::SetDirectory(const std::optional<QString>& directory)
{
    if (!directory || directory->isEmpty() || directory == lastDirectory_)
        return;
    lastDirectory_ = directory;
    emit DirectoryChanged(*directory);
}

std::optional<QString> TerminalOscScanner::PathFromFileUrl(const QString& argument)
{
    if (argument.size() >= 7 && argument.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        const QString rest = argument.mid(7);
        const qsizetype slash = rest.indexOf(u'/');
        if (slash < 0)
            return std::nullopt;
        QString path = QUrl::fromPercentEncoding(rest.mid(slash).toUtf8());
        if (path.isEmpty())
            return std::nullopt;
        if (path.size() > 2 && path[0] == u'/' && path[1].isLetter() && path[1].unicode() < 128 &&
            path[2] == u':') {
            path = path.mid(1).replace(u'/', u'\\');
            if (path.size() == 2)
                path += u'\\';
        }
        return path;
    }
    if (argument.isEmpty())
        return std::nullopt;
    return argument;
}

} // namespace VorleQuib
