#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Tray/TrayConversion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace VorleQuib {

/// An expected failure of a conversion; the message is the user's text.
class ConversionError : public Error {
public:
    using Error::Error;
};

/// A conversion stopped through its token; its partial output is gone.
class ConversionCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The conversion was cancelled."; }
};

/// The engines behind the tray's converter: the image codecs, the PDF page renderer, the image PDF writer and
/// the document readers and writers, with ffmpeg for what they cannot do. Outputs never overwrite. Every call
/// blocks and runs on a pool thread, one file at a time; it shares nothing but read-only tables.
namespace TrayFileConverter {

/// The output file, or the folder of page images when a PDF of several pages becomes images.
QString Convert(const QString& source, TrayConversionKind kind, TrayConversionFormat format,
                const QString& folder, std::stop_token stop);
/// One PDF of all images, named `baseName`, `baseName 2` and so on.
QString CombineImagesIntoPdf(const QStringList& images, const QString& folder, const QString& baseName,
                             std::stop_token stop);

/// The media converter: in the tools folder, then along the tool search path; none when absent.
std::optional<QString> FfmpegPath();
/// Where the search for ffmpeg looks after the tools folder, as a PATH text; without one, the process's PATH.
void SetToolSearchPath(std::function<QString()> searchPath);

/// "tools" in the data folder.
QString ToolsFolder();

} // namespace TrayFileConverter

} // namespace VorleQuib
