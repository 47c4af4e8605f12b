/*
 * Plays rain for the pomodoro's breaks by following the timer. Start hooks Sync to the timer's
 * Changed signal, and Sync compares what the timer wants with Playing and calls Play or FadeOut
 * when the two differ. The state sits in one Ambience object from Shared, which every function
 * here uses, so all of them belong on the UI thread. Opening and closing are separate from fading:
 * Play and FadeOut set the synth's target level, while Release closes the output.
 */
#include "VorleQuib.App/Features/Timers/PomodoroAmbience.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/RainSynth.h"
#include "VorleQuib.Platform/Audio/Audio.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace VorleQuib {
namespace {

struct Ambience {
    std::shared_ptr<RainSynth> Synth;
    std::unique_ptr<SoundPlayback> Playback;
    std::unique_ptr<QTimer> FadeTimer;
    QMetaObject::Connection Subscription;
    // What Sync last asked for, not whether an output is open: it stays true after a failed start,
    // so the next attempt comes after the wish has turned false and true again.
    bool Playing = false;
    /// Tells a queued failure report which output it was about.
    std::uint64_t Generation = 0;
};

Ambience& Shared()
{
    static Ambience ambience;
    return ambience;
}

// Moving Playback out first makes IsOpen false before Dispose runs. Raising Generation turns a
// failure report still in the queue into a mere log line. With nothing open it still drops the
// synth and raises the number.
void Release()
{
    Ambience& ambience = Shared();
    std::unique_ptr<SoundPlayback> playback = std::move(ambience.Playback);
    ambience.Synth.reset();
    ++ambience.Generation;
    if (!playback)
        return;
    try {
        playback->Dispose();
    } catch (const std::exception& error) {
        Log::Info("pomodoro rain: " + QString::fromUtf8(error.what()));
    }
}

// Stopping the fade timer comes first: if rain is wanted again within the 1.6 s, the output still
// open is kept and its level rises again.
void Play()
{
    Ambience& ambience = Shared();
    if (ambience.FadeTimer)
        ambience.FadeTimer->stop();
    if (!ambience.Playback) {
        try {
            auto synth = std::make_shared<RainSynth>(48000);
            // The callback holds its own shared pointer, so the synth outlives the reset in
            // Release for as long as the playback keeps the callback.
            auto playback = std::make_unique<SoundPlayback>(48000, [synth](std::span<float> samples) {
                synth->Render(samples);
                for (float& sample : samples)
                    sample *= 0.8f;
            });
            const std::uint64_t generation = ++ambience.Generation;
            QPointer<QCoreApplication> ui(QCoreApplication::instance());
            playback->OnFailed([generation, ui](std::exception_ptr failure) {
                QString message = QStringLiteral("unknown failure");
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    message = QString::fromUtf8(error.what());
                } catch (...) {
                }
                if (!ui)
                    return;
                // Release must run on the UI thread, so the work is posted to the application
                // object. Example: output 1 fails, but Release has raised Generation to 2 before
                // the report runs; 1 no longer matches, and a newer output stays open.
                QMetaObject::invokeMethod(ui, [generation, message] {
                    Log::Info("pomodoro rain: playback stopped: " + message);
                    if (Shared().Generation == generation)
                        Release();
                });
            });
            playback->Start();
            // Stored after Start has succeeded, so a throw leaves no half-opened output in the
            // shared state.
            ambience.Synth = std::move(synth);
            ambience.Playback = std::move(playback);
        } catch (const std::exception& error) {
            Log::Info("pomodoro rain: " + QString::fromUtf8(error.what()));
            Release();
            return;
        }
    }
    ambience.Synth->TargetLevel = 1;
}

void FadeOut()
{
    Ambience& ambience = Shared();
    if (!ambience.Playback || !ambience.Synth)
        return;
    ambience.Synth->TargetLevel = 0;
    if (!ambience.FadeTimer) {
        ambience.FadeTimer = std::make_unique<QTimer>();
        ambience.FadeTimer->setSingleShot(true);
        ambience.FadeTimer->setInterval(1600);
        // Playing is read again when the timer fires, so rain that came back meanwhile is not cut
        // off.
        QObject::connect(ambience.FadeTimer.get(), &QTimer::timeout, [] {
            if (!Shared().Playing)
                Release();
        });
    }
    ambience.FadeTimer->stop();
    ambience.FadeTimer->start();
}

// Acts on a change of the wish alone; otherwise every Changed signal would start the fade timer
// afresh.
void Sync()
{
    Ambience& ambience = Shared();
    const bool want = ProductivityServices::Pomodoro().RainShouldPlay();
    if (want == ambience.Playing)
        return;
    ambience.Playing = want;
    if (want)
        Play();
    else
        FadeOut();
}

} // namespace

void PomodoroAmbience::Start()
{
    PomodoroTimer& timer = ProductivityServices::Pomodoro();
    // Drops an earlier subscription, so calling Start twice does not run Sync twice per change.
    QObject::disconnect(Shared().Subscription);
    Shared().Subscription = QObject::connect(&timer, &PomodoroTimer::Changed, &timer, &Sync);
    Sync();
}

void PomodoroAmbience::Shutdown()
{
    QObject::disconnect(Shared().Subscription);
    if (Shared().FadeTimer)
        Shared().FadeTimer->stop();
    Release();
}

bool PomodoroAmbience::IsOpen()
{
    return Shared().Playback != nullptr;
}

} // namespace VorleQuib
