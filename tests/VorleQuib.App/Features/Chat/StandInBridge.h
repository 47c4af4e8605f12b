#pragma once

#include "VorleQuib.App/Features/Chat/WhatsAppBridgeProcess.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

namespace VorleQuib {

/// The test program doubles as a scripted chat bridge, chosen by this variable: "talk" writes a few lines and
/// answers every command line with a state line whose detail is that line, ending on "quit" or the end of its
/// input; "deaf" writes one line and then neither reads nor ends; "mute" writes one line, closes its output and
/// lingers.
inline constexpr const char* StandInBridgeVariable = "VORLEQUIB_TEST_BRIDGE";

/// This program's command line, also before main.
QStringList StandInArguments();

/// One run of the stand-in bridge, with what it said.
struct BridgeRun {
    std::vector<WhatsAppBridgeLine> Lines;
    std::vector<int> Exits;
    std::unique_ptr<WhatsAppBridgeProcess> Process;

    BridgeRun(const char* mode, const QString& store, QStringList extra = {})
    {
        qputenv(StandInBridgeVariable, mode);
        Process = std::make_unique<WhatsAppBridgeProcess>(
            WhatsAppBridgeStart{QCoreApplication::applicationFilePath(), store, std::move(extra), 0.5s, 0.5s},
            [this](const WhatsAppBridgeLine& line) { Lines.push_back(line); },
            [this](int code) { Exits.push_back(code); });
        Process->Start();
        qunsetenv(StandInBridgeVariable);
    }

    QStringList Heard() const
    {
        QStringList heard;
        for (const WhatsAppBridgeLine& line : Lines)
            if (line.State == "heard")
                heard.append(line.Detail.value_or(QString()));
        return heard;
    }
};

} // namespace VorleQuib
