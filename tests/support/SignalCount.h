#pragma once

#include <QObject>

namespace VorleQuib {

/// Counts how often a parameterless signal is raised while it lives.
class SignalCount {
public:
    template <class Source, class Signal>
    SignalCount(Source* source, Signal signal)
    {
        connection_ = QObject::connect(source, signal, [this] { ++count_; });
    }
    ~SignalCount() { QObject::disconnect(connection_); }
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;

    int count() const { return count_; }

private:
    QMetaObject::Connection connection_;
    int count_ = 0;
};

} // namespace VorleQuib
