#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace VorleQuib {

/// Watches a shell's output for the sequences that set the window title (0, 2) or report the current folder
/// (7 with a file address, 9;9 with a path). It only reads: the bytes go on unchanged. Chunks may split a
/// sequence anywhere. The signals are raised from Feed, on its thread.
class TerminalOscScanner : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype PayloadLimit = 4096;

    void Feed(QByteArrayView bytes);
    /// Forgets the sequence under way and the last title and folder.
    void Reset();

    /// The folder that an address of the form file://host/path names; nothing for an empty path.
    static std::optional<QString> PathFromFileUrl(const QString& argument);

signals:
    void TitleChanged(const QString& title);
    void DirectoryChanged(const QString& directory);

private:
    enum class State { Ground, Escape, Payload, PayloadEscape };

    void Begin();
    void Finish();
    void SetDirectory(const std::optional<QString>& directory);

    State state_ = State::Ground;
    QByteArray payload_;
    bool overflow_ = false;
    std::optional<QString> lastTitle_;
    std::optional<QString> lastDirectory_;
};

} // namespace VorleQuib
