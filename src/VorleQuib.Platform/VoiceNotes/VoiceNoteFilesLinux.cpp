#include "VorleQuib.Platform/VoiceNotes/VoiceNoteFiles.h"

#include <QStandardPaths>

namespace VorleQuib {

QString RecordingsFolder()
{
    // The shared /tmp is everyone's; the runtime folder is the user's own.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/VorleQuib/Voice";
}

bool MicrophoneDenied()
{
    return false;
}

} // namespace VorleQuib
