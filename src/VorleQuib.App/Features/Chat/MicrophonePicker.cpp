/*
 * Lets the user choose the microphone for voice notes and stores the choice in the messages
 * settings. Reload lists the devices in the background, at construction and on each press of the
 * button, and Show rebuilds the popup from the result.
 */
#include "VorleQuib.App/Features/Chat/MicrophonePicker.h"

#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

MicrophonePicker::MicrophonePicker(SettingsStore& settings) : settings_(settings)
{
    SetOrientation(Orientation::Horizontal);
    SetSpacing(8);
    // A fixed place for the popup, so that replacing it does not move it behind the button. It
    // must exist before Reload, whose result is put into it.
    host_ = &Add<Grid>();
    Border* again =
        SettingsUI::Button(QStringLiteral("↻"), SettingsUI::ButtonKind::Secondary, [this] { Reload(); });
    const QString name = Strings::Get("MirrorLookAgain");
    again->AccessibleName(name).ToolTip(name);
    Insert(*again);
    Reload();
}

void MicrophonePicker::Reload()
{
    RunInBackground(
        *this, [] { return AudioInputs(); }, [this](std::vector<AudioInput> microphones) { Show(microphones); },
        [this](const std::exception& error) {
            Log::Info("messages: microphones not listed: " + TypeName(typeid(error)));
            // A failed listing still leaves the system default to choose.
            Show({});
        });
}

void MicrophonePicker::Show(const std::vector<AudioInput>& microphones)
{
    // The default comes first with an empty id, which the recorder takes as no particular device.
    std::vector<AudioInput> choices{{QString(), Strings::Get("MessagesMicrophoneDefault")}};
    choices.insert(choices.end(), microphones.begin(), microphones.end());
    const QString stored = settings_.Get<MessagesSettings>(MessagesSettings::Key).Microphone;
    // A stored microphone that is not listed shows as the default, but the setting is not changed
    // until the user picks something.
    int selected = 0;
    QStringList labels;
    for (int i = 0; i < int(choices.size()); ++i) {
        labels.append(choices[std::size_t(i)].Name);
        if (i > 0 && choices[std::size_t(i)].Id == stored)
            selected = i;
    }
    host_->Clear();
    auto& popup = host_->Add<PopupButton>(labels, selected);
    choice_ = &popup;
    popup.Width(260).AccessibleName(Strings::Get("MessagesMicrophone"));
    // The handler keeps its own copy of choices, in the same order as the labels, so an index from
    // this popup finds the right id.
    popup.OnSelectionChanged([this, choices](int index) {
        const QString id = choices[std::size_t(index)].Id;
        settings_.Edit<MessagesSettings>(MessagesSettings::Key,
                                         [&](MessagesSettings& s) { s.Microphone = id; });
    });
}

} // namespace VorleQuib
