#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into assets/audio/ as WAV files.

Every clip is mono, 22050 Hz, 16-bit PCM, made from oscillators, filtered noise and
envelopes; the same run always writes the same bytes (each clip seeds its own random
generator). The one spoken line is read by espeak-ng when it is installed (Debian package
espeak-ng) and otherwise replaced by a whistle signal.

    tools/make_sounds.py                 # writes assets/audio/*.wav
    tools/make_sounds.py --out DIR       # somewhere else
    tools/make_sounds.py --only click    # one clip (name without .wav)

Only the Python standard library is used.
"""
import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

SR = 22050
TAU = 2.0 * math.pi


# ---- building blocks ------------------------------------------------------------------------

def n_of(seconds):
    return int(round(seconds * SR))


def zeros(seconds):
    return [0.0] * n_of(seconds)


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def mix_into(dst, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at at_seconds; with wrap, spills past the end into the start."""
    start = n_of(at_seconds)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def scale(x, g):
    return [v * g for v in x]


def multiply(x, env):
    return [a * b for a, b in zip(x, env)]


def env_exp(n, decay_seconds, attack_seconds=0.002):
    """Fast linear attack, then exponential decay with the given time constant."""
    a = max(1, n_of(attack_seconds))
    k = math.exp(-1.0 / (decay_seconds * SR))
    out, level = [], 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(level)
            level *= k
    return out


def env_adsr(n, attack, decay, sustain, release):
    a, d, r = n_of(attack), n_of(decay), n_of(release)
    out = []
    for i in range(n):
        if i < a:
            v = i / max(1, a)
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / max(1, d)
        else:
            v = sustain
        if i >= n - r:
            v *= (n - i) / max(1, r)
        out.append(v)
    return out


def env_bell(n, peak_at=0.5, sharp=2.0):
    """Rises to 1 at peak_at (fraction of n) and falls back to 0, smooth at both ends."""
    out = []
    p = max(1e-6, peak_at)
    for i in range(n):
        t = i / max(1, n - 1)
        u = t / p if t < p else (1.0 - t) / (1.0 - p)
        out.append(math.sin(0.5 * math.pi * max(0.0, u)) ** sharp)
    return out


