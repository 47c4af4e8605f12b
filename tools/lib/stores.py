# The program's stores, as tools/store-kills and tools/store-damage see them: where each lives, realistic data to
# seed it with, how to tell that it is whole, and how to run the program on them. Imported by those two tools,
# which run inside tools/desktop; not run by itself.
#
# Every file the program writes, found by its writers (Files::Replace, JsonFile, QSaveFile, SQLite):
#   settings.json              the settings, with the onboarding state and the agents' choices (JsonFile, ".bad")
#   vorlequib.db (+ -wal)      to-dos and notes (SQLite with a write-ahead journal, ".damaged-TIME")
#   timers.json                the timers (".damaged-TIME" at the first save after a failed read)
#   Clipboard/history.json     the clipboard history, its payloads in Clipboard/Payloads (".corrupt")
#   tray_state.json            the files held in the tray, their copies in the tray's folder (".damaged-TIME")
#   quib_video_history.json    the downloads history (".damaged-TIME")
#   ai-usage-cache.json        the AI usage cache (a cache: read failures only cost the figures until the next poll)
#   weatherCache.json          the weather cache (likewise)
#   HOME/.claude/settings.json, HOME/.codex/hooks.json
#                              the coding agents' configuration, edited when an agent is connected, with a
#                              ".vorlequib-backup" of the user's own first
#   logs/vorlequib.log         the log (appended to; no store)
# Not the program's own: WhatsApp/session.db is the chat bridge's (it keeps its own store), pending.json and
# "current" are the updater's, the start-up entry is the system's.

import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
UNDER_WINE = os.environ.get("VORLEQUIB_STORES_SYSTEM") == "windows"

# Texts that the seeded stores hold and that must never be lost.
TODOS = ["Renew the passport", "Call the dentist about Thursday", "Send the quarterly figures to Ines",
         "Buy oat milk", "Fix the bike's back light"]
NOTES = ["Standup: ship the tray fix, review Pavel's branch", "Gift ideas: a kettle, the blue scarf, concert tickets",
         "Wi-Fi at the cabin: Fjellstue-5G"]
CLIPPED = ["git rebase -i origin/main", "https://example.org/handbook/onboarding", "Meeting moved to 14:30",
           "#3b82f6"]
TIMERS = [("Tea", 240), ("Laundry", 2700)]
CLAUDE_OWN = {"model": "opus", "permissions": {"allow": ["Bash(npm test)"]}, "env": {"EDITOR": "vim"}}


def on_desktop(tool, wine):
    """Starts the tool again, with the same arguments, on a throw-away desktop of its own."""
    import sys
    desktop = [str(ROOT / "tools/desktop")] + (["--wine"] if wine else [])
    environment = dict(os.environ)
    if wine:
        environment["VORLEQUIB_STORES_SYSTEM"] = "windows"
    os.execvpe(desktop[0], desktop + [sys.executable, tool] + sys.argv[1:], environment)


def data_folder():
    if UNDER_WINE:
        return Path(os.environ["WINEPREFIX"]) / "drive_c/users" / os.environ["USER"] / "AppData/Local/VorleQuib"
    return Path(os.environ["XDG_DATA_HOME"]) / "VorleQuib"


def agents_home():
    """The folder of the agents' folders (CLAUDE_CONFIG_DIR and CODEX_HOME, which the desktop sets)."""
    return Path(os.environ["HOME"])


def program_environment():
    """Under Wine the agents' folders named as the Windows program reaches them, on the drive Z:. A sanitizer's
    report says where it was made."""
    environment = dict(os.environ)
    environment.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    if UNDER_WINE:
        for name in ("CLAUDE_CONFIG_DIR", "CODEX_HOME"):
            environment[name] = "Z:" + environment[name].replace("/", "\\")
    return environment


def program():
    return ROOT / ("build/windows/app/VorleQuib.exe" if UNDER_WINE else "build/dev/app/VorleQuib")


def stage_program():
    return ROOT / ("build/windows/test-programs/ClipboardStage.exe" if UNDER_WINE
                   else "build/dev/test-programs/ClipboardStage")


class Store:
    """One store: `area` the start of its log lines, `path` relative to the data folder (or absolute), `kind`
    "json" or "sqlite", `texts` the seeded texts that a whole copy of it holds, `cache` when losing it costs
    nothing."""

    def __init__(self, name, area, path, kind, texts=(), cache=False):
        self.name, self.area, self.path, self.kind, self.texts, self.cache = name, area, path, kind, texts, cache

    def file(self):
        return self.path if isinstance(self.path, Path) else data_folder() / self.path


