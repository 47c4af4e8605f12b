/*
 * Switches the audio spectrum on in the stored media widget settings and records that in the same
 * store, so that later calls return at once.
 */
#include "VorleQuib.Core/Media/MediaDefaults.h"

#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

void MediaDefaults::Migrate(SettingsStore& store)
{
    const QString applied = QStringLiteral("mediaSpectrumDefaultApplied");
    if (store.GetValue(applied, false))
        return;
    const QString key = QStringLiteral("mediaWidgetSettings");
    auto settings = store.Get<MediaWidgetSettings>(key);
    if (!settings.ShowAudioSpectrum) {
        settings.ShowAudioSpectrum = true;
        store.Set(key, settings);
    }
    // Set even when the spectrum was already on; otherwise the next call would undo a later choice
    // to switch it off.
    store.SetValue(applied, true);
}

} // namespace VorleQuib
