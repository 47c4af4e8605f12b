#pragma once

#include <QString>

#include <vector>

namespace VorleQuib {

/// A stretch of text with one formatting. The text may hold line feeds (a break inside the paragraph) and tabs.
struct DocumentRun {
    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const DocumentRun&) const = default;
};

struct DocumentParagraph {
    std::vector<DocumentRun> Runs;
    /// 0 for body text, 1 to 6 for a heading.
    int Level = 0;

    QString Text() const;
    bool operator==(const DocumentParagraph&) const = default;
};

/// What every reader recovers and every writer expresses: paragraphs of formatted runs, heading levels, and the
/// space after each paragraph in points.
struct TextDocument {
    std::vector<DocumentParagraph> Paragraphs;
    double ParagraphSpacing = 0;

    /// The paragraphs' texts joined by single line feeds.
    QString PlainText() const;
};

/// Collects a reading: adjacent text of one formatting becomes one run. One per reading, one thread.
class DocumentBuilder {
public:
    bool ParagraphHasContent() const { return !runs_.empty() || !pending_.isEmpty(); }

    void Append(const QString& text, bool bold, bool italic, bool underline);
    void Append(QChar character, bool bold, bool italic, bool underline);
    /// Ends the paragraph even when it is empty.
    void EndParagraph(int level);
    /// Ends an open paragraph and drops empty paragraphs at the end.
    TextDocument Build(double spacing);

private:
    void FlushRun();
    void Pend(bool bold, bool italic, bool underline);

    std::vector<DocumentParagraph> paragraphs_;
    std::vector<DocumentRun> runs_;
    QString pending_;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
};

} // namespace VorleQuib
