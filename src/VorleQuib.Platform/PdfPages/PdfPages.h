#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace VorleQuib {

enum class PdfPageImage { Png, Jpeg };

/// The pages of a PDF drawn as images by the system's renderer, at 1.5 times the page's size in device
/// independent pixels (144 dots an inch) on white. Blocking; any thread but the UI thread.
class PdfPages {
public:
    /// Throws an Error with the renderer's message when the file cannot be opened as a PDF.
    static std::unique_ptr<PdfPages> Open(const QString& path);
    virtual ~PdfPages() = default;

    virtual int PageCount() const = 0;
    /// The encoded image of a page counted from 0; throws an Error when the renderer fails.
    virtual QByteArray Render(int page, PdfPageImage format) = 0;
};

} // namespace VorleQuib
