/*
 * Shows the camera picture, a progress ring or a message with an action, depending on one mode.
 * Taps, visibility changes and camera results all become events for Dispatch, which asks
 * MirrorMachine for the next mode, starts or stops the camera when the mode enters or leaves the
 * active ones, and redraws. Camera answers arrive later, so each start takes a new generation
 * number and answers bearing an older one are dropped. Code that ends a run and changes the mode
 * raises that number before it stops the camera.
 */
#include "VorleQuib.App/Features/Mirror/MirrorWidget.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QPainter>
#include <QRadialGradient>

namespace VorleQuib {

namespace {

/// A soft light rising from the bottom centre of the stage.
class Backdrop : public Element {
public:
    Backdrop(double width, double height) : width_(width), height_(height) { SetHitTestVisible(false); }

protected:
    void Render(QPainter& painter, const QRectF& box) override
    {
        // The light is centred on the bottom edge and reaches 0.9 of the height: at a height of
        // 100 it has faded out 90 above the bottom. Its strongest alpha is 0x12, 18 of 255, or
        // about 7 percent.
        const QPointF centre(width_ / 2, height_);
        QRadialGradient gradient(centre, 0.9 * height_, centre);
        gradient.setColorAt(0, QColor(255, 255, 255, 0x12));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(box, gradient);
    }

private:
    double width_;
    double height_;
};

} // namespace

// A widget at either end of the row needs the padding once, one in any other position twice. With
// two columns of 50, an aspect ratio of 1, a row height of 120 and a padding of 10, an end
// position gives max(100, 120 + 10) = 130 and another gives 140.
double MirrorLayout::Width(const MirrorWidgetSettings& settings, double rowHeight, double padding,
                           ArrayPosition position, double cellWidth)
{
    const bool oneSide = position == ArrayPosition::First || position == ArrayPosition::Last;
    const double allowance = oneSide ? padding : 2 * padding;
    return std::max(settings.Size.Width.Value * cellWidth, settings.AspectRatio() * rowHeight + allowance);
}

MirrorWidget::MirrorWidget(const WidgetContext& context, std::shared_ptr<Camera::Cameras> cameras)
    : context_(context), settings_(context.Settings.Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key)),
      cameras_(cameras), camera_(cameras)
{
    const Size2 size = context.OwnSize();
    const double w = size.Width;
    const double h = size.Height;
    Size(w, h);
    videoHeight_ = h;
    // The picture keeps its aspect ratio unless the widget is too narrow for it. At 200 by 125 and
    // a ratio of 1 the stage is 125 wide and centred; at 100 by 125 it is cut to 100.
    videoWidth_ = std::min(w, settings_.AspectRatio() * h);

    stage_ = &Add<Grid>();
    stage_->Size(videoWidth_, videoHeight_)
        .HAlign(HorizontalAlignment::Center)
        .Background(Visuals::Clear)
        .AccessibleName(Strings::Get("MirrorTitle"))
        .Role(AccessibleRole::Button);
    stage_->Insert(*new Backdrop(videoWidth_, videoHeight_));
    placeholder_ = &stage_->Add<Grid>();
    // The stage's children take no pointer input, so a tap anywhere on the picture, ring or
    // message reaches the one tap handler on the stage.
    placeholder_->HitTestVisible(false);
    spinner_ = &stage_->Add<ProgressRing>();
    spinner_->Active(false)
        .Foreground(Visuals::White(1))
        .Size(16, 16)
        .Opacity(0.5)
        .Collapsed(true)
        .HitTestVisible(false);
    spinner_->Centered();
    video_ = &stage_->Add<Image>();
    video_->Size(videoWidth_, videoHeight_).Collapsed(true).HitTestVisible(false);
    video_->SetStretch(Stretch::UniformToFill);
    video_->SetClip(Clip::Bounds());
    const bool flipped = context.Settings.GetValue<bool>(MirrorWidgetSettings::FlipKey, true);
    // A horizontal scale of -1 swaps left and right, as a mirror does.
    video_->SetScale(flipped ? -1 : 1, 1);

    if (settings_.Shape == MirrorShape::Classic)
        ClipToCircle(*stage_, videoWidth_, videoHeight_);
    else
        Visuals::ClipContinuous(*stage_, 22);
    Visuals::ShrinkOnPress(*stage_, {videoWidth_, videoHeight_}, 0.925);
    stage_->OnTap([this](TapArgs& args) {
        args.Handled = true;
        // Without access a tap opens the system's settings page and leaves the mode alone; in the
        // other modes MirrorMachine decides what the tap does.
        if (mode_ == MirrorMode::Denied)
            OpenCameraSettings();
        else
            Dispatch(MirrorEvent::Tap);
    });
    OnUnloaded([this] { camera_.Stop(); });
    camera_.Lost.Add(*this, [this] {
        // Posted, so that the camera is not stopped from inside its own event. The mode can have
        // left the active ones by the time this runs, and then there is nothing to end.
        Post(*this, [this] {
            if (!MirrorMachine::IsActive(mode_))
                return;
            ++generation_;
            camera_.Stop();
            Dispatch(MirrorEvent::Stopped);
        });
    });
    Render();
}

