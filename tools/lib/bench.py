"""Runs inside tools/desktop for tools/bench: starts the floor and the program with a frame trace, drives the
program's opening and closing with the pointer, and prints the figures."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

build, runs = sys.argv[1], int(sys.argv[2])
only_terminal = len(sys.argv) > 3 and sys.argv[3] == "terminal"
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


def start(program, arguments, trace, home):
    environment = dict(os.environ, VORLEQUIB_FRAME_TRACE=trace, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                       XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache")
    os.makedirs(f"{home}/.local/share", exist_ok=True)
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


def pointer(x, y, click=False):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    if click:
        subprocess.run(["xdotool", "click", "1"], check=True)


def measure_floor(folder):
    trace = f"{folder}/floor.trace"
    launched = now()
    animate = launched + 2500
    process = start(f"{build}/bench/BenchFloor", ["--animate-at", "%.0f" % animate], trace, f"{folder}/floor-home")
    try:
        first = first_paint(trace, launched)
        time.sleep(max(0, (animate + 1300 - now()) / 1000))
    finally:
        process.terminate()
        process.wait()
    return first, frames(trace_lines(trace), animate, animate + 1200)


def measure_program(folder):
    trace = f"{folder}/program.trace"
    pointer(width // 2, height - 1)
    launched = now()
    process = start(f"{build}/app/VorleQuib", [], trace, f"{folder}/program-home")
    try:
        first = first_paint(trace, launched)
        time.sleep(3)  # the start settles: the first layout, fonts, the closed shape coming to rest
        idle_start = now()
        time.sleep(5)
        idle_end = now()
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
    idle = [line for line in lines if idle_start <= line[0] < idle_end]
    idle_frames = sum(1 for line in idle if line[1] in ("tick", "paint"))
    idle_polls = sum(1 for line in idle if line[1] == "poll")
    moving = frames(lines, opening, closing) + frames(lines, closing, done)
    return first, idle_frames, idle_polls, moving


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
    verdict = lambda ok: "ok" if ok else "MISSED"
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
    verdict = lambda ok: "ok" if ok else "MISSED"
    print(f"search keystroke with 1,000 entries: {statistics.median(medians):.2f} ms = {ratio:.2f} x the floor's"
          f" {floor_frame_ms:.2f} ms frame (target 10 x): {verdict(ratio <= 10)}; slowest {max(slowest):.2f} ms")


def main():
    if only_terminal:
        with tempfile.TemporaryDirectory() as folder:
            measure_terminal(folder)
        return
    floor_first, floor_frames, program_first, program_frames, idle_frames, idle_polls = [], [], [], [], [], []
    with tempfile.TemporaryDirectory() as folder:
        for run in range(runs):
            first, costs = measure_floor(f"{folder}/{run}")
            floor_first.append(first)
            floor_frames.append(statistics.median(costs) if costs else float("nan"))
            first, frames_idle, polls_idle, moving = measure_program(f"{folder}/{run}")
            program_first.append(first)
            idle_frames.append(frames_idle)
            idle_polls.append(polls_idle)
            program_frames.append(percentile(moving, 0.95) if moving else float("nan"))
            print(f"  run {run + 1}: floor first frame {floor_first[-1]:.0f} ms, frame {floor_frames[-1]:.2f} ms;"
                  f" program first frame {program_first[-1]:.0f} ms, 95 % of {len(moving)} moving frames within"
                  f" {program_frames[-1]:.2f} ms; idle: {frames_idle} frames, {polls_idle} pointer polls")
    floor_first_ms, floor_frame_ms = statistics.median(floor_first), statistics.median(floor_frames)
    first_ratio = statistics.median(program_first) / floor_first_ms
    frame_ratio = statistics.median(program_frames) / floor_frame_ms
    verdict = lambda ok: "ok" if ok else "MISSED"
    print(f"first overlay frame: {statistics.median(program_first):.0f} ms = {first_ratio:.2f} x the floor's"
          f" {floor_first_ms:.0f} ms (target 2 x): {verdict(first_ratio <= 2)}")
    print(f"idle for 5 s: {max(idle_frames)} frames, {max(idle_polls)} pointer polls (target 0):"
          f" {verdict(max(idle_frames) == 0 and max(idle_polls) == 0)}")
    print(f"opening and closing: 95 % of frames within {statistics.median(program_frames):.2f} ms ="
          f" {frame_ratio:.2f} x the floor's {floor_frame_ms:.2f} ms (target 3 x): {verdict(frame_ratio <= 3)}")
    measure_clipboard(floor_frame_ms)
    with tempfile.TemporaryDirectory() as folder:
        measure_terminal(folder)


main()
