#pragma once

#include <QString>

namespace VorleQuib {

/// "Voice" in the program's folder of the user's own temporary folder, where recorded notes wait to be sent.
QString RecordingsFolder();

/// Whether the system's privacy settings keep programs away from the microphone.
bool MicrophoneDenied();

} // namespace VorleQuib