def stores():
    home = agents_home()
    return [
        Store("settings", "settings:", "settings.json", "json", ["pill", "Europe/Oslo"]),
        Store("to-dos and notes", "productivity:", "vorlequib.db", "sqlite", TODOS + NOTES),
        Store("timers", "timers:", "timers.json", "json", [label for label, _ in TIMERS]),
        Store("clipboard history", "clipboard:", "Clipboard/history.json", "json", CLIPPED),
        Store("tray", "tray:", "tray_state.json", "json", ["quarterly-report.pdf"]),
        Store("downloads history", "quib video:", "quib_video_history.json", "json", ["Launch keynote.mp4"]),
        Store("AI usage cache", "ai usage:", "ai-usage-cache.json", "json", cache=True),
        Store("weather cache", "weather:", "weatherCache.json", "json", cache=True),
        Store("Claude's settings", "agents:", home / ".claude/settings.json", "json", ["Bash(npm test)"]),
        Store("Codex's hooks", "agents:", home / ".codex/hooks.json", "json", []),
    ]


def iso(seconds_ago=0):
    return time.strftime("%Y-%m-%dT%H:%M:%S+00:00", time.gmtime(time.time() - seconds_ago))


GUIDS = ["5d2c3b7a-1f00-4c0e-9a6b-0c1d2e3f4a%02x" % n for n in range(64)]

TODO_SCHEMA = ROOT / "src/VorleQuib.Core/Data/ProductivitySchema.cpp"


SETTINGS = {
    "onboardingCompleted": True,
    "generalSettings": {"layoutStyle": "pill"},
    "weatherWidgetSettings": {"useCurrentLocation": False, "manualLocation": "Oslo", "timeZone": "Europe/Oslo"},
    "agentsSettings": {"connectedAgents": ["claude", "codex"]},
}


def seed():
    """Writes realistic data into every store of an empty data folder, as a user's would look after some weeks."""
    folder = data_folder()
    folder.mkdir(parents=True, exist_ok=True)
    write_json(folder / "settings.json", SETTINGS)
    seed_database(folder / "vorlequib.db")
    entries = [{"id": GUIDS[n], "label": label, "totalSeconds": seconds, "remainingSeconds": seconds // 2,
                "state": "paused", "startedAt": iso(600), "expiresAt": ""} for n, (label, seconds) in
               enumerate(TIMERS)]
    write_json(folder / "timers.json", {"version": 2, "entries": entries, "expiredTimerIDs": []})
    items = [{"id": GUIDS[10 + n], "contentType": "text", "title": text, "textContent": text, "originalPaths": [],
              "capturedAt": iso(3600 * (n + 1))} for n, text in enumerate(CLIPPED)]
    write_json(folder / "Clipboard/history.json", {"version": 1, "items": items})
    held = folder / "Tray/quarterly-report.pdf"
    held.parent.mkdir(parents=True, exist_ok=True)
    held.write_bytes(b"%PDF-1.4\n% quarterly figures\n" + os.urandom(2048))
    write_json(folder / "tray_state.json", [{"path": str(held) if not UNDER_WINE else windows_path(held),
                                             "originalName": "quarterly-report.pdf"}])
    video = agents_home() / "Downloads/Launch keynote.mp4"
    video.parent.mkdir(parents=True, exist_ok=True)
    video.write_bytes(os.urandom(4096))
    write_json(folder / "quib_video_history.json", [{
        "id": GUIDS[30], "path": str(video) if not UNDER_WINE else windows_path(video), "fileSize": 4096,
        "completedAt": iso(86400)}])
    write_json(folder / "ai-usage-cache.json", [{"provider": "codex", "windows": [{"title": "5h", "usedPercent": 42}]}])
    unwritten_agents()


def unwritten_agents(backup=False):
    """The agents' configuration as the user left it, before the program connected them, which it does again at
    its next start; `backup` removes the copy of the user's own that it keeps from the first time."""
    home = agents_home()
    write_json(home / ".claude/settings.json", CLAUDE_OWN)
    (home / ".codex").mkdir(parents=True, exist_ok=True)
    (home / ".codex/hooks.json").unlink(missing_ok=True)
    if backup:
        (home / ".claude/settings.json.vorlequib-backup").unlink(missing_ok=True)