MirrorWidget::~MirrorWidget()
{
    camera_.Stop();
}

void MirrorWidget::OnVisibleChanged(bool visible)
{
    // A repeated report of the same state must not send a second Shown or Hidden.
    if (visible == visible_)
        return;
    visible_ = visible;
    Dispatch(visible ? MirrorEvent::Shown : MirrorEvent::Hidden);
}

void MirrorWidget::Dispatch(MirrorEvent event)
{
    // Access matters here only for a start without a tap, and the system is not asked for other
    // events. After a tap, a refusal comes back from the camera as AccessDenied instead.
    const bool access =
        event == MirrorEvent::Shown && settings_.StartInstantly && MirrorCamera::AccessGranted(*cameras_);
    const MirrorMode before = mode_;
    // The mode is set before the camera is touched, so anything reported during the start or stop
    // already meets the new mode.
    mode_ = MirrorMachine::Next(before, event, settings_, access);
    const bool wasActive = MirrorMachine::IsActive(before);
    const bool isActive = MirrorMachine::IsActive(mode_);
    if (wasActive && !isActive) {
        // Raised before the stop, so that a late answer from the ended run no longer matches.
        ++generation_;
        camera_.Stop();
    } else if (isActive && !wasActive) {
        StartCamera();
    }
    if (mode_ != before)
        Render();
}

void MirrorWidget::PostReady(std::uint32_t generation)
{
    // The number is compared when the posted call runs, since the run can end between posting and
    // delivery. One run can post Ready twice, for its first picture and from the timer in
    // StartCamera, so MirrorMachine has to cope with a second one.
    Post(*this, [this, generation] {
        if (generation_ == generation)
            Dispatch(MirrorEvent::Ready);
    });
}

void MirrorWidget::StartCamera()
{
    const std::uint32_t generation = ++generation_;
    const QString device = context_.Settings.GetValue<QString>(MirrorWidgetSettings::DeviceKey, QString());
    camera_.Start(
        device, *video_, [this, generation] { PostReady(generation); },
        [this, generation](MirrorCameraResult result) {
            // If the first run has number 1, stopping raises it to 2 and a restart to 3. A late
            // result of the first run still carries 1 and is ignored.
            if (generation_ != generation)
                return;
            switch (result) {
            case MirrorCameraResult::AccessDenied: return Dispatch(MirrorEvent::AccessRefused);
            case MirrorCameraResult::NoCamera: return Dispatch(MirrorEvent::NoCameraFound);
            case MirrorCameraResult::Failed: return Dispatch(MirrorEvent::Stopped);
            // The unload handler and the destructor stop the camera without raising the number, so
            // the result of a start they cut short can get past the check above. It must change
            // nothing.
            case MirrorCameraResult::Superseded: return;
            case MirrorCameraResult::Started:
                // Live at the latest after this, even when no picture has been reported yet.
                After(*this, Seconds(1.2), [this, generation] {
                    if (generation_ == generation)
                        PostReady(generation);
                });
                return;
            }
        });
}

