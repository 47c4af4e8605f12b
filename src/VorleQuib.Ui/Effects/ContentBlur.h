#pragma once

#include <QGraphicsEffect>

namespace VorleQuib {

class Element;

/// Blurs an element with everything inside it by blurring a reduced copy of its drawing and scaling that back
/// up: a fraction of what a blur at full resolution costs a frame.
class ReducedBlurEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    /// In device-independent pixels.
    void SetRadius(double radius);
    double Radius() const { return radius_; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    double radius_ = 0;
};

/// Blurs the element by `radius` device-independent pixels. A radius below a quarter pixel takes the blur off
/// altogether, so a sharp element costs nothing extra.
void SetContentBlur(Element& element, double radius);
double ContentBlur(const Element& element);

} // namespace VorleQuib
