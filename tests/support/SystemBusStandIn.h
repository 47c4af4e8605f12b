#pragma once

#include "support/Support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStringList>

// A system service as a python3-dbusmock template plays it on the desktop's own system bus. Header only, so
// that unit tests and journeys share it without a library.
namespace VorleQuib::Testing {

class SystemBusStandIn {
public:
    SystemBusStandIn(const QString& name, const QString& templateName, const QString& parameters = {})
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{"-m", "dbusmock", "--system", "--template", templateName};
        if (!parameters.isEmpty())
            arguments << "--parameters" << parameters;
        process_.start("/usr/bin/python3", arguments);
        const bool up = WaitUntil([&] {
            const auto* bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered(name).value();
        });
        if (!up)
            ADD_FAILURE() << "the stand-in for " << name.toStdString() << " did not start";
    }
    ~SystemBusStandIn()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    SystemBusStandIn(const SystemBusStandIn&) = delete;
    SystemBusStandIn& operator=(const SystemBusStandIn&) = delete;

private:
    QProcess process_;
};

} // namespace VorleQuib::Testing
