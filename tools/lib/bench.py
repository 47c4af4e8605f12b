"""Runs inside tools/desktop for tools/bench: starts the floor and the program with a frame trace, drives the
program's opening and closing with the pointer, and prints the figures."""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

build, runs = sys.argv[1], int(sys.argv[2])
mode = sys.argv[3] if len(sys.argv) > 3 else ""
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
configuration = sys.argv[5] if len(sys.argv) > 5 else None
width, height = (int(n) for n in subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                                                 check=True).stdout.split())


def now():
    return time.time() * 1000


def trace_lines(path):
    lines = []
    with open(path, encoding="utf-8") as file:
        for line in file:
            wall, kind, taken, *detail = line.rstrip("\n").split(" ", 3)
            lines.append((float(wall), kind, float(taken), detail[0] if detail else ""))
    return lines


def frames(lines, start, end):
    """Each tick in [start, end) with the paints that follow it before the next tick: its cost in ms."""
    costs, current = [], None
    for wall, kind, taken, _ in lines:
        if not start <= wall < end:
            continue
        if kind == "tick":
            if current is not None:
                costs.append(current)
            current = taken
        elif kind == "paint" and current is not None:
            current += taken
    if current is not None:
        costs.append(current)
    return costs


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


# The settings of a user past the tour: the default row and what is on by default; "every feature" adds what is off
# by default (the terminal) and puts every widget in the row. The chat bridge stays off: its peer is a service
# outside this machine.
EVERY_WIDGET = ["calendar", "media", "shortcuts", "mirror", "notes", "quickApps", "todoList", "activity", "timer",
                "aiUsage", "clipboard", "weather", "tray", "pulse", "volume", "network", "power", "screenshot"]
CONFIGURATIONS = {
    "default row": {"onboardingCompleted": True, "generalSettings": {"layoutStyle": "pill"}},
    "every feature": {"onboardingCompleted": True, "generalSettings": {"layoutStyle": "pill"},
                      "terminalSettings": {"enabled": True}, "quibSettings": {"enabledWidgets": EVERY_WIDGET}},
}


