/*
 * Reads PDFs by running Poppler's command-line tools and collecting their standard output. Open
 * runs pdfinfo once for the page count, and PopplerPages then starts a new pdftoppm for each page
 * it renders. Only the path and the count are kept between calls, so the file must stay in place
 * while pages are drawn.
 */
#include "VorleQuib.Platform/PdfPages/PdfPages.h"

#include "VorleQuib.Core/Basics/Errors.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace VorleQuib {

namespace {

// Poppler draws the pages in child processes of its own tools, so that a hostile file can take down no more
// than one of them, and the program pays for the library only while it converts.
constexpr int Timeout = 120000;

QByteArray Run(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        throw Error("PDF pages need Poppler's " + tool + ", which is not installed");
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(Timeout)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess is destroyed.
        process.waitForFinished();
        throw Error(tool + " did not finish");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString message = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // Only the first line of the tool's complaint goes into the message.
        throw Error(message.isEmpty() ? tool + " failed" : message.section('\n', 0, 0));
    }
    return process.readAllStandardOutput();
}

class PopplerPages : public PdfPages {
public:
    PopplerPages(QString path, int pages) : path_(std::move(path)), pages_(pages) {}

    int PageCount() const override { return pages_; }

    QByteArray Render(int page, PdfPageImage format) override
    {
        // Pages count from 0 here and from 1 in Poppler: page 0 gives "-f 1 -l 1", a range of one
        // page.
        const QString number = QString::number(page + 1);
        // With no output name after the path, pdftoppm writes the image to standard output. The
        // "--" keeps a path that begins with a dash from being read as an option.
        QByteArray image = Run("pdftoppm", {format == PdfPageImage::Jpeg ? "-jpeg" : "-png", "-r", "144", "-f",
                                            number, "-l", number, "-singlefile", "--", path_});
        if (image.isEmpty())
            throw Error("pdftoppm drew nothing for page " + number);
        return image;
    }

private:
    QString path_;
    int pages_;
};

} // namespace

std::unique_ptr<PdfPages> PdfPages::Open(const QString& path)
{
    const QString info = QString::fromUtf8(Run("pdfinfo", {"--", path}));
    // Multiline, because the count is one line among many: "Pages:   12" captures "12".
    static const QRegularExpression pages(R"(^Pages:\s+(\d+)\s*$)", QRegularExpression::MultilineOption);
    const auto match = pages.match(info);
    if (!match.hasMatch())
        throw Error("The file is not a PDF that Poppler can read");
    return std::make_unique<PopplerPages>(path, match.captured(1).toInt());
}

} // namespace VorleQuib
