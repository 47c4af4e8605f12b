/*
 * Runs a Python script as a media player on the session bus and steers it from C++. The
 * constructor writes the script to a temporary folder, starts it and waits for its bus name; after
 * that, each command is a line on its standard input, which it confirms with a "done" line on its
 * standard output. Failures are reported to the running test without throwing. Quit ends the
 * process and waits until the name is free again.
 */
#pragma once

#include "support/Support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A media player of the test's own on the desktop's session bus, for what a real player cannot be made to do:
// a second player beside mpv (two mpv share one bus name), a browser's session, artwork from any address, and
// a player that stops answering. It is told what to do on its standard input, one line at a time. Header only,
// so that unit tests and journeys share it.
namespace VorleQuib::Testing {

// Commands are read inside the same main loop that answers bus calls, so the sleep of "hang" holds
// up both. A line is split at its first space into the command and the rest, and "title" splits
// the rest once more into title and artwork. While playing, the position is the time since the
// script started, whatever the track; otherwise it is 0. The end of standard input stops the loop.
// SetPosition, Next, Previous and Raise are accepted and change nothing.
inline const QByteArray MprisStandInScript = R"py(
import sys, time
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

ROOT = 'org.mpris.MediaPlayer2'
PLAYER = 'org.mpris.MediaPlayer2.Player'
PROPERTIES = 'org.freedesktop.DBus.Properties'

class Player(dbus.service.Object):
    def __init__(self, bus, name, title, art):
        dbus.service.Object.__init__(self, bus, '/org/mpris/MediaPlayer2')
        self.root = {'Identity': name, 'CanRaise': False, 'CanQuit': False,
                     'DesktopEntry': '', 'SupportedUriSchemes': dbus.Array([], 's'),
                     'SupportedMimeTypes': dbus.Array([], 's'), 'HasTrackList': False}
        self.player = {'PlaybackStatus': 'Playing', 'Rate': 1.0, 'Volume': 1.0, 'Position': dbus.Int64(0),
                       'CanGoNext': True, 'CanGoPrevious': True, 'CanPlay': True, 'CanPause': True,
                       'CanSeek': True, 'CanControl': True, 'Metadata': self.metadata(title, art)}
        self.started = time.monotonic()

    def metadata(self, title, art):
        values = {'mpris:trackid': dbus.ObjectPath('/track/1'), 'mpris:length': dbus.Int64(180 * 1000000),
                  'xesam:title': title, 'xesam:artist': dbus.Array(['Stand-in'], 's')}
        if art:
            values['mpris:artUrl'] = art
        return dbus.Dictionary(values, 'sv')

    def values(self, interface):
        if interface == ROOT:
            return self.root
        if interface == PLAYER:
            playing = self.player['PlaybackStatus'] == 'Playing'
            self.player['Position'] = dbus.Int64(int((time.monotonic() - self.started) * 1000000) if playing else 0)
            return self.player
        raise dbus.exceptions.DBusException('no such interface', name='org.freedesktop.DBus.Error.UnknownInterface')

    def change(self, **changed):
        self.player.update(changed)
        self.PropertiesChanged(PLAYER, dbus.Dictionary(changed, 'sv'), dbus.Array([], 's'))

