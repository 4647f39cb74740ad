#!/usr/bin/python3
"""Plots of every model's repeats, rendered through the built plug-in.

For each model: the impulse response (a click, then the first repeats over
time) and the spectrum of its first repeat (the click's first echo alone). Rendered by nebulon_render at 48 kHz with the model's
default controls, except Delay Time 300 ms, Feedback 50 % and Mix 100 %, so
only the repeats are heard.

    /usr/bin/python3 docs/plots/make_plots.py [--renderer PATH] [--out DIR] [--seconds S]

The pictures are the same bytes on every run: no time stamps, fixed fonts.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RATE = 48000
DELAY_MS = 300
CLICK_AT = 0.05  # seconds

MODELS = [
    "Analog", "Wet Analog", "BBD Analog", "Jet Analog", "The Warden", "Ribbon Drift",
    "Nimbus Delay", "Mod Digital", "Echo-Space", "Multihead Tape", "Digital",
]


def slug(name):
    return "".join(c.lower() if c.isalnum() else "-" for c in name).strip("-")


def write_wav(path, samples):
    data = samples.astype("<f4").tobytes()
    channels = samples.shape[1]
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", 16, 3, channels, RATE, RATE * 4 * channels, 4 * channels, 32)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_wav(path):
    with open(path, "rb") as f:
        raw = f.read()
    fmt = raw.find(b"fmt ")
    tag, channels = struct.unpack("<HH", raw[fmt + 8 : fmt + 12])
    bits = struct.unpack("<H", raw[fmt + 22 : fmt + 24])[0]
    data = raw.find(b"data")
    size = struct.unpack("<I", raw[data + 4 : data + 8])[0]
    body = raw[data + 8 : data + 8 + size]
    if bits != 32:
        sys.exit(f"unexpected {bits}-bit output from the renderer")
    return np.frombuffer(body, dtype="<f4").reshape(-1, channels).astype(np.float64)


def render(renderer, source, target, program, seconds):
    command = [renderer, source, target, f"program={program}", f"delayTime={DELAY_MS}",
               "feedback=50", "mix=100", "--tail", f"{seconds:g}"]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"renderer failed for program {program}:\n{result.stderr}")
    return read_wav(target)


def plot_model(name, out, path):
    left = out[:, 0]
    t = np.arange(len(left)) / RATE - CLICK_AT

    # The first repeat alone: from 20 ms before it to 20 ms before the second.
    first = int((CLICK_AT + DELAY_MS / 1000.0 - 0.02) * RATE)
    repeats = left[first : first + int(DELAY_MS / 1000.0 * RATE)]
    window = np.hanning(len(repeats))
    spectrum = np.abs(np.fft.rfft(repeats * window))
    freqs = np.fft.rfftfreq(len(repeats), 1.0 / RATE)
    level = 20 * np.log10(np.maximum(spectrum / max(spectrum.max(), 1e-30), 1e-6))

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 5.2), dpi=100)
    figure.suptitle(f"{name}: delay {DELAY_MS} ms, feedback 50 %, mix 100 %", fontsize=11)

    top.plot(t * 1000.0, left, linewidth=0.6, color="#1f4e79")
    top.set_xlim(-20, (len(left) / RATE - CLICK_AT) * 1000.0)
    top.set_xlabel("time after the click (ms)")
    top.set_ylabel("left output")
    top.grid(alpha=0.3)

    shown = (freqs >= 20) & (freqs <= 20000)
    bottom.semilogx(freqs[shown], level[shown], linewidth=0.7, color="#a0522d")
    bottom.set_xlim(20, 20000)
    bottom.set_ylim(-60, 3)
    bottom.set_xlabel("frequency (Hz)")
    bottom.set_ylabel("first repeat (dB)")
    bottom.grid(alpha=0.3, which="both")

    figure.tight_layout()
    figure.savefig(path, metadata={"Software": None})
    plt.close(figure)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--renderer", default=os.path.join(root, "build", "tools", "nebulon_render"))
    parser.add_argument("--out", default=here)
    parser.add_argument("--seconds", type=float, default=1.5, help="length of each response")
    args = parser.parse_args()

    plt.rcParams.update({"font.family": "DejaVu Sans", "svg.hashsalt": "nebulon", "path.simplify": False})
    os.makedirs(args.out, exist_ok=True)

    with tempfile.TemporaryDirectory() as scratch:
        click = np.zeros((int(0.1 * RATE), 2))
        click[int(CLICK_AT * RATE), :] = 0.8
        source = os.path.join(scratch, "click.wav")
        write_wav(source, click)

        for program, name in enumerate(MODELS, start=1):
            out = render(args.renderer, source, os.path.join(scratch, "out.wav"), program, args.seconds)
            path = os.path.join(args.out, f"{program:02d}-{slug(name)}.png")
            plot_model(name, out, path)
            print(path)


if __name__ == "__main__":
    main()