def unwritten_settings():
    """The settings as the user's older copy wrote them, which the program rewrites as it comes up."""
    write_json(data_folder() / "settings.json", SETTINGS)


def backup_problems():
    """The copy of the user's own agent configuration must be that, whole, when it is there."""
    backup = agents_home() / ".claude/settings.json.vorlequib-backup"
    if backup.exists() and json.loads(backup.read_text() or "null") != CLAUDE_OWN:
        return [f"the backup of Claude's settings is not the user's file: {backup.read_bytes()[:80]!r}"]
    return []


def windows_path(path):
    """A path as the Windows program names it: on the prefix's drive C:, or else on Z:, the whole tree."""
    drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
    if path.is_relative_to(drive):
        return "C:\\" + str(path.relative_to(drive)).replace("/", "\\")
    return "Z:" + str(path).replace("/", "\\")


def write_json(path, value):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(value, indent=2))


def schema_steps():
    """The schema's statements, taken from the program's own source so that the seeded file is the real layout."""
    import re
    source = TODO_SCHEMA.read_text()
    steps = []
    for module in re.findall(r'SchemaModule module\{\s*"(\w+)",\s*\{(.*?)\}\};', source, re.S):
        name, body = module
        text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', body))
        steps.append((name, text.replace("\\r\\n", "\n").replace("\\'", "'")))
    return steps


def seed_database(path):
    connection = sqlite3.connect(path)
    connection.execute("PRAGMA journal_mode = WAL;")
    connection.execute("CREATE TABLE IF NOT EXISTS schema_modules (name TEXT PRIMARY KEY, version INTEGER NOT NULL);")
    for name, step in schema_steps():
        connection.executescript(step)
        connection.execute("INSERT INTO schema_modules VALUES (?, 1)", (name,))
    now = int(time.time())
    for n, title in enumerate(TODOS):
        connection.execute("INSERT INTO todo_items (id, title, is_priority, created_at, sort_order) "
                           "VALUES (?, ?, ?, ?, ?)", (GUIDS[40 + n], title, int(n == 0), now - 3600 * n, n))
    for n, text in enumerate(NOTES):
        connection.execute("INSERT INTO notes (id, plain_text, rich_text, rich_text_kind, created_at, updated_at) "
                           "VALUES (?, ?, ?, 'plain', ?, ?)", (GUIDS[50 + n], text, text.encode(), now, now))
    connection.commit()
    connection.close()


# --- Whether a store is whole ---------------------------------------------------------------------------------

def read_store(store):
    """The store's content as one text, or None when the file is missing. Raises ValueError when it is not whole."""
    path = store.file()
    if not path.exists():
        return None
    if store.kind == "json":
        text = path.read_bytes().decode("utf-8-sig")
        try:
            return json.dumps(json.loads(text), sort_keys=True)
        except ValueError as error:
            raise ValueError(f"does not parse: {error}") from None
    with tempfile.TemporaryDirectory() as scratch:
        # A copy with its journal, so that looking never changes what the program finds next.
        for suffix in ("", "-wal"):
            if Path(str(path) + suffix).exists():
                shutil.copyfile(str(path) + suffix, Path(scratch) / ("db" + suffix))
        try:
            connection = sqlite3.connect(Path(scratch) / "db")
            check = connection.execute("PRAGMA integrity_check").fetchone()[0]
            if check != "ok":
                raise ValueError(f"integrity check: {check}")
            rows = connection.execute("SELECT title FROM todo_items UNION ALL SELECT plain_text FROM notes")
            text = json.dumps(sorted(row[0] for row in rows))
            connection.close()
            return text
        except sqlite3.DatabaseError as error:
            raise ValueError(f"not a database: {error}") from None


def todo_titles():
    """The to-dos' titles in the database now (its journal included), or nothing when it cannot be read."""
    try:
        content = read_store(stores()[1])
    except ValueError:
        return []
    return json.loads(content) if content else []


def problems(expected_texts=True):
    """What is wrong with the stores now: a list of lines, empty when every store is whole and holds its data."""
    found = []
    for store in stores():
        try:
            content = read_store(store)
        except (ValueError, OSError) as error:
            found.append(f"{store.name}: {error}")
            continue
        if content is None:
            if store.texts and expected_texts:
                found.append(f"{store.name}: the file is gone")
            continue
        if expected_texts:
            lost = [text for text in store.texts if text not in content]
            if lost:
                found.append(f"{store.name}: lost {lost}")
    return found


