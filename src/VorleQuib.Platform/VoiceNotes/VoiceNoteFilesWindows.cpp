/*
 * Places recordings under the temporary folder and reads the microphone consent from the Windows
 * registry.
 */
#include "VorleQuib.Platform/VoiceNotes/VoiceNoteFiles.h"

#include <QDir>
#include <QSettings>

namespace VorleQuib {

QString RecordingsFolder()
{
    return QDir::tempPath() + "/VorleQuib/Voice";
}

bool MicrophoneDenied()
{
    const QString key =
        "\\Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\microphone";
    for (const QString& path :
         {"HKEY_LOCAL_MACHINE" + key, "HKEY_CURRENT_USER" + key, "HKEY_CURRENT_USER" + key + "\\NonPackaged"}) {
        // A missing key or value gives an invalid QVariant and does not count; one Deny in the
        // three places is enough.
        const QVariant value = QSettings(path, QSettings::NativeFormat).value("Value");
        if (value.typeId() == QMetaType::QString && value.toString().compare("Deny", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace VorleQuib
