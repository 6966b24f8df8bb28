#!/usr/bin/python3
"""How far the page's compressed sounds are from the game's own (the WAV clips of the desktop
build): each clip encoded at a few Ogg Vorbis qualities, decoded again and compared with the
original, with the bytes each costs. Not a test: the figures behind the quality scripts/web uses.
Figures: signal-to-noise ratio of the waveform; the spectral distance (the mean, over 46 ms
frames, of the RMS difference in dB of the spectrum where the original has something to hear,
within 30 dB of the frame's loudest part); the highest frequency with content in both
(within 60 dB of the clip's loudest part).
Usage: bench/sound_formats.py [SOUNDS_DIR]   (default build/assets/sounds; needs oggenc,
oggdec and python3-numpy)"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
QUALITIES = ["3", "1", "0", "-1"]
WINDOW, HOP = 2048, 512


def read(path):
    with wave.open(path) as w:
        samples = numpy.frombuffer(w.readframes(w.getnframes()), dtype=numpy.int16).astype(numpy.float64)
        return samples.reshape(-1, w.getnchannels()).mean(axis=1), w.getframerate()


def spectra(samples):
    window = numpy.hanning(WINDOW)
    frames = [samples[i:i + WINDOW] * window for i in range(0, len(samples) - WINDOW, HOP)]
    if not frames:
        frames = [numpy.pad(samples, (0, WINDOW - len(samples))) * window]
    return numpy.abs(numpy.fft.rfft(numpy.array(frames), axis=1)) ** 2


def compare(original, decoded, rate):
    length = min(len(original), len(decoded))
    original, decoded = original[:length], decoded[:length]
    noise = numpy.sum((original - decoded) ** 2)
    snr = 10 * numpy.log10(numpy.sum(original ** 2) / max(noise, 1e-9))
    heard, got = spectra(original), spectra(decoded)
    heard_db, got_db = 10 * numpy.log10(heard + 1e-3), 10 * numpy.log10(got + 1e-3)
    audible = heard_db > heard_db.max(axis=1, keepdims=True) - 30
    distances = [numpy.sqrt(numpy.mean((h[a] - g[a]) ** 2)) for h, g, a in zip(heard_db, got_db, audible) if a.any()]
    frequencies = numpy.fft.rfftfreq(WINDOW, 1 / rate)

    def top(db):
        loud = numpy.nonzero((db > db.max() - 60).any(axis=0))[0]
        return frequencies[loud[-1]] if len(loud) else 0
    return snr, float(numpy.mean(distances)), min(top(heard_db), top(got_db))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "assets", "sounds")
    clips = sorted(name for name in os.listdir(folder) if name.endswith(".wav"))
    if not clips:
        sys.exit("no WAV clips in %s (build the game first)" % folder)
    totals = {quality: 0 for quality in QUALITIES}
    print("%-16s %9s  " % ("clip", "WAV kB") + "  ".join("%-27s" % ("Vorbis q%s: kB SNR dist top" % q) for q in QUALITIES))
    with tempfile.TemporaryDirectory() as work:
        for name in clips:
            path = os.path.join(folder, name)
            original, rate = read(path)
            cells = []
            for quality in QUALITIES:
                ogg, back = os.path.join(work, "clip.ogg"), os.path.join(work, "back.wav")
                subprocess.run(["oggenc", "--quiet", "-q", quality, "-o", ogg, path], check=True)
                subprocess.run(["oggdec", "--quiet", "-o", back, ogg], check=True)
                snr, distance, top = compare(original, read(back)[0], rate)
                size = os.path.getsize(ogg)
                totals[quality] += size
                cells.append("%6.1f %5.1fdB %4.2fdB %5.1fk" % (size / 1000, snr, distance, top / 1000))
            print("%-16s %9.1f  " % (name, os.path.getsize(path) / 1000) + "  ".join("%-27s" % c for c in cells))
    print("%-16s %9s  " % ("all clips (kB)", "") + "  ".join("%-27s" % ("%6.1f" % (totals[q] / 1000)) for q in QUALITIES))


if __name__ == "__main__":
    main()
