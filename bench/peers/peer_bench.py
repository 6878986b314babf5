#!/usr/bin/env python3
"""Pellimo against another paint program, measured in the same run.

Each program is started in turn, RUNS times, in one Xvfb, from a fresh home
folder (no saved state), under perf's sampler with the monotonic clock:

  start     started without a file, to its settled first frame
  open      started with each PICTURE, to its settled frame, and its peak
            resident memory
  zoom      with the picture open, both windows at the same size and at
            100 %, one zoom step out and one back in, each from the
            program's first sample after the key to its last one before it
            goes idle, and the server's drawing that follows at once

The settled frame is the last sample, of the program's threads or of the X
server, before both go idle for 100 ms; a start is timed from the program's
first sample (its exec). The figures are medians, and each goal is a ratio of
medians, so the two programs meet the same machine, load and X server.

  bench/peers/peer_bench.py --pellimo build/pellimo [--peer mtpaint]
                            [--runs 5] PICTURE...

PELLIMO is a built pellimo executable with config/ and plugins/ beside it (the
run command's build: tools/run.sh, or cmake -DPELLIMO_TESTS=OFF). The peer is
any program that opens a picture named on its command line and zooms with the
- and + keys ("4" sets its 100 %; mtPaint's keys). Needs Xvfb, xdotool and
perf (tools/install-deps.sh bench installs them and mtPaint). A photograph-like
6000 x 4000 pair, as the figures on record were measured with:

  convert -size 6000x4000 plasma:fractal -blur 0x2 -attenuate 0.1 \
          +noise Gaussian -depth 8 -define png:color-type=2 photo.png
  convert photo.png -quality 98 -sampling-factor 1x1 photo.jpg
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GAP_MS = 100.0
SERVER_TAIL_MS = 2.0
WINDOW = (1000, 700)


def wait_for(predicate, timeout=30.0, step=0.01):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise RuntimeError("timed out")


def processor_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_idle(pid, quiet=0.25):
    """Returns once the process's processor time stays the same for `quiet`
    seconds, longer than the gap that marks the settled frame."""
    before = -1
    while True:
        now = processor_ticks(pid)
        if now == before:
            return
        before = now
        time.sleep(quiet)


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def sample_times(data):
    """Sample times in ms (monotonic clock) from a perf.data file."""
    out = subprocess.run(["perf", "script", "-i", data, "-F", "time"], capture_output=True, text=True).stdout
    return sorted(float(field.rstrip(":")) * 1000.0 for field in out.split())


def settled(times):
    """First sample and the last sample before the first 100 ms gap."""
    if not times:
        return None
    last = times[0]
    for t in times[1:]:
        if t - last > GAP_MS:
            break
        last = t
    return times[0], last


class Program:
    def __init__(self, name, command, window_name, hundred_key, zoom_keys, work):
        self.name, self.command, self.window_name = name, command, window_name
        self.hundred_key, self.zoom_keys, self.work = hundred_key, zoom_keys, work

    def home(self):
        home = os.path.join(self.work, "home-" + self.name)
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        return home


def pellimo_program(executable, work):
    app = os.path.join(work, "pellimo-app")
    os.makedirs(os.path.join(app, "cache"), exist_ok=True)
    # A portable copy keeps its settings and state beside itself; clearing
    # them before each start (reset_pellimo) makes every start a first one.
    shutil.copy(executable, os.path.join(app, "pellimo_portable"))
    for part in ("config", "plugins"):
        link = os.path.join(app, part)
        if not os.path.exists(link):
            os.symlink(os.path.join(os.path.dirname(os.path.realpath(executable)), part), link)
    return Program("pellimo", [os.path.join(app, "pellimo_portable")], "^Pellimo", "ctrl+1", ("minus", "plus"), work)


def reset_pellimo(program):
    app = os.path.dirname(program.command[0])
    for entry in os.listdir(app):
        if entry not in ("config", "plugins", "pellimo_portable"):
            path = os.path.join(app, entry)
            shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    os.makedirs(os.path.join(app, "cache"))


def window_of(name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True).stdout
    ids = out.split()
    return ids[-1] if ids else None


class Run:
    """One start of a program under the sampler."""

    def __init__(self, program, picture, xvfb_pid):
        self.program, self.xvfb_pid = program, xvfb_pid
        self.data = os.path.join(program.work, "start.data")
        if program.name == "pellimo":
            reset_pellimo(program)
        env = dict(os.environ, HOME=program.home(), XDG_RUNTIME_DIR=program.work)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        args = program.command + ([picture] if picture else [])
        self.perf = subprocess.Popen(["perf", "record", "-q", "-F", "20000", "-k", "CLOCK_MONOTONIC", "-o", self.data, "--"] + args,
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: window_of(program.window_name))
        self.pid = wait_for(self.child)
        wait_idle(self.pid)

    def child(self):
        out = subprocess.run(["pgrep", "-P", str(self.perf.pid)], capture_output=True, text=True).stdout.split()
        return int(out[0]) if out else None

    def step(self, key):
        """Sends one key and returns the time in ms from the program's first
        sample after it to the settled frame."""
        data = os.path.join(self.program.work, "step.data")
        perf = subprocess.Popen(["perf", "record", "-q", "-F", "20000", "-k", "CLOCK_MONOTONIC", "-o", data,
                                 "-p", "%d,%d" % (self.pid, self.xvfb_pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.4)  # the sampler attaches
        sent = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000.0
        subprocess.run(["xdotool", "key", key], check=True)
        wait_idle(self.pid)
        perf.send_signal(2)
        perf.wait()
        # The program's own samples say when it took the key and when it was
        # done; the server's samples right after its last one are the frame
        # being drawn. Later server work (the key sender leaving) is not.
        rows = []
        for line in subprocess.run(["perf", "script", "-i", data, "-F", "pid,time"], capture_output=True,
                                   text=True).stdout.split("\n"):
            parts = line.split()
            if len(parts) == 2:
                t = float(parts[1].rstrip(":")) * 1000.0
                if t >= sent:
                    rows.append((t, int(parts[0].split("/")[0]) == self.pid))
        rows.sort()
        own = settled([t for t, mine in rows if mine])
        if not own:
            return float("nan")
        end = own[1]
        for t, mine in rows:
            if not mine and end < t < end + SERVER_TAIL_MS:
                end = t
        return end - own[0]

    def prepare_zoom(self):
        subprocess.run(["xdotool", "windowsize", "--sync", self.window, str(WINDOW[0]), str(WINDOW[1])], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        wait_idle(self.pid)
        subprocess.run(["xdotool", "key", self.program.hundred_key], check=True)
        wait_idle(self.pid)

    def end(self):
        os.kill(self.pid, 15)
        self.perf.wait()
        return settled(sample_times(self.data))


def main():
    parser = argparse.ArgumentParser(description="Pellimo against another paint program in the same run.")
    parser.add_argument("--pellimo", required=True)
    parser.add_argument("--peer", default="mtpaint")
    parser.add_argument("--peer-window", default="^mtPaint ")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("pictures", nargs="*")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "perf", options.peer):
        if not shutil.which(tool):
            sys.exit("%s is missing" % tool)

    work = tempfile.mkdtemp()
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset", "-displayfd", str(write_end)],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    os.environ["DISPLAY"] = ":" + os.read(read_end, 64).decode().strip()
    programs = [Program("peer", [options.peer], options.peer_window, "4", ("minus", "plus"), work),
                pellimo_program(options.pellimo, work)]
    results = {}  # (program, measure) -> list of figures

    def note(program, measure, value):
        results.setdefault((program.name, measure), []).append(value)

    try:
        for _ in range(options.runs):
            for program in programs:
                run = Run(program, None, xvfb.pid)
                note(program, "interface KiB", peak_kib(run.pid))
                span = run.end()
                note(program, "start ms", span[1] - span[0])
            for picture in options.pictures:
                label = os.path.basename(picture)
                for program in programs:
                    run = Run(program, picture, xvfb.pid)
                    note(program, "open %s KiB" % label, peak_kib(run.pid))
                    run.prepare_zoom()
                    for _ in range(3):
                        note(program, "zoom out %s ms" % label, run.step(program.zoom_keys[0]))
                        note(program, "zoom in %s ms" % label, run.step(program.zoom_keys[1]))
                    span = run.end()
                    note(program, "open %s ms" % label, span[1] - span[0])
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)

    measures = []
    for (_, measure) in results:
        if measure not in measures:
            measures.append(measure)
    print("%-28s %18s %18s %8s" % ("median (min)", "peer", "pellimo", "ratio"))
    for measure in measures:
        peer, own = results.get(("peer", measure)), results.get(("pellimo", measure))
        if not peer or not own:
            continue
        p, o = statistics.median(peer), statistics.median(own)
        print("%-28s %10.1f (%5.1f) %10.1f (%5.1f) %7.2fx" % (measure, p, min(peer), o, min(own), o / p if p else float("nan")))
    interface = statistics.median(results[("pellimo", "interface KiB")])
    for picture in options.pictures:
        label = os.path.basename(picture)
        size = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True, text=True).stdout.split()
        if len(size) == 2:
            canvas = int(size[0]) * int(size[1]) * 4 / 1024.0
            peak = statistics.median(results[("pellimo", "open %s KiB" % label)])
            print("pellimo's peak memory opening %s: %.2fx the canvas bytes plus the interface (%.0f KiB, canvas %.0f, interface %.0f)"
                  % (label, peak / (canvas + interface), peak, canvas, interface))


if __name__ == "__main__":
    main()
