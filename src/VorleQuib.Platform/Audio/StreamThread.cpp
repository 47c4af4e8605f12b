#include "VorleQuib.Platform/Audio/StreamThread.h"

#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

#include <algorithm>

namespace VorleQuib {

void StreamControl::Deliver(std::span<const float> samples)
{
    const std::lock_guard lock(gate_);
    if (!Stopping() && data_)
        data_(samples);
}

void StreamControl::Fill(std::span<float> samples)
{
    const std::lock_guard lock(gate_);
    if (!Stopping() && render_)
        render_(samples);
    else
        std::ranges::fill(samples, 0.0f);
}

StreamThread::StreamThread(QString name, bool audited, QString endedText, std::shared_ptr<StreamEngine> engine)
    : name_(std::move(name)), audited_(audited), endedText_(std::move(endedText)), engine_(std::move(engine))
{
}

StreamThread::~StreamThread()
{
    Dispose();
}

void StreamThread::Start()
{
    if (thread_.joinable() || disposed_ || !engine_)
        return;
    thread_ = std::thread(
        [control = control_, engine = engine_, name = name_, audited = audited_, endedText = endedText_] {
            ProcessStats::NameCurrentThread(name);
            if (audited)
                WorkAudit::NameThread();
            std::exception_ptr failure;
            try {
                engine->Run(*control);
                if (!control->Stopping())
                    throw AudioError(endedText);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(control->gate_);
                if (!control->abandoned_ && control->ended_) {
                    try {
                        control->ended_(control->Stopping() ? nullptr : failure);
                    } catch (...) {
                        // The owner's handler must not take the thread down with it.
                    }
                }
            }
            const std::lock_guard lock(control->doneMutex_);
            control->done_ = true;
            control->doneChanged_.notify_all();
        });
}

void StreamThread::Dispose()
{
    if (disposed_.exchange(true))
        return;
    control_->stop_.store(true, std::memory_order_release);
    if (engine_)
        engine_->Wake();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            // Inside a handler: the loop ends once it returns, and the thread lets go of the engine itself.
            thread_.detach();
        } else {
            std::unique_lock done(control_->doneMutex_);
            if (control_->doneChanged_.wait_for(done, JoinTimeout, [this] { return control_->done_; })) {
                done.unlock();
                thread_.join();
            } else {
                done.unlock();
                thread_.detach();
            }
            // Waits out a handler that is still running; none is called after this.
            const std::lock_guard lock(control_->gate_);
            control_->abandoned_ = true;
        }
    }
    engine_.reset();
}

} // namespace VorleQuib