def contents():
    """Every store's content now, by name (None for a missing file, "!" for one that is not whole)."""
    result = {}
    for store in stores():
        try:
            result[store.name] = read_store(store)
        except (ValueError, OSError):
            result[store.name] = "!"
    return result


def set_aside_files():
    """Copies that the program made of files it could not read."""
    marks = (".bad", ".damaged-", ".corrupt")
    places = [data_folder(), data_folder() / "Clipboard", agents_home() / ".claude", agents_home() / ".codex"]
    return sorted(str(path) for place in places if place.exists() for path in place.iterdir()
                  if any(mark in path.name for mark in marks))


def leftovers():
    """Half-written files of an atomic replace that a kill left behind beside the stores."""
    names = {store.file().name for store in stores()}
    places = {store.file().parent for store in stores()}
    return sorted(str(path) for place in places if place.exists() for path in place.iterdir()
                  if any(path.name.startswith(name + ".") and path.name[len(name) + 1:].isalnum()
                         and len(path.name) - len(name) == 7 for name in names))


# --- The program -------------------------------------------------------------------------------------------------

def log_path():
    return data_folder() / "logs/vorlequib.log"


def log_lines():
    try:
        return log_path().read_text(errors="replace").splitlines()
    except OSError:
        return []


def offline():
    """A command prefix that gives the program a network of its own with this computer's loopback alone, where
    the system allows it (as root): the desktop's X server, buses and sound server are reached through files,
    which it keeps. Nothing where it is not allowed."""
    if subprocess.run(["unshare", "--net", "true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("cannot cut the program off the network here: it reaches the services it would", flush=True)
        return []
    return ["unshare", "--net", "sh", "-c", 'ip link set lo up 2>/dev/null; exec "$@"', "offline"]


class App:
    """One run of the program on this desktop: `path` another build's program, `errors` a file that takes what it
    writes to its standard error (the sanitizers' reports), `within` a command that it runs under."""

    def __init__(self, path=None, errors=None, within=()):
        path = str(path or program())
        command = list(within) + (["wine", path] if UNDER_WINE else [path])
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=errors or subprocess.DEVNULL, start_new_session=True,
                                        env=program_environment())
        self.started = time.monotonic()

    def wait_up(self, patience=40):
        """Whether the program came up: its overlay loaded and its hotkeys registered."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            text = "\n".join(log_lines())
            if "island loaded" in text and "hotkeys: registered" in text:
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.1)
        return False

    def open_panel(self):
        """Opens the widget panel, with the to-dos, as a user does: a click on the pill at the top of the screen."""
        for step in (["mousemove", "920", "300"], ["mousemove", "958", "2"], ["click", "1"]):
            subprocess.run(["xdotool"] + step, stderr=subprocess.DEVNULL)
            time.sleep(0.15)

    def add_todo(self, text):
        """Types a to-do into the open panel's to-do widget, whose "Add a to-do" stands at the panel's right."""
        for step in (["mousemove", "1273", "146"], ["click", "1"], ["type", "--delay", "8", text],
                     ["key", "Return"]):
            subprocess.run(["xdotool"] + step, stderr=subprocess.DEVNULL)
            time.sleep(0.2)

    def alive(self):
        return self.process.poll() is None

    def kill(self):
        """SIGKILL, of the program and of whatever it started (under Wine: the whole wine session)."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        if UNDER_WINE:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)

    def quit(self, patience=20):
        """Ends it as the system does at log-off; returns its exit code (None when it had to be killed)."""
        if UNDER_WINE:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        else:
            self.process.terminate()
        try:
            return self.process.wait(patience)
        except subprocess.TimeoutExpired:
            self.kill()
            return None


class Clipboard:
    """The journeys' clipboard stage: another program that copies on request."""

    def __init__(self):
        command = ["wine", str(stage_program())] if UNDER_WINE else [str(stage_program())]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def copy(self, text):
        """Whether the stage copied it; false once it is gone, as a kill under Wine ends it too."""
        try:
            self.process.stdin.write(f"text {text}\n")
            self.process.stdin.flush()
            return self.process.stdout.readline().strip() == "copied"
        except OSError:
            return False

    def close(self):
        try:
            if self.process.poll() is None:
                self.process.stdin.close()
            self.process.wait(5)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


def new_log_lines(before):
    return log_lines()[before:]


def randomness(seed_text):
    return random.Random(seed_text)
