/*
 * Keeps a column of pills equal to the mixer's current rows. The mixer's change signal leads to
 * Sync, which reuses or creates pills, writes the new values into them and touches the child list
 * if the sequence of elements differs. In the other direction, a pill's change action goes
 * straight to the mixer, for the output device or for the row found by its identifier. Loading and
 * unloading bracket the subscription and the mixer's visible state.
 */
#include "VorleQuib.App/Features/Media/Mixer/VolumePillList.h"

#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumePill.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {
namespace {

constexpr double PillSpacing = 6;

} // namespace

VolumePillList::VolumePillList(double width, bool showOutput, Element* emptyView)
    : VolumePillList(AppMixerService::Instance(), width, showOutput, emptyView)
{
}

VolumePillList::VolumePillList(AppMixerService& mixer, double width, bool showOutput, Element* emptyView)
    : mixer_(mixer), width_(width), showOutput_(showOutput), emptyView_(emptyView)
{
    SetWidth(width);
    SetSpacing(PillSpacing);
}

void VolumePillList::OnLoaded()
{
    // Subscribed before the mixer is told, so a change it reports from then on is not missed; the
    // Sync below shows what it holds already.
    subscription_ = QObject::connect(&mixer_, &AppMixerService::Changed, this, [this] { Sync(); });
    mixer_.BecameVisible();
    Sync();
}

void VolumePillList::OnUnloaded()
{
    QObject::disconnect(subscription_);
    mixer_.BecameHidden();
}

void VolumePillList::Sync()
{
    std::vector<Element*> elements;
    if (showOutput_ && mixer_.HasSnapshot()) {
        // Made at the first snapshot and kept afterwards; its empty reset action means a double
        // tap does nothing here.
        if (!outputPill_)
            outputPill_ = MakePinned<VolumePill>(
                width_, QString(), Glyphs::Volume, [this](double volume) { mixer_.SetOutputVolume(volume); },
                std::function<void()>());
        outputPill_->SetName(mixer_.OutputName().isEmpty() ? Strings::Get("VolumeOutput")
                                                           : mixer_.OutputName());
        // A pill being dragged shows where the finger is; the value a read brings waits for the release.
        outputPill_->SetValue(mixer_.OutputVolume());
        outputPill_->Render();
        elements.push_back(outputPill_.Get());
    }

    QHash<QString, Pinned<VolumePill>> kept;
    for (const AppVolumeRow& row : mixer_.Rows()) {
        Pinned<VolumePill> pill = pills_.value(row.Id);
        if (!pill) {
            // The actions outlive the row reference of this loop, so they hold a copy of the
            // identifier.
            const QString id = row.Id;
            pill = MakePinned<VolumePill>(
                width_, AppVolume::ShortName(row.Name), Glyphs::Folder,
                [this, id](double volume) { SetVolumeOf(id, volume); },
                std::function<void()>([this, id] { SetVolumeOf(id, 1); }));
            // Two tasks may each deliver an image, and SetIcon allows for both. They are requested
            // once per pill, not at each Sync.
            pill->SetIcon(AppIcons::ForProcess(row.ProcessId, row.Id));
            pill->SetIcon(AppIcons::ForProcessSettled(row.ProcessId, row.Id));
            pill->SetToolTip(row.Name);
        }
        pill->SetValue(row.Volume);
        pill->Render();
        elements.push_back(pill.Get());
        kept.insert(row.Id, std::move(pill));
    }
    // Pills of rows that went are let go, so a row that comes back gets a new pill and a fresh icon.
    pills_ = std::move(kept);

    // The output pill counts as content, so the empty view appears when neither it nor an
    // application row is there.
    if (elements.empty() && emptyView_)
        elements.push_back(emptyView_.Get());

    const auto& children = Children();
    // Compares length, order and identity. When just volumes or names changed, the children stay
    // in place and no pill is taken out of the tree in the middle of a drag.
    if (std::equal(children.begin(), children.end(), elements.begin(), elements.end()))
        return;
    Clear();
    for (Element* element : elements)
        Insert(*element);
}

void VolumePillList::SetVolumeOf(const QString& id, double volume)
{
    // The pill outlives reads that replace its row, so it names the row by its identifier.
    for (const AppVolumeRow& row : mixer_.Rows())
        if (row.Id == id) {
            // Returns right after the call, because the mixer may replace its rows in it and the
            // loop's reference would no longer hold. An identifier without a row changes nothing.
            mixer_.SetVolume(row, volume);
            return;
        }
}

} // namespace VorleQuib
