/*
 * Gathers appended text into formatted runs, runs into paragraphs and paragraphs into a document,
 * and flattens documents to plain text. Text waits in a pending buffer until its formatting
 * changes or the paragraph ends, and only then becomes a run. Build hands the paragraphs over and
 * leaves none behind.
 */
#include "VorleQuib.Core/Documents/TextDocument.h"

namespace VorleQuib {

QString DocumentParagraph::Text() const
{
    QString text;
    for (const DocumentRun& run : Runs)
        text += run.Text;
    return text;
}

QString TextDocument::PlainText() const
{
    QString text;
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i)
            text += '\n';
        text += Paragraphs[i].Text();
    }
    return text;
}

void DocumentBuilder::Pend(bool bold, bool italic, bool underline)
{
    // The flush comes before the new flags are stored, because FlushRun stamps the waiting text
    // with the old ones.
    if (!pending_.isEmpty() && (bold != bold_ || italic != italic_ || underline != underline_))
        FlushRun();
    bold_ = bold;
    italic_ = italic;
    underline_ = underline;
}

void DocumentBuilder::Append(const QString& text, bool bold, bool italic, bool underline)
{
    if (text.isEmpty())
        return;
    Pend(bold, italic, underline);
    pending_ += text;
}

void DocumentBuilder::Append(QChar character, bool bold, bool italic, bool underline)
{
    Pend(bold, italic, underline);
    pending_ += character;
}

void DocumentBuilder::FlushRun()
{
    if (pending_.isEmpty())
        return;
    runs_.push_back({pending_, bold_, italic_, underline_});
    pending_.clear();
}

void DocumentBuilder::EndParagraph(int level)
{
    FlushRun();
    paragraphs_.push_back({std::move(runs_), level});
    // The move leaves the vector in an unspecified state, so clearing it is what guarantees an
    // empty next paragraph.
    runs_.clear();
}

TextDocument DocumentBuilder::Build(double spacing)
{
    if (ParagraphHasContent())
        EndParagraph(0);
    while (!paragraphs_.empty() && paragraphs_.back().Runs.empty())
        paragraphs_.pop_back();
    TextDocument document{std::move(paragraphs_), spacing};
    paragraphs_.clear();
    return document;
}

} // namespace VorleQuib