void MirrorWidget::Render()
{
    // Video, ring and message exclude each other: Live shows the first, Starting the second, and
    // Off, Denied and NoCamera the third. The message is rebuilt each time because its text and
    // brightness depend on the mode.
    video_->SetCollapsed(mode_ != MirrorMode::Live);
    spinner_->SetCollapsed(mode_ != MirrorMode::Starting);
    spinner_->SetActive(mode_ == MirrorMode::Starting);
    placeholder_->Clear();
    if (mode_ == MirrorMode::Off || mode_ == MirrorMode::Denied || mode_ == MirrorMode::NoCamera)
        placeholder_->Insert(*Placeholder());
}

Element* MirrorWidget::Placeholder() const
{
    const bool classic = settings_.Shape == MirrorShape::Classic;
    // The sizes below are meant for a picture 125 high and scale with it: at 250 the icon grows
    // from 22 to 44. The circle leaves less room, so Classic shrinks them to 0.86, which makes the
    // icon 18.92 at 125.
    const double s = videoHeight_ / 125 * (classic ? 0.86 : 1.0);
    const bool dim = mode_ == MirrorMode::Denied || mode_ == MirrorMode::NoCamera;
    const char* message = mode_ == MirrorMode::Denied     ? "MirrorAccessOff"
                          : mode_ == MirrorMode::NoCamera ? "MirrorNoCamera"
                                                          : "MirrorStaysOff";
    const char* action = mode_ == MirrorMode::Denied     ? "MirrorOpenSettings"
                         : mode_ == MirrorMode::NoCamera ? "MirrorTryAgain"
                                                         : "MirrorStart";
    auto* stack = new StackPanel;
    stack->Spacing(7 * s).Centered();
    stack->Insert(WidgetParts::Icon(Glyphs::Camera, 22 * s, Visuals::White(dim ? 0.45 : 0.75)))
        .HAlign(HorizontalAlignment::Center);
    stack->Add<TextBlock>()
        .Text(Strings::Get(message))
        .Size(11 * s)
        .Family(Visuals::TextFont)
        .Weight(QFont::DemiBold)
        .Foreground(Visuals::White(0.6))
        .TextAlign(TextAlignment::Center)
        .Wrap()
        .MaxLines(3)
        .Width(videoWidth_ * (classic ? 0.74 : 0.78))
        .HAlign(HorizontalAlignment::Center);
    // This only looks like a button and has no handler. The stage's tap handler carries out what
    // the label says, so a new label needs a matching branch there.
    auto& button = stack->Add<Border>();
    button.Height(24 * s)
        .Padding({11 * s, 0, 11 * s, 0})
        .CornerRadius(12 * s)
        .Background(Visuals::White(0.1))
        .Outline(Visuals::White(0.1), 1)
        .HAlign(HorizontalAlignment::Center);
    button.Set<TextBlock>()
        .Text(Strings::Get(action))
        .Size(11 * s)
        .Family(Visuals::TextFont)
        .Weight(QFont::DemiBold)
        .Foreground(Visuals::White(0.9))
        .VAlign(VerticalAlignment::Center);
    return stack;
}

void MirrorWidget::ClipToCircle(Element& element, double width, double height)
{
    // For a box of 160 by 90 the radius is 45 around (80, 45), which leaves 35 free on the left
    // and right.
    const double radius = std::min(width, height) / 2;
    QPainterPath circle;
    circle.addEllipse(QPointF(width / 2, height / 2), radius, radius);
    element.SetClip(Clip::ToPath(circle));
}

void MirrorWidget::OpenCameraSettings()
{
    // A returned text means failure. It is only logged, and the widget stays as it is.
    if (const std::optional<QString> failure =
            ShellOpen::Open({QStringLiteral("ms-settings:privacy-webcam"), {}, {}}))
        Log::Info("mirror: cannot open camera settings: {0}", *failure);
}

} // namespace VorleQuib