def osc(freq, n, shape="sine", phase=0.0):
    """Oscillator; freq is a number or a function of the sample index."""
    f = freq if callable(freq) else (lambda i, c=freq: c)
    out, ph = [], phase
    for i in range(n):
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v)
        ph += f(i) / SR
    return out


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz, a number or a function of the sample index."""
    c = cutoff if callable(cutoff) else (lambda i, k=cutoff: k)
    out, y = [], 0.0
    for i, v in enumerate(x):
        a = 1.0 - math.exp(-TAU * min(c(i), SR * 0.45) / SR)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, center, q=1.0):
    """Band-pass biquad (constant peak gain); center in Hz, a number or a function of the index."""
    c = center if callable(center) else (lambda i, k=center: k)
    out = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % 16 == 0:  # retune every 16 samples: sweeps stay smooth, the loop stays cheap
            w = TAU * min(c(i), SR * 0.45) / SR
            alpha = math.sin(w) / (2.0 * q)
            a0 = 1.0 + alpha
            b0, b2 = alpha / a0, -alpha / a0
            a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def softclip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def resonator(n, freqs, decay_seconds, rng):
    """A struck metal part: a few damped sine partials with random phases."""
    out = [0.0] * n
    for k, f in enumerate(freqs):
        env = env_exp(n, decay_seconds / (1.0 + 0.5 * k), 0.0005)
        ph = rng.random()
        part = osc(f, n, "sine", ph)
        for i in range(n):
            out[i] += part[i] * env[i] / (1.0 + k)
    return out


def normalize(x, peak):
    m = max((abs(v) for v in x), default=0.0)
    return scale(x, peak / m) if m > 0 else x


def fade_edges(x, seconds=0.003):
    n = min(len(x) // 2, n_of(seconds))
    for i in range(n):
        g = i / n
        x[i] *= g
        x[-1 - i] *= g
    return x


def loop_crossfade(x, loop_seconds, fade_seconds=0.08):
    """Given a render longer than the loop, folds the overhang into the start so it loops seamlessly."""
    length, f = n_of(loop_seconds), n_of(fade_seconds)
    y = x[:length]
    for i in range(f):
        w = i / f
        y[i] = x[i] * w + x[length + i] * (1.0 - w)
    return y


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---- instruments (music) --------------------------------------------------------------------

def pluck(freq, seconds, rng, bright=3000.0):
    n = n_of(seconds)
    tone = [a + 0.5 * b for a, b in zip(osc(freq, n, "triangle"), osc(freq * 2.0, n, "sine"))]
    return multiply(lowpass(tone, bright), env_exp(n, seconds * 0.3, 0.003))


def pad(freq, seconds, cutoff=1400.0):
    n = n_of(seconds)
    a = osc(freq * 0.997, n, "saw")
    b = osc(freq * 1.003, n, "saw", 0.37)
    tone = lowpass(lowpass([(p + q) * 0.5 for p, q in zip(a, b)], cutoff), cutoff)
    return multiply(tone, env_adsr(n, 0.35, 0.4, 0.7, 0.6))


def bass(freq, seconds, cutoff=600.0):
    n = n_of(seconds)
    tone = [0.7 * s + 0.3 * q for s, q in zip(osc(freq, n, "saw"), osc(freq * 0.5, n, "square"))]
    return multiply(lowpass(lowpass(tone, cutoff), cutoff * 1.5), env_adsr(n, 0.005, 0.12, 0.5, 0.05))


def kick(rng):
    n = n_of(0.35)
    body = osc(lambda i: 45.0 + 90.0 * math.exp(-i / (0.03 * SR)), n, "sine")
    return multiply(body, env_exp(n, 0.12, 0.001))


def snare(rng):
    n = n_of(0.25)
    hiss = multiply(bandpass(noise(rng, n), 3000.0, 0.7), env_exp(n, 0.06, 0.001))
    tone = multiply(osc(185.0, n, "sine"), env_exp(n, 0.04, 0.001))
    return [1.4 * a + 0.6 * b for a, b in zip(hiss, tone)]


def hat(rng, open_hat=False):
    n = n_of(0.2 if open_hat else 0.06)
    return multiply(highpass(noise(rng, n), 7000.0), env_exp(n, 0.07 if open_hat else 0.015, 0.0005))


# ---- music loops ----------------------------------------------------------------------------

def main_menu_music(rng):
    """Calm, tense A-minor loop: pad chords, an arpeggio and a soft bass (16 beats at 96 BPM = 10 s)."""
    beat = 60.0 / 96.0
    length = 16 * beat
    out = [0.0] * n_of(length)
    chords = [(57, [57, 60, 64]), (53, [53, 57, 60]), (48, [55, 60, 64]), (55, [55, 59, 62])]  # Am F C G
    for bar, (root, notes) in enumerate(chords):
        t0 = bar * 4 * beat
        for nt in notes:
            mix_into(out, pad(midi(nt), 4 * beat + 0.4), t0, 0.16, wrap=True)
        mix_into(out, bass(midi(root - 12), 4 * beat * 0.95, 420.0), t0, 0.35, wrap=True)
        arp = notes + [notes[0] + 12, notes[2] + 12, notes[1] + 12, notes[2], notes[1]]
        for k in range(8):
            mix_into(out, pluck(midi(arp[k] + 12), 0.6, rng, 2600.0), t0 + k * beat / 2.0, 0.22, wrap=True)
    return normalize(out, 0.7)


def gameplay_music(rng):
    """Driving D-minor action loop: 16th-note bass ostinato, drums, stabs (16 beats at 100 BPM = 9.6 s)."""
    beat = 60.0 / 100.0
    length = 16 * beat
    out = [0.0] * n_of(length)
    roots = [50, 46, 43, 45]  # D Bb G A
    stabs = [[62, 65, 69], [58, 62, 65], [55, 58, 62], [57, 61, 64]]
    for bar in range(4):
        t0 = bar * 4 * beat
        r = roots[bar]
        pattern = [0, 0, 12, 0, 0, 0, 10, 0, 0, 0, 12, 0, 7, 0, 10, 12]
        for k, step in enumerate(pattern):
            mix_into(out, bass(midi(r - 12 + step), beat / 4.0 * 0.9, 900.0), t0 + k * beat / 4.0, 0.3, wrap=True)
        for b in range(4):
            tb = t0 + b * beat
            if b in (0, 2):
                mix_into(out, kick(rng), tb, 0.9, wrap=True)
            if b == 2:
                mix_into(out, kick(rng), tb + beat * 0.75, 0.6, wrap=True)
            if b in (1, 3):
                mix_into(out, snare(rng), tb, 0.45, wrap=True)
            mix_into(out, hat(rng), tb, 0.18, wrap=True)
            mix_into(out, hat(rng, open_hat=(b == 3)), tb + beat / 2.0, 0.14, wrap=True)
        for nt in stabs[bar]:
            mix_into(out, multiply(pad(midi(nt), beat * 1.5, 2200.0), env_exp(n_of(beat * 1.5), 0.25, 0.005)), t0, 0.12, wrap=True)
            mix_into(out, multiply(pad(midi(nt), beat * 1.5, 2200.0), env_exp(n_of(beat * 1.5), 0.25, 0.005)), t0 + 2.5 * beat, 0.08, wrap=True)
    return normalize(softclip(out, 1.3), 0.75)


# ---- interface and mission sounds -----------------------------------------------------------

def click(rng):
    n = n_of(0.05)
    tick = multiply(bandpass(noise(rng, n), 3500.0, 2.0), env_exp(n, 0.006, 0.0003))
    body = multiply(osc(1200.0, n, "sine"), env_exp(n, 0.01, 0.0003))
    return normalize([a + 0.5 * b for a, b in zip(tick, body)], 0.6)


def aircraft_siren(rng):
    """Air-raid siren: a hollow tone rising and falling once (3 s)."""
    n = n_of(3.0)

    def f(i):
        t = i / SR
        return 280.0 + 420.0 * math.sin(math.pi * min(t, 3.0) / 3.0) ** 0.7

    base = osc(f, n, "sine")
    third = osc(lambda i: 3.0 * f(i), n, "sine")
    fifth = osc(lambda i: 5.0 * f(i), n, "sine")
    tone = [a + 0.35 * b + 0.15 * c for a, b, c in zip(base, third, fifth)]
    return fade_edges(normalize(multiply(tone, env_adsr(n, 0.2, 0.1, 1.0, 0.5)), 0.5), 0.02)


def rocket_fire(rng):
    """Launch: an ignition pop, then a hissing roar that sweeps up and away (1.5 s)."""
    n = n_of(1.5)
    roar = bandpass(noise(rng, n), lambda i: 400.0 + 2200.0 * (i / n) ** 0.6, 0.8)
    roar = multiply(roar, env_adsr(n, 0.03, 0.2, 0.6, 0.9))
    rumble = multiply(lowpass(noise(rng, n), 180.0), env_exp(n, 0.4, 0.005))
    pop = multiply(osc(lambda i: 60.0 + 140.0 * math.exp(-i / (0.02 * SR)), n, "sine"), env_exp(n, 0.08, 0.001))
    out = [1.2 * a + 2.0 * b + 0.8 * c for a, b, c in zip(roar, rumble, pop)]
    return fade_edges(normalize(softclip(out, 1.5), 0.85))


def cover(rng):
    """Ducking into cover: cloth rustle and a light body thump (0.35 s)."""
    n = n_of(0.35)
    rustle = multiply(bandpass(noise(rng, n), 1800.0, 0.6), env_bell(n, 0.3, 1.5))
    thump = multiply(lowpass(noise(rng, n), 220.0), env_exp(n, 0.05, 0.002))
    out = [0.5 * a + 3.0 * b for a, b in zip(rustle, thump)]
    return fade_edges(normalize(out, 0.6))


def next_move(rng):
    """Setting off for the next cover: a quick airy swoosh (0.4 s)."""
    n = n_of(0.4)
    sw = bandpass(noise(rng, n), lambda i: 600.0 + 1800.0 * math.sin(math.pi * i / n), 1.2)
    return fade_edges(normalize(multiply(sw, env_bell(n, 0.45, 2.0)), 0.55))


def gunshot(rng, distance=0.0):
    """One rifle shot; distance 0..1 dulls and softens it."""
    n = n_of(0.6)
    crack = multiply(highpass(noise(rng, n), 2500.0), env_exp(n, 0.004, 0.0002))
    body = multiply(lowpass(noise(rng, n), 2200.0), env_exp(n, 0.05, 0.0005))
    thump = multiply(osc(lambda i: 50.0 + 60.0 * math.exp(-i / (0.015 * SR)), n, "sine"), env_exp(n, 0.06, 0.0005))
    tail = multiply(lowpass(noise(rng, n), 900.0), env_exp(n, 0.22, 0.01))
    out = [(1.0 - distance) * 1.5 * a + 1.6 * b + 0.9 * c + 0.9 * t for a, b, c, t in zip(crack, body, thump, tail)]
    if distance > 0:
        out = lowpass(out, 4000.0 * (1.0 - 0.7 * distance))
    return softclip(out, 1.8)


def random_fire(rng):
    """A ragged burst of distant rifle fire (1.3 s)."""
    out = zeros(1.3)
    t = 0.0
    for _ in range(6):
        mix_into(out, gunshot(rng, 0.6 + 0.3 * rng.random()), t, 0.7 + 0.3 * rng.random())
        t += 0.07 + 0.12 * rng.random()
    return fade_edges(normalize(out, 0.7))


def slide(rng):
    """Sliding on gravel (0.8 s)."""
    n = n_of(0.8)
    grit = bandpass(noise(rng, n), 1200.0, 0.5)
    crackle = [v if rng.random() < 0.08 else 0.0 for v in noise(rng, n)]
    crackle = bandpass(crackle, 3000.0, 1.0)
    out = [a + 0.8 * b for a, b in zip(grit, crackle)]
    return fade_edges(normalize(multiply(out, env_adsr(n, 0.05, 0.2, 0.6, 0.35)), 0.6))


def jump(rng):
    """Leaping between covers: a swoosh, then boots landing (0.7 s)."""
    out = zeros(0.7)
    n = n_of(0.35)
    sw = multiply(bandpass(noise(rng, n), lambda i: 500.0 + 1500.0 * i / n, 1.0), env_bell(n, 0.6, 2.0))
    mix_into(out, sw, 0.0, 0.8)
    mix_into(out, footstep_raw(rng, heavy=True), 0.4, 1.4)
    return fade_edges(normalize(out, 0.7))


def warning(rng):
    """Incoming air attack: three two-tone alarm beeps (1.6 s)."""
    out = zeros(1.6)
    for k in range(3):
        for j, f in enumerate((880.0, 660.0)):
            n = n_of(0.22)
            tone = lowpass(osc(f, n, "square"), 3000.0)
            mix_into(out, multiply(tone, env_adsr(n, 0.005, 0.02, 0.9, 0.02)), k * 0.52 + j * 0.24, 0.5)
    return fade_edges(normalize(out, 0.45))


def brass(freq, seconds):
    n = n_of(seconds)
    tone = [0.6 * a + 0.4 * b for a, b in zip(osc(freq, n, "saw"), osc(freq * 1.005, n, "saw", 0.2))]
    cutoff = lambda i: 900.0 + 2500.0 * min(1.0, i / (0.06 * SR)) * math.exp(-i / (0.6 * SR))
    return multiply(lowpass(tone, cutoff), env_adsr(n, 0.02, 0.1, 0.8, 0.15))


def level_complete(rng):
    """Victory fanfare: a rising arpeggio into a held major chord (2.6 s)."""
    out = zeros(2.6)
    for k, nt in enumerate((60, 64, 67)):
        mix_into(out, brass(midi(nt), 0.22), k * 0.16, 0.5)
    for nt in (60, 64, 67, 72):
        mix_into(out, brass(midi(nt), 1.9), 0.5, 0.3)
    mix_into(out, multiply(lowpass(noise(rng, n_of(1.2)), 6000.0), env_exp(n_of(1.2), 0.3)), 0.5, 0.1)  # cymbal wash
    return fade_edges(normalize(out, 0.75), 0.03)


def level_fail(rng):
    """Mission failed: four falling tones with a sagging vibrato (2.2 s)."""
    out = zeros(2.2)
    notes = (67, 66, 65, 64)
    for k, nt in enumerate(notes):
        dur = 0.45 if k < 3 else 0.95
        f0 = midi(nt - 12)
        n = n_of(dur)
        vib = (lambda i, f=f0, last=(k == 3): f * (1.0 + (0.012 * math.sin(TAU * 5.5 * i / SR) if last else 0.0)))
        tone = lowpass([0.7 * a + 0.3 * b for a, b in zip(osc(vib, n, "saw"), osc(vib, n, "square"))], 1100.0)
        mix_into(out, multiply(tone, env_adsr(n, 0.03, 0.1, 0.75, 0.15)), k * 0.42, 0.5)
    return fade_edges(normalize(out, 0.7), 0.03)


def read_wav_mono(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(frames)
    if width != 2:
        raise ValueError("expected 16-bit speech")
    vals = [int.from_bytes(raw[i:i + 2], "little", signed=True) / 32768.0 for i in range(0, len(raw), 2)]
    mono = [sum(vals[i:i + ch]) / ch for i in range(0, len(vals), ch)]
    if rate != SR:  # linear resampling is plenty for a radio-band voice
        step = rate / SR
        mono = [mono[min(len(mono) - 1, int(i * step))] for i in range(int(len(mono) / step))]
    return mono


def start_fire_officer(rng):
    """An officer's radio call "Open fire!" (espeak-ng), band-limited like a field radio."""
    voice = None
    exe = shutil.which("espeak-ng")
    if exe:
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "voice.wav")
            # Fixed arguments, no shell: the text is ours.
            subprocess.run([exe, "-v", "en-us", "-s", "165", "-p", "30", "-a", "180", "-w", path, "Open fire!"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            voice = read_wav_mono(path)
    if not voice:
        print("make_sounds: espeak-ng not found; start_fire_officer is a whistle signal", file=sys.stderr)
        n = n_of(0.9)
        voice = multiply(osc(lambda i: 2200.0 + 300.0 * math.sin(TAU * 6.0 * i / SR), n, "sine"), env_adsr(n, 0.02, 0.1, 0.8, 0.1))
    radio = softclip(bandpass(highpass(voice, 350.0), 1500.0, 0.6), 3.0)
    out = zeros(len(radio) / SR + 0.3)
    squelch = lambda: multiply(highpass(noise(rng, n_of(0.06)), 1500.0), env_exp(n_of(0.06), 0.02, 0.001))
    mix_into(out, squelch(), 0.0, 0.5)
    mix_into(out, radio, 0.08, 1.0)
    mix_into(out, squelch(), 0.1 + len(radio) / SR, 0.5)
    hiss = multiply(highpass(noise(rng, len(out)), 2500.0), env_adsr(len(out), 0.05, 0.0, 1.0, 0.05))
    out = [a + 0.03 * b for a, b in zip(out, hiss)]
    return fade_edges(normalize(out, 0.75))


# ---- weapons, bodies, vehicles --------------------------------------------------------------

def weapon_shot(rng):
    return fade_edges(normalize(gunshot(rng, 0.0), 0.95))


def metal_click(rng, pitch=1.0, weight=1.0):
    n = n_of(0.12)
    hit = multiply(bandpass(noise(rng, n), 3000.0 * pitch, 1.5), env_exp(n, 0.004, 0.0002))
    ring = resonator(n, [1750.0 * pitch, 3150.0 * pitch, 4650.0 * pitch], 0.02, rng)
    thud = multiply(lowpass(noise(rng, n), 400.0), env_exp(n, 0.02, 0.001))
    return [1.0 * a + 0.6 * b + weight * 2.0 * c for a, b, c in zip(hit, ring, thud)]


def reload(rng):
    """Magazine out, magazine in, bolt back and forward (1.2 s)."""
    out = zeros(1.2)
    n = n_of(0.15)
    scrape = multiply(bandpass(noise(rng, n), 2500.0, 1.0), env_bell(n, 0.5, 1.0))
    mix_into(out, metal_click(rng, 1.1, 0.5), 0.0, 0.7)
    mix_into(out, scrape, 0.05, 0.3)
    mix_into(out, scrape, 0.42, 0.3)
    mix_into(out, metal_click(rng, 0.8, 1.5), 0.55, 1.0)
    mix_into(out, metal_click(rng, 1.3, 0.6), 0.85, 0.8)
    mix_into(out, metal_click(rng, 1.0, 1.2), 1.0, 1.0)
    return fade_edges(normalize(out, 0.8))


def empty_click(rng):
    out = zeros(0.15)
    mix_into(out, metal_click(rng, 1.4, 0.3), 0.0, 1.0)
    return fade_edges(normalize(out, 0.6))


def explosion(rng):
    """A grenade or bomb: crack, boom and a long rumbling tail (2.5 s)."""
    n = n_of(2.5)
    crack = multiply(noise(rng, n), env_exp(n, 0.01, 0.0005))
    boom = multiply(lowpass(noise(rng, n), lambda i: 150.0 + 3000.0 * math.exp(-i / (0.08 * SR))), env_exp(n, 0.5, 0.002))
    sub = multiply(osc(lambda i: 30.0 + 40.0 * math.exp(-i / (0.1 * SR)), n, "sine"), env_exp(n, 0.35, 0.003))
    debris = [v if rng.random() < 0.02 * math.exp(-i / (0.6 * SR)) else 0.0 for i, v in enumerate(noise(rng, n))]
    debris = bandpass(debris, 2500.0, 0.8)
    out = [0.7 * a + 3.0 * b + 1.0 * c + 0.6 * d for a, b, c, d in zip(crack, boom, sub, debris)]
    return fade_edges(normalize(softclip(out, 2.0), 0.95), 0.01)


def bullet_impact(rng):
    """A round hitting concrete or a body: thud plus a spray of grit (0.3 s)."""
    n = n_of(0.3)
    thud = multiply(lowpass(noise(rng, n), 500.0), env_exp(n, 0.03, 0.0005))
    snap = multiply(bandpass(noise(rng, n), 4000.0, 1.0), env_exp(n, 0.005, 0.0002))
    grit = [v if rng.random() < 0.15 else 0.0 for v in noise(rng, n)]
    grit = multiply(highpass(grit, 3000.0), env_exp(n, 0.06, 0.002))
    out = [3.0 * a + 1.0 * b + 0.5 * c for a, b, c in zip(thud, snap, grit)]
    return fade_edges(normalize(out, 0.8))


def hurt_grunt(rng):
    """A short pained grunt: a falling voiced buzz through two vowel formants (0.4 s)."""
    n = n_of(0.4)
    f0 = lambda i: 150.0 - 55.0 * (i / n) + 3.0 * math.sin(TAU * 9.0 * i / SR)
    buzz = osc(f0, n, "saw")
    breath = scale(noise(rng, n), 0.15)
    src = [a + b for a, b in zip(buzz, breath)]
    voiced = [a + 0.6 * b for a, b in zip(bandpass(src, 650.0, 4.0), bandpass(src, 1100.0, 5.0))]
    out = multiply(softclip(scale(voiced, 3.0), 1.0), env_adsr(n, 0.02, 0.08, 0.6, 0.2))
    return fade_edges(normalize(out, 0.75))


def footstep_raw(rng, heavy=False):
    n = n_of(0.25)
    thud = multiply(lowpass(noise(rng, n), 300.0 if heavy else 400.0), env_exp(n, 0.035 if heavy else 0.025, 0.002))
    crunch = multiply(bandpass(noise(rng, n), 1500.0, 0.8), env_exp(n, 0.04, 0.004))
    return [(5.0 if heavy else 3.5) * a + 0.6 * b for a, b in zip(thud, crunch)]


def footstep(rng):
    return fade_edges(normalize(footstep_raw(rng), 0.6))


def helicopter_rotor(rng):
    """Rotor loop: 10 blade chops a second over turbine whine and wash (exactly 2 s, seamless)."""
    loop, extra = 2.0, 0.1
    out = zeros(loop + extra)
    for k in range(int((loop + extra) * 10)):
        n = n_of(0.09)
        chop = multiply(lowpass(noise(rng, n), 700.0), env_exp(n, 0.03, 0.004))
        thump = multiply(osc(55.0, n, "sine"), env_exp(n, 0.04, 0.003))
        mix_into(out, [2.5 * a + 0.7 * b for a, b in zip(chop, thump)], k * 0.1, 1.0)
    n = len(out)
    wash = lowpass(noise(rng, n), 900.0)
    whine = osc(1320.0, n, "sine")  # a whole number of cycles per 2 s, so it joins up too
    out = [a + 0.5 * b + 0.03 * c for a, b, c in zip(out, wash, whine)]
    return normalize(loop_crossfade(out, loop), 0.75)


def jet_flyby(rng):
    """A jet passing low overhead: roar swelling, pitch dropping as it goes by (3 s)."""
    n = n_of(3.0)
    env = env_bell(n, 0.45, 1.6)
    roar = lowpass(noise(rng, n), 1200.0)
    hiss = bandpass(noise(rng, n), lambda i: 3200.0 - 2300.0 / (1.0 + math.exp(-(i / n - 0.45) * 12.0)), 0.7)
    whine = osc(lambda i: 2800.0 - 1100.0 / (1.0 + math.exp(-(i / n - 0.45) * 12.0)), n, "sine")
    out = [(1.8 * a + 1.0 * b + 0.08 * c) * e for a, b, c, e in zip(roar, hiss, whine, env)]
    return fade_edges(normalize(softclip(out, 1.5), 0.85), 0.02)


def rope_slide(rng):
    """Sliding down a rope: gloved friction that wavers in strength (1.5 s)."""
    n = n_of(1.5)
    level, wobble = 0.6, []
    for i in range(n):
        if i % 200 == 0:
            level = min(1.0, max(0.3, level + rng.uniform(-0.2, 0.2)))
        wobble.append(level)
    wobble = lowpass(wobble, 12.0)
    fric = bandpass(noise(rng, n), 2400.0, 0.9)
    low = lowpass(noise(rng, n), 500.0)
    out = [(a + 0.6 * b) * w for a, b, w in zip(fric, low, wobble)]
    return fade_edges(normalize(multiply(out, env_adsr(n, 0.08, 0.1, 0.9, 0.3)), 0.6))


# ---- the list -------------------------------------------------------------------------------

CLIPS = [
    # (file stem, generator) — the README says which sound type or use each one serves.
    ("main_menu_music", main_menu_music),
    ("gameplay_music", gameplay_music),
    ("aircraft_siren", aircraft_siren),
    ("click", click),
    ("rocket_fire", rocket_fire),
    ("cover", cover),
    ("next", next_move),
    ("random_fire", random_fire),
    ("slide", slide),
    ("jump", jump),
    ("warning", warning),
    ("level_complete", level_complete),
    ("level_fail", level_fail),
    ("start_fire_officer", start_fire_officer),
    ("weapon_shot", weapon_shot),
    ("reload", reload),
    ("empty_click", empty_click),
    ("explosion", explosion),
    ("bullet_impact", bullet_impact),
    ("hurt_grunt", hurt_grunt),
    ("footstep", footstep),
    ("helicopter_rotor", helicopter_rotor),
    ("jet_flyby", jet_flyby),
    ("rope_slide", rope_slide),
]


def write_wav(path, samples):
    pcm = bytearray()
    for v in samples:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        pcm += s.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(pcm))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"), help="output folder")
    ap.add_argument("--only", action="append", default=[], help="clip name (repeatable)")
    args = ap.parse_args()
    names = [n for n, _ in CLIPS]
    for o in args.only:
        if o not in names:
            ap.error("unknown clip %r; known: %s" % (o, ", ".join(names)))
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, make in CLIPS:
        if args.only and name not in args.only:
            continue
        # Seed by name: one clip's output never depends on which others were made.
        rng = random.Random("vornek-audio/" + name)
        samples = make(rng)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        size = os.path.getsize(path)
        total += size
        print("%-20s %5.2f s %7d bytes" % (name, len(samples) / SR, size))
    print("total %d bytes" % total)


if __name__ == "__main__":
    main()