def start(program, arguments, trace, home, settings=None):
    environment = dict(os.environ, VORLEQUIB_FRAME_TRACE=trace, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                       XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache")
    os.makedirs(f"{home}/.local/share/VorleQuib", exist_ok=True)
    if settings is not None:
        with open(f"{home}/.local/share/VorleQuib/settings.json", "w", encoding="utf-8") as file:
            json.dump(settings, file)
    return subprocess.Popen([program, *arguments], env=environment, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def first_paint(trace, launched, patience=20):
    deadline = time.time() + patience
    while time.time() < deadline:
        if os.path.exists(trace):
            paints = [wall for wall, kind, _, _ in trace_lines(trace) if kind == "paint"]
            if paints:
                return paints[0] - launched
        time.sleep(0.02)
    raise SystemExit("no frame within %d s" % patience)


def resident_mb(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as file:
        for line in file:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise SystemExit("no resident size for process %d" % pid)


def processor_ms(pid):
    """The processor time of every thread of the process so far, from the scheduler's nanosecond counts."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat", encoding="utf-8") as file:
                total += int(file.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e6


def idle(process, trace, launched):
    """Idles through both windows (IDLE_WINDOWS, seconds after the start): the frames and pointer polls traced
    over both, the share of a core used (%) in each, and the resident MB at the end of the first."""
    moments = sorted({moment for window in IDLE_WINDOWS for moment in window})
    used, resident = {}, None
    for moment in moments:
        time.sleep(max(0, (launched + moment * 1000 - now()) / 1000))
        used[moment] = (now(), processor_ms(process.pid))
        if moment == IDLE_WINDOWS[0][1]:
            resident = resident_mb(process.pid)
    began, ended = used[moments[0]][0], used[moments[-1]][0]
    lines = [line for line in trace_lines(trace) if began <= line[0] < ended]
    shares = [100 * (used[end][1] - used[start][1]) / (used[end][0] - used[start][0])
              for start, end in IDLE_WINDOWS]
    return (sum(1 for line in lines if line[1] in ("tick", "paint")), sum(1 for line in lines if line[1] == "poll"),
            shares, resident)


def pointer(x, y, click=False):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    if click:
        subprocess.run(["xdotool", "click", "1"], check=True)


SETTLE_S, IDLE_S = 3, 15
# The idle windows, in seconds after the start: the first begins once the start has settled (the first layout,
# the fonts, the closed shape coming to rest); the later one once the widget gallery has been built as well,
# about 6 s after the window appears.
IDLE_WINDOWS = [(SETTLE_S, SETTLE_S + IDLE_S), (10, 10 + IDLE_S)]
IDLE_END_S = max(end for _, end in IDLE_WINDOWS)


def measure_floor(folder):
    trace = f"{folder}/floor.trace"
    launched = now()
    animate = launched + (IDLE_END_S + 0.5) * 1000
    process = start(f"{build}/bench/BenchFloor", ["--animate-at", "%.0f" % animate], trace, f"{folder}/floor-home")
    try:
        first = first_paint(trace, launched)
        _, _, shares, resident = idle(process, trace, launched)
        time.sleep(max(0, (animate + 1300 - now()) / 1000))
    finally:
        process.terminate()
        process.wait()
    return {"first": first, "resident": resident, "share": shares[0], "later": shares[1],
            "frame": statistics.median(frames(trace_lines(trace), animate, animate + 1200) or [float("nan")])}


def measure_program(folder, settings):
    trace = f"{folder}/program.trace"
    pointer(width // 2, height - 1)
    launched = now()
    process = start(f"{build}/app/VorleQuib", [], trace, f"{folder}/program-home", settings)
    try:
        first = first_paint(trace, launched)
        idle_frames, idle_polls, shares, resident = idle(process, trace, launched)
        # Touch the top-centre strip, click the pill open, then leave: the panel closes.
        pointer(width // 2, 0)
        time.sleep(0.4)
        opening = now()
        pointer(width // 2, 12, click=True)
        time.sleep(1.2)
        pointer(width // 2, 40)
        time.sleep(0.3)
        closing = now()
        pointer(width // 2, height - 1)
        time.sleep(1.2)
        done = now()
        if process.poll() is not None:
            raise SystemExit("the program ended during the measurement (status %d)" % process.returncode)
    finally:
        process.terminate()
        process.wait()
    lines = trace_lines(trace)
    moving = frames(lines, opening, closing) + frames(lines, closing, done)
    return {"first": first, "idle frames": idle_frames, "idle polls": idle_polls, "share": shares[0],
            "later": shares[1],
            "resident": resident, "moving": percentile(moving, 0.95) if moving else float("nan"),
            "moving count": len(moving)}


def workspace_chords(log_path, patience=20):
    """The shortcut of each workspace, as the program logged them on registering: {"Quib": "ctrl+shift+1", ...}."""
    deadline = time.time() + patience
    while time.time() < deadline:
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as file:
                for line in file:
                    if "hotkeys: registered " in line:
                        registered = line.split("hotkeys: registered ", 1)[1].split(";", 1)[0]
                        pairs = (item.split("=", 1) for item in registered.split(",") if "=" in item)
                        return {name.strip(): chord.strip().lower().replace(" ", "") for name, chord in pairs}
        time.sleep(0.1)
    raise SystemExit("the program registered no shortcuts within %d s" % patience)


def closings(log_path):
    """How many motions of the panel the program logged as coming to rest closed."""
    with open(log_path, encoding="utf-8", errors="replace") as file:
        return len(re.findall(r"motion \w+ to closed: ", file.read()))


def measure_rounds(folder, name, settings, rounds, step_s=0.35, patience_s=4):
    """Rounds as a user plays them with the keyboard: a workspace's shortcut opens the panel on it, another's
    switches to the next, Escape closes it, and the next round waits until the program logs that the panel came to
    rest closed (a round whose closing it never logs counts as missed). The resident size is read 20 times over
    the rounds."""
    home = f"{folder}/rounds-home"
    log_path = f"{home}/.local/share/VorleQuib/logs/vorlequib.log"
    process = start(f"{build}/app/VorleQuib", [], f"{folder}/rounds.trace", home, settings)
    samples, missed = [], 0
    try:
        chords = workspace_chords(log_path)
        names = sorted(chords)
        # The terminal is opened but never switched to: there Escape belongs to the shell, not to the panel.
        targets = [name for name in names if name != "Terminal"]
        time.sleep(SETTLE_S)
        began = time.time()
        for number in range(1, rounds + 1):
            first = names[number % len(names)]
            second = next(target for target in targets[number % len(targets):] + targets if target != first)
            closed = closings(log_path)
            subprocess.run(["xdotool", "key", chords[first], "sleep", str(step_s), "key", chords[second], "sleep",
                            str(step_s), "key", "Escape"], check=True)
            deadline = time.time() + patience_s
            while closings(log_path) == closed and time.time() < deadline:
                time.sleep(0.05)
            missed += closings(log_path) == closed
            if process.poll() is not None:
                raise SystemExit("the program ended in round %d (status %d)" % (number, process.returncode))
            if number % max(1, rounds // 20) == 0:
                samples.append((number, resident_mb(process.pid)))
        seconds = time.time() - began
    finally:
        process.terminate()
        process.wait()
    # Flat: past the first tenth, which fills caches and pools, the resident size grows by under 5 %.
    warm = next(mb for number, mb in samples if number >= rounds // 10)
    last = statistics.median(mb for _, mb in samples[-3:])
    growth = 100 * (last - warm) / warm
    trail = ", ".join(f"{number}: {mb:.0f}" for number, mb in samples[:: max(1, len(samples) // 10)])
    print(f"  {name}: {rounds} rounds over {', '.join(names)} in {seconds / 60:.1f} min, {missed} missed (no"
          f" closing logged); MB by round: {trail}")
    print(f"{name}: memory over {rounds} rounds of opening, switching and closing: {warm:.1f} MB at round"
          f" {rounds // 10}, {last:.1f} MB at the end = {growth:+.1f} % (target flat, under 5 %):"
          f" {verdict(growth < 5 and missed == 0)}")


def verdict(ok):
    return "ok" if ok else "MISSED"


def terminal_text(path, size=50 * 1024 * 1024):
    """Lines as a build or a log prints them: plain words, 256 and true colours, accents and wide characters."""
    lines = [
        "compiling src/feature/part_%d.cpp ... done in 0.%03d s\n",
        "\x1b[38;5;%dmwarning\x1b[0m: unused variable 'value_%d' [-Wunused-variable]\n",
        "\x1b[38;2;90;160;%dmtrue colour\x1b[0m caf\u00e9 na\u00efve \u65e5\u672c\u8a9e line %d\n",
    ]
    written, number = 0, 0
    with open(path, "w", encoding="utf-8") as file:
        while written < size:
            line = lines[number % 3] % (number % 256, number)
            file.write(line)
            written += len(line.encode("utf-8"))
            number += 1
    return os.path.getsize(path)


def measure_terminal(folder):
    """50 MB printed in xterm and in the program's terminal: seconds each, the longest UI stall, peak memory."""
    path = f"{folder}/print.txt"
    size = terminal_text(path)
    xterm_times, ours, stalls, memory = [], [], [], []
    for _ in range(runs):
        began = time.time()
        subprocess.run(["xterm", "-geometry", "80x24", "-e", "cat", path], check=True)
        xterm_times.append(time.time() - began)
        result = subprocess.run([f"{build}/bench/BenchTerminal", path], capture_output=True, text=True, timeout=600)
        words = result.stdout.split()
        if result.returncode != 0 or not words:
            raise SystemExit("the terminal benchmark failed: " + result.stdout + result.stderr)
        ours.append(float(words[0]))
        stalls.append(float(words[words.index("stall") + 1]))
        memory.append(float(words[words.index("memory") + 1]))
        print(f"  terminal run: xterm {xterm_times[-1]:.2f} s, ours {ours[-1]:.2f} s, longest UI stall"
              f" {stalls[-1]:.1f} ms, peak memory {memory[-1]:.0f} MB")
    ratio = statistics.median(ours) / statistics.median(xterm_times)
    print(f"printing {size / 1048576:.0f} MB: {statistics.median(ours):.2f} s = {ratio:.2f} x xterm's"
          f" {statistics.median(xterm_times):.2f} s (target 2 x): {verdict(ratio <= 2)}")
    print(f"  longest UI stall {max(stalls):.1f} ms (target under 50 ms): {verdict(max(stalls) < 50)};"
          f" peak memory {max(memory):.0f} MB (bounded: the replay keeps 1 MB, the screen its scrollback)")


def measure_clipboard(floor_frame_ms):
    """A search keystroke in a history of 1,000 entries, drawn, against the floor's frame."""
    medians, slowest = [], []
    for _ in range(runs):
        result = subprocess.run([f"{build}/bench/BenchClipboard"], capture_output=True, text=True, timeout=600)
        words = result.stdout.split()
        if result.returncode != 0 or "median" not in words:
            raise SystemExit("the clipboard benchmark failed: " + result.stdout + result.stderr)
        medians.append(float(words[words.index("median") + 1]))
        slowest.append(float(words[words.index("slowest") + 1]))
        print(f"  clipboard run: {result.stdout.strip()}")
    ratio = statistics.median(medians) / floor_frame_ms
    print(f"search keystroke with 1,000 entries: {statistics.median(medians):.2f} ms = {ratio:.2f} x the floor's"
          f" {floor_frame_ms:.2f} ms frame (target 10 x): {verdict(ratio <= 10)}; slowest {max(slowest):.2f} ms")


def main():
    if mode == "terminal":
        with tempfile.TemporaryDirectory() as folder:
            measure_terminal(folder)
        return
    if mode == "rounds":
        with tempfile.TemporaryDirectory() as folder:
            for name, settings in CONFIGURATIONS.items():
                if configuration and name != configuration:
                    continue
                os.makedirs(f"{folder}/{name}")
                measure_rounds(f"{folder}/{name}", name, settings, rounds)
        return
    floor, program = [], {name: [] for name in CONFIGURATIONS}
    with tempfile.TemporaryDirectory() as folder:
        for run in range(runs):
            floor.append(measure_floor(f"{folder}/{run}"))
            print(f"  run {run + 1}: floor first frame {floor[-1]['first']:.0f} ms, resident"
                  f" {floor[-1]['resident']:.1f} MB, idle {floor[-1]['share']:.3f} % of a core"
                  f" (later {floor[-1]['later']:.3f} %), frame"
                  f" {floor[-1]['frame']:.2f} ms")
            for name, settings in CONFIGURATIONS.items():
                figures = measure_program(f"{folder}/{run}/{name}", settings)
                program[name].append(figures)
                print(f"  run {run + 1}, {name}: first frame {figures['first']:.0f} ms, resident"
                      f" {figures['resident']:.1f} MB, idle {figures['share']:.3f} % of a core"
                      f" (later {figures['later']:.3f} %),"
                      f" {figures['idle frames']} frames, {figures['idle polls']} pointer polls; 95 % of"
                      f" {figures['moving count']} moving frames within {figures['moving']:.2f} ms")
    floored = {key: statistics.median(figures[key] for figures in floor) for key in floor[0]}
    print(f"floor: first frame {floored['first']:.0f} ms, resident after {IDLE_S} s idle {floored['resident']:.1f}"
          f" MB, idle {floored['share']:.3f} % of a core (later {floored['later']:.3f} %), frame"
          f" {floored['frame']:.2f} ms")
    for name, measured in program.items():
        median = lambda key: statistics.median(figures[key] for figures in measured)
        first, resident, moving = median("first"), median("resident"), median("moving")
        frames_idle = max(figures["idle frames"] for figures in measured)
        polls_idle = max(figures["idle polls"] for figures in measured)
        share, later = median("share"), median("later")
        print(f"{name}: first overlay frame: {first:.0f} ms = {first / floored['first']:.2f} x the floor's"
              f" {floored['first']:.0f} ms (target 2 x, aim 1.5 x): {verdict(first / floored['first'] <= 2)}")
        print(f"{name}: resident after {IDLE_S} s idle: {resident:.1f} MB = {resident / floored['resident']:.2f} x"
              f" the floor's {floored['resident']:.1f} MB (target 2 x, aim 1.5 x):"
              f" {verdict(resident / floored['resident'] <= 2)}")
        for (began, ended), used, floors in ((IDLE_WINDOWS[0], share, floored["share"]),
                                             (IDLE_WINDOWS[1], later, floored["later"])):
            print(f"{name}: idle from {began} to {ended} s after the start: {used:.3f} % of a core (the floor's"
                  f" {floors:.3f} %), {frames_idle} frames, {polls_idle} pointer polls from {IDLE_WINDOWS[0][0]}"
                  f" to {IDLE_END_S} s (target under 0.1 %, no frame, no poll):"
                  f" {verdict(used < 0.1 and frames_idle == 0 and polls_idle == 0)}")
        print(f"{name}: opening and closing: 95 % of frames within {moving:.2f} ms ="
              f" {moving / floored['frame']:.2f} x the floor's {floored['frame']:.2f} ms (target 3 x):"
              f" {verdict(moving / floored['frame'] <= 3)}")
    if mode == "overlay":
        return
    measure_clipboard(floored["frame"])
    with tempfile.TemporaryDirectory() as folder:
        measure_terminal(folder)


main()
