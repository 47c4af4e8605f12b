#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QImage>
#include <QPixmap>

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace VorleQuib {

/// A picture from memory or a file, fitted to its room as its Stretch says (Uniform unless told otherwise) and
/// scaled smoothly. Its natural size is the picture's in device-independent pixels, so a picture made for a
/// device-pixel ratio of 2 shows at half its pixel size; it is drawn from a copy scaled to the device pixels it
/// covers.
class ImageBase : public Element {
public:
    ImageBase();

    void SetSource(QImage image);
    void SetSource(const QPixmap& pixmap);
    /// Shows nothing until the file has been decoded on the thread pool; one that cannot be read stays empty
    /// and is logged. A later source replaces one still loading. With a decode width, a wider picture is scaled
    /// down to it while it is decoded, so that a large photo costs no more than its thumbnail.
    void SetSource(const QString& path, std::optional<int> decodeWidth = std::nullopt);
    /// The same for a file decoded at exactly this pixel height, its width in proportion: a picture drawn for
    /// one size shows the same at whatever size the file was saved.
    void SetSourceAtHeight(const QString& path, int height);
    /// The same for an encoded picture in memory (PNG, JPEG, ...), such as a download's body.
    void SetSourceBytes(QByteArray bytes, std::optional<int> decodeWidth = std::nullopt);
    bool IsLoading() const { return loading_.has_value(); }
    void ClearSource() { SetSource(QImage()); }
    const QImage& Source() const { return image_; }
    bool HasSource() const { return !image_.isNull(); }

    void SetStretch(Stretch stretch);
    Stretch GetStretch() const { return stretch_; }

    /// The natural size in device-independent pixels.
    QSizeF NaturalSize() const;
    /// Where the picture is drawn in the element's own coordinates after the last layout; it reaches beyond the
    /// element's rectangle for UniformToFill, where the rest is cut off.
    QRectF PictureRect() const;

    /// Raised after the picture changed, also when a file has been read (or failed to be).
    Event<> SourceChanged;

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override;

private:
    void Show(QImage image);
    /// Decodes on the thread pool, giving the picture or the reader's error, and shows the result; `what`
    /// names the picture in the log.
    void Load(std::function<std::pair<QImage, QString>()> decode, const QString& what);

    QImage image_;
    std::optional<std::stop_source> loading_;
    Stretch stretch_ = Stretch::Uniform;
    // The picture at the device size it was last drawn at.
    QImage scaled_;
};

class Image : public ElementOf<Image, ImageBase> {
public:
    Image() = default;
    explicit Image(QImage image) { SetSource(std::move(image)); }
    explicit Image(const QString& path) { SetSource(path); }

    Image& Source(QImage image)
    {
        SetSource(std::move(image));
        return *this;
    }
    Image& Source(const QString& path)
    {
        SetSource(path);
        return *this;
    }
    using ImageBase::Source;
    Image& Stretch(VorleQuib::Stretch stretch)
    {
        SetStretch(stretch);
        return *this;
    }
};

} // namespace VorleQuib