    @dbus.service.method(PROPERTIES, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.values(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary(self.values(interface), 'sv')

    @dbus.service.method(PROPERTIES, in_signature='ssv')
    def Set(self, interface, name, value):
        self.change(**{name: value})

    @dbus.service.signal(PROPERTIES, signature='sa{sv}as')
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method(ROOT)
    def Raise(self):
        pass

    @dbus.service.method(PLAYER)
    def PlayPause(self):
        self.change(PlaybackStatus='Paused' if self.player['PlaybackStatus'] == 'Playing' else 'Playing')

    @dbus.service.method(PLAYER)
    def Play(self):
        self.change(PlaybackStatus='Playing')

    @dbus.service.method(PLAYER)
    def Pause(self):
        self.change(PlaybackStatus='Paused')

    @dbus.service.method(PLAYER)
    def Next(self):
        pass

    @dbus.service.method(PLAYER)
    def Previous(self):
        pass

    @dbus.service.method(PLAYER, in_signature='ox')
    def SetPosition(self, track, position):
        pass

def command(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    word, _, rest = line.rstrip('\n').partition(' ')
    if word == 'title':
        title, _, art = rest.partition(' ')
        player.change(Metadata=player.metadata(title.replace('_', ' '), art))
    elif word == 'play':
        player.Play()
    elif word == 'pause':
        player.Pause()
    elif word == 'hang':
        # The main loop stops: calls wait unanswered, as with a player that hangs.
        time.sleep(float(rest))
    print('done', word, flush=True)
    return True

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name, title, art = sys.argv[1], sys.argv[2].replace('_', ' '), sys.argv[3] if len(sys.argv) > 3 else ''
player = Player(bus, name, title, art)
owned = dbus.service.BusName('org.mpris.MediaPlayer2.' + name, bus)
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
print('ready', flush=True)
loop.run()
)py";

class MprisStandIn {
public:
    /// Publishes "org.mpris.MediaPlayer2.NAME", playing `title`, with artwork from `art` when it is given.
    MprisStandIn(const QString& name, const QString& title, const QString& art = {}) : name_(name)
    {
        const QString script = folder_.filePath("player.py");
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write the player stand-in";
        file.write(MprisStandInScript);
        file.close();
        // Python's errors show up in the test's own output, while standard output stays readable
        // here for the "done" lines.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The script turns underscores back into spaces. Without artwork the last argument is
        // empty, and the track then has no "mpris:artUrl" at all.
        process_.start("/usr/bin/python3", {"-u", script, name, QString(title).replace(' ', '_'), art});
        // The bus name is the sign of a start. A command written before the script's loop runs
        // waits in the pipe.
        if (!WaitUntil([this] { return Published(); }))
            ADD_FAILURE() << "the player stand-in did not start";
    }
    ~MprisStandIn() { Quit(); }

    bool Published() const
    {
        // Without a bus connection there may be no interface to ask, which counts as not
        // published.
        const auto* bus = QDBusConnection::sessionBus().interface();
        return bus && bus->isServiceRegistered("org.mpris.MediaPlayer2." + name_).value();
    }

    /// A new track, with new artwork or none.
    void Play(const QString& title, const QString& art = {})
    {
        Tell("title " + QString(title).replace(' ', '_') + (art.isEmpty() ? QString() : " " + art));
    }
    void Resume() { Tell("play"); }
    void Pause() { Tell("pause"); }
    /// Stops answering calls for `seconds`; its bus name stays.
    void Hang(int seconds) { Tell(QString("hang %1").arg(seconds), false); }

    // Can be called before the destructor, which then finds the process ended and does nothing
    // more.
    void Quit()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        // Killed rather than asked, since a hanging script reads no commands. The bus drops the
        // name once the process's connection is gone.
        process_.kill();
        process_.waitForFinished(5000);
        if (!WaitUntil([this] { return !Published(); }, 5s))
            ADD_FAILURE() << "the player stand-in kept its name";
    }

private:
    // Sends one command and, unless told otherwise, waits for its confirmation. Hang does not
    // wait, since its "done" comes only after the sleep.
    void Tell(const QString& line, bool wait = true)
    {
        process_.write((line + "\n").toUtf8());
        process_.waitForBytesWritten(2000);
        if (!wait)
            return;
        // Its "done" line says that it has announced the change.
        const bool done = WaitUntil([this] {
            // Gives the process up to 100 ms to deliver output on each try. Whatever is read is
            // used up, including the "ready" line from the start, which does not match.
            process_.waitForReadyRead(100);
            return process_.readAll().contains("done");
        });
        if (!done)
            ADD_FAILURE() << "the player stand-in did not take " << line.toStdString();
    }

    QString name_;
    // Declared before the process, so the folder is removed after the process object is gone.
    QTemporaryDir folder_;
    QProcess process_;
};

} // namespace VorleQuib::Testing
